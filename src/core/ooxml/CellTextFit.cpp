#include "ooxml/CellTextFit.h"

#include "print/FormFonts.h"
#include "text/LineBreaks.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

// Advances are measured once at this size and scaled: the faces' outlines scale linearly.
constexpr double ReferencePx = 100.0;
constexpr double ReferencePt = ReferencePx * 72.0 / 96.0;
// Word processors differ a little in rounding advances and in where they let punctuation hang; the
// measure keeps this much of the width in hand.
constexpr double WidthReserve = 0.97;

bool IsWide(QChar c)
{
    return c.unicode() >= 0x2E80 || (c.unicode() >= 0x1100 && c.unicode() <= 0x115F);
}

// The advance of one character at ReferencePt.
double Advance(QChar c, bool latinInSong)
{
    static const QFontMetricsF song(FormFont(FormFace::Song, ReferencePx));
    static const QFontMetricsF serif(FormFont(FormFace::TimesNewRoman, ReferencePx));
    if (IsWide(c))
        return ReferencePt; // one em in every Song face
    const QFontMetricsF &metrics = latinInSong ? song : serif;
    // A tab reaches at least as far as four blanks.
    return (c == u'\t' ? 4 * metrics.horizontalAdvance(u' ') : metrics.horizontalAdvance(c)) * 72.0 / 96.0;
}

// The advances of the text's characters at `scale` times ReferencePt.
QList<double> Advances(const QString &text, double scale, bool latinInSong)
{
    QList<double> advances;
    advances.reserve(text.size());
    for (const QChar c : text)
        advances.append(Advance(c, latinInSong) * scale);
    return advances;
}

double ColumnWidth(double widthPt, double sizePt, double indentEm)
{
    // At least an em, so that every line holds a character.
    return std::max((widthPt - indentEm * sizePt) * WidthReserve, sizePt);
}

} // namespace

QList<qsizetype> LineBreakOffsets(const QString &text, const QList<double> &advances, double width)
{
    const QList<bool> starts = LineStarts(text);
    QList<qsizetype> breaks;
    double used = 0;
    for (qsizetype at = 0; at < text.size();) {
        qsizetype end = at + 1;
        while (end < text.size() && !starts.at(end))
            ++end;
        double unit = 0;
        for (qsizetype i = at; i < end; ++i)
            unit += advances.at(i);
        // Blanks at the end of a line hang over it.
        if (used + unit > width && used > 0 && !text.at(at).isSpace()) {
            breaks.append(at);
            used = 0;
        }
        if (unit <= width) {
            used += unit;
        } else {
            for (qsizetype i = at; i < end; ++i) {
                if (used + advances.at(i) > width && used > 0 && !text.at(i).isLowSurrogate()) {
                    breaks.append(i);
                    used = 0;
                }
                used += advances.at(i);
            }
        }
        at = end;
    }
    return breaks;
}

double TextWidthEm(QStringView text, bool latinInSong)
{
    double width = 0;
    for (const QChar c : text)
        width += Advance(c, latinInSong);
    return width / ReferencePt;
}

int WrappedLineCount(const QStringList &paragraphs, double widthPt, double sizePt, bool latinInSong,
                     double indentEm)
{
    const double width = ColumnWidth(widthPt, sizePt, indentEm);
    int lines = 0;
    for (const QString &paragraph : paragraphs)
        lines +=
            1 + int(LineBreakOffsets(paragraph, Advances(paragraph, sizePt / ReferencePt, latinInSong), width)
                        .size());
    return lines;
}

QList<qsizetype> LineBreakOffsets(const QString &paragraph, double widthPt, double sizePt, bool latinInSong,
                                  double indentEm)
{
    return LineBreakOffsets(paragraph, Advances(paragraph, sizePt / ReferencePt, latinInSong),
                            ColumnWidth(widthPt, sizePt, indentEm));
}

double FittingSize(const QStringList &paragraphs, QSizeF boxPt, double largestPt, double floorPt,
                   double pitch, bool latinInSong, double indentEm)
{
    for (double size = std::floor(largestPt * 2) / 2; size >= floorPt; size -= 0.5) {
        if (WrappedLineCount(paragraphs, boxPt.width(), size, latinInSong, indentEm) * size * pitch <=
            boxPt.height())
            return size;
    }
    return 0;
}

} // namespace velmora
