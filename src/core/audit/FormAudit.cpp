/*
 * Checks a personnel form's fields against fixed rules and turns each break into a finding: error
 * or hint, with field, family row (0 outside the family table), rule id and message. AuditForm
 * runs the missing-field, date, joining-age, resume and family checks in that order on one sheet.
 * AuditEachFormFile loads and audits a list of files through ForEachInOrder and hands each result
 * to a callback; AuditFormFiles gathers them, and AuditTable flattens them into one numbered row
 * per finding. Dates are compared as month counts (year*12 + month-1), and a bare year stands for
 * the span of its twelve months.
 */
#include "audit/FormAudit.h"

#include "app/InOrder.h"
#include "formfile/FormDocument.h"
#include "sheet/FormSheet.h"
#include "sheet/SheetLayout.h"
#include "text/DateText.h"
#include "text/TextRules.h"

#include <algorithm>

namespace velmora {

using namespace Qt::StringLiterals;

namespace {

// Ages in whole years that the party-time, work-time and child-birth checks add to the birth span.
constexpr int PartyAge = 18;
constexpr int WorkAge = 16;
constexpr int ChildAfterAge = 16;

QString Label(FieldKey field)
{
    return Field(field).label.toString();
}

// A month count as yyyy.mm.
QString MonthText(int month)
{
    // The count is year*12 + month-1, so 24039 = 2003*12 + 3 gives "2003.04".
    return u"%1.%2"_s.arg(month / 12).arg(month % 12 + 1, 2, 10, QChar(u'0'));
}

// yyyy.mm for one month, "yyyy年" for the months of a year.
QString SpanText(MonthSpan span)
{
    // A twelve-month span only ever comes from a bare year, so only the year is shown.
    return span.first == span.last ? MonthText(span.first) : u"%1年"_s.arg(span.first / 12);
}

MonthSpan Later(MonthSpan span, int years)
{
    // Both ends move, so a bare-year birth gives a bare-year due date.
    return {span.first + years * 12, span.last + years * 12};
}

QString Quoted(QStringView text)
{
    return u"“"_s + text.toString() + u"”"_s;
}

AuditFinding Error(FieldKey field, QString rule, QString message)
{
    // Row 0 marks a finding outside the family table, so FindingCell and FieldText treat it as a
    // plain field.
    return {field, 0, std::move(rule), AuditLevel::Error, std::move(message), {}};
}

AuditFinding Hint(FieldKey field, QString rule, QString message)
{
    return {field, 0, std::move(rule), AuditLevel::Hint, std::move(message), {}};
}

// `row` is 1-based (1 to FamilyRowCount), and `member` is the name MemberOf gave that row.
AuditFinding MemberError(FieldKey field, int row, const QString &member, QString rule, QString message)
{
    return {field, row, std::move(rule), AuditLevel::Error, std::move(message), member};
}

// A family member (1 to 7) by relation and name, as a clerk names them.
QString MemberOf(const FormSheet &sheet, int row)
{
    QStringList words;
    for (FieldKey column : {FieldKey::FamRel, FieldKey::FamName}) {
        // FamilyCell takes a 0-based row, hence row - 1.
        const QString word = TrimText(sheet.text(FamilyCell(column, row - 1)));
        if (!word.isEmpty())
            words.append(word);
    }
    // When both relation and name are blank, the member is named by position instead.
    return words.isEmpty() ? u"第%1位家庭成员"_s.arg(row) : words.join(u' ');
}

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The digit runs of a text, full-width digits read as ASCII ones.
QStringList DigitRuns(QStringView text)
{
    QStringList runs;
    QString run;
    for (QChar c : FoldFullWidth(text)) {
        if (IsDigit(c)) {
            run.append(c);
        } else if (!run.isEmpty()) {
            runs.append(run);
            run.clear();
        }
    }
    // A run that reaches the end of the text is flushed here.
    if (!run.isEmpty())
        runs.append(run);
    return runs;
}

// The digit date a text written another way stands for ("2001.04", "1990 02", "2001年4月", full-width
// digits), or the empty text when it stands for none.
QString DigitDateOf(QStringView text)
{
    const QStringList runs = DigitRuns(text);
    // A single run is returned unchanged, for example "19990115".
    if (runs.size() == 1)
        return runs.first();
    // Otherwise the first run must be a 4-digit year followed by at most two runs of up to two
    // digits, each padded to two: "2001年4月" gives ["2001","4"] and then "200104", and "1990 02"
    // gives "199002".
    if (runs.size() > 3 || runs.isEmpty() || runs.first().size() != 4)
        return {};
    QString date = runs.first();
    for (qsizetype i = 1; i < runs.size(); ++i) {
        if (runs[i].size() > 2)
            return {};
        date += runs[i].rightJustified(2, u'0');
    }
    return date;
}

// How to write a date the save check refuses; `fullDate` where only eight digits will do.
QString DateAdvice(QStringView text, bool fullDate)
{
    const QString date = DigitDateOf(text);
    // The digits are offered as the correct form only when they make a valid date, and a date of
    // exactly eight digits where a full day is required.
    if (IsValidDateText(date) && (!fullDate || date.size() == 8))
        return u"应写为%1位数字，如%2"_s.arg(date.size()).arg(date);
    return fullDate ? u"应写为8位数字的年月日，如19990115"_s
                    : u"不是有效的日期，应写为4位、6位或8位数字（年、年月或年月日），如199901"_s;
}

bool IsStudy(QStringView text)
{
    // A substring match, so any period text containing one of these words counts as study.
    static const QStringView Words[] = {u"学习", u"学生", u"读书", u"就读", u"毕业"};
    for (QStringView word : Words)
        if (text.contains(word))
            return true;
    return false;
}

} // namespace

QString LevelName(AuditLevel level)
{
    // LevelName gives the fixed key and LevelText the Chinese label used in the table.
    return level == AuditLevel::Error ? u"error"_s : u"hint"_s;
}

QString LevelText(AuditLevel level)
{
    return level == AuditLevel::Error ? u"错误"_s : u"提示"_s;
}

QString RuleText(QStringView rule)
{
    static const QStringView Names[][2] = {
        {u"missing-field", u"必填项未填"},
        {u"date-format", u"日期格式"},
        {u"future-date", u"日期晚于截止"},
        {u"party-age", u"入党年龄"},
        {u"work-age", u"参加工作年龄"},
        {u"resume-date", u"简历日期"},
        {u"resume-order", u"简历起止颠倒"},
        {u"resume-gap", u"简历间断"},
        {u"resume-overlap", u"简历重叠"},
        {u"resume-open-end", u"简历末段有止期"},
        {u"resume-work-start", u"参加工作时间与简历不符"},
        {u"family-parent-younger", u"父母年龄"},
        {u"family-child-older", u"子女年龄"},
    };
    // A linear lookup; an unknown rule id is shown as it stands.
    for (const auto &name : Names)
        if (name[0] == rule)
            return name[1].toString();
    return rule.toString();
}

QString FieldText(const AuditFinding &finding)
{
    if (finding.row == 0)
        return Label(finding.field);
    // Family findings carry the family prefix, and a birth cell gets its own label instead of the
    // column's.
    return u"家庭成员·"_s + (finding.field == FieldKey::FamBirth ? u"出生日期"_s : Label(finding.field));
}

QString FindingPlace(const AuditFinding &finding)
{
    return finding.member.isEmpty() ? FieldText(finding)
                                    : FieldText(finding) + u'（' + finding.member + u'）';
}

CellRef FindingCell(const AuditFinding &finding)
{
    // Family rows are 1-based here and 0-based in FamilyCell.
    return finding.row > 0 ? FamilyCell(finding.field, finding.row - 1) : CellOf(finding.field);
}

std::optional<MonthSpan> MonthsOf(QStringView text)
{
    // Only a text that IsValidDateText accepts is read; the code below takes the first four digits
    // as the year and the next two as the month.
    if (!IsValidDateText(text))
        return std::nullopt;
    const QStringView digits = TrimmedView(text);
    const int year = AsciiDigitsValue(digits.first(4));
    if (digits.size() == 4)
        return MonthSpan{year * 12, year * 12 + 11};
    const int month = year * 12 + AsciiDigitsValue(digits.sliced(4, 2)) - 1;
    // Day digits are ignored, so "19990115" and "199901" both give the single month 23988.
    return MonthSpan{month, month};
}

int MonthOf(QDate date)
{
    return date.year() * 12 + date.month() - 1;
}

QList<AuditFinding> CheckMissingFields(const FormSheet &sheet)
{
    static const FieldKey Required[] = {
        FieldKey::Name,       FieldKey::Sex,      FieldKey::Birthday, FieldKey::Nation, FieldKey::Native,
        FieldKey::Birthplace, FieldKey::WorkTime, FieldKey::Health,   FieldKey::Duty,   FieldKey::Resume};
    QList<AuditFinding> findings;
    // A field holding only whitespace also counts as missing.
    for (FieldKey field : Required)
        if (TrimmedView(sheet.text(field)).isEmpty())
            findings.append(Error(field, u"missing-field"_s, Label(field) + u"未填写"_s));
    return findings;
}

QList<AuditFinding> CheckDates(const FormSheet &sheet, int cutoff)
{
    QList<AuditFinding> findings;
    // A finding on a family row names its member, in the message as in the list.
    const auto check = [&](FieldKey field, int row, bool fullDate) {
        const QString text = row > 0 ? sheet.text(FamilyCell(field, row - 1)) : sheet.text(field);
        const bool wellFormed = IsValidDateText(text) && (!fullDate || TrimmedView(text).size() == 8);
        // Full dates are only checked for form, not against the cutoff. Other dates pass when
        // their first month is not after the cutoff month: with cutoff 2025.03, "2025" starts at
        // 2025.01 and passes.
        if (wellFormed && (fullDate || MonthsOf(text)->first <= cutoff))
            return;
        // Worded only for a finding: nearly every date is sound.
        const QString member = row > 0 ? MemberOf(sheet, row) : QString();
        const QString what = (row > 0 ? member + u"的出生日期"_s : Label(field)) + Quoted(text);
        if (!wellFormed)
            findings.append(
                MemberError(field, row, member, u"date-format"_s, what + DateAdvice(text, fullDate)));
        else
            findings.append(MemberError(field, row, member, u"future-date"_s,
                                        what + u"晚于截止年月"_s + MonthText(cutoff)));
    };
    // Empty required dates are missing fields; a party time without a digit names a party or a
    // status (民盟, 群众, 无党派), not a date.
    for (FieldKey field : {FieldKey::Birthday, FieldKey::PartyTime, FieldKey::WorkTime}) {
        const QString text = sheet.text(field);
        // Empty dates are skipped here because CheckMissingFields reports them.
        if (TrimmedView(text).isEmpty() || (field == FieldKey::PartyTime && DigitRuns(text).isEmpty()))
            continue;
        check(field, 0, false);
    }
    // Only family rows whose birth cell holds something are checked.
    for (int row = 1; row <= SheetLayout::FamilyRowCount; ++row)
        if (!sheet.isEmpty(FamilyCell(FieldKey::FamBirth, row - 1)))
            check(FieldKey::FamBirth, row, false);
    // The save check asks these two for the full day.
    for (FieldKey field : {FieldKey::FillDate, FieldKey::AgeDate})
        if (!sheet.isEmpty(field))
            check(field, 0, true);
    return findings;
}

QList<AuditFinding> CheckAgeAtJoining(QStringView birthday, QStringView partyTime, QStringView workTime)
{
    QList<AuditFinding> findings;
    const std::optional<MonthSpan> born = MonthsOf(birthday);
    // Without a readable birthday there is nothing to measure the ages from, so no finding is
    // made.
    if (!born)
        return findings;
    // A year alone may stand for any of its months: only a date that is too early whichever month
    // is meant counts.
    const auto check = [&](FieldKey field, QStringView text, int age, const QString &rule) {
        const std::optional<MonthSpan> months = MonthsOf(text);
        const MonthSpan due = Later(*born, age);
        // Born "1990" gives {23880, 23891}, so the 18-year due span is {24096, 24107}. A party
        // time of "2007" ends at 24095, before 24096, which is an error. An unreadable time gives
        // no finding here; CheckDates reports its format.
        if (months && months->last < due.first)
            findings.append(Error(field, rule,
                                  u"%1%2早于年满%3周岁的%4（出生年月%5）"_s.arg(Label(field), Quoted(text))
                                      .arg(age)
                                      .arg(SpanText(due), Quoted(birthday))));
    };
    check(FieldKey::PartyTime, partyTime, PartyAge, u"party-age"_s);
    check(FieldKey::WorkTime, workTime, WorkAge, u"work-age"_s);
    return findings;
}

QList<AuditFinding> CheckResume(QStringView resume, QStringView workTime)
{
    QList<AuditFinding> findings;
    const QList<ResumeEntry> entries = ResumeEntries(resume);
    const auto where = [](const ResumeEntry &entry) {
        return u"简历第%1行"_s.arg(entry.line) + Quoted(entry.period);
    };
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const ResumeEntry &entry = entries[i];
        if (!entry.readable) {
            findings.append(Error(FieldKey::Resume, u"resume-date"_s,
                                  where(entry) + u"不能读作起止年月，应写为如“2004.09-2006.07”，"
                                                 u"至今的写为“2004.09-”"_s));
            continue;
        }
        // An entry with no end (still ongoing) is never out of order.
        if (entry.end && *entry.end < entry.start)
            findings.append(Error(FieldKey::Resume, u"resume-order"_s, where(entry) + u"的结束早于开始"_s));
        // After a period that cannot be read, the months in between are unknown.
        if (i == 0 || !entries[i - 1].readable || !entries[i - 1].end)
            continue;
        // Only two neighbouring entries that are both readable, the earlier one with an end, are
        // compared.
        const ResumeEntry &previous = entries[i - 1];
        const int previousEnd = *previous.end;
        // An entry may start in the month the previous one ends or the month after. Ending 2006.07
        // and starting 2006.09 leaves a gap of 1 month, and starting before 2006.07 is an overlap.
        if (entry.start > previousEnd + 1)
            findings.append(Error(FieldKey::Resume, u"resume-gap"_s,
                                  where(entry) + u"与上一段"_s + Quoted(previous.period) +
                                      u"之间间断%1个月"_s.arg(entry.start - previousEnd - 1)));
        else if (entry.start < previousEnd)
            findings.append(
                Error(FieldKey::Resume, u"resume-overlap"_s,
                      where(entry) + u"开始于上一段"_s + Quoted(previous.period) + u"结束之前"_s));
    }
    // The hint suggests the last entry's start month followed by a dash, its open-ended form.
    if (!entries.isEmpty() && entries.last().readable && entries.last().end)
        findings.append(Hint(FieldKey::Resume, u"resume-open-end"_s,
                             u"简历最后一段"_s + Quoted(entries.last().period) +
                                 u"有结束年月；现任职务一般写作"_s +
                                 Quoted(MonthText(entries.last().start) + u'-') + u"（至今）"_s));
    const std::optional<MonthSpan> worked = MonthsOf(workTime);
    // Only the first entry that is not study is compared, since the loop breaks after it. No hint
    // is made when that entry or the work time cannot be read, or when the start falls inside the
    // work-time span.
    for (const ResumeEntry &entry : entries) {
        if (IsStudy(entry.text))
            continue;
        if (entry.readable && worked && (entry.start < worked->first || entry.start > worked->last))
            findings.append(Hint(FieldKey::WorkTime, u"resume-work-start"_s,
                                 u"参加工作时间"_s + Quoted(workTime) + u"与简历中第一段工作经历"_s +
                                     Quoted(entry.period) + u"的开始年月不同"_s));
        break;
    }
    return findings;
}

