/*
 * Tests the date rules of the form sheet. AgeReferenceDate chooses the date ages are counted to,
 * BirthWithAge formats a birth month with its age, and CheckFormDates runs the numbered save
 * check. Its rows each spoil one cell of an otherwise valid form.
 */
#include "rules/Ages.h"
#include "rules/FormChecks.h"
#include "sheet/FormSheet.h"

#include <QTest>

using namespace velmora;

using namespace Qt::StringLiterals;

// Lets CellRef serve as a QTest data column.
Q_DECLARE_METATYPE(CellRef)

namespace {

const QDate Today(2024, 6, 30);
// The stored cutoff is text in yyyy-MM-dd form; text in another form falls back to today.
const QString Cutoff = u"2023-12-31"_s;

// A form that passes every check; each test row spoils one cell.
void FillValidForm(FormSheet &sheet)
{
    // Only these four cells need filling to pass. Party time, fill date and age date may stay
    // blank, as the rows for empty values show.
    sheet.setUpSheet(FixedClock(Today));
    sheet.setText(FieldKey::Name, u"张三"_s);
    sheet.setText(FieldKey::Birthday, u"197503"_s);
    sheet.setText(FieldKey::WorkTime, u"199707"_s);
    sheet.setText(FamilyCell(FieldKey::FamBirth, 0), u"197608"_s);
}

} // namespace

