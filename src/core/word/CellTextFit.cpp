#include "word/CellTextFit.h"

#include "print/FormFonts.h"

#include <QFontMetricsF>

#include <cmath>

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

bool IsWordCharacter(QChar c)
{
    return c.unicode() < 0x80 && c.isLetterOrNumber();
}

// The advance of one character at ReferencePt.
double Advance(QChar c, bool latinInSong)
{
    static const QFontMetricsF song(FormFont(FormFace::Song, ReferencePx));
    static const QFontMetricsF serif(FormFont(FormFace::TimesNewRoman, ReferencePx));
    if (IsWide(c))
        return ReferencePt; // one em in every Song face
    return (latinInSong ? song : serif).horizontalAdvance(c) * 72.0 / 96.0;
}

int ParagraphLines(const QString &text, double width, double scale, bool latinInSong)
{
    int lines = 1;
    double used = 0;
    for (qsizetype at = 0; at < text.size();) {
        // A Latin word is one unit; any other character is a unit of its own.
        qsizetype end = at + 1;
        if (IsWordCharacter(text.at(at)))
            while (end < text.size() && IsWordCharacter(text.at(end)))
                ++end;
        double unit = 0;
        for (qsizetype i = at; i < end; ++i)
            unit += Advance(text.at(i), latinInSong) * scale;
        const bool blank = text.at(at).isSpace();
        if (used + unit > width && used > 0 && !blank) {
            ++lines;
            used = 0;
        }
        // A word wider than the column is broken inside, as the word processors do.
        while (unit > width) {
            ++lines;
            unit -= width;
        }
        used += unit;
        at = end;
    }
    return lines;
}

} // namespace

int WrappedLineCount(const QStringList &paragraphs, double widthPt, double sizePt, bool latinInSong)
{
    const double scale = sizePt / ReferencePt;
    const double width = widthPt * WidthReserve;
    int lines = 0;
    for (const QString &paragraph : paragraphs)
        lines += ParagraphLines(paragraph, width, scale, latinInSong);
    return lines;
}

double FittingSize(const QStringList &paragraphs, QSizeF boxPt, double largestPt, double floorPt,
                   double pitch, bool latinInSong)
{
    for (double size = std::floor(largestPt * 2) / 2; size >= floorPt; size -= 0.5) {
        if (WrappedLineCount(paragraphs, boxPt.width(), size, latinInSong) * size * pitch <= boxPt.height())
            return size;
    }
    return 0;
}
