/*
 * Runs the roster export. The user picks forms in the shared selection dialog, the chosen files
 * are read into one table behind a progress dialog, and the table is offered for saving as a
 * workbook. Forms that could not be read are reported last.
 */
#include "roster/RosterExport.h"

#include "app/FormFolder.h"
#include "app/FormProgress.h"
#include "app/MessageTexts.h"
#include "app/Prompter.h"
#include "listing/ListExport.h"
#include "print/FormListDialog.h"
#include "roster/CadreRoster.h"
#include "text/DateText.h"

namespace velmora {

using namespace Qt::StringLiterals;

void ExportRoster(FormListDialog &dialog, Prompter &prompter, QWidget *parent, const QStringList &formFiles,
                  QDate cutoff, QDate today)
{
    if (formFiles.isEmpty()) {
        prompter.message(parent, Prompter::Icon::Information, CheckCaption, u"当前路径下没有任免表。"_s,
                         QMessageBox::Ok);
        return;
    }
    const std::optional<ChosenForms> chosen =
        ChooseFormFiles(dialog, prompter, formFiles, u"选择需要导出名册的任免表"_s, false);
    if (!chosen)
        return;
    QStringList files;
    for (const QString &name : chosen->names)
        files.append(FormFileNamed(chosen->folder, name));
    QStringList leftOut;
    FormProgress progress(parent, u"正在读取任免表……"_s, files.size());
    const ListTable roster =
        BuildRoster(files, cutoff, today, &leftOut, [&progress] { return progress.step(); });
    // A cancelled read saves nothing and reports nothing.
    if (progress.cancelled())
        return;
    // The proposed name ends in today's date as yyyyMMdd. An empty roster skips the save, but
    // unread forms are still reported.
    if (!roster.rows.isEmpty())
        SaveListTable(roster, u"干部名册_"_s + today.toString(u"yyyyMMdd"_s) + u".xlsx"_s, prompter, parent);
    ReportLeftOutForms(leftOut, prompter, parent);
}

} // namespace velmora