class TestFormChecks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ageReferenceDate_data()
    {
        QTest::addColumn<QString>("agedate");
        QTest::addColumn<bool>("useCutoff");
        QTest::addColumn<QString>("cutoff");
        QTest::addColumn<QDate>("reference");
        // An empty age date cell takes the cutoff. Eight digits in the cell win unless the cutoff
        // is forced, and then even nonsense is ignored. A dotted value, or a cutoff that cannot be
        // read, gives today.
        QTest::newRow("empty cell takes the cutoff") << QString() << false << Cutoff << QDate(2023, 12, 31);
        QTest::newRow("form's own date") << u"20100101"_s << false << Cutoff << QDate(2010, 1, 1);
        QTest::newRow("prn1 wins over the form") << u"20100101"_s << true << Cutoff << QDate(2023, 12, 31);
        QTest::newRow("prn1 with nonsense in the cell") << u"xyz"_s << true << Cutoff << QDate(2023, 12, 31);
        QTest::newRow("not a date text gives today") << u"2010.01"_s << false << Cutoff << Today;
        QTest::newRow("bad stored cutoff gives today") << QString() << false << u"31/12/2023"_s << Today;
    }
    void ageReferenceDate()
    {
        QFETCH(QString, agedate);
        QFETCH(bool, useCutoff);
        QFETCH(QString, cutoff);
        QFETCH(QDate, reference);
        FormSheet sheet;
        sheet.setText(FieldKey::AgeDate, agedate);
        QCOMPARE(AgeReferenceDate(sheet, cutoff, useCutoff, Today), reference);
    }

    void birthWithAge_data()
    {
        QTest::addColumn<QString>("birth");
        QTest::addColumn<QDate>("reference");
        QTest::addColumn<QString>("text");
        // Born 1960.05 and counted to 2024-06-30, the age is 64. It is written on a second line
        // after CRLF.
        QTest::newRow("with age") << u"196005"_s << QDate(2024, 6, 30) << u"1960.05\r\n( 64 岁)"_s;
        // A birth in the reference month shows no age part.
        QTest::newRow("same month") << u"202406"_s << QDate(2024, 6, 30) << u"2024.06"_s;
        QTest::newRow("blank") << QString() << QDate(2024, 6, 30) << QString();
    }
    void birthWithAge()
    {
        QFETCH(QString, birth);
        QFETCH(QDate, reference);
        QFETCH(QString, text);
        QCOMPARE(BirthWithAge(birth, reference, Today), text);
    }

    void checkFormDates_data()
    {
        QTest::addColumn<CellRef>("cell");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("useCutoff");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("message");

        const CellRef name = CellOf(FieldKey::Name), birthday = CellOf(FieldKey::Birthday);
        const CellRef party = CellOf(FieldKey::PartyTime), work = CellOf(FieldKey::WorkTime);
        const CellRef fill = CellOf(FieldKey::FillDate), age = CellOf(FieldKey::AgeDate);
        const CellRef fam0 = FamilyCell(FieldKey::FamBirth, 0), fam3 = FamilyCell(FieldKey::FamBirth, 3);
        const QString birthMsg = u"出生年月格式不合法！请检查再继续任务！"_s;
        const QString partyMsg = u"入党日期格式不合法！请检查再继续任务！"_s;
        const QString famFirstMsg = u"家庭成员出生年月格式不合法！请检查再继续任务！"_s;
        const QString famMsg = u"家庭成员出生年月格式不合法！请检查后再继续任务！"_s;
        const QString fillMsg = u"填表日期格式不合法！请检查后再继续任务！"_s;
        const QString ageMsg = u"计算年龄截止日期格式不合法！请检查后再继续任务！"_s;

        // Step numbers mark the first failing check: 1 name, 2 birthday, 3 party time, 4 work
        // time, 5 first family row, 6 other family rows, 7 fill date and 8 age date.
        QTest::newRow("valid form") << name << u"张三"_s << false << 0 << QString();
        QTest::newRow("blank name") << name << u" \t"_s << false << 1
                                    << u"姓名不能为空！请检查后再继续任务！"_s;
        QTest::newRow("birthday month 13") << birthday << u"197513"_s << false << 2 << birthMsg;
        // A bare year passes as a birthday.
        QTest::newRow("birthday year only") << birthday << u"1975"_s << false << 0 << QString();
        QTest::newRow("party date empty") << party << QString() << false << 0 << QString();
        // The save check lets a dotted party time pass; the audit flags it instead.
        QTest::newRow("party date dotted") << party << u"1999.01"_s << false << 0 << QString();
        QTest::newRow("party date month 13") << party << u"199913"_s << false << 3 << partyMsg;
        // Unlike party time, work time is required, so empty fails.
        QTest::newRow("work date empty")
            << work << QString() << false << 4 << u"参加工作日期格式不合法！请检查后再继续任务！"_s;
        // Blanks in the first family row count as empty and get a message of their own.
        QTest::newRow("first family row blanks") << fam0 << u"  "_s << false << 5 << famFirstMsg;
        QTest::newRow("fourth family row") << fam3 << u"19991"_s << false << 6 << famMsg;
        QTest::newRow("fill date six digits") << fill << u"202406"_s << false << 7 << fillMsg;
        QTest::newRow("fill date empty") << fill << QString() << false << 0 << QString();
        // The age date must have eight digits unless the cutoff is forced, as the last row shows.
        QTest::newRow("age date six digits") << age << u"201001"_s << false << 8 << ageMsg;
        QTest::newRow("age date eight digits") << age << u"20100101"_s << false << 0 << QString();
        QTest::newRow("age date ignored with prn1") << age << u"nonsense"_s << true << 0 << QString();
    }
    void checkFormDates()
    {
        QFETCH(CellRef, cell);
        QFETCH(QString, text);
        QFETCH(bool, useCutoff);
        QFETCH(int, step);
        QFETCH(QString, message);

        FormSheet sheet;
        FillValidForm(sheet);
        sheet.setText(cell, text);
        const FormCheckResult result = CheckFormDates(sheet, useCutoff);
        QCOMPARE(result.passed, step == 0);
        QCOMPARE(result.step, step);
        if (step == 0)
            return;
        // Messages are padded with 15 spaces.
        QCOMPARE(result.message, message + QString(15, u' '));
        // The result points at the spoiled cell.
        QCOMPARE(result.cell, cell);
        // The lower part is shown for family rows and every later step.
        QCOMPARE(result.showLowerPart, step >= 5);
    }
};

// Runs without an application object; these checks use none.
QTEST_APPLESS_MAIN(TestFormChecks)
#include "tst_formchecks.moc"
