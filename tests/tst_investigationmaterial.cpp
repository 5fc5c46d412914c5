/*
 * Exercises the investigation-material helpers: HalfWidthText's folding of punctuation and width,
 * ChineseNumeral's range, and ParseInvestigationMaterial. That parser turns paragraphs ending in
 * '\r' into the summary, recommendation, examiners and opinions fields that the tests read back.
 */
#include "material/InvestigationMaterial.h"

#include <QTest>

using namespace velmora;

using namespace Qt::StringLiterals;

namespace {

// Ends each text with '\r', the paragraph end that the parser's input carries.
QStringList Paragraphs(std::initializer_list<QString> texts)
{
    QStringList paragraphs;
    for (const QString &text : texts)
        paragraphs.append(text + u'\r');
    return paragraphs;
}

} // namespace

class TestInvestigationMaterial : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void halfWidthText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("halfWidth");
        // The enumeration comma and the final full stop go, while the colon, comma and full-width
        // digits become ASCII.
        QTest::newRow("recommendation example") << u"三、民主推荐情况：共发出推荐票５０张，收回５０张。"_s
                                                << u"三民主推荐情况:共发出推荐票50张,收回50张"_s;
        QTest::newRow("blanks and full-width spaces go") << u"甲 乙\u3000丙"_s << u"甲乙丙"_s;
        QTest::newRow("brackets") << u"（一）"_s << u"(一)"_s;
        // Characters whose lead byte lies below 0xA1 keep their trail byte.
        QTest::newRow("rare lead bytes") << u"王堃、张喆、彙：８"_s << u"王堃张喆彙:8"_s;
        QTest::newRow("ascii") << u"a,b"_s << u"a,b"_s;
    }
    void halfWidthText()
    {
        QFETCH(QString, text);
        QFETCH(QString, halfWidth);
        QCOMPARE(HalfWidthText(text), halfWidth);
    }

    // Only 1 to 9 have a numeral; 0 and 10 give an empty string, which the summary test relies on.
    void chineseNumerals()
    {
        QCOMPARE(ChineseNumeral(1), u"一"_s);
        QCOMPARE(ChineseNumeral(9), u"九"_s);
        QCOMPARE(ChineseNumeral(10), QString());
        QCOMPARE(ChineseNumeral(0), QString());
    }

    void summaryNumbersPlainParagraphs()
    {
        QStringList texts;
        for (int i = 1; i <= 11; ++i)
            texts.append(u"第%1段。第二句。"_s.arg(i) + u'\r');
        texts.append(u"五、主要不足：有时急躁。"_s + u'\r');
        const InvestigationMaterial material = ParseInvestigationMaterial(texts);
        const QStringList lines = material.summary.split(u"\r\n"_s);
        QCOMPARE(lines.size(), 13);
        QCOMPARE(lines[0], u"    一是第1段。"_s);
        QCOMPARE(lines[8], u"    九是第9段。"_s);
        QCOMPARE(lines[9], u"    是第10段。"_s);
        QCOMPARE(lines[11], u"    五、主要不足：有时急躁。\r"_s);
        QCOMPARE(lines[12], QString());
    }

    // A paragraph without a full stop adds nothing to the summary, which is then only "\r\n". The
    // examiners take the paragraph naming them and every one after it, the blank one dropped, each
    // later one after four ideographic spaces.
    void withoutFullStops()
    {
        const InvestigationMaterial material = ParseInvestigationMaterial(
            Paragraphs({u"没有句号的段落"_s, u"考察人：张三　李四"_s, u"  "_s, u"二〇二四年六月"_s}));
        QCOMPARE(material.summary, u"\r\n"_s);
        QVERIFY(material.recommendation.isEmpty());
        QCOMPARE(material.examiners, u"考察人：张三　李四\r　　　　二〇二四年六月\r"_s);
    }

    void recommendationAndRepeatedExaminers()
    {
        const InvestigationMaterial material = ParseInvestigationMaterial(Paragraphs({
            u"  三、民主推荐情况：共发出推荐票５０张，收回５０张。"_s,
            u"考察人：甲"_s,
            u"考察人：乙"_s,
            u"日期"_s,
        }));
        // Leading blanks go along with the punctuation.
        QCOMPARE(material.recommendation, u"三民主推荐情况:共发出推荐票50张,收回50张"_s);
        // Mended: each later paragraph once, not once more for every paragraph naming examiners.
        QCOMPARE(material.examiners, u"考察人：甲\r　　　　考察人：乙\r　　　　日期\r"_s);
        QCOMPARE(material.summary, u"\r\n"_s);
    }

    // The deck shows what the paragraph on the opinions solicited says after its heading.
    void opinionsAfterTheirHeading_data()
    {
        QTest::addColumn<QStringList>("paragraphs");
        QTest::addColumn<QString>("opinions");
        QTest::newRow("after the colon") << Paragraphs({u"四、征求意见情况：征求了纪委意见，无不良反映。"_s})
                                         << u"征求了纪委意见，无不良反映。"_s;
        // A half-width colon works too, and the blanks after it, full-width or not, are trimmed.
        QTest::newRow("half-width colon and blanks")
            << Paragraphs({u"  （四）征求意见情况: 　征求了纪委意见。"_s}) << u"征求了纪委意见。"_s;
        QTest::newRow("the later one")
            << Paragraphs({u"征求意见情况：甲。"_s, u"征求意见情况：乙。"_s}) << u"乙。"_s;
        // With no text after the heading the field stays empty, and the following paragraph is not
        // taken.
        QTest::newRow("a heading alone")
            << Paragraphs({u"四、征求意见情况"_s, u"征求了纪委意见。"_s}) << QString();
    }
    void opinionsAfterTheirHeading()
    {
        QFETCH(QStringList, paragraphs);
        QFETCH(QString, opinions);
        QCOMPARE(ParseInvestigationMaterial(paragraphs).opinions, opinions);
    }

    // Many paragraphs naming examiners used to grow the text with the square of their number.
    void manyExaminerParagraphsStayLinear()
    {
        const QStringList paragraphs(20000, u"考察人：甲\r"_s);
        const InvestigationMaterial material = ParseInvestigationMaterial(paragraphs);
        // The first paragraph is six characters with its '\r'; each of the other 19999 adds four
        // ideographic spaces plus six, so ten.
        QCOMPARE(material.examiners.size(), qsizetype(6) + 19999 * 10);
        QVERIFY(material.examiners.endsWith(u"　　　　考察人：甲\r"_s));
    }
};

QTEST_APPLESS_MAIN(TestInvestigationMaterial)
#include "tst_investigationmaterial.moc"
