#include "audit/FormAudit.h"

#include "formfile/FormDocument.h"
#include "rules/DateText.h"
#include "sheet/FormSheet.h"
#include "sheet/SheetLayout.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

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
    return u"%1.%2"_s.arg(month / 12).arg(month % 12 + 1, 2, 10, QChar(u'0'));
}

QString Quoted(QStringView text)
{
    return u"“"_s + text.toString() + u"”"_s;
}

AuditFinding Error(FieldKey field, QString rule, QString message, int row = 0)
{
    return {field, row, std::move(rule), AuditLevel::Error, std::move(message)};
}

AuditFinding Hint(FieldKey field, QString rule, QString message)
{
    return {field, 0, std::move(rule), AuditLevel::Hint, std::move(message)};
}

QString MemberText(int row)
{
    return u"第%1位家庭成员"_s.arg(row);
}

bool IsAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Reads "yyyy.mm" at `at`, moving past it; nothing when the text there is not one or the month is off.
std::optional<int> ReadDottedMonth(QStringView text, qsizetype &at)
{
    if (text.size() < at + 7 || text[at + 4] != u'.')
        return std::nullopt;
    for (qsizetype i : {0, 1, 2, 3, 5, 6})
        if (!IsAsciiDigit(text[at + i]))
            return std::nullopt;
    const int year = text.mid(at, 4).toInt();
    const int month = text.mid(at + 5, 2).toInt();
    if (month < 1 || month > 12)
        return std::nullopt;
    at += 7;
    return year * 12 + month - 1;
}

// The hyphen of a period as typed: "-", "--" or the full-width "－" (the alignment makes them one "-").
qsizetype HyphenLength(QStringView text, qsizetype at)
{
    if (text.mid(at, 2) == u"--")
        return 2;
    return at < text.size() && (text[at] == u'-' || text[at] == u'－') ? 1 : 0;
}

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\u3000';
}

QStringView WithoutLeadingBlanks(QStringView line)
{
    qsizetype at = 0;
    while (at < line.size() && IsBlank(line[at]))
        ++at;
    return line.mid(at);
}

bool HasClosingParenthesis(QStringView text)
{
    return text.contains(u')') || text.contains(u'）');
}

// Where a note that opens with "(其间" or "（其间" starts in the line, or -1.
qsizetype NoteStart(QStringView line)
{
    const qsizetype ascii = line.indexOf(u"(其间");
    return ascii >= 0 ? ascii : line.indexOf(u"（其间");
}

bool IsStudy(QStringView text)
{
    static const QStringView Words[] = {u"学习", u"学生", u"读书", u"就读", u"毕业"};
    for (QStringView word : Words)
        if (text.contains(word))
            return true;
    return false;
}

} // namespace

QString LevelName(AuditLevel level)
{
    return level == AuditLevel::Error ? u"error"_s : u"hint"_s;
}

CellRef FindingCell(const AuditFinding &finding)
{
    return finding.row > 0 ? FamilyCell(finding.field, finding.row - 1) : CellOf(finding.field);
}

std::optional<int> MonthOf(QStringView text)
{
    const QStringView trimmed = TrimmedView(text);
    if (trimmed.size() != 6 || !AllAsciiDigits(trimmed))
        return std::nullopt;
    const int month = trimmed.mid(4).toInt();
    if (month < 1 || month > 12)
        return std::nullopt;
    return trimmed.left(4).toInt() * 12 + month - 1;
}

int MonthOf(QDate date)
{
    return date.year() * 12 + date.month() - 1;
}

