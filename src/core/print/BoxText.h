#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringView>
#include <memory>

class QPainter;
class QPaintDevice;
class QTextLayout;
class QTextLine;

namespace velmora {

// How a box sets its text.
struct TextStyle
{
    QFont font; // at the box's own size; the text shrinks from it only when it must
    Qt::Alignment alignment = Qt::AlignCenter;
    bool wraps = true;           // a line longer than the box continues on the next line, between words
    bool breaksAtBlanks = false; // such a line breaks at a blank before it breaks between other words, and
                                 // a short text without blanks wraps into lines of even length, where
                                 // that takes no more lines than filling each line does
    bool hangs = false;          // a continued line starts under the entry's text, not under its dates
    bool distributed = false;    // each line's characters spread evenly over the whole width
    bool keepsBlanks = false;    // blanks at the end of a line count for its alignment
};

// The smallest size a box's text shrinks to; what still does not fit is cut at the box's edge.
inline constexpr double SmallestPointSize = 5.0;
// The text shrinks in steps of this many points.
inline constexpr double PointSizeStep = 0.25;

// How many characters at the start of a resume line stand before the entry's text: the leading
// blanks of a continuation, or the period (digits, "." and "-") with the blanks after it; then an
// opening parenthesis.
qsizetype HangingPrefixLength(QStringView line);

// The text of one box, laid out at the largest size that fits the box: it wraps first and shrinks
// in small steps only as far as needed. Only the part of a text that could show in the box at the
// smallest size is ever laid out, so a huge text costs no more than a full box.
class BoxText
{
public:
    // A laid-out line, in the box's coordinates (device units from its top-left corner).
    struct Line
    {
        QString text;
        QRectF rect;
    };

    // Lays out `text` for a box of `size` device units on `device`. Line breaks may be CR LF, CR or LF.
    BoxText(const QString &text, const TextStyle &style, const QSizeF &size, const QPaintDevice *device);
    ~BoxText();
    BoxText(const BoxText &) = delete;
    BoxText &operator=(const BoxText &) = delete;

    // Draws the text with the painter's pen into the box whose top-left corner is at `topLeft`.
    void draw(QPainter &painter, const QPointF &topLeft) const;
    // The glyphs draw() draws into such a box, without its clip: for a text that fits.
    QList<QGlyphRun> glyphRuns(const QPointF &topLeft) const;

    // The size the text is set in.
    double pointSize() const { return m_pointSize; }
    // Whether all of the text shows; false when it is cut at the smallest size.
    bool fits() const { return m_fits; }
    // The lines as they are drawn.
    QList<Line> lines() const;

private:
    bool layOut(double pointSize, double wrapWidth);
    void breakAtBlanks();
    bool mayEndInsideWord() const;
    void balanceLines();
    void moveWordDown(QTextLine &line, double lineWidth, const QFont &font) const;
    void keepWordsWhole(QTextLine &line) const;
    void spreadLines();

    QString m_text;           // the part that can show, hard breaks as line separators
    QList<bool> m_lineStarts; // where in it a line may begin (see LineStarts)
    TextStyle m_style;
    QSizeF m_size;
    const QPaintDevice *m_device;
    double m_unitsPerPoint; // device units per point
    double m_pointSize = 0;
    bool m_fits = false;
    int m_visibleLines = 0;
    bool m_wordsDown = false; // lines end at blanks rather than inside the word after them
    std::unique_ptr<QTextLayout> m_layout;
    QList<QGlyphRun> m_spread; // the glyphs of distributed lines, moved apart
};

} // namespace velmora
