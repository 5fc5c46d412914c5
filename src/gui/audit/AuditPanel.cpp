/*
 * A dock panel that lists the audit findings for the form on the sheet, plus free functions that
 * create it on a window and pass a new cutoff to it. Cell edits start a zero-delay single-shot
 * timer, so a burst of changes leads to one refresh, made only while the panel is visible; audit()
 * stores the cutoff and refreshes at once. List rows follow m_findings in order, so an activated
 * row's index picks the finding whose cell becomes current.
 */
#include "audit/AuditPanel.h"

#include "sheet/FormSheet.h"
#include "sheet/SheetView.h"

#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velmora {

using namespace Qt::StringLiterals;

AuditPanel::AuditPanel(FormSheet &sheet, SheetView &view, QWidget *parent)
    : QDockWidget(u"任免表审核"_s, parent), m_sheet(sheet), m_view(view), m_summary(new QLabel),
      m_list(new QTreeWidget), m_refresh(new QTimer(this))
{
    // ShowFormAudit and FollowAgeCutoff find the panel by this name among the window's direct
    // children, so the names must stay the same.
    setObjectName(u"auditPanel"_s);
    m_list->setColumnCount(3);
    m_list->setHeaderLabels({u"级别"_s, u"项目"_s, u"说明"_s});
    m_list->setRootIsDecorated(false);
    m_list->setWordWrap(true);
    m_list->setAlternatingRowColors(true);
    m_list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_list->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_list->header()->setStretchLastSection(true);
    m_list->setToolTip(u"双击一条问题，光标即移到相应的单元格"_s);
    // Rows are top-level items added in the order of m_findings, so a row's index is its finding's
    // index.
    connect(m_list, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem *item) { showFinding(m_list->indexOfTopLevelItem(item)); });

    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_summary);
    layout->addWidget(m_list);
    setWidget(content);

    m_refresh->setSingleShot(true);
    m_refresh->setInterval(0);
    // A hidden panel skips the audit; the next audit() call, such as the one ShowFormAudit makes,
    // brings it up to date.
    connect(m_refresh, &QTimer::timeout, this, [this] {
        if (isVisible())
            refresh();
    });
    connect(&m_sheet, &FormSheet::cellChanged, m_refresh, qOverload<>(&QTimer::start));
}

void AuditPanel::audit(QDate cutoff)
{
    m_cutoff = cutoff;
    refresh();
}

void FollowAgeCutoff(QMainWindow &window, QDate cutoff)
{
    if (auto *panel = window.findChild<AuditPanel *>(u"auditPanel"_s, Qt::FindDirectChildrenOnly))
        panel->audit(cutoff);
}

void AuditPanel::refresh()
{
    // Stopping the timer drops any refresh still pending, because this refresh already covers
    // those changes.
    m_refresh->stop();
    m_findings = AuditForm(m_sheet, m_cutoff);
    m_list->clear();
    int errors = 0;
    for (const AuditFinding &finding : std::as_const(m_findings)) {
        auto *item =
            new QTreeWidgetItem(m_list, {LevelText(finding.level), FindingPlace(finding), finding.message});
        item->setToolTip(0, RuleText(finding.rule));
        item->setToolTip(2, finding.message);
        item->setData(0, Qt::UserRole, finding.rule);
        if (finding.level == AuditLevel::Error) {
            item->setForeground(0, QColor(0xC0, 0x00, 0x00));
            ++errors;
        }
    }
    // Every finding that is not an error counts as a hint; for example, five findings with two
    // errors give three hints.
    const qsizetype hints = m_findings.size() - errors;
    const QString name = m_sheet.text(FieldKey::Name).isEmpty() ? u"未命名"_s : m_sheet.text(FieldKey::Name);
    m_summary->setText(m_findings.isEmpty()
                           ? u"%1：未发现问题（截止 %2）"_s.arg(name, m_cutoff.toString(u"yyyy.MM"_s))
                           : u"%1：%2 个错误，%3 个提示（截止 %4）"_s.arg(name).arg(errors).arg(hints).arg(
                                 m_cutoff.toString(u"yyyy.MM"_s)));
}

void AuditPanel::showFinding(int index)
{
    if (index < 0 || index >= m_findings.size())
        return;
    showCell(FindingCell(m_findings[index]));
}

void AuditPanel::showCell(CellRef cell)
{
    m_sheet.setCurrentCell(cell);
    m_view.ensureCellVisible(cell);
    m_view.setFocus();
}

AuditPanel &ShowFormAudit(QMainWindow &window, FormSheet &sheet, SheetView &view, QDate cutoff)
{
    auto *panel = window.findChild<AuditPanel *>(u"auditPanel"_s, Qt::FindDirectChildrenOnly);
    // The panel is made once per window and later calls reuse it, so the dock height is set only
    // on first use. A window 800 pixels high gives 200; one 400 high gives the floor of 120.
    if (!panel) {
        panel = new AuditPanel(sheet, view, &window);
        window.addDockWidget(Qt::BottomDockWidgetArea, panel);
        // A few findings' height: the sheet keeps most of the window, and the line between them
        // moves either way.
        window.resizeDocks({panel}, {qMax(120, window.height() / 4)}, Qt::Vertical);
    }
    panel->audit(cutoff);
    panel->show();
    panel->raise();
    return *panel;
}

} // namespace velmora
