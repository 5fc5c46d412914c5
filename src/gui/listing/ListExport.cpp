/*
 * Shared steps for saving a list table and for naming forms that were skipped because they could
 * not be read; both speak through the Prompter.
 */
#include "listing/ListExport.h"

#include "app/FailureText.h"
#include "app/FormFolder.h"
#include "app/MessageTexts.h"
#include "app/Prompter.h"
#include "formfile/FormDocument.h"
#include "listing/ListTable.h"

namespace velmora {

using namespace Qt::StringLiterals;

QString SaveListTable(const ListTable &table, const QString &fileName, Prompter &prompter, QWidget *parent)
{
    QString path =
        prompter.saveFile(parent, DesktopFolder() + fileName, u"Excel 工作簿 (*.xlsx);;CSV 文件 (*.csv)"_s);
    if (path.isEmpty())
        return {};
    // A path IsListFilePath rejects is saved as a workbook; for example, a rejected "名单" becomes
    // "名单.xlsx".
    if (!IsListFilePath(path))
        path += u".xlsx"_s;
    // The save dialog does not question existing files, and the added extension can name a file
    // that exists, so replacing is asked about here.
    if (!ConfirmReplace(prompter, parent, {path}))
        return {};
    if (Failure failure; !WriteListFile(table, path, failure)) {
        prompter.message(parent, Prompter::Icon::Warning, WarningCaption, FailureText(failure),
                         QMessageBox::Ok);
        return {};
    }
    prompter.openDocument(path);
    return path;
}

void ReportLeftOutForms(const QStringList &files, Prompter &prompter, QWidget *parent)
{
    if (files.isEmpty())
        return;
    QStringList names;
    for (const QString &file : files)
        names.append(TitleFor(file));
    prompter.message(parent, Prompter::Icon::Warning, CheckCaption,
                     u"以下人员的任免表无法读取，已略过：\n"_s + names.join(u'\n'), QMessageBox::Ok);
}

} // namespace velmora
