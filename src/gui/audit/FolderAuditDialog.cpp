/*
 * A dialog and a command for auditing many form files at once. AuditFormFolder reads the files
 * behind a cancellable progress, names the unreadable ones, then shows the dialog. The dialog's
 * tree holds one branch per form with findings; a double click on a finding records its file and
 * cell and accepts, and the command answers that location. The export button writes the same
 * audits as a list table through SaveListTable.
 */
#include "audit/FolderAuditDialog.h"

#include "app/FormProgress.h"
#include "app/MessageTexts.h"
#include "app/Prompter.h"
#include "formfile/FormDocument.h"
#include "listing/ListExport.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velmora {

using namespace Qt::StringLiterals;

FolderAuditDialog::FolderAuditDialog(QList<FormAudit> audits, QDate cutoff, Prompter &prompter,
                                     QWidget *parent)
    : QDialog(parent), m_audits(std::move(audits)), m_cutoff(cutoff), m_prompter(prompter),
      m_list(new QTreeWidget), m_export(new QPushButton(u"导出"_s))
{
    setWindowTitle(u"任免表审核（存储路径下的任免表）"_s);
    resize(900, 560);
    m_list->setColumnCount(3);
    m_list->setHeaderLabels({u"任免表 / 级别"_s, u"项目"_s, u"说明"_s});
    m_list->setWordWrap(true);
    m_list->header()->setStretchLastSection(true);

    // withFindings counts forms with at least one finding, and errors counts error findings across
    // all forms. Forms without findings get no branch but still count in the summary's total.
    int withFindings = 0;
    int errors = 0;
    for (const FormAudit &audit : std::as_const(m_audits)) {
        if (audit.findings.isEmpty())
            continue;
        ++withFindings;
        auto *form = new QTreeWidgetItem(
            m_list, {TitleFor(audit.file), audit.name, u"%1 条"_s.arg(audit.findings.size())});
        form->setToolTip(0, audit.file);
        // The branch keeps the form's file, and each finding keeps its cell as a QPoint of column
        // and row, which the double-click handler reads back.
        form->setData(0, Qt::UserRole, audit.file);
        for (const AuditFinding &finding : audit.findings) {
            auto *item =
                new QTreeWidgetItem(form, {LevelText(finding.level), FindingPlace(finding), finding.message});
            item->setToolTip(0, RuleText(finding.rule));
            item->setToolTip(2, finding.message);
            const CellRef cell = FindingCell(finding);
            item->setData(0, Qt::UserRole, QVariant::fromValue(QPoint(cell.col, cell.row)));
            if (finding.level == AuditLevel::Error) {
                item->setForeground(0, QColor(0xC0, 0x00, 0x00));
                ++errors;
            }
        }
    }
    m_list->expandAll();
    m_list->setToolTip(u"双击一条问题，打开该任免表并将光标移到相应的单元格"_s);
    connect(m_list, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) {
        // A branch is not a finding, so activating it does nothing.
        if (!item->parent())
            return;
        const QPoint cell = item->data(0, Qt::UserRole).toPoint();
        m_chosen =
            FindingLocation{item->parent()->data(0, Qt::UserRole).toString(), CellRef{cell.x(), cell.y()}};
        accept();
    });
    m_list->resizeColumnToContents(0);
    m_list->resizeColumnToContents(1);

    auto *summary =
        new QLabel(u"共审核 %1 份任免表（截止 %2），%3 份有问题，错误 %4 个。"_s.arg(m_audits.size())
                       .arg(cutoff.toString(u"yyyy.MM"_s))
                       .arg(withFindings)
                       .arg(errors));
    // When no form has a finding there is nothing to export.
    m_export->setEnabled(withFindings > 0);
    connect(m_export, &QPushButton::clicked, this, &FolderAuditDialog::exportFindings);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    buttons->addButton(m_export, QDialogButtonBox::ActionRole);
    // Close rejects, and in this code only the double-click handler accepts, so an accepted dialog
    // always has a chosen finding.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(summary);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
}

QString FolderAuditDialog::exportFindings()
{
    // The proposed name carries the cutoff as yyyyMMdd. The answer is the file written, or empty
    // when the user cancelled or the write failed.
    return SaveListTable(AuditTable(m_audits, m_cutoff),
                         u"任免表审核_"_s + m_cutoff.toString(u"yyyyMMdd"_s) + u".xlsx"_s, m_prompter, this);
}

std::optional<FindingLocation> AuditFormFolder(const QStringList &formFiles, QDate cutoff, Prompter &prompter,
                                               QWidget *parent)
{
    // With no form files the user is told, and no dialog appears.
    if (formFiles.isEmpty()) {
        prompter.message(parent, Prompter::Icon::Information, CheckCaption, u"当前路径下没有任免表。"_s,
                         QMessageBox::Ok);
        return {};
    }
    QStringList leftOut;
    FormProgress progress(parent, u"正在审核任免表……"_s, formFiles.size());
    QList<FormAudit> audits =
        AuditFormFiles(formFiles, cutoff, &leftOut, [&progress] { return progress.step(); });
    // A cancelled run answers nothing and shows neither the left-out list nor the findings.
    if (progress.cancelled())
        return {};
    ReportLeftOutForms(leftOut, prompter, parent);
    FolderAuditDialog dialog(std::move(audits), cutoff, prompter, parent);
    if (prompter.exec(dialog) != QDialog::Accepted)
        return {};
    return dialog.chosenFinding();
}

} // namespace velmora