QList<ResumeEntry> ResumeEntries(QStringView resume)
{
    QList<ResumeEntry> entries;
    bool inNote = false;
    int lineNumber = 0;
    for (QStringView line : resume.split(u'\n')) {
        ++lineNumber;
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (inNote) {
            inNote = !HasClosingParenthesis(line);
            continue;
        }
        const QStringView content = WithoutLeadingBlanks(line);
        qsizetype at = 0;
        std::optional<int> start = ReadDottedMonth(content, at);
        const qsizetype hyphen = start ? HyphenLength(content, at) : 0;
        std::optional<int> end;
        if (hyphen > 0) {
            at += hyphen;
            end = ReadDottedMonth(content, at);
            // Digits that are no year and month make no open period either.
            if (!end && at < content.size() && IsAsciiDigit(content[at]))
                start.reset();
        }
        const qsizetype noteAt = NoteStart(content);
        QStringView words = content.mid(start && hyphen > 0 ? at : 0);
        if (noteAt >= 0) {
            inNote = !HasClosingParenthesis(content.mid(noteAt));
            words = content.left(noteAt).mid(start && hyphen > 0 ? at : 0);
        }
        if (start && hyphen > 0) {
            entries.append(
                {lineNumber, content.left(at).toString(), *start, end, TrimmedView(words).toString()});
        } else if (!entries.isEmpty()) {
            entries.last().text += TrimmedView(words);
        }
    }
    return entries;
}

QList<AuditFinding> CheckMissingFields(const FormSheet &sheet)
{
    static const FieldKey Required[] = {
        FieldKey::Name,       FieldKey::Sex,      FieldKey::Birthday, FieldKey::Nation, FieldKey::Native,
        FieldKey::Birthplace, FieldKey::WorkTime, FieldKey::Health,   FieldKey::Duty,   FieldKey::Resume};
    QList<AuditFinding> findings;
    for (FieldKey field : Required)
        if (TrimmedView(sheet.text(field)).isEmpty())
            findings.append(Error(field, u"missing-field"_s, Label(field) + u"未填写"_s));
    return findings;
}

QList<AuditFinding> CheckDates(const FormSheet &sheet, int cutoff)
{
    QList<AuditFinding> findings;
    const auto check = [&](FieldKey field, int row, const QString &what) {
        const QString text = row > 0 ? sheet.text(FamilyCell(field, row - 1)) : sheet.text(field);
        if (TrimmedView(text).isEmpty())
            return;
        const std::optional<int> month = MonthOf(text);
        if (!month)
            findings.append(Error(field, u"date-format"_s,
                                  what + Quoted(text) + u"不是六位数字的年月（yyyymm，月份01至12）"_s, row));
        else if (*month > cutoff)
            findings.append(Error(field, u"future-date"_s,
                                  what + Quoted(text) + u"晚于截止年月"_s + MonthText(cutoff), row));
    };
    check(FieldKey::Birthday, 0, Label(FieldKey::Birthday));
    check(FieldKey::PartyTime, 0, Label(FieldKey::PartyTime));
    check(FieldKey::WorkTime, 0, Label(FieldKey::WorkTime));
    for (int row = 1; row <= SheetLayout::FamilyRowCount; ++row)
        check(FieldKey::FamBirth, row, MemberText(row) + u"的出生年月"_s);
    return findings;
}

QList<AuditFinding> CheckAgeAtJoining(QStringView birthday, QStringView partyTime, QStringView workTime)
{
    QList<AuditFinding> findings;
    const std::optional<int> born = MonthOf(birthday);
    if (!born)
        return findings;
    const auto check = [&](FieldKey field, QStringView text, int age, const QString &rule) {
        const std::optional<int> month = MonthOf(text);
        if (month && *month < *born + age * 12)
            findings.append(Error(field, rule,
                                  u"%1%2早于年满%3周岁的%4（出生年月%5）"_s.arg(Label(field), Quoted(text))
                                      .arg(age)
                                      .arg(MonthText(*born + age * 12), Quoted(birthday))));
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
        if (entry.end && *entry.end < entry.start)
            findings.append(Error(FieldKey::Resume, u"resume-order"_s, where(entry) + u"的结束早于开始"_s));
        if (i == 0 || !entries[i - 1].end)
            continue;
        const ResumeEntry &previous = entries[i - 1];
        const int previousEnd = *previous.end;
        if (entry.start > previousEnd + 1)
            findings.append(Error(FieldKey::Resume, u"resume-gap"_s,
                                  where(entry) + u"与上一段"_s + Quoted(previous.period) +
                                      u"之间间断%1个月"_s.arg(entry.start - previousEnd - 1)));
        else if (entry.start < previousEnd)
            findings.append(
                Error(FieldKey::Resume, u"resume-overlap"_s,
                      where(entry) + u"开始于上一段"_s + Quoted(previous.period) + u"结束之前"_s));
    }
    if (!entries.isEmpty() && entries.last().end)
        findings.append(Hint(FieldKey::Resume, u"resume-open-end"_s,
                             u"简历最后一段"_s + Quoted(entries.last().period) +
                                 u"有结束年月；现任职务一般写作"_s +
                                 Quoted(MonthText(entries.last().start) + u'-') + u"（至今）"_s));
    const std::optional<int> worked = MonthOf(workTime);
    for (const ResumeEntry &entry : entries) {
        if (IsStudy(entry.text))
            continue;
        if (worked && *worked != entry.start)
            findings.append(Hint(FieldKey::WorkTime, u"resume-work-start"_s,
                                 u"参加工作时间"_s + Quoted(workTime) + u"与简历中第一段工作经历"_s +
                                     Quoted(entry.period) + u"的开始年月不同"_s));
        break;
    }
    return findings;
}

