#pragma once

#include <QHash>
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

// Paragraphs set in a column `widthPt` wide, `indentEm` ems of their size in from its left edge,
// measured once: where their lines may begin and how wide their characters are. Their lines at any
// size are then found in one pass, and counted once for each size, so a text of megabytes costs a
// few passes over it however often it is tried at a size.
class ColumnText
{
public:
    ColumnText() = default;
    ColumnText(const QStringList &paragraphs, double widthPt, bool latinInSong, double indentEm = 0);

    // The number of lines the paragraphs take at `sizePt`.
    int lineCount(double sizePt) const;
    // Where the lines of paragraph `paragraph` after its first begin at `sizePt`, as offsets into it.
    QList<qsizetype> lineBreaks(qsizetype paragraph, double sizePt) const;
    // The largest size in half-point steps from `largestPt` down to `floorPt` at which the lines,
    // stacked at `pitch` times their size, are no higher than `heightPt`; 0 when they are even at the
    // floor.
    double fittingSize(double heightPt, double largestPt, double floorPt, double pitch) const;

private:
    double columnWidth(double sizePt) const;

    struct Paragraph
    {
        QString text;
        QList<bool> starts; // where a line may begin (see LineStarts)
    };
    QList<Paragraph> m_paragraphs;
    // The advances at the reference size of the narrow characters the text holds, by character; the
    // wide ones are an em.
    QList<double> m_narrowAdvances;
    double m_widthPt = 0;
    double m_indentEm = 0;
    mutable QHash<double, int> m_lineCounts; // by size
};

// The number of lines the paragraphs take in a column `widthPt` wide at `sizePt` (see ColumnText).
int WrappedLineCount(const QStringList &paragraphs, double widthPt, double sizePt, bool latinInSong,
                     double indentEm = 0);

// Where the lines of `text` after its first begin, as offsets into it, in a column `width` wide when its
// UTF-16 units are `advances` wide (in the same unit; a pair's low surrogate 0): between words, as
// LineStarts allows; a word wider than the column breaks between its characters, as the word
// processors do.
QList<qsizetype> LineBreakOffsets(const QString &text, const QList<double> &advances, double width);

} // namespace velmora
