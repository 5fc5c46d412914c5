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
// Every character from here on is wide.
constexpr char16_t FirstWide = 0x2E80;

bool IsWide(QChar c)
{
    return c.unicode() >= FirstWide || (c.unicode() >= 0x1100 && c.unicode() <= 0x115F);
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

// Where the lines of `text` after its first begin in a column `width` wide, `advance(i)` being the
// width of its unit i.
template <typename AdvanceAt>
QList<qsizetype> BreakOffsets(const QString &text, const QList<bool> &starts, double width,
                              const AdvanceAt &advance)
{
    QList<qsizetype> breaks;
    double used = 0;
    for (qsizetype at = 0; at < text.size();) {
        qsizetype end = at + 1;
        while (end < text.size() && !starts.at(end))
            ++end;
        double unit = 0;
        for (qsizetype i = at; i < end; ++i)
            unit += advance(i);
        // Blanks at the end of a line hang over it.
        if (used + unit > width && used > 0 && !text.at(at).isSpace()) {
            breaks.append(at);
            used = 0;
        }
        if (unit <= width) {
            used += unit;
        } else {
            for (qsizetype i = at; i < end; ++i) {
                if (used + advance(i) > width && used > 0 && !text.at(i).isLowSurrogate()) {
                    breaks.append(i);
                    used = 0;
                }
                used += advance(i);
            }
        }
        at = end;
    }
    return breaks;
}

} // namespace

ColumnText::ColumnText(const QStringList &paragraphs, double widthPt, bool latinInSong, double indentEm)
    : m_narrowAdvances(FirstWide, -1), m_widthPt(widthPt), m_indentEm(indentEm)
{
    m_paragraphs.reserve(paragraphs.size());
    for (const QString &paragraph : paragraphs) {
        m_paragraphs.append({paragraph, LineStarts(paragraph)});
        for (const QChar c : paragraph) {
            if (!IsWide(c) && m_narrowAdvances.at(c.unicode()) < 0)
                m_narrowAdvances[c.unicode()] = Advance(c, latinInSong);
        }
    }
}

double ColumnText::columnWidth(double sizePt) const
{
    // At least an em, so that every line holds a character.
    return std::max((m_widthPt - m_indentEm * sizePt) * WidthReserve, sizePt);
}

QList<qsizetype> ColumnText::lineBreaks(qsizetype paragraph, double sizePt) const
{
    const Paragraph &measured = m_paragraphs.at(paragraph);
    const double scale = sizePt / ReferencePt;
    const double *narrow = m_narrowAdvances.constData();
    return BreakOffsets(measured.text, measured.starts, columnWidth(sizePt), [&](qsizetype i) {
        const QChar c = measured.text.at(i);
        return (IsWide(c) ? ReferencePt : narrow[c.unicode()]) * scale;
    });
}

int ColumnText::lineCount(double sizePt) const
{
    if (const auto counted = m_lineCounts.constFind(sizePt); counted != m_lineCounts.cend())
        return *counted;
    int lines = 0;
    for (qsizetype paragraph = 0; paragraph < m_paragraphs.size(); ++paragraph)
        lines += 1 + int(lineBreaks(paragraph, sizePt).size());
    m_lineCounts.insert(sizePt, lines);
    return lines;
}

double ColumnText::fittingSize(double heightPt, double largestPt, double floorPt, double pitch) const
{
    for (double size = std::floor(largestPt * 2) / 2; size >= floorPt; size -= 0.5) {
        if (lineCount(size) * size * pitch <= heightPt)
            return size;
    }
    return 0;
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
    return ColumnText(paragraphs, widthPt, latinInSong, indentEm).lineCount(sizePt);
}

QList<qsizetype> LineBreakOffsets(const QString &text, const QList<double> &advances, double width)
{
    return BreakOffsets(text, LineStarts(text), width, [&](qsizetype i) { return advances.at(i); });
}

} // namespace velmora