QList<AuditFinding> CheckFamily(const FormSheet &sheet)
{
    static const QStringList Parents = {u"父亲"_s, u"母亲"_s, u"岳父"_s, u"岳母"_s, u"公公"_s, u"婆婆"_s};
    static const QStringList Children = {u"儿子"_s, u"女儿"_s, u"长子"_s, u"次子"_s, u"长女"_s, u"次女"_s};
    QList<AuditFinding> findings;
    const QString birthday = sheet.text(FieldKey::Birthday);
    const std::optional<int> born = MonthOf(birthday);
    if (!born)
        return findings;
    for (int row = 1; row <= SheetLayout::FamilyRowCount; ++row) {
        const QString relation = TrimText(sheet.text(FamilyCell(FieldKey::FamRel, row - 1)));
        const QString text = sheet.text(FamilyCell(FieldKey::FamBirth, row - 1));
        const std::optional<int> month = MonthOf(text);
        if (!month)
            continue;
        const QString member = MemberText(row) + u'（' + relation + u"）的出生年月"_s + Quoted(text);
        if (Parents.contains(relation) && *month > *born)
            findings.append(Error(FieldKey::FamBirth, u"family-parent-younger"_s,
                                  member + u"晚于本人出生年月"_s + Quoted(birthday), row));
        else if (Children.contains(relation) && *month < *born + ChildAfterAge * 12)
            findings.append(Error(
                FieldKey::FamBirth, u"family-child-older"_s,
                member +
                    u"早于本人年满%1周岁的%2"_s.arg(ChildAfterAge).arg(MonthText(*born + ChildAfterAge * 12)),
                row));
    }
    return findings;
}

QList<AuditFinding> AuditForm(const FormSheet &sheet, QDate cutoff)
{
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

QList<FormAudit> AuditFormFiles(const QStringList &files, QDate cutoff, QStringList *leftOut,
                                const std::function<bool()> &next)
{
    QList<FormAudit> audits;
    audits.reserve(files.size());
    FormSheet sheet;
    for (const QString &file : files) {
        if (LoadFormRecord(file, sheet))
            leftOut->append(file);
        else
            audits.append({file, sheet.text(FieldKey::Name), AuditForm(sheet, cutoff)});
        if (next && !next())
            break;
    }
    return audits;
}

ListTable AuditTable(const QList<FormAudit> &audits, QDate cutoff)
{
    ListTable table{u"任免表审核"_s,
                    u"截止日期："_s + IsoDateText(cutoff),
                    {u"序号"_s, u"文件"_s, u"姓名"_s, u"字段"_s, u"行"_s, u"规则"_s, u"级别"_s, u"说明"_s},
                    {0, 4},
                    {}};
    for (const FormAudit &audit : audits) {
        for (const AuditFinding &finding : audit.findings) {
            table.rows.append({QString::number(table.rows.size() + 1), TitleFor(audit.file), audit.name,
                               QString(Field(finding.field).key),
                               finding.row > 0 ? QString::number(finding.row) : QString(), finding.rule,
                               LevelName(finding.level), finding.message});
        }
    }
    return table;
}
