#include "print/BoxText.h"

#include "text/LineBreaks.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace velmora {

namespace {

// A line may overrun the box by this many device units before it counts as not fitting (rounding).
constexpr double Tolerance = 0.5;
// No character is narrower than this share of a line's height; it bounds what a box can show.
constexpr double NarrowestCharacter = 0.2;

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == QChar(0x3000);
}

bool IsBreak(QChar c)
{
    return IsBlank(c) || c == QChar::LineSeparator;
}

// A line breaks best after a blank, or after the middle dot between the parts of a name
// (阿依古丽·买买提).
bool EndsWord(QChar c)
{
    return IsBlank(c) || c == QChar(0x00B7) || c == QChar(0x30FB);
}

bool IsPeriodCharacter(QChar c)
{
    return (c >= u'0' && c <= u'9') || c == u'.' || c == u'-';
}

// The start of `text` that could show in a box of `maxLines` lines of `maxCharacters` characters
// each, hard line breaks (CR LF, CR, LF) as line separators, trailing line breaks dropped.
QString ShowablePart(const QString &text, qsizetype maxLines, qsizetype maxCharacters)
{
    QString shown;
    shown.reserve(qMin(text.size(), maxCharacters));
    qsizetype lines = 1;
    for (qsizetype i = 0; i < text.size() && shown.size() < maxCharacters; ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            if (++lines > maxLines)
                break;
            shown.append(QChar::LineSeparator);
        } else {
            shown.append(c);
        }
    }
    while (shown.endsWith(QChar::LineSeparator))
        shown.chop(1);
    return shown;
}

} // namespace

qsizetype HangingPrefixLength(QStringView line)
{
    qsizetype i = 0;
    if (i < line.size() && IsBlank(line[i])) {
        // A continuation: its text starts after the blanks, even where it begins with a period.
        while (i < line.size() && IsBlank(line[i]))
            ++i;
    } else {
        while (i < line.size() && IsPeriodCharacter(line[i]))
            ++i;
        while (i > 0 && i < line.size() && IsBlank(line[i]))
            ++i;
    }
    if (i < line.size() && (line[i] == u'(' || line[i] == QChar(0xFF08)))
        ++i;
    return i;
}

BoxText::BoxText(const QString &text, const TextStyle &style, const QSizeF &size, const QPaintDevice *device)
    : m_style(style), m_size(size), m_device(device),
      m_unitsPerPoint((device ? device->logicalDpiY() : 96) / 72.0)
{
    const double fullSize = style.font.pointSizeF();
    const double smallest = qMin(SmallestPointSize, fullSize);
    // No line is lower than the em of its size.
    const double lineHeight = smallest * m_unitsPerPoint;
    const qsizetype maxLines = qsizetype(size.height() / lineHeight) + 1;
    const qsizetype perLine = qsizetype(size.width() / (lineHeight * NarrowestCharacter)) + 1;
    m_text = ShowablePart(text, maxLines, maxLines * perLine);
    m_lineStarts = LineStarts(m_text);

    // The largest size, in steps from the box's own down to the smallest, at which the text fits.
    const int steps = int((fullSize - smallest) / PointSizeStep + 1e-6);
    const auto fitsAt = [&](int step) { return layOut(fullSize - step * PointSizeStep, size.width()); };
    if (!fitsAt(0) && steps > 0 && fitsAt(steps)) {
        int fitting = steps;
        int failing = 0;
        while (fitting - failing > 1) {
            const int middle = (fitting + failing) / 2;
            (fitsAt(middle) ? fitting : failing) = middle;
        }
        if (!m_fits)
            fitsAt(fitting);
    }
    if (m_style.breaksAtBlanks) {
        breakAtBlanks();
        balanceLines();
    }
    if (m_style.distributed)
        spreadLines();
}

BoxText::~BoxText() = default;

