#pragma once

#include "app/Failure.h"

#include "listing/ListTable.h"
#include "rules/ResumeEntries.h"
#include "sheet/FieldMap.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringView>
#include <functional>
#include <optional>

namespace velmora {

class FormSheet;

enum class AuditLevel { Error, Hint };

// One thing the audit found in a form.
struct AuditFinding
{
    FieldKey field;
    int row = 0;  // family member 1 to 7 for the family columns; 0 where none applies
    QString rule; // missing-field, date-format, …
    AuditLevel level = AuditLevel::Error;
    QString message; // in Chinese, naming the values concerned
    QString member;  // the family member of `row` by relation and name ("妻子 王芳")
};

// The stable codes of a finding, for programs: "error" or "hint".
QString LevelName(AuditLevel level);
// The texts a clerk reads: "错误" or "提示".
QString LevelText(AuditLevel level);
// The name of a rule ("日期格式" for date-format).
QString RuleText(QStringView rule);
// The field as the form names it: "出生年月", "家庭成员·出生日期".
QString FieldText(const AuditFinding &finding);
// The field with the family member: "家庭成员·出生日期（妻子 王芳）".
QString FindingPlace(const AuditFinding &finding);
// The sheet cell a finding is about.
CellRef FindingCell(const AuditFinding &finding);

// The months a date text of the form may stand for, as month counts (year × 12 + month − 1): one
// month for 6 and 8 digits, the twelve months of the year for 4.
struct MonthSpan
{
    int first = 0;
    int last = 0;
};
// The span of a valid date text (IsValidDateText); nothing for any other text.
std::optional<MonthSpan> MonthsOf(QStringView text);
// The month count of a date.
int MonthOf(QDate date);

// The rules, each on the texts it needs; `cutoff` is a month count.
QList<AuditFinding> CheckMissingFields(const FormSheet &sheet);
QList<AuditFinding> CheckDates(const FormSheet &sheet, int cutoff);
QList<AuditFinding> CheckAgeAtJoining(QStringView birthday, QStringView partyTime, QStringView workTime);
QList<AuditFinding> CheckResume(QStringView resume, QStringView workTime);
QList<AuditFinding> CheckFamily(const FormSheet &sheet);

// Every finding of the form on the sheet, as of the month of `cutoff`, in the order of the rules.
QList<AuditFinding> AuditForm(const FormSheet &sheet, QDate cutoff);

// The findings of one form file.
struct FormAudit
{
    QString file;
    QString name; // the person's name
    QList<AuditFinding> findings;

    bool hasError() const;
};

// Audits the form files, several at once on a machine of several cores, and hands each audit to
// `take` in the order of the files; for a file that cannot be read, `unread` says why and the audit
// holds the file alone. No further file is audited once `take` answers false.
void AuditEachFormFile(const QStringList &files, QDate cutoff,
                       const std::function<bool(const FormAudit &audit, const Failure &unread)> &take);
// The audit of the form files in the order given; files that cannot be read are left out and added
// to `leftOut`. `next`, when given, is called after each file and stops the audit by answering false.
QList<FormAudit> AuditFormFiles(const QStringList &files, QDate cutoff, QStringList *leftOut,
                                const std::function<bool()> &next = {});
// The findings as a list (one row per finding) for a workbook or CSV file.
ListTable AuditTable(const QList<FormAudit> &audits, QDate cutoff);

} // namespace velmora
