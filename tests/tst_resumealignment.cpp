/*
 * Tests AlignResume, which rewrites freely typed resume text into a padded date column followed by
 * the entry text, and FixDateLookAlikes, which replaces digit-like letters only inside date runs.
 * Data rows pair an input with its exact expected output. The stability rows check that aligning
 * an already aligned text changes nothing. No application object is needed, hence the appless
 * main.
 */
#include "rules/ResumeAlignment.h"
#include "rules/ResumeEntries.h"

#include <QTest>

using namespace velmora;

using namespace Qt::StringLiterals;

namespace {

// Builds runs of spaces to keep the expected column widths readable.
QString Spaces(int n)
{
    return QString(n, u' ');
}

} // namespace

class TestResumeAlignment : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void alignsTheWorkedExample()
    {
        const QString input = u"1980.9--1984.7 某大学学习\r\n"
                              u"1984.07－1990.03 某厂技术员（其间：\n"
                              u"1986.09-1988.07 在党校学习）\r"
                              u"1990.03- 某局\r\n"
                              u"副局长"_s;
        // Every entry's text starts at column 17: 13 + 4, 15 + 2 and 8 + 9, and continuation lines
        // get 17 spaces. Double and full-width hyphens become one hyphen, full-width brackets
        // become ASCII, and every line ends in CRLF, including the last.
        const QString expected = u"1980.9-1984.7"_s + Spaces(4) + u"某大学学习\r\n"_s + u"1984.07-1990.03"_s +
                                 Spaces(2) + u"某厂技术员(其间：\r\n"_s + Spaces(17) +
                                 u"1986.09-1988.07在党校学习)\r\n"_s + u"1990.03-"_s + Spaces(9) +
                                 u"某局\r\n"_s + Spaces(17) + u"副局长\r\n"_s;
        QCOMPARE(AlignResume(input), expected);
        // Feeding the expected text back in must return it unchanged.
        QCOMPARE(AlignResume(expected), expected);
    }

    void alignsEdgeCases_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::newRow("empty") << QString() << QString();
        // Spaces, ideographic spaces and tabs alone count as blank; all-blank input gives an empty
        // result with no line break.
        QTest::newRow("blank lines only") << u" \r\n\u3000\u3000\r\n\t\r\n"_s << QString();
        QTest::newRow("year followed by 年")
            << u"2003年起任职"_s << u"2003"_s + Spaces(13) + u"年起任职\r\n"_s;
        // A date column longer than 15 characters stays whole and still gets two spaces before its
        // text.
        QTest::newRow("long date column stays whole")
            << u"1999.01-2003.05-2004 某职"_s << u"1999.01-2003.05-2004  某职\r\n"_s;
        // A line opening with a bracket gets 16 spaces, one fewer than other continuation lines.
        QTest::newRow("remark line") << u"（借调）"_s << Spaces(16) + u"(借调)\r\n"_s;
        QTest::newRow("remark opened and closed on one line")
            << u"2001.01-2002.01 甲(注)\r\n2002.01-2003.01 乙"_s
            << u"2001.01-2002.01  甲(注)\r\n2002.01-2003.01  乙\r\n"_s;
        // Inside an open remark, a continuation line loses its leading space and the spaces
        // between its characters.
        QTest::newRow("period inside a remark")
            << u"2001.01-2005.01 甲(其间：\r\n 2002.01-2003.01 在 校 学习"_s
            << u"2001.01-2005.01  甲(其间：\r\n"_s + Spaces(17) + u"2002.01-2003.01在校学习\r\n"_s;
        // A slash ends the date column after the year, so "/01" moves into the text part at column
        // 17.
        QTest::newRow("slash ends the date column")
            << u"2001/01 甲"_s << u"2001"_s + Spaces(13) + u"/01甲\r\n"_s;
        // Mended: a run of hyphens becomes one, so that a second alignment changes nothing.
        QTest::newRow("triple and quadruple hyphens")
            << u"1990---1991 甲\r\n1992----1993 乙"_s
            << u"1990-1991"_s + Spaces(8) + u"甲\r\n"_s + u"1992-1993"_s + Spaces(8) + u"乙\r\n"_s;
        // Hyphens separated by spaces after a date merge into the single trailing hyphen of an
        // open period.
        QTest::newRow("hyphens apart") << u"2019.11-    -某县"_s << u"2019.11-"_s + Spaces(9) + u"某县\r\n"_s;
    }
    void alignsEdgeCases()
    {
        QFETCH(QString, input);
        QFETCH(QString, output);
        QCOMPARE(AlignResume(input), output);
    }

    // Aligning an aligned resume changes nothing.
    void alignmentIsStable_data()
    {
        QTest::addColumn<QString>("input");
        QTest::newRow("hyphens apart") << u"2019.11-    -某县人民政府"_s;
        QTest::newRow("full-width hyphens apart") << u"2019.11－ －2020 某县"_s;
        QTest::newRow("look-alikes joined by stripping") << u"2O l 某县"_s;
        QTest::newRow("look-alike beside a letter after stripping") << u"A 2O19 某县"_s;
        QTest::newRow("remark over lines")
            << u"2001.01-2005.01 甲（其间：\r\n2002.01- -2003.01 学习）\r\n乙"_s;
        QTest::newRow("blank lines and tabs") << u"\t2001.01\t-2002\r\n\r\n \u3000(注)"_s;
    }
    void alignmentIsStable()
    {
        QFETCH(QString, input);
        const QString once = AlignResume(input);
        QCOMPARE(AlignResume(once), once);
    }

    void fixesLookAlikesOnlyInDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fixed");
        QTest::newRow("typed date") << u"l99O.O7-2OO3"_s << u"1990.07-2003"_s;
        QTest::newRow("before a Chinese character") << u"lO7年"_s << u"107年"_s;
        // Letters stay unchanged in words with no digit, next to other letters, or in a run
        // without any digit; "lO-O.l" is left alone for that reason.
        QTest::newRow("Office") << u"Office"_s << u"Office"_s;
        QTest::newRow("Intel") << u"Intel"_s << u"Intel"_s;
        QTest::newRow("Excel2010") << u"Excel2010"_s << u"Excel2010"_s;
        QTest::newRow("date run into a word") << u"2001.03Office"_s << u"2001.03Office"_s;
        QTest::newRow("letters without a digit") << u"lO-O.l"_s << u"lO-O.l"_s;
        QTest::newRow("two runs") << u"l99O-2OOO 某Intel"_s << u"1990-2000 某Intel"_s;
    }
    void fixesLookAlikesOnlyInDates()
    {
        QFETCH(QString, text);
        QFETCH(QString, fixed);
        QCOMPARE(FixDateLookAlikes(text), fixed);
    }

    // Latin names inside the entry text survive alignment untouched.
    void keepsNamesInTheResume()
    {
        QCOMPARE(AlignResume(u"2001.03-2005.07 Intel公司Office组"_s),
                 u"2001.03-2005.07  Intel公司Office组\r\n"_s);
    }
};

QTEST_APPLESS_MAIN(TestResumeAlignment)
#include "tst_resumealignment.moc"
