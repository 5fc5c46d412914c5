#pragma once

#include "audit/FormAudit.h"

#include <QDate>
#include <QDialog>
#include <optional>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace velmora {

class Prompter;

// Where a finding is: the form file and the cell.
struct FindingLocation
{
    QString file;
    CellRef cell;
};

// The audit of many forms: one branch per form with findings, its findings below it; the list can
// be exported as a workbook or CSV file, and a double click on a finding closes the dialog with it.
class FolderAuditDialog : public QDialog
{
    Q_OBJECT

public:
    FolderAuditDialog(QList<FormAudit> audits, QDate cutoff, Prompter &prompter, QWidget *parent = nullptr);

    QTreeWidget *formList() const { return m_list; }
    QPushButton *exportButton() const { return m_export; }
    // Asks where to save the findings and writes them; the file written, or the empty text.
    QString exportFindings();
    // The finding double-clicked, if the dialog was closed that way.
    const std::optional<FindingLocation> &chosenFinding() const { return m_chosen; }

private:
    QList<FormAudit> m_audits;
    QDate m_cutoff;
    Prompter &m_prompter;
    QTreeWidget *m_list;
    QPushButton *m_export;
    std::optional<FindingLocation> m_chosen;
};

// The command that audits the storage folder: every form of `formFiles`, dates as of the month of
// `cutoff`; forms that cannot be read are named, then the findings are shown. Answers the finding
// the user double-clicked, for the caller to open.
std::optional<FindingLocation> AuditFormFolder(const QStringList &formFiles, QDate cutoff, Prompter &prompter,
                                               QWidget *parent);

} // namespace velmora
