#pragma once

#include <QList>
#include <QSizeF>
#include <QStringList>
#include <QStringView>

namespace velmora {

// How text set in a table cell of fixed size is fitted. The word processors (Word, WPS, LibreOffice)
// wrap Chinese text between any two characters; the documents' lines are broken here, between words
// (see LineBreaks.h), a little short of the column so that no word processor wraps them again. The
// faces the documents name are a Song face whose Chinese characters are one em wide and a
// Times-metric serif.

// The line pitch of fitted text, as a multiple of its size: set exactly, so that every program
// stacks the lines alike.
inline constexpr double FittedLinePitch = 1.15;
// The line pitch the word processors give single-spaced text at most (Song faces with Latin beside
// them): text that fits at this pitch is left as the template sets it.
inline constexpr double SingleLinePitch = 1.3;

// The width of `text` in ems of its size; Latin letters, digits and blanks are measured in the Song
// face when `latinInSong`, else in the serif face.
double TextWidthEm(QStringView text, bool latinInSong);

// The number of lines the paragraphs take in a column `widthPt` wide at `sizePt`, set `indentEm` ems
// of their size in from its left edge.
int WrappedLineCount(const QStringList &paragraphs, double widthPt, double sizePt, bool latinInSong,
                     double indentEm = 0);

// Where the lines of `text` after its first begin, as offsets into it, in a column `width` wide when its
// UTF-16 units are `advances` wide (in the same unit; a pair's low surrogate 0): between words, as
// LineStarts allows; a word wider than the column breaks between its characters, as the word
// processors do.
QList<qsizetype> LineBreakOffsets(const QString &text, const QList<double> &advances, double width);

// Where the lines of a paragraph after its first begin, as offsets into it, in a column as above.
QList<qsizetype> LineBreakOffsets(const QString &paragraph, double widthPt, double sizePt, bool latinInSong,
                                  double indentEm = 0);

// The largest size in half-point steps from `largestPt` down to `floorPt` at which the paragraphs,
// stacked at `pitch` times their size, fit `boxPt`; 0 when they do not fit even at the floor.
double FittingSize(const QStringList &paragraphs, QSizeF boxPt, double largestPt, double floorPt,
                   double pitch, bool latinInSong, double indentEm = 0);

} // namespace velmora
