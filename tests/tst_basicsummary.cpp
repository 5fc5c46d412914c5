/*
 * Checks the text builders behind the deck summary. BuildBasicSummary and BasicSummaryParagraphs
 * turn a FormSheet into a wrapped sentence, a duty line and an opinion line. WrapLines breaks text
 * by GBK byte width, and the selection-line and recommendation parsers split typed lines and
 * meeting text into their parts. Most cases start from the worked example that FillExample writes
 * into a fresh sheet and change one or two fields, so each expected string differs from the
 * example only where that field shows. No application object is built, since nothing here is a
 * widget.
 */
#include "deck/BasicSummary.h"
#include "deck/RecommendationValues.h"
#include "deck/SelectionLine.h"
#include "sheet/FormSheet.h"
#include "text/GbkText.h"
#include "text/LineBreaks.h"

#include <QRegularExpression>
#include <QTest>

using namespace velmora;

using namespace Qt::StringLiterals;

// Lets FieldKey travel through the QTest data columns that sentencePieces_data adds and
// sentencePieces reads with QFETCH.
Q_DECLARE_METATYPE(FieldKey)

namespace {

// Ages are counted at Cutoff, not at Today: birthday 197001 at 2014-06-30 gives the "(44岁)" of the
// worked example, where Today would give 54.
const QDate Cutoff(2014, 6, 30);
const QDate Today(2024, 6, 30);

// The form of the worked example.
void FillExample(FormSheet &sheet)
{
    using enum FieldKey;
    sheet.setText(Name, u"某某"_s);
    sheet.setText(Sex, u"男"_s);
    sheet.setText(Birthday, u"197001"_s);
    sheet.setText(Native, u"江苏南京"_s);
    sheet.setText(PartyTime, u"199001"_s);
    sheet.setText(WorkTime, u"199207"_s);
    sheet.setText(Edu1, u"大学 工学学士"_s);
    sheet.setText(Edu11, u"某大学机械系机械制造专业"_s);
    sheet.setText(Duty, u"某县县委副书记"_s);
    sheet.setText(DutyTo, u"某县县长"_s);
    sheet.setText(DutyOff, u"某县县委副书记、某县经济技术开发区党工委书记"_s);
}

// WrapLines ends every line, the last one too, with "\r\n", so a plain split leaves one empty
// piece at the end, which this drops.
QStringList Lines(const QString &text)
{
    QStringList lines = text.split(u"\r\n"_s);
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

class TestBasicSummary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void workedExampleToTheByte()
    {
        FormSheet sheet;
        FillExample(sheet);
        // The split below accepts both breaks because wrapped lines inside a paragraph end in
        // "\r\n", while the duty and opinion lines are joined by the separator given here, "\n",
        // as the two final checks show.
        const QString summary = BuildBasicSummary(sheet, Cutoff, u"\n"_s, Today);
        const QStringList lines = summary.split(QRegularExpression(u"\r\n|\n"_s));
        const QStringList expected = {
            u"\u3000\u3000某某，男，1970年1月生(44岁)，江苏南"_s,
            u"京人，1990年1月入党，1992年7月参加工作，"_s,
            u"某大学机械系机械制造专业毕业，大学学历，"_s,
            u"工学学士。"_s,
            u"现任职务：某县县委副书记"_s,
            u"任免意见：任某县县长，免某县县委副书记、"_s,
            QString(10, u' ') + u"某县经济技术开发区党工委书记"_s,
        };
        QCOMPARE(lines, expected);
        // GBK widths against 40 bytes. The first line is two ideographic spaces (4), 某某 (4), three
        // commas and 男年月生岁 (16), the ASCII 1970, 1, 44 and two brackets (9), and 江苏南 (6): 39 in
        // all, so 京 would make 41 and starts the next line. The last line is ten spaces, as wide
        // as 任免意见：, plus 14 characters, 38 bytes.
        const QList<int> bytes = {39, 40, 40, 10, 24, 40, 38};
        for (int i = 0; i < lines.size(); ++i)
            QCOMPARE(Gbk::ByteLength(lines[i]), bytes[i]);
        QVERIFY(summary.contains(u"工学学士。\r\n现任职务"_s));
        QVERIFY(summary.contains(u"某县县委副书记\n任免意见"_s));
    }

    // The deck breaks the same words by measure: the paragraphs whole, as the wrapping shows them.
    void paragraphsWhole()
    {
        FormSheet sheet;
        FillExample(sheet);
        // Blanks and a CRLF inside the duty are dropped, so the duty paragraph comes back as the
        // joined words.
        sheet.setText(FieldKey::Duty, u" 某县 县委\r\n副书记"_s);
        const SummaryParagraphs paragraphs = BasicSummaryParagraphs(sheet, Cutoff, Today);
        QCOMPARE(paragraphs.sentence,
                 u"\u3000\u3000某某，男，1970年1月生(44岁)，江苏南京人，1990年1月入党，1992年7月"
                 "参加工作，某大学机械系机械制造专业毕业，大学学历，工学学士。"_s);
        QCOMPARE(paragraphs.duty, u"某县县委副书记"_s);
        QCOMPARE(paragraphs.opinion, u"任某县县长，免某县县委副书记、某县经济技术开发区党工委书记"_s);
    }

    void sentencePieces_data()
    {
        QTest::addColumn<FieldKey>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("piece");
        // The rows fix how missing or partial values show. An empty party date leaves two commas
        // side by side. A party text that is not a date stands alone without 入党. A bare year gets
        // 入党 with no 年, and an empty birthday leaves 生(岁).
        QTest::newRow("empty party date") << FieldKey::PartyTime << QString() << u"江苏南京人，，1992年"_s;
        QTest::newRow("party name") << FieldKey::PartyTime << u"民盟"_s << u"江苏南京人，民盟，1992年"_s;
        QTest::newRow("party year only") << FieldKey::PartyTime << u"1990"_s << u"人，1990入党，"_s;
        QTest::newRow("empty work date") << FieldKey::WorkTime << QString() << u"入党，参加工作，"_s;
        QTest::newRow("empty birthday") << FieldKey::Birthday << QString() << u"男，生(岁)，江苏"_s;
    }
    void sentencePieces()
    {
        QFETCH(FieldKey, field);
        QFETCH(QString, text);
        QFETCH(QString, piece);
        FormSheet sheet;
        FillExample(sheet);
        sheet.setText(field, text);
        // Removing "\r\n" rejoins the wrapped lines, so a piece the wrapping split, such as 江苏南
        // and 京, still matches.
        const QString flat = BuildBasicSummary(sheet, Cutoff, u"\n"_s, Today).remove(u"\r\n"_s);
        QVERIFY2(flat.contains(piece), qPrintable(flat));
    }

    void educationRule_data()
    {
        QTest::addColumn<QString>("e1");
        QTest::addColumn<QString>("s1");
        QTest::addColumn<QString>("e2");
        QTest::addColumn<QString>("s2");
        QTest::addColumn<QString>("ending");
        // The ending is the text before 现任职务. The rows show the full-time school first, then the
        // in-service school, then the level, then the degrees with the in-service degree ahead of
        // the full-time one. Without a degree word, nothing follows the level.
        QTest::newRow("one word") << u"大学"_s << u"甲大学"_s << QString() << QString()
                                  << u"甲大学毕业，大学学历。"_s;
        QTest::newRow("degree") << u"大学 工学学士"_s << u"甲大学"_s << QString() << QString()
                                << u"甲大学毕业，大学学历，工学学士。"_s;
        QTest::newRow("both degrees")
            << u"大学 工学学士"_s << u"甲大学"_s << u"研究生 管理学硕士"_s << u"乙大学"_s
            << u"甲大学毕业，乙大学毕业，研究生学历，管理学硕士，工学学士。"_s;
        QTest::newRow("no full-time school")
            << u"大学 工学学士"_s << QString() << u"研究生 管理学硕士"_s << u"乙大学"_s
            << u"乙大学毕业，研究生学历，管理学硕士，工学学士。"_s;
        QTest::newRow("no in-service degree")
            << u"大学 学士"_s << u"甲大学"_s << u"党校 研究生"_s << u"乙党校"_s
            << u"甲大学毕业，乙党校毕业，党校研究生学历，学士。"_s;
        QTest::newRow("安徽 in the in-service part")
            << QString() << QString() << u"安徽大学 法学学士"_s << u"丙大学"_s
            << u"丙大学毕业，安徽大学法学学士学历。"_s;
    }
    void educationRule()
    {
        QFETCH(QString, e1);
        QFETCH(QString, s1);
        QFETCH(QString, e2);
        QFETCH(QString, s2);
        QFETCH(QString, ending);
        FormSheet sheet;
        FillExample(sheet);
        sheet.setText(FieldKey::Edu1, e1);
        sheet.setText(FieldKey::Edu11, s1);
        sheet.setText(FieldKey::Edu2, e2);
        sheet.setText(FieldKey::Edu22, s2);
        const QString flat = BuildBasicSummary(sheet, Cutoff, u"\n"_s, Today).remove(u"\r\n"_s);
        // section(..., 0, 0) keeps everything before the first 现任职务, which is the whole sentence
        // paragraph.
        QVERIFY2(flat.section(u"现任职务"_s, 0, 0).endsWith(ending), qPrintable(flat));
    }

    void opinionLine_data()
    {
        QTest::addColumn<QString>("dutyTo");
        QTest::addColumn<QString>("dutyOff");
        QTest::addColumn<QString>("line");
        // Only when both fields are filled does each get its prefix, 任 and 免, joined by a comma. A
        // field filled alone is shown exactly as typed.
        QTest::newRow("neither") << QString() << QString() << u"任免意见："_s;
        QTest::newRow("keeping") << u"保留正处级"_s << QString() << u"任免意见：保留正处级"_s;
        QTest::newRow("former post") << QString() << u"原任的职务"_s << u"任免意见：原任的职务"_s;
        QTest::newRow("both") << u"甲"_s << u"乙"_s << u"任免意见：任甲，免乙"_s;
    }
    void opinionLine()
    {
        QFETCH(QString, dutyTo);
        QFETCH(QString, dutyOff);
        QFETCH(QString, line);
        FormSheet sheet;
        FillExample(sheet);
        sheet.setText(FieldKey::DutyTo, dutyTo);
        sheet.setText(FieldKey::DutyOff, dutyOff);
        // With "\r\n" as the separator, the last section is the opinion line.
        QCOMPARE(BuildBasicSummary(sheet, Cutoff, u"\r\n"_s, Today).section(u"\r\n"_s, -1), line);
    }

    void wrapWidths()
    {
        // With the first-line indent, 41 characters wrap as 18, 20 and 3: the two ideographic
        // spaces take 4 of the first line's 40 bytes.
        const QString chinese41 = QString(41, u'中');
        const QStringList lines = Lines(WrapLines(chinese41, 40, 0, true));
        QCOMPARE(lines, QStringList(
                            {u"\u3000\u3000"_s + QString(18, u'中'), QString(20, u'中'), QString(3, u'中')}));
        // "a" plus 19 characters is 39 bytes and one more would make 41, so the line stops short
        // of 40. With 39 letters ahead, the expected first line still takes one character and
        // reaches 41 bytes.
        QCOMPARE(Gbk::ByteLength(Lines(WrapLines(u"a"_s + QString(30, u'中'), 40, 0, false)).first()), 39);
        QCOMPARE(
            Gbk::ByteLength(Lines(WrapLines(QString(39, u'a') + QString(30, u'中'), 40, 0, false)).first()),
            41);
        // Text of blanks and breaks alone yields an empty string, not empty lines. An indent of 10
        // prefixes ten spaces, and even a single line ends in "\r\n".
        QCOMPARE(WrapLines(u"  \r\n \n"_s, 40, 0, false), QString());
        QCOMPARE(WrapLines(u"甲乙"_s, 30, 10, false), QString(10, u' ') + u"甲乙\r\n"_s);
    }

    void punctuationIsPulledUpOnce()
    {
        // The list is pinned by its count and its GBK size, so any edit to it shows up here.
        QCOMPARE(NoLineStartChars.size(), 45);
        QCOMPARE(Gbk::ByteLength(NoLineStartChars), 81);
        // 19 characters fill 38 bytes; the break before "，" pulls it up, the "。" after it starts a line.
        const QString text = QString(20, u'中') + u"，。尾"_s;
        const QStringList lines = Lines(WrapLines(text, 40, 0, false));
        // The first line runs to 42 bytes through the pulled-up comma.
        QCOMPARE(lines, QStringList({QString(20, u'中') + u'，', u"。尾"_s}));
    }

    void splitDelimited_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("parts");
        // Blanks separate words, and a run of them counts once. Double quotes keep blanks inside a
        // word, a doubled quote stands for one quote, and empty text gives no parts.
        QTest::newRow("two words") << u"大学 工学学士"_s << QStringList({u"大学"_s, u"工学学士"_s});
        QTest::newRow("blanks around") << u"  大学   学士 "_s << QStringList({u"大学"_s, u"学士"_s});
        QTest::newRow("quoted") << u"\"a \"\"b\"\" c\" d"_s << QStringList({u"a \"b\" c"_s, u"d"_s});
        QTest::newRow("one word") << u"大学"_s << QStringList({u"大学"_s});
        QTest::newRow("empty") << QString() << QStringList();
    }
    void splitDelimited()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, parts);
        QCOMPARE(SplitDelimited(text, u' '), parts);
    }

    void selectionLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("hasMaterial");
        // A trailing K in either case, after trailing blanks are ignored, marks material and is
        // cut from the name; blanks before it stay. A lone K is a name. A line with "..", "/" or
        // "\" gets an empty name, and SelectedFormPath then returns an empty path.
        QTest::newRow("lower k") << u"某某k"_s << u"某某"_s << true;
        QTest::newRow("upper K") << u"某某K"_s << u"某某"_s << true;
        QTest::newRow("no mark") << u"某某"_s << u"某某"_s << false;
        QTest::newRow("blank before K") << u"某某 K"_s << u"某某 "_s << true;
        QTest::newRow("blank after K") << u"某某K  "_s << u"某某"_s << true;
        QTest::newRow("K inside a name") << u"Kate"_s << u"Kate"_s << false;
        QTest::newRow("K inside and at the end") << u"KateK"_s << u"Kate"_s << true;
        QTest::newRow("K alone is a name") << u"K"_s << u"K"_s << false;
        QTest::newRow("parent folder") << u"../outside/secret"_s << QString() << false;
        QTest::newRow("parent folder with K") << u"..K"_s << QString() << true;
        QTest::newRow("sub folder") << u"a/b"_s << QString() << false;
        QTest::newRow("backslash") << u"a\\b"_s << QString() << false;
        QTest::newRow("absolute") << u"/etc/passwd"_s << QString() << false;
    }
    void selectionLines()
    {
        QFETCH(QString, line);
        QFETCH(QString, name);
        QFETCH(bool, hasMaterial);
        const SelectionLine chosen = ParseSelectionLine(line);
        QCOMPARE(chosen.name, name);
        QCOMPARE(chosen.hasMaterial, hasMaterial);
        QCOMPARE(SelectedFormPath(u"/forms"_s, chosen).isEmpty(), name.isEmpty());
    }

    void numbers()
    {
        // TrailingNumber keeps the digits, dot and percent sign at the end and returns empty when
        // there are none; LeadingNumber keeps the leading digits.
        QCOMPARE(TrailingNumber(u"第1.5%"_s), u"1.5%"_s);
        QCOMPARE(TrailingNumber(u"共120"_s), u"120"_s);
        QCOMPARE(TrailingNumber(u"共"_s), QString());
        QCOMPARE(LeadingNumber(u"110票"_s), u"110"_s);
    }

    void recommendationValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("cells");
        // Eight cells: position and name echo the arguments. The meeting count fills both sent and
        // returned, separated by "\r", and every share gets "\r(名列第一)" appended. With no digits
        // before %, the share is the bare sign. 均推荐 makes recommenders equal the talks at 100%,
        // and a named count, 43 at 95.6%, takes its place.
        QTest::newRow("empty") << QString() << QStringList({u"任甲"_s, u"张三"_s, {}, {}, {}, {}, {}, {}});
        QTest::newRow("meeting") << u"共120人参加会议推荐,张三得推荐票110票,得票率91.7%"_s
                                 << QStringList({u"任甲"_s,
                                                 u"张三"_s,
                                                 u"发出: 120\r收回: 120"_s,
                                                 u"110"_s,
                                                 u"91.7%\r(名列第一)"_s,
                                                 {},
                                                 {},
                                                 {}});
        QTest::newRow("share with text before %")
            << u"得推荐票110票,得票率约九成%"_s
            << QStringList({u"任甲"_s, u"张三"_s, {}, u"110"_s, u"%\r(名列第一)"_s, {}, {}, {}});
        QTest::newRow("all recommend")
            << u"45人参加个别谈话,均推荐"_s
            << QStringList({u"任甲"_s, u"张三"_s, {}, {}, {}, u"45"_s, u"45"_s, u"100%\r(名列第一)"_s});
        QTest::newRow("named recommendation wins")
            << u"45人参加个别谈话,均推荐,43人推荐张三任职,推荐率95.6%"_s
            << QStringList({u"任甲"_s, u"张三"_s, {}, {}, {}, u"45"_s, u"43"_s, u"95.6%\r(名列第一)"_s});
    }
    void recommendationValues()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, cells);
        const RecommendationFigures f = RecommendationValues(text, u"张三"_s, u"任甲"_s);
        // Lists the fields in the column order of the data rows.
        QCOMPARE(QStringList({f.position, f.name, f.ballots, f.votes, f.voteShare, f.talks, f.recommenders,
                              f.recommendShare}),
                 cells);
    }
};

QTEST_APPLESS_MAIN(TestBasicSummary)
#include "tst_basicsummary.moc"
