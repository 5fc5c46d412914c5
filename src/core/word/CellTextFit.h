#pragma once

#include <QSizeF>
#include <QStringList>

// How text set in a table cell of fixed size is fitted: the word processors (Word, WPS, LibreOffice)
// wrap Chinese text between any two characters and Latin words whole, and the faces the documents
// name are a Song face whose Chinese characters are one em wide and a Times-metric serif.

// The line pitch of fitted text, as a multiple of its size: set exactly, so that every program
// stacks the lines alike.
inline constexpr double FittedLinePitch = 1.15;
// The line pitch the word processors give single-spaced text at most (Song faces with Latin beside
// them): text that fits at this pitch is left as the template sets it.
inline constexpr double SingleLinePitch = 1.3;

// The number of lines the paragraphs take in a column `widthPt` wide at `sizePt`; Latin letters,
// digits and blanks are measured in the Song face when `latinInSong`, else in the serif face.
int WrappedLineCount(const QStringList &paragraphs, double widthPt, double sizePt, bool latinInSong);

// The largest size in half-point steps from `largestPt` down to `floorPt` at which the paragraphs,
// stacked at `pitch` times their size, fit `boxPt`; 0 when they do not fit even at the floor.
double FittingSize(const QStringList &paragraphs, QSizeF boxPt, double largestPt, double floorPt,
                   double pitch, bool latinInSong);