QList<AuditFinding> CheckFamily(const FormSheet &sheet)
{
    // Relations are matched exactly, after trimming, against these fixed lists.
    static const QStringList Parents = {u"父亲"_s, u"母亲"_s, u"岳父"_s, u"岳母"_s, u"公公"_s, u"婆婆"_s};
    static const QStringList Children = {u"儿子"_s, u"女儿"_s, u"长子"_s, u"次子"_s, u"长女"_s, u"次女"_s};
    QList<AuditFinding> findings;
    const QString birthday = sheet.text(FieldKey::Birthday);
    const std::optional<MonthSpan> born = MonthsOf(birthday);
    // Without a readable birthday neither comparison can be made, so the family table is not
    // checked.
    if (!born)
        return findings;
    const MonthSpan grownUp = Later(*born, ChildAfterAge);
    for (int row = 1; row <= SheetLayout::FamilyRowCount; ++row) {
        const QString relation = TrimText(sheet.text(FamilyCell(FieldKey::FamRel, row - 1)));
        const QString text = sheet.text(FamilyCell(FieldKey::FamBirth, row - 1));
        const std::optional<MonthSpan> months = MonthsOf(text);
        if (!months)
            continue;
        // Where a year stands for twelve months, every one of them must break the rule.
        const bool parentYounger = Parents.contains(relation) && months->first > born->last;
        // A child is flagged when even their latest month is before the first month of one's own
        // sixteenth year.
        const bool childOlder = Children.contains(relation) && months->last < grownUp.first;
        if (!parentYounger && !childOlder)
            continue;
        const QString member = MemberOf(sheet, row);
        const QString what = member + u"的出生日期"_s + Quoted(text);
        if (parentYounger)
            findings.append(MemberError(FieldKey::FamBirth, row, member, u"family-parent-younger"_s,
                                        what + u"晚于本人出生年月"_s + Quoted(birthday)));
        else
            findings.append(
                MemberError(FieldKey::FamBirth, row, member, u"family-child-older"_s,
                            what + u"早于本人年满%1周岁的%2"_s.arg(ChildAfterAge).arg(SpanText(grownUp))));
    }
    return findings;
}

