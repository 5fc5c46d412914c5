/*
 * Tests the audit of form files against a fixed cutoff. Most rows load a sample form, apply
 * "key=text" changes to its sheet, write it into a temporary directory and audit that file. Each
 * row then expects either no finding or exactly one, with a given rule, level, field, family row
 * and message fragments. Other tests call CheckResume and ResumeEntries directly, match the
 * date-format rule against the CheckFormDates save check, read the Chinese list table, and check
 * the bundled samples and unreadable paths. A fixed clock keeps loaded samples and derived ages
 * the same on every run.
 */
#include "TestFiles.h"

#include "app/FormFolder.h"
#include "audit/FormAudit.h"
#include "rules/FormChecks.h"
#include "text/DateText.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

using namespace Qt::StringLiterals;

namespace {

// Today feeds the fixed clock used when loading samples; Cutoff goes to the audit. Both fall on
// 2024-06-30, so a date of 202406 is in the cutoff month and passes, while 202407 is in the
// future.
const QDate Today(2024, 6, 30);
const QDate Cutoff(2024, 6, 30);

// The resume of the sample form of 王秀兰 (born 198210, joined the party 200506, at work since 200407,
// her son born 200809), line by line; rows of the table below replace some of its lines.
const QString Study = u"2000.09-2004.07  宁夏大学汉语言文学专业学习"_s;
// These four lines are the sample's resume as it stands; test rows reuse them unchanged around the
// one line they spoil.
const QString Clerk = u"2004.07-2012.03  某县人民政府办公室科员"_s;
const QString Deputy = u"2012.03-2019.11  某县人民政府办公室副主任"_s;
const QString Director = u"2019.11-         某县文化和旅游局局长"_s;

// Builds a "resume=" change for Apply, joining lines with CRLF. aTypoHidesNoLaterEntry joins with
// a bare "\n", so both line endings reach the resume checks.
QString ResumeChange(const QStringList &lines)
{
    return u"resume="_s + lines.join(u"\r\n"_s);
}

// One way of typing the periods of a resume: `date` with yyyy for the year, mm for the month with
// a leading zero and m for one without; the start and end joined by `joiner`; the open end of the
// current post written `open`; digits full-width when `wide`.
struct PeriodTyping
{
    // Template with yyyy, mm or m placeholders, filled by typed().
    QString date;
    QString joiner;
    QString open;
    bool wide = false;

    // Placeholders are replaced in the order yyyy, mm, m. If m went first it would also hit both
    // letters of mm. For 2012 and month 3, "yyyy.m" gives "2012.3", "yyyy/mm" gives "2012/03" and
    // "yyyy年m月" gives "2012年3月".
    QString typed(int year, int month) const
    {
        QString text = date;
        text.replace(u"yyyy"_s, QString::number(year));
        text.replace(u"mm"_s, u"%1"_s.arg(month, 2, 10, QChar(u'0')));
        text.replace(u"m"_s, QString::number(month));
        // Each ASCII digit is moved into the full-width block by its offset from '0', so "2012"
        // becomes "２０１２". Non-digit characters of the template, such as a full-width dot, are left
        // as they are.
        if (wide) {
            for (QChar &c : text)
                if (c >= u'0' && c <= u'9')
                    c = QChar(char16_t(c.unicode() - u'0' + u'０'));
        }
        return text;
    }
    QString period(int fromYear, int fromMonth, int toYear, int toMonth) const
    {
        // Start, joiner, end; the em-dash typing gives "2012.03—2019.11".
        return typed(fromYear, fromMonth) + joiner + typed(toYear, toMonth);
    }
    // The sample's resume typed this way, the third entry starting in `deputyFrom` of 2012 (3 is
    // the sample's own month).
    QString resume(int deputyFrom) const
    {
        // With deputyFrom 3 the periods chain as in the sample. With 2 the third entry starts a
        // month before the second ends (overlap). With 5 it leaves April 2012 uncovered (a
        // one-month gap). The last entry has only a start followed by the open-end marker.
        return ResumeChange({period(2000, 9, 2004, 7) + u" 宁夏大学汉语言文学专业学习"_s,
                             period(2004, 7, 2012, 3) + u" 某县人民政府办公室科员"_s,
                             period(2012, deputyFrom, 2019, 11) + u" 某县人民政府办公室副主任"_s,
                             typed(2019, 11) + open + u" 某县文化和旅游局局长"_s});
    }
};

// Applies "key=text" or "key#member=text" (family member 1 to 7) to the sheet.
void Apply(FormSheet &sheet, const QString &change)
{
    // Only the first '=' splits key from text, so the text may itself contain '='. An empty text
    // after it clears the cell.
    const qsizetype equals = change.indexOf(u'=');
    const QStringList place = change.left(equals).split(u'#');
    const FieldSpec *field = FieldByKey(place.first());
    // An unknown key fails the test; QVERIFY2 returns from Apply only, so the caller goes on but
    // the row is already marked failed.
    QVERIFY2(field, qPrintable(change));
    const QString text = change.mid(equals + 1);
    // The member number is one-based in the change but zero-based for FamilyCell: "fambirth#2"
    // writes index 1, which findings report as row 2.
    if (place.size() == 2)
        sheet.setText(FamilyCell(field->id, place.last().toInt() - 1), text);
    else
        sheet.setText(field->id, text);
}

} // namespace