// Lays the text out at `pointSize`, line by line until the box is full; answers whether all of it fits.
bool BoxText::layOut(double pointSize, double wrapWidth)
{
    QFont font = m_style.font;
    font.setPointSizeF(pointSize);
    m_pointSize = pointSize;
    m_layout = std::make_unique<QTextLayout>(m_text, font, m_device);
    // The glyphs stay with the lines, so that drawing them does not shape the text again.
    m_layout->setCacheEnabled(true);
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(m_style.wraps ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    if (m_style.keepsBlanks)
        option.setFlags(QTextOption::IncludeTrailingSpaces);
    m_layout->setTextOption(option);
    const double width = wrapWidth;
    double y = 0;
    double indent = 0;
    m_fits = true;
    m_visibleLines = 0;
    m_layout->beginLayout();
    for (QTextLine line = m_layout->createLine(); line.isValid(); line = m_layout->createLine()) {
        const int start = line.textStart();
        const bool firstOfParagraph = start == 0 || m_text[start - 1] == QChar::LineSeparator;
        const double lineWidth = firstOfParagraph ? width : width - indent;
        line.setLineWidth(lineWidth);
        if (firstOfParagraph && m_style.hangs) {
            const int textStart = start + int(HangingPrefixLength(QStringView(m_text).mid(start)));
            indent = textStart < start + line.textLength() ? qMin(line.cursorToX(textStart), width / 2)
                                                           : width / 2;
        }
        if (m_wordsDown)
            moveWordDown(line, lineWidth, font);
        if (m_style.wraps)
            keepWordsWhole(line);
        if (y + line.height() > m_size.height() + Tolerance) {
            m_fits = false;
            break;
        }
        if (line.naturalTextWidth() > lineWidth + Tolerance)
            m_fits = false;
        const double room =
            (firstOfParagraph ? m_size.width() : m_size.width() - indent) - line.naturalTextWidth();
        const double shift = m_style.alignment & Qt::AlignHCenter ? room / 2
                             : m_style.alignment & Qt::AlignRight ? room
                                                                  : 0;
        line.setPosition(QPointF((firstOfParagraph ? 0 : indent) + qMax(shift, 0.0), y));
        y += line.height();
        ++m_visibleLines;
    }
    m_layout->endLayout();
    const double room = m_size.height() - y;
    const double drop = m_style.alignment & Qt::AlignVCenter  ? room / 2
                        : m_style.alignment & Qt::AlignBottom ? room
                                                              : 0;
    if (drop > 0) {
        for (int i = 0; i < m_visibleLines; ++i) {
            QTextLine line = m_layout->lineAt(i);
            line.setPosition(line.position() + QPointF(0, drop));
        }
    }
    return m_fits;
}

// The size is the largest at which the lines, filled, fit the box; at that size a line ends at a blank
// (or a name's middle dot) rather than inside the word after it, unless that takes another line.
void BoxText::breakAtBlanks()
{
    if (!m_fits || !mayEndInsideWord())
        return;
    const int filled = m_visibleLines;
    m_wordsDown = true;
    if (!layOut(m_pointSize, m_size.width()) || m_visibleLines > filled) {
        m_wordsDown = false;
        layOut(m_pointSize, m_size.width());
    }
}

// Whether a line of the layout may end inside a word that a word end before it could move down: not
// where one line holds the whole text, nor in a text without word ends. Moving words down would
// then lay the text out the same again.
bool BoxText::mayEndInsideWord() const
{
    if (m_visibleLines == 1 && m_layout->lineAt(0).textLength() == m_text.size())
        return false;
    return m_text.size() > 1 && std::any_of(m_text.cbegin() + 1, m_text.cend(), EndsWord);
}

// In a box one table row high, a text without word ends that takes two or three lines gets lines of
// even length, so that no character is left alone on the last one: it wraps at the narrowest width
// that keeps the count. Longer boxes hold prose, whose lines fill the width.
void BoxText::balanceLines()
{
    const int lines = m_visibleLines;
    const bool oneRow = m_size.height() < 4 * m_style.font.pointSizeF() * m_unitsPerPoint;
    if (!oneRow || !m_fits || lines < 2 || lines > 3 || m_text.contains(QChar::LineSeparator) ||
        std::any_of(m_text.cbegin(), m_text.cend(), EndsWord))
        return;
    const double pointSize = m_pointSize;
    double narrowest = m_size.width() / lines;
    double widest = m_size.width();
    while (widest - narrowest > Tolerance) {
        const double middle = (narrowest + widest) / 2;
        (layOut(pointSize, middle) && m_visibleLines == lines ? widest : narrowest) = middle;
    }
    layOut(pointSize, widest);
}

// A line that would end inside a word, after a blank or a name's middle dot, ends there instead when
// the word fits on a line of its own.
void BoxText::moveWordDown(QTextLine &line, double lineWidth, const QFont &font) const
{
    const qsizetype start = line.textStart();
    const qsizetype end = start + line.textLength();
    if (end >= m_text.size() || IsBreak(m_text[end]) || EndsWord(m_text[end - 1]) ||
        m_text[end - 1] == QChar::LineSeparator)
        return;
    qsizetype cut = end - 1;
    while (cut > start && !EndsWord(m_text[cut]))
        --cut;
    if (cut <= start)
        return;
    const qsizetype longest =
        qsizetype(lineWidth / (font.pointSizeF() * m_unitsPerPoint * NarrowestCharacter)) + 1;
    qsizetype wordEnd = end;
    while (wordEnd < m_text.size() && !IsBreak(m_text[wordEnd]) && !EndsWord(m_text[wordEnd - 1]) &&
           wordEnd - cut <= longest)
        ++wordEnd;
    if (wordEnd - cut > longest)
        return;
    if (QFontMetricsF(font, m_device).horizontalAdvance(m_text.mid(cut + 1, wordEnd - cut - 1)) <= lineWidth)
        line.setNumColumns(int(cut + 1 - start));
}

// A line that would end inside a word, or before a character that may not begin a line, ends at the
// last place in it where a line may begin; a line without one (a word longer than the line) stays.
void BoxText::keepWordsWhole(QTextLine &line) const
{
    const qsizetype start = line.textStart();
    const qsizetype end = start + line.textLength();
    if (end >= m_text.size() || m_lineStarts.at(end) || IsBreak(m_text[end]))
        return;
    qsizetype cut = end - 1;
    while (cut > start && !m_lineStarts.at(cut))
        --cut;
    if (cut > start)
        line.setNumColumns(int(cut - start));
}

// Moves each line's glyphs apart so that its first character starts at the left border and its
// last ends at the right one.
void BoxText::spreadLines()
{
    for (int i = 0; i < m_visibleLines; ++i) {
        const QTextLine line = m_layout->lineAt(i);
        const double textEnd = line.x() + line.naturalTextWidth() - Tolerance;
        QList<QGlyphRun> runs = line.glyphRuns();
        qsizetype glyphs = 0;
        for (const QGlyphRun &run : std::as_const(runs)) {
            for (const QPointF &position : run.positions())
                glyphs += position.x() < textEnd;
        }
        const double gap = glyphs > 1 ? (m_size.width() - line.naturalTextWidth()) / double(glyphs - 1) : 0;
        const double start = line.x();
        qsizetype index = 0;
        for (QGlyphRun &run : runs) {
            QList<QPointF> positions = run.positions();
            for (QPointF &position : positions)
                position.rx() += qMax(gap, 0.0) * double(index++) - start;
            run.setPositions(positions);
            m_spread.append(run);
        }
    }
}

void BoxText::draw(QPainter &painter, const QPointF &topLeft) const
{
    if (!m_fits) {
        painter.save();
        painter.setClipRect(QRectF(topLeft, m_size), Qt::IntersectClip);
    }
    if (m_style.distributed) {
        for (const QGlyphRun &run : m_spread)
            painter.drawGlyphRun(topLeft, run);
    } else {
        for (int i = 0; i < m_visibleLines; ++i)
            m_layout->lineAt(i).draw(&painter, topLeft);
    }
    if (!m_fits)
        painter.restore();
}

QList<QGlyphRun> BoxText::glyphRuns(const QPointF &topLeft) const
{
    QList<QGlyphRun> runs;
    if (m_style.distributed) {
        runs = m_spread;
    } else {
        for (int i = 0; i < m_visibleLines; ++i)
            runs += m_layout->lineAt(i).glyphRuns();
    }
    for (QGlyphRun &run : runs) {
        QList<QPointF> positions = run.positions();
        for (QPointF &position : positions)
            position += topLeft;
        run.setPositions(positions);
    }
    return runs;
}

QList<BoxText::Line> BoxText::lines() const
{
    QList<Line> lines;
    for (int i = 0; i < m_visibleLines; ++i) {
        const QTextLine line = m_layout->lineAt(i);
        QString text = m_text.mid(line.textStart(), line.textLength());
        text.replace(QChar::LineSeparator, QString());
        lines.append({text, QRectF(line.position(), QSizeF(line.naturalTextWidth(), line.height()))});
    }
    return lines;
}

} // namespace velmora