QList<AuditFinding> AuditForm(const FormSheet &sheet, QDate cutoff)
{
    // Findings come in check order, and AuditTable numbers them in that order.
    QList<AuditFinding> findings = CheckMissingFields(sheet);
    findings += CheckDates(sheet, MonthOf(cutoff));
    findings += CheckAgeAtJoining(sheet.text(FieldKey::Birthday), sheet.text(FieldKey::PartyTime),
                                  sheet.text(FieldKey::WorkTime));
    findings += CheckResume(sheet.text(FieldKey::Resume), sheet.text(FieldKey::WorkTime));
    findings += CheckFamily(sheet);
    return findings;
}

bool FormAudit::hasError() const
{
    return std::any_of(findings.begin(), findings.end(),
                       [](const AuditFinding &finding) { return finding.level == AuditLevel::Error; });
}

void AuditEachFormFile(const QStringList &files, QDate cutoff,
                       const std::function<bool(const FormAudit &audit, const Failure &unread)> &take)
{
    // Pairs the load failure with the audit so the consumer can tell unread files from audited
    // ones.
    struct Audited
    {
        Failure unread;
        FormAudit audit;
    };
    ForEachInOrder<FormSheet>(
        files.size(),
        [&](FormSheet &sheet, qsizetype i) -> Audited {
            // An unreadable file still yields an audit carrying its path, with an empty name and
            // no findings.
            if (Failure failure = LoadFormRecord(files[i], sheet))
                return {std::move(failure), {files[i], {}, {}}};
            // The sheet is the state object ForEachInOrder passes in; LoadFormRecord fills it from
            // the file before it is audited.
            return {{}, {files[i], sheet.text(FieldKey::Name), AuditForm(sheet, cutoff)}};
        },
        [&](const Audited &audited) { return take(audited.audit, audited.unread); });
}