class TestFormAudit : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Given to every LoadSample call so anything the sheet derives from the current date stays
    // fixed.
    FixedClock m_clock{Today};

private Q_SLOTS:
    // One fault per row, on the sample form written to disk and audited from there: the rule that
    // finds it, its level and place, and values its message must name. A row without a rule is a
    // boundary that must pass.
    void oneFaultEach_data()
    {
        // Findings of a person's own fields expect row 0; a family field expects the one-based
        // member number.
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("named");

        // No changes at all: the sample as shipped must audit with no finding.
        QTest::newRow("clean sample")
            << QStringList() << QString() << QString() << QString() << 0 << QStringList();
        QTest::newRow("no name") << QStringList{u"name="_s} << u"missing-field"_s << u"error"_s << u"name"_s
                                 << 0 << QStringList{u"姓名"_s};
        QTest::newRow("no health") << QStringList{u"health="_s} << u"missing-field"_s << u"error"_s
                                   << u"health"_s << 0 << QStringList{u"健康状况"_s};
        QTest::newRow("no resume") << QStringList{u"resume="_s} << u"missing-field"_s << u"error"_s
                                   << u"resume"_s << 0 << QStringList{u"简历"_s};
        // Dates of the person are six digits; the sample's own birthday is 198210, so the dotted
        // form of the same month is flagged.
        QTest::newRow("dotted birthday") << QStringList{u"birthday=1982.10"_s} << u"date-format"_s
                                         << u"error"_s << u"birthday"_s << 0 << QStringList{u"1982.10"_s};
        QTest::newRow("month 13") << QStringList{u"partytime=200513"_s} << u"date-format"_s << u"error"_s
                                  << u"partytime"_s << 0 << QStringList{u"200513"_s};
        QTest::newRow("five-digit family date")
            << QStringList{u"fambirth#2=20080"_s} << u"date-format"_s << u"error"_s << u"fambirth"_s << 2
            << QStringList{u"20080"_s};
        // The message must name the cutoff month in dotted form, 2024.06, next to the typed value.
        QTest::newRow("party after the cutoff")
            << QStringList{u"partytime=202407"_s} << u"future-date"_s << u"error"_s << u"partytime"_s << 0
            << QStringList{u"202407"_s, u"2024.06"_s};
        QTest::newRow("party in the cutoff month") << QStringList{u"partytime=202406"_s} << QString()
                                                   << QString() << QString() << 0 << QStringList();
        QTest::newRow("child born after the cutoff")
            << QStringList{u"fambirth#2=202501"_s} << u"future-date"_s << u"error"_s << u"fambirth"_s << 2
            << QStringList{u"202501"_s};
        // Born 198210, the sample turns 18 in 2000.10. A party time of 200009 is one month short,
        // and the message names the date, the month she turns 18 and the birthday.
        QTest::newRow("party a month before 18")
            << QStringList{u"partytime=200009"_s} << u"party-age"_s << u"error"_s << u"partytime"_s << 0
            << QStringList{u"200009"_s, u"2000.10"_s, u"198210"_s};
        QTest::newRow("party at exactly 18") << QStringList{u"partytime=200010"_s} << QString() << QString()
                                             << QString() << 0 << QStringList();
        // Joining the party before starting work raises nothing; no rule orders those two dates.
        QTest::newRow("party before work") << QStringList{u"partytime=200310"_s} << QString() << QString()
                                           << QString() << 0 << QStringList();
        // Birthday 198808 makes 16 fall in 2004.08, a month after the sample's work time 200407.
        // The party time is cleared, because 200506 would also be under 18 for this birthday and
        // add a party-age finding.
        QTest::newRow("work a month before 16")
            << QStringList{u"birthday=198808"_s, u"partytime="_s} << u"work-age"_s << u"error"_s
            << u"worktime"_s << 0 << QStringList{u"200407"_s, u"2004.08"_s};
        // Birthday 198807 reaches 16 exactly in the work month 2004.07, so the work-age boundary
        // is inclusive.
        QTest::newRow("work at exactly 16") << QStringList{u"birthday=198807"_s, u"partytime="_s} << QString()
                                            << QString() << QString() << 0 << QStringList();
        // The third line starts at 2004.06, the bad end of the second, so only the order rule can
        // fire, not a gap or an overlap.
        QTest::newRow("entry ends before it starts")
            << QStringList{ResumeChange(
                   {Study, u"2004.07-2004.06  某县科员"_s, u"2004.06-         某县局长"_s})}
            << u"resume-order"_s << u"error"_s << u"resume"_s << 0 << QStringList{u"2004.07-2004.06"_s};
        // The clerk entry ends 2012.03 and the next starts 2012.05, leaving April out. The message
        // names both periods and the one-month length.
        QTest::newRow("a month missing")
            << QStringList{ResumeChange({Study, Clerk, u"2012.05-2019.11  副主任"_s, Director})}
            << u"resume-gap"_s << u"error"_s << u"resume"_s << 0
            << QStringList{u"2012.05-2019.11"_s, u"2004.07-2012.03"_s, u"1个月"_s};
        // Starting in the month after the previous end counts as continuous, just as starting in
        // the same month does in the sample.
        QTest::newRow("the next month is continuous")
            << QStringList{ResumeChange({Study, Clerk, u"2012.04-2019.11  副主任"_s, Director})} << QString()
            << QString() << QString() << 0 << QStringList();
        // 2012.02 starts before the clerk entry's end of 2012.03.
        QTest::newRow("overlap") << QStringList{ResumeChange(
                                        {Study, Clerk, u"2012.02-2019.11  副主任"_s, Director})}
                                 << u"resume-overlap"_s << u"error"_s << u"resume"_s << 0
                                 << QStringList{u"2012.02-2019.11"_s};
        // A closed last entry is only a hint; its message suggests the open form "2019.11-".
        QTest::newRow("last entry closed")
            << QStringList{ResumeChange({Study, Clerk, Deputy, u"2019.11-2024.05  局长"_s})}
            << u"resume-open-end"_s << u"hint"_s << u"resume"_s << 0
            << QStringList{u"2019.11-2024.05"_s, u"2019.11-"_s};
        // The sample's first work entry starts 2004.07, so a work time of 200408 disagrees and a
        // hint falls on the work time field.
        QTest::newRow("work starts elsewhere")
            << QStringList{u"worktime=200408"_s} << u"resume-work-start"_s << u"hint"_s << u"worktime"_s << 0
            << QStringList{u"200408"_s, u"2004.07-2012.03"_s};
        // The periods inside the parenthesised note overlap the clerk entry, yet must not be read
        // as entries of their own.
        QTest::newRow("note inside the resume")
            << QStringList{ResumeChange({Study, Clerk + u"(其间：2006.09-2009.07在职研究生学习，"_s,
                                         u"                 2008.01-2010.05在某乡挂职)"_s, Deputy, Director})}
            << QString() << QString() << QString() << 0 << QStringList();
        QTest::newRow("full-width note on lines of its own")
            << QStringList{ResumeChange(
                   {Study, Clerk, u"                （其间：2006.09-2009.07在职研究生学习，"_s,
                    u"                 2008.01-2010.05在某乡挂职）"_s, Deputy, Director})}
            << QString() << QString() << QString() << 0 << QStringList();
        QTest::newRow("continuation line")
            << QStringList{ResumeChange({Study, Clerk, u"                 负责文秘工作"_s, Deputy, Director})}
            << QString() << QString() << QString() << 0 << QStringList();
        // These periods have no spaces before the text, a full-width hyphen, a doubled hyphen and
        // a leading ideographic space; the three entries still chain.
        QTest::newRow("periods as typed, before alignment")
            << QStringList{ResumeChange({u"2000.09－2004.07宁夏大学学习"_s, u"2004.07--2012.03某县科员"_s,
                                         u"　2012.03-某县局长"_s})}
            << QString() << QString() << QString() << 0 << QStringList();
        // Each typing yields three rows: clean, overlap and gap. Their expected messages quote the
        // periods as typed, so the audit reports a period in the writer's own form.
        const QList<std::pair<const char *, PeriodTyping>> typings = {
            {"one-digit months", {u"yyyy.m"_s, u"-"_s, u"-"_s}},
            {"slashes and a doubled hyphen", {u"yyyy/mm"_s, u"--"_s, u"--"_s}},
            {"em dash", {u"yyyy.mm"_s, u"—"_s, u"至今"_s}},
            {"en dash", {u"yyyy.mm"_s, u"–"_s, u"-"_s}},
            {"tilde", {u"yyyy.mm"_s, u"~"_s, u"-"_s}},
            {"full-width tilde", {u"yyyy.mm"_s, u"～"_s, u"起"_s}},
            {"full-width digits", {u"yyyy．mm"_s, u"－"_s, u"－"_s, true}},
            {"年 and 月 joined by 至", {u"yyyy年m月"_s, u"至"_s, u"至今"_s}},
            {"年 without 月", {u"yyyy年mm"_s, u"-"_s, u"起"_s}},
        };
        for (const auto &[how, typing] : typings) {
            QTest::addRow("%s", how) << QStringList{typing.resume(3)} << QString() << QString() << QString()
                                     << 0 << QStringList();
            QTest::addRow("%s, overlap", how)
                << QStringList{typing.resume(2)} << u"resume-overlap"_s << u"error"_s << u"resume"_s << 0
                << QStringList{typing.period(2012, 2, 2019, 11), typing.period(2004, 7, 2012, 3)};
            // This expects the fuller gap wording "间断1个月" that row 147 only partly names.
            QTest::addRow("%s, gap", how)
                << QStringList{typing.resume(5)} << u"resume-gap"_s << u"error"_s << u"resume"_s << 0
                << QStringList{typing.period(2012, 5, 2019, 11), u"间断1个月"_s};
        }
        // Same note as the row above, but opened with 期间 instead of 其间.
        QTest::newRow("note opened with 期间")
            << QStringList{ResumeChange({Study, Clerk + u"（期间：2006.09-2009.07在职研究生学习，"_s,
                                         u"                 2008.01-2010.05在某乡挂职）"_s, Deputy,
                                         Director})}
            << QString() << QString() << QString() << 0 << QStringList();
        QTest::newRow("note with 期间 on lines of its own")
            << QStringList{ResumeChange({Study, Clerk,
                                         u"                (期间：2006.09-2009.07在职研究生学习，"_s,
                                         u"                 2008.01-2010.05在某乡挂职)"_s, Deputy, Director})}
            << QString() << QString() << QString() << 0 << QStringList();
        // An unreadable period is reported with its one-based line number as 第2行 and the period
        // text.
        QTest::newRow("a month of 13 in the resume")
            << QStringList{ResumeChange(
                   {Study, u"2004.07-2012.13  某县人民政府办公室科员"_s, Deputy, Director})}
            << u"resume-date"_s << u"error"_s << u"resume"_s << 0
            << QStringList{u"第2行"_s, u"2004.07-2012.13"_s};
        QTest::newRow("a comma for the dot in the resume")
            << QStringList{ResumeChange(
                   {Study, Clerk, u"2012,03-2019.11  某县人民政府办公室副主任"_s, Director})}
            << u"resume-date"_s << u"error"_s << u"resume"_s << 0 << QStringList{u"第3行"_s, u"2012"_s};
        // Party names with no digit pass, and so do a bare year and an eight-digit date.
        for (const QString &party :
             {u"民盟"_s, u"九三学社"_s, u"群众"_s, u"无党派"_s, u"2001"_s, u"20010701"_s})
            QTest::addRow("party time %s", qPrintable(party))
                << QStringList{u"partytime="_s + party} << QString() << QString() << QString() << 0
                << QStringList();
        // The dotted form is flagged, and the message shows the six-digit form to use.
        QTest::newRow("dotted party time")
            << QStringList{u"partytime=2001.04"_s} << u"date-format"_s << u"error"_s << u"partytime"_s << 0
            << QStringList{u"2001.04"_s, u"应写为6位数字，如200104"_s};
        QTest::newRow("year and month apart")
            << QStringList{u"birthday=1982 10"_s} << u"date-format"_s << u"error"_s << u"birthday"_s << 0
            << QStringList{u"如198210"_s};
        QTest::newRow("full-width birthday")
            << QStringList{u"birthday=１９８２１０"_s} << u"date-format"_s << u"error"_s << u"birthday"_s << 0
            << QStringList{u"如198210"_s};
        QTest::newRow("work date to the day") << QStringList{u"worktime=20040701"_s} << QString() << QString()
                                              << QString() << 0 << QStringList();
        // Unlike the person's other dates, the age date must be eight digits, so six are flagged.
        QTest::newRow("age date of six digits")
            << QStringList{u"agedate=202412"_s} << u"date-format"_s << u"error"_s << u"agedate"_s << 0
            << QStringList{u"202412"_s, u"8位数字"_s};
        // A family birth of a year alone is accepted.
        QTest::newRow("son born in a year of his own")
            << QStringList{u"fambirth#2=2008"_s} << QString() << QString() << QString() << 0 << QStringList();
        // She turns 16 in 1998.10. A child's birth given as the year 1998 alone passes, while 1997
        // in the next row does not, so a bare year is compared only by year.
        QTest::newRow("son born the year she turned 16")
            << QStringList{u"fambirth#2=1998"_s} << QString() << QString() << QString() << 0 << QStringList();
        QTest::newRow("son born the year before")
            << QStringList{u"fambirth#2=1997"_s} << u"family-child-older"_s << u"error"_s << u"fambirth"_s
            << 2 << QStringList{u"儿子 马子轩"_s, u"1997"_s};
        // A father born 198211 is a month younger than her birthday 198210. The same month, in the
        // next row, passes.
        QTest::newRow("father younger")
            << QStringList{u"famrel#3=父亲"_s, u"fambirth#3=198211"_s} << u"family-parent-younger"_s
            << u"error"_s << u"fambirth"_s << 3 << QStringList{u"父亲"_s, u"198211"_s, u"198210"_s};
        QTest::newRow("mother born the same month")
            << QStringList{u"famrel#3=母亲"_s, u"fambirth#3=198210"_s} << QString() << QString() << QString()
            << 0 << QStringList();
        // 199809 is one month before she turns 16 in 1998.10. A daughter born 199810 two rows down
        // passes, so the child rule also covers daughters and its boundary is inclusive.
        QTest::newRow("son a month before 16")
            << QStringList{u"fambirth#2=199809"_s} << u"family-child-older"_s << u"error"_s << u"fambirth"_s
            << 2 << QStringList{u"儿子 马子轩"_s, u"199809"_s, u"1998.10"_s};
        QTest::newRow("daughter at exactly 16") << QStringList{u"famrel#2=长女"_s, u"fambirth#2=199810"_s}
                                                << QString() << QString() << QString() << 0 << QStringList();
    }
    void oneFaultEach()
    {
        QFETCH(QStringList, changes);
        QFETCH(QString, rule);
        QFETCH(QString, level);
        QFETCH(QString, field);
        QFETCH(int, row);
        QFETCH(QStringList, named);

        // Each row loads a fresh sample, so changes never leak between rows.
        const std::unique_ptr<FormDocument> form = LoadSample(u"王秀兰"_s, m_clock);
        QVERIFY(form);
        for (const QString &change : changes)
            Apply(form->sheet(), change);
        // The data tag names the file, so every row writes its own file in the shared temporary
        // directory.
        const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + u".lrm"_s);
        // A true result from writeFormFile fails the row before any audit runs.
        QVERIFY(!form->writeFormFile(path));

        QStringList leftOut;
        // Paths that cannot be read go to leftOut instead of the returned list.
        const QList<FormAudit> audits = AuditFormFiles({path}, Cutoff, &leftOut);
        QVERIFY(leftOut.isEmpty());
        QCOMPARE(audits.size(), 1);
        const QList<AuditFinding> &findings = audits.first().findings;
        QStringList found;
        for (const AuditFinding &finding : findings)
            found.append(finding.rule + u": "_s + finding.message);
        // Comparing all findings, joined, against the first one passes only when there is at most
        // one. On failure QCOMPARE prints every finding, which the count check alone would not
        // show.
        QCOMPARE(found.join(u"\n"_s), rule.isEmpty() ? QString() : found.value(0));
        QCOMPARE(findings.size(), rule.isEmpty() ? 0 : 1);
        if (rule.isEmpty())
            return;
        const AuditFinding &finding = findings.first();
        QCOMPARE(finding.rule, rule);
        QCOMPARE(LevelName(finding.level), level);
        // Field(...).key maps the finding's field back to the key used in the change strings.
        QCOMPARE(QString(Field(finding.field).key), field);
        QCOMPARE(finding.row, row);
        // Each expected value need only appear somewhere in the message.
        for (const QString &value : named)
            QVERIFY2(finding.message.contains(value), qPrintable(finding.message));
    }

    // A line that begins like a date but cannot be read is a finding of its own, and the entries
    // after it are still checked against each other (not against the entry before the typo).
    void aTypoHidesNoLaterEntry_data()
    {
        QTest::addColumn<QStringList>("resume");
        QTest::addColumn<QStringList>("rules");
        // The end year has five digits, so this line starts like a date but cannot be read.
        const QString typo = u"2004.07-20012.03  某县人民政府办公室科员"_s;
        QTest::newRow("typo alone") << QStringList{Study, typo, Deputy, Director}
                                    << QStringList{u"resume-date"_s};
        // Deputy ends 2019.11 and the last entry starts 2019.10, an overlap between two readable
        // entries that the typo must not hide.
        QTest::newRow("typo, then an overlap")
            << QStringList{Study, typo, Deputy, u"2019.10-  某县文化和旅游局局长"_s}
            << QStringList{u"resume-date"_s, u"resume-overlap"_s};
        // Deputy ends 2019.11 and the next starts 2020.01, missing December.
        QTest::newRow("typo, then a gap")
            << QStringList{Study, typo, Deputy, u"2020.01-  某县文化和旅游局局长"_s}
            << QStringList{u"resume-date"_s, u"resume-gap"_s};
        // A year followed by 起 with no month is an unreadable period too.
        QTest::newRow("a year with no month")
            << QStringList{Study, Clerk, Deputy, u"2019年起  某县文化和旅游局局长"_s}
            << QStringList{u"resume-date"_s};
    }
    void aTypoHidesNoLaterEntry()
    {
        QFETCH(QStringList, resume);
        QFETCH(QStringList, rules);
        QStringList found;
        // 200407 is the work time passed to the resume check. Findings are compared as an ordered
        // list, so the typo's finding must come before the later one.
        for (const AuditFinding &finding : CheckResume(resume.join(u"\n"_s), u"200407"_s))
            found.append(finding.rule);
        QCOMPARE(found, rules);
    }

    // `date-format` finds exactly the dates the editor refuses to save, for the person's dates and a
    // family member's; a party time without a digit is a party's name.
    void dateFormatIsTheSaveCheck_data()
    {
        QTest::addColumn<QString>("text");
        // Covers a bare year, eight digits, padding, month 13, month 00, an impossible day, a leap
        // day, far years, five digits, separators, full-width digits and a party name.
        for (const QString &text : {u"1982"_s, u"198210"_s, u"19821015"_s, u" 198210 "_s, u"198213"_s,
                                    u"198200"_s, u"19820230"_s, u"19800229"_s, u"1900"_s, u"2999"_s,
                                    u"19821"_s, u"1982.10"_s, u"1982-10"_s, u"１９８２１０"_s, u"民盟"_s})
            QTest::addRow("%s", qPrintable(text)) << text;
    }
    void dateFormatIsTheSaveCheck()
    {
        QFETCH(QString, text);
        const std::unique_ptr<FormDocument> form = LoadSample(u"王秀兰"_s, m_clock);
        QVERIFY(form);
        FormSheet &sheet = form->sheet();
        // Runs the whole audit on each call and looks only for a date-format finding at the given
        // field and row.
        const auto flagged = [&](FieldKey field, int row) {
            for (const AuditFinding &finding : AuditForm(sheet, Cutoff))
                if (finding.rule == u"date-format" && finding.field == field && finding.row == row)
                    return true;
            return false;
        };
        sheet.setText(FieldKey::Birthday, text);
        QCOMPARE(flagged(FieldKey::Birthday, 0), CheckFormDates(sheet, false).step == 2);
        // Restores a valid birthday so the next save check is not stopped at step 2 before it
        // reaches the family step.
        sheet.setText(FieldKey::Birthday, u"198210"_s);
        // Family index 1 is reported by the audit as row 2.
        sheet.setText(FamilyCell(FieldKey::FamBirth, 1), text);
        QCOMPARE(flagged(FieldKey::FamBirth, 2), CheckFormDates(sheet, false).step == 6);
        sheet.setText(FamilyCell(FieldKey::FamBirth, 1), u"200809"_s);
        sheet.setText(FieldKey::PartyTime, text);
        // The party time is checked wherever it has digits: the editor lets "2001.04" pass unread.
        const bool flaggedParty = flagged(FieldKey::PartyTime, 0);
        // The party time is flagged exactly when it is not the party name and not valid date text.
        QCOMPARE(flaggedParty, text != u"民盟" && !IsValidDateText(text));
        // Only one way: a save check stopping at step 3 must be matched by a finding, while a
        // finding may come from text the editor lets pass.
        QVERIFY(flaggedParty || CheckFormDates(sheet, false).step != 3);
    }

    // The list a clerk reads names levels, fields and rules in Chinese, and a family member by relation
    // and name.
    void listSpeaksChinese()
    {
        const std::unique_ptr<FormDocument> form = LoadSample(u"王秀兰"_s, m_clock);
        QVERIFY(form);
        // The second member's birth of 199809 is a month before she turns 16, giving one
        // family-child finding.
        form->sheet().setText(FamilyCell(FieldKey::FamBirth, 1), u"199809"_s);
        const QString path = m_dir.filePath(u"王秀兰.lrm"_s);
        QVERIFY(!form->writeFormFile(path));
        QStringList leftOut;
        // AuditTable turns the audits into headings and one row per finding.
        const ListTable table = AuditTable(AuditFormFiles({path}, Cutoff, &leftOut), Cutoff);
        QCOMPARE(table.headings,
                 (QStringList{u"序号"_s, u"文件"_s, u"姓名"_s, u"级别"_s, u"项目"_s, u"规则"_s, u"说明"_s}));
        QCOMPARE(table.rows.size(), 1);
        // Columns are the serial number, file base name, person name, level, field with the
        // member's relation and name, and the rule, all in Chinese.
        QCOMPARE(table.rows.first().mid(0, 6),
                 (QStringList{u"1"_s, u"王秀兰"_s, u"王秀兰"_s, u"错误"_s,
                              u"家庭成员·出生日期（儿子 马子轩）"_s, u"子女年龄"_s}));
        QCOMPARE(table.rows.first().last(), u"儿子 马子轩的出生日期“199809”早于本人年满16周岁的1998.10"_s);
    }

    void samplesHaveNoFinding()
    {
        QStringList leftOut;
        // The samples directory must hold three readable forms, and each must audit with no
        // finding.
        const QList<FormAudit> audits =
            AuditFormFiles(ListFormFiles(QStringLiteral(VELMORA_SAMPLES_DIR)), Cutoff, &leftOut);
        QCOMPARE(audits.size(), 3);
        for (const FormAudit &audit : audits)
            QVERIFY2(audit.findings.isEmpty(),
                     qPrintable(audit.file + u": "_s + audit.findings.value(0).message));
        QVERIFY(leftOut.isEmpty());
    }

    void unreadableFormsAreLeftOut()
    {
        QStringList leftOut;
        // This file is never created, so reading it must fail.
        const QString missing = m_dir.filePath(u"无此人.lrm"_s);
        const QList<FormAudit> audits =
            AuditFormFiles({missing, QStringLiteral(VELMORA_SAMPLES_DIR "/王秀兰.lrm")}, Cutoff, &leftOut);
        // The missing path appears only in leftOut; the readable sample after it is still audited.
        QCOMPARE(leftOut, QStringList{missing});
        QCOMPARE(audits.size(), 1);
        QCOMPARE(audits.first().name, u"王秀兰"_s);
    }

    // The entries of a resume with a note of two lines: the note's period is no entry, and the
    // entry's words leave the note out.
    void resumeEntriesSkipNotes()
    {
        // This sample's resume has a note of two lines after its third entry.
        const std::unique_ptr<FormDocument> form = LoadSample(u"李明远"_s, m_clock);
        QVERIFY(form);
        const QList<ResumeEntry> entries = ResumeEntries(form->sheet().text(FieldKey::Resume));
        QStringList periods;
        QList<int> lines;
        for (const ResumeEntry &entry : entries) {
            periods.append(entry.period);
            lines.append(entry.line);
        }
        QCOMPARE(periods, (QStringList{u"1993.09-1997.07"_s, u"1997.07-2003.05"_s, u"2003.05-2010.12"_s,
                                       u"2010.12-2016.08"_s, u"2016.08-"_s}));
        QCOMPARE(lines, (QList<int>{1, 2, 3, 6, 7}));
        QCOMPARE(entries[2].text, u"某市工业和信息化局科员、副科长"_s);
        // The open last entry has no end.
        QVERIFY(!entries.last().end);
        // start counts months as year times 12 plus the zero-based month, so 1993.09 gives 1993 *
        // 12 + 8.
        QCOMPARE(entries.first().start, 1993 * 12 + 8);
    }
};

QTEST_MAIN(TestFormAudit)
#include "tst_formaudit.moc"
