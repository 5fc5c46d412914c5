/*
 * Checks the text rules for dates, names and standard sentences with table-driven slots. Each
 * _data slot lists inputs and the expected answers, and the slot of the same name feeds each row
 * to one function and compares the result. Every function that falls back on the current date gets
 * the fixed Today (30 June 2024), so the rows do not depend on the clock.
 */
#include "rules/StandardPhrases.h"
#include "text/DateText.h"

#include <QTest>

using namespace velmora;

using namespace Qt::StringLiterals;

namespace {
// Used both as the fallback date and as the "today" argument; a row that expects Today means the
// text could not be read.
const QDate Today(2024, 6, 30);
}

class TestDateRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Blanks and control characters around the text are removed, but an ideographic space (U+3000)
    // at the front is kept.
    void trimKeepsFullWidthSpace()
    {
        QCOMPARE(TrimText(u"\t\r\n 1999 \x01"_s), u"1999"_s);
        QCOMPARE(TrimText(u"\u3000张三 "_s), u"\u3000张三"_s);
    }

    void isDigitText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("digits");
        // Blanks around the digits are allowed and blanks between them are not; full-width digits,
        // a dot, empty text and blanks alone all count as not digits.
        QTest::newRow("year with blanks") << u" 1999 "_s << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("blanks only") << u"   "_s << false;
        QTest::newRow("inner space") << u"1999 01"_s << false;
        QTest::newRow("full-width digits") << u"１９９９"_s << false;
        QTest::newRow("dotted") << u"1999.01"_s << false;
    }
    void isDigitText()
    {
        QFETCH(QString, text);
        QFETCH(bool, digits);
        QCOMPARE(IsDigitText(text), digits);
    }

    void stripBlanksRemovesEveryBlank()
    {
        // Spaces, tabs and U+3000 are removed everywhere in the text, while line breaks are kept,
        // as the second case shows.
        QCOMPARE(StripBlanks(u"1990.07\u3000 -\t1995.03"_s), u"1990.07-1995.03"_s);
        QCOMPARE(StripBlanks(u"a\r\nb"_s), u"a\r\nb"_s);
    }

    void dateTextToDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        // A missing month or day reads as 1: "1999" is 1 January 1999 and "199902" is 1 February
        // 1999. Surrounding blanks are allowed, as in the leap-day row.
        QTest::newRow("year") << u"1999"_s << QDate(1999, 1, 1);
        QTest::newRow("year and month") << u"199902"_s << QDate(1999, 2, 1);
        QTest::newRow("full date") << u" 20000229 "_s << QDate(2000, 2, 29);
        // Unreadable text gives back the fallback date rather than an invalid one. The rows cover
        // an impossible 30 February, month 13, a dotted form, empty text, five digits and year 0.
        QTest::newRow("impossible day") << u"19990230"_s << Today;
        QTest::newRow("month 13") << u"199913"_s << Today;
        QTest::newRow("dotted") << u"1999.02"_s << Today;
        QTest::newRow("empty") << QString() << Today;
        QTest::newRow("five digits") << u"19990"_s << Today;
        QTest::newRow("year zero") << u"00000101"_s << Today;
    }
    void dateTextToDate()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QCOMPARE(DateTextToDate(text, Today), date);
    }

    void ageText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("reference");
        QTest::addColumn<QString>("age");
        // Age is counted in whole years from the birth month. Born "196005", read as 1 May 1960,
        // the person is 63 on 30 April 2024 and turns 64 on 1 May.
        QTest::newRow("one day short of 64") << u"196005"_s << QDate(2024, 4, 30) << u"63"_s;
        QTest::newRow("exactly 64") << u"196005"_s << QDate(2024, 5, 1) << u"64"_s;
        // A birth after the reference still gives a positive age: 2030 against 2020 gives 10.
        QTest::newRow("birth after reference") << u"2030"_s << QDate(2020, 1, 1) << u"10"_s;
        QTest::newRow("empty") << QString() << Today << QString();
        QTest::newRow("blanks") << u" \u3000\t"_s << Today << QString();
        // Someone born in the reference month itself, June 2024 against 20 June 2024, gets an
        // empty age, not "0".
        QTest::newRow("same month") << u"202406"_s << QDate(2024, 6, 20) << QString();
        QTest::newRow("not a date, reference today") << u"abc"_s << Today << QString();
        // No age is made up from a birthday that cannot be read, whatever the reference.
        for (const char *unread : {"1970.01", "1970 01", "197013", "abc"})
            QTest::newRow(unread) << QString::fromLatin1(unread) << QDate(2024, 6, 20) << QString();
    }
    void ageText()
    {
        QFETCH(QString, text);
        QFETCH(QDate, reference);
        QFETCH(QString, age);
        QCOMPARE(AgeText(text, reference, Today), age);
    }

    void isValidDateText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        // Four, six or eight digits are accepted, with blanks around them. The limits shown are
        // 190101 and 299812, which are valid, while 1900, 1899, 2999 and 299901 are not. 29
        // February is valid only in a leap year: 2000, but not 1999 or 1900.
        for (const char *ok : {"1999", "199902", "19990228", "20000229", "190101", "299812", " 199901 "})
            QTest::newRow(ok) << QString::fromLatin1(ok) << true;
        for (const char *bad : {"19990229", "199913", "199900", "1900", "1899", "2999", "1999.01", "19000229",
                                "299901", "", "19", "12345", "1999010", "199901011"})
            QTest::newRow(bad) << QString::fromLatin1(bad) << false;
    }
    void isValidDateText()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(IsValidDateText(text), valid);
    }

    void dottedYearMonth_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("dotted");
        // Only six or eight digits, with blanks around allowed, become year.month, and any day is
        // dropped. Everything else, including a lone year, comes back unchanged with its blanks.
        QTest::newRow("year and month") << u"199901"_s << u"1999.01"_s;
        QTest::newRow("full date") << u"19990115"_s << u"1999.01"_s;
        QTest::newRow("year with blanks") << u" 1999 "_s << u" 1999 "_s;
        QTest::newRow("dotted already") << u"1999.01"_s << u"1999.01"_s;
        QTest::newRow("five digits") << u"12345"_s << u"12345"_s;
        QTest::newRow("blanks around") << u" 199901 "_s << u"1999.01"_s;
        QTest::newRow("empty") << QString() << QString();
    }
    void dottedYearMonth()
    {
        QFETCH(QString, text);
        QFETCH(QString, dotted);
        QCOMPARE(DottedYearMonth(text), dotted);
    }

    void chineseYearMonth_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("chinese");
        // The month loses its leading zero, and month 00 is written as 0. Text that is not exactly
        // six digits, a trailing blank included, comes back as it is.
        QTest::newRow("january") << u"199901"_s << u"1999年1月"_s;
        QTest::newRow("december") << u"199912"_s << u"1999年12月"_s;
        QTest::newRow("month zero") << u"199900"_s << u"1999年0月"_s;
        QTest::newRow("year") << u"1999"_s << u"1999"_s;
        QTest::newRow("with a blank") << u"199901 "_s << u"199901 "_s;
        QTest::newRow("blank in the month") << u"19990 "_s << u"19990 "_s;
        QTest::newRow("blank in front") << u" 19990"_s << u" 19990"_s;
    }
    void chineseYearMonth()
    {
        QFETCH(QString, text);
        QFETCH(QString, chinese);
        QCOMPARE(ChineseYearMonth(text), chinese);
    }

    void spacedName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("spaced");
        // Two-character names get two spaces in the middle, and a character beyond the basic plane
        // counts as one character. "abcd" is split in the same way. Three characters, "a中b" (whose
        // middle falls inside a character) and an untrimmed name stay unchanged.
        QTest::newRow("two characters") << u"张三"_s << u"张  三"_s;
        QTest::newRow("four ascii letters") << u"abcd"_s << u"ab  cd"_s;
        QTest::newRow("three characters") << u"李明远"_s << u"李明远"_s;
        QTest::newRow("split inside a character") << u"a中b"_s << u"a中b"_s;
        QTest::newRow("rare character") << u"王\U00020BB7"_s << u"王  \U00020BB7"_s;
        QTest::newRow("not trimmed") << u" 张三"_s << u" 张三"_s;
    }
    void spacedName()
    {
        QFETCH(QString, name);
        QFETCH(QString, spaced);
        QCOMPARE(SpacedName(name), spaced);
    }

    void indentText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("indented");
        // A positive n puts n spaces in front and a negative n puts -n spaces behind. Empty text
        // becomes n spaces alone, and long text is never cut.
        QTest::newRow("front") << u"abc"_s << 3 << u"   abc"_s;
        QTest::newRow("behind") << u"abc"_s << -2 << u"abc  "_s;
        QTest::newRow("zero") << u"abc"_s << 0 << u"abc"_s;
        QTest::newRow("empty text") << QString() << 17 << QString(17, u' ');
        QTest::newRow("long text") << QString(40, u'x') << 17 << QString(17, u' ') + QString(40, u'x');
    }
    void indentText()
    {
        QFETCH(QString, text);
        QFETCH(int, n);
        QFETCH(QString, indented);
        QCOMPARE(IndentText(text, n), indented);
    }

    void assessmentSentence_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("sentence");
        // Before June the sentence names the third and second years back; from 1 June it names the
        // last two years. So 31 May 2024 gives 2021 and 2022, and 1 June gives 2022 and 2023.
        QTest::newRow("march") << QDate(2024, 3, 15) << u"2021年、2022年度考核均为称职。"_s;
        QTest::newRow("31 may") << QDate(2024, 5, 31) << u"2021年、2022年度考核均为称职。"_s;
        QTest::newRow("1 june") << QDate(2024, 6, 1) << u"2022年、2023年度考核均为称职。"_s;
        QTest::newRow("december") << QDate(2024, 12, 31) << u"2022年、2023年度考核均为称职。"_s;
    }
    void assessmentSentence()
    {
        QFETCH(QDate, today);
        QFETCH(QString, sentence);
        QCOMPARE(AssessmentSentence(today), sentence);
        // ReasonSentence takes no date, so every row checks the same fixed sentence.
        QCOMPARE(ReasonSentence(), u"工作需要。"_s);
    }
};

// Runs the slots without creating any application object.
QTEST_APPLESS_MAIN(TestDateRules)
#include "tst_daterules.moc"
