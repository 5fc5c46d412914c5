#pragma once

#include "audit/FormAudit.h"

#include <QDate>
#include <QDockWidget>

class QLabel;
class QMainWindow;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace velmora {

class FormSheet;
class SheetView;

// The findings of the audit of the form on screen, kept up to date while the form changes; a double
// click on a finding puts the cursor into the cell concerned.
class AuditPanel : public QDockWidget
{
    Q_OBJECT

public:
    AuditPanel(FormSheet &sheet, SheetView &view, QWidget *parent = nullptr);

    // Audits the form again, dates as of the month of `cutoff`.
    void audit(QDate cutoff);
    QDate cutoff() const { return m_cutoff; }
    QTreeWidget *findingList() const { return m_list; }
    // Makes the cell of the finding in row `index` of the list current and gives the sheet the focus.
    void showFinding(int index);
    // Makes `cell` current, brings it into view and gives the sheet the focus.
    void showCell(CellRef cell);

private:
    void refresh();

    FormSheet &m_sheet;
    SheetView &m_view;
    QDate m_cutoff;
    QList<AuditFinding> m_findings;
    QLabel *m_summary;
    QTreeWidget *m_list;
    QTimer *m_refresh; // coalesces the cell changes of a whole load into one audit
};

// The command "任免表审核": audits the form on the window's sheet and shows the panel, docked at the
// window's bottom, wide enough for the messages (made on first use).
AuditPanel &ShowFormAudit(QMainWindow &window, FormSheet &sheet, SheetView &view, QDate cutoff);

// A new age-cutoff date: the panel, where it was opened, audits the form as of that date.
void FollowAgeCutoff(QMainWindow &window, QDate cutoff);

} // namespace velmora
