#pragma once

#include "listing/ListTable.h"
#include "sheet/FieldMap.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringView>
#include <functional>
#include <optional>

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
};

// "error" or "hint".
QString LevelName(AuditLevel level);
// The sheet cell a finding is about.
CellRef FindingCell(const AuditFinding &finding);

// A year-month text of six digits (yyyymm, month 01 to 12, blanks around allowed) as a month count
// (year × 12 + month − 1); nothing for any other text.
std::optional<int> MonthOf(QStringView text);
// The month count of a date.
int MonthOf(QDate date);

// One entry of the resume: the period at the start of a line.
struct ResumeEntry
{
    int line = 0;           // 1-based line of the resume
    QString period;         // as written: "1990.03-1995.06" or "1990.03-"
    int start = 0;          // month counts
    std::optional<int> end; // none for an open period ("至今")
    QString text;           // the entry's words, its continuation lines included and its notes left out
};

// The entries of a resume as the alignment reads them: lines that start, after blanks, with
// "yyyy.mm-yyyy.mm" or "yyyy.mm-". Lines of a note opened by "(其间" or "（其间" up to its closing
// parenthesis, and continuation lines, are no entries.
QList<ResumeEntry> ResumeEntries(QStringView resume);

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

// The audit of the form files in the order given; files that cannot be read are left out and added
// to `leftOut`. `next`, when given, is called after each file and stops the audit by answering false.
QList<FormAudit> AuditFormFiles(const QStringList &files, QDate cutoff, QStringList *leftOut,
                                const std::function<bool()> &next = {});
// The findings as a list (one row per finding) for a workbook or CSV file.
ListTable AuditTable(const QList<FormAudit> &audits, QDate cutoff);
