/*
 * Checks how BoxText lays a text out in a box on an image device where one unit is a tenth of a
 * millimetre. The tests cover hanging continuation lines of resume entries, wrapping and breaking
 * before shrinking, shrinking only as far as needed to fill a box, trailing blanks counting toward
 * alignment, and cutting an enormous text off at what the box shows. Each test builds a TextStyle
 * with Style(), adjusts its flags, and constructs a BoxText from the text, the style, the box size
 * and the device. It then checks pointSize(), fits() and the laid-out lines, using Texts() and
 * advance() to turn them into strings and widths.
 */
#include "print/BoxText.h"
#include "print/FormFonts.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTest>

using namespace velmora;

using namespace Qt::StringLiterals;

namespace {

// At 254 dpi a millimetre is ten device units.
QImage Device()
{
    // One pixel is enough: the image serves only as a paint device whose resolution the font
    // metrics read.
    QImage image(1, 1, QImage::Format_RGB32);
    // 10000 dots per metre is 10 per millimetre, so a box of 1373 × 1217 here stands for 137.3 ×
    // 121.7 mm.
    image.setDotsPerMeterX(10000);
    image.setDotsPerMeterY(10000);
    return image;
}

// The given face at 16 points with the given alignment; tests then set hangs, breaksAtBlanks,
// keepsBlanks or wraps on the returned copy.
TextStyle Style(FormFace face, Qt::Alignment alignment)
{
    TextStyle style;
    style.font = FormFont(face, 16);
    style.alignment = alignment;
    return style;
}

// The text of each laid-out line in order, so a whole layout is compared with one QStringList.
QStringList Texts(const BoxText &text)
{
    QStringList lines;
    for (const BoxText::Line &line : text.lines())
        lines.append(line.text);
    return lines;
}

} // namespace

class TestBoxText : public QObject
{
    Q_OBJECT

    QImage m_device = Device();