QList<FormAudit> AuditFormFiles(const QStringList &files, QDate cutoff, QStringList *leftOut,
                                const std::function<bool()> &next)
{
    QList<FormAudit> audits;
    audits.reserve(files.size());
    AuditEachFormFile(files, cutoff, [&](const FormAudit &audit, const Failure &unread) {
        // A failure tests true when set, as the LoadFormRecord check above relies on, and then the
        // file is listed in leftOut by path.
        if (!unread)
            audits.append(audit);
        else
            leftOut->append(audit.file);
        // A null `next` audits every file; otherwise `next` returning false stops the run.
        return !next || next();
    });
    return audits;
}

ListTable AuditTable(const QList<FormAudit> &audits, QDate cutoff)
{
    ListTable table{u"任免表审核"_s,
                    u"截止日期："_s + IsoDateText(cutoff),
                    {u"序号"_s, u"文件"_s, u"姓名"_s, u"级别"_s, u"项目"_s, u"规则"_s, u"说明"_s},
                    {0},
                    {}};
    for (const FormAudit &audit : audits) {
        for (const AuditFinding &finding : audit.findings) {
            // Numbering runs across all forms, one row per finding, so a form with no findings
            // adds no row.
            table.rows.append({QString::number(table.rows.size() + 1), TitleFor(audit.file), audit.name,
                               LevelText(finding.level), FindingPlace(finding), RuleText(finding.rule),
                               finding.message});
        }
    }
    return table;
}

} // namespace velmora