    // Width of a string at the size BoxText settled on, in the NewSong face, measured on the same
    // device as the layout.
    double advance(const BoxText &text, const QString &part) const
    {
        QFont font = FormFont(FormFace::NewSong, 16);
        // The layout's size, not the 16 points the style asked for, since BoxText may have shrunk
        // the font.
        font.setPointSizeF(text.pointSize());
        return QFontMetricsF(font, &m_device).horizontalAdvance(part);
    }

private Q_SLOTS:
    // Expected prefix lengths: 17 for an aligned period and for text indented under it, 16 blanks
    // plus a half-width parenthesis also making 17, 13 when dates run straight into the text, 1
    // for a full-width parenthesis, 0 for plain text.
    void hangingPrefix_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("length");
        QTest::newRow("aligned entry") << u"1993.09-1997.07  南京理工大学"_s << 17;
        QTest::newRow("open period") << u"2016.08-         某局副局长"_s << 17;
        QTest::newRow("period without gap") << u"1980.9-1984.7某大学学习"_s << 13;
        QTest::newRow("continuation") << QString(17, u' ') + u"在职研究生学习)"_s << 17;
        QTest::newRow("remark") << QString(16, u' ') + u"(其间：2006.09"_s << 17;
        QTest::newRow("period inside a remark") << QString(17, u' ') + u"1986.09-1988.07在党校学习)"_s << 17;
        QTest::newRow("full-width remark") << u"（其间：2006.09"_s << 1;
        QTest::newRow("plain text") << u"某局副局长"_s << 0;
    }
    void hangingPrefix()
    {
        QFETCH(QString, line);
        QFETCH(int, length);
        QCOMPARE(HangingPrefixLength(line), length);
    }

    // A resume line longer than the box continues under the entry's text, not under its dates.
    void resumeLinesHang_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("column");
        QTest::newRow("entry") << u"2003.05-2010.12  "_s + QString(60, QChar(0x67D0)) << 17;
        QTest::newRow("remark") << QString(16, u' ') + u"(其间："_s + QString(60, QChar(0x67D0)) << 17;
    }
    void resumeLinesHang()
    {
        QFETCH(QString, line);
        QFETCH(int, column);
        TextStyle style = Style(FormFace::NewSong, Qt::AlignLeft | Qt::AlignTop);
        style.hangs = true;
        // Entries are separated by CR LF; the trailing one adds no empty line, as the count of
        // four requires.
        const BoxText text(line + u"\r\n2016.08-         某局副局长\r\n"_s, style, QSizeF(1373, 1217),
                           &m_device);
        const QList<BoxText::Line> lines = text.lines();
        QCOMPARE(text.pointSize(), 12.0);
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0].rect.left(), 0.0);
        // The prefix width is measured as that many digit '1' characters at the laid-out size.
        QCOMPARE(lines[1].rect.left(), advance(text, QString(column, u'1')));
        QCOMPARE(lines[2].rect.left(), lines[1].rect.left());
        QCOMPARE(lines[3].rect.left(), 0.0);
        QVERIFY(lines[2].rect.right() <= 1373 + 0.5);
    }

    // A text wraps before it shrinks, and breaks at a blank before it breaks inside a word.
    void wrapsBeforeItShrinks_data()
    {
        // Each row gives the text, the box in tenths of a millimetre, the exact lines expected and
        // the least point size allowed.
        QTest::addColumn<QString>("value");
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<double>("smallest");
        // The health box holds four and a half characters a line: two lines need a little shrinking.
        QTest::newRow("health") << u"良好，有轻度高血压"_s << QSizeF(203.7, 95)
                                << QStringList{u"良好，有轻"_s, u"度高血压"_s} << 11.0;
        // The blank stays at the end of the first line rather than starting the second.
        QTest::newRow("school at the blank")
            << u"中国人民大学 公共管理学院行政管理专业"_s << QSizeF(553, 95)
            << QStringList{u"中国人民大学 "_s, u"公共管理学院行政管理专业"_s} << 12.0;
        QTest::newRow("name at its middle dot")
            << u"阿依古丽·买买提"_s << QSizeF(201.1, 95) << QStringList{u"阿依古丽·"_s, u"买买提"_s} << 11.0;
        // Seven characters on each line rather than a full first line and a short second.
        QTest::newRow("even lines") << u"新疆大学计算机科学与技术专业"_s << QSizeF(553, 95)
                                    << QStringList{u"新疆大学计算机"_s, u"科学与技术专业"_s} << 12.0;
        // A taller box changes the choice: the first line is filled with 12 characters and the
        // last 2 go on the second.
        QTest::newRow("prose fills its lines")
            << u"新疆大学计算机科学与技术专业"_s << QSizeF(553, 317)
            << QStringList{u"新疆大学计算机科学与技术"_s, u"专业"_s} << 12.0;
        // The proposed post's box (three lines at most): filled lines first, a break at a blank only
        // where it takes no more lines.
        QTest::newRow("post fills its lines")
            << u"某市委常委、市委组织部常务副部长 某市人民政府副市长、党组副书记 某市国防动员委员会副主任（兼）"_s
            << QSizeF(1135, 121.7)
            << QStringList{u"某市委常委、市委组织部常务副部长 某市人民政府副市长、"_s,
                           u"党组副书记 某市国防动员委员会副主任（兼）"_s}
            << 12.0;
        // The break is at a blank, and the blank stays at the end of the first line.
        QTest::newRow("post breaks at a blank")
            << u"市委常委、市委组织部部长 市人民政府副市长、党组成员 市国防动员委员会副主任"_s
            << QSizeF(1135, 121.7)
            << QStringList{u"市委常委、市委组织部部长 市人民政府副市长、党组成员 "_s,
                           u"市国防动员委员会副主任"_s}
            << 12.0;
        // Twenty characters with no blank must be split inside the word: 11 follow the first word
        // and its blank, 9 go on the next line.
        QTest::newRow("word longer than a line")
            << u"某 "_s + QString(20, QChar(0x5B66)) << QSizeF(553, 95)
            << QStringList{u"某 "_s + QString(11, QChar(0x5B66)), QString(9, QChar(0x5B66))} << 12.0;
    }
    // Centred Song text with breaksAtBlanks on; every row must fit, keep at least its smallest
    // size and give exactly its lines.
    void wrapsBeforeItShrinks()
    {
        QFETCH(QString, value);
        QFETCH(QSizeF, box);
        QFETCH(QStringList, lines);
        QFETCH(double, smallest);
        TextStyle style = Style(FormFace::Song, Qt::AlignCenter);
        style.breaksAtBlanks = true;
        const BoxText text(value, style, box, &m_device);
        QVERIFY(text.fits());
        // On failure the message shows the size actually reached.
        QVERIFY2(text.pointSize() >= smallest, qPrintable(QString::number(text.pointSize())));
        QCOMPARE(Texts(text), lines);
    }

    // Fifty-three entries shrink just far enough to fill the box's height.
    void longResumeFillsTheBox()
    {
        // 53 entries, one per year; the test expects each to take exactly one line, so the box is
        // filled by shrinking, not wrapping.
        QString resume;
        for (int i = 0; i < 53; ++i)
            resume += u"%1.07-%2.03  某市某区人民政府办公室科员\r\n"_s.arg(1970 + i).arg(1971 + i);
        TextStyle style = Style(FormFace::NewSong, Qt::AlignLeft | Qt::AlignTop);
        style.hangs = true;
        const QSizeF box(1373, 1217);
        const BoxText text(resume, style, box, &m_device);
        const QList<BoxText::Line> lines = text.lines();
        QVERIFY(text.fits());
        QCOMPARE(lines.size(), 53);
        // The size must fall below 12 but stay at 5.5 or above.
        QVERIFY2(text.pointSize() < 12 && text.pointSize() >= 5.5,
                 qPrintable(QString::number(text.pointSize())));
        QVERIFY(lines.last().rect.bottom() <= box.height());
        // A quarter point more would not fit: set from that size, the text shrinks again.
        const double larger = text.pointSize() + PointSizeStep;
        style.font.setPointSizeF(larger);
        QVERIFY(BoxText(resume, style, box, &m_device).pointSize() < larger);
    }

    // Blanks at the end of a label's line keep it off the border.
    void labelBlanksCount_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("alignment");
        QTest::newRow("two columns, centred") << u"审意\n批  "_s << int(Qt::AlignCenter);
        QTest::newRow("stamp, right-aligned")
            << u"(盖章)       \n年    月    日   "_s << int(Qt::AlignRight | Qt::AlignVCenter);
    }
    // With keepsBlanks the trailing blanks count in a line's width, and with wraps off each
    // newline-separated piece stays one line.
    void labelBlanksCount()
    {
        QFETCH(QString, label);
        QFETCH(int, alignment);
        TextStyle style = Style(FormFace::Song, Qt::Alignment(alignment));
        style.keepsBlanks = true;
        style.wraps = false;
        const QStringList lines = label.split(u'\n');
        const BoxText text(label, style, QSizeF(600, 300), &m_device);
        const QList<BoxText::Line> laidOut = text.lines();
        QCOMPARE(laidOut.size(), lines.size());
        // Every line is placed by its full width, blanks included.
        for (int i = 0; i < lines.size(); ++i) {
            const double width = QFontMetricsF(style.font, &m_device).horizontalAdvance(lines[i]);
            const double expected = alignment & Qt::AlignRight ? 600 - width : (600 - width) / 2;
            QVERIFY2(
                qAbs(laidOut[i].rect.left() - expected) < 0.5,
                qPrintable(u"line %1 at %2, expected %3"_s.arg(i).arg(laidOut[i].rect.left()).arg(expected)));
        }
    }

    // A huge text is laid out only as far as a box can show it.
    void hugeTextIsBounded()
    {
        // Ten million copies of one character, far more than any box holds, so layout has to stop
        // early.
        const QString huge = QString(10'000'000, QChar(0x5956));
        TextStyle style = Style(FormFace::Song, Qt::AlignLeft | Qt::AlignVCenter);
        const QSizeF box(1368, 317);
        const BoxText text(huge, style, box, &m_device);
        QVERIFY(!text.fits());
        // Shrinking bottoms out at SmallestPointSize and fits() reports the overflow.
        QCOMPARE(text.pointSize(), SmallestPointSize);
        qsizetype shown = 0;
        for (const BoxText::Line &line : text.lines()) {
            QVERIFY(line.rect.bottom() <= box.height());
            shown += line.text.size();
        }
        // One em in device units: points over 72 give inches, and each inch is 254 units here.
        const double em = SmallestPointSize / 72 * 254;
        QVERIFY(shown > 0);
        // The characters shown may not exceed the ems across plus one times the ems down plus one.
        QVERIFY2(shown <= (box.width() / em + 1) * (box.height() / em + 1),
                 qPrintable(QString::number(shown)));
    }
};

QTEST_MAIN(TestBoxText)
#include "tst_boxtext.moc"
