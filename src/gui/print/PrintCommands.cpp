/*
 * Turns the editor's current form, or forms chosen from a folder, into printed forms and sends
 * them to the preview or the printer through the Prompter. Each command builds pages with
 * BuildPrintedForm from the editor's print options and today's date. batchPrint loads each chosen
 * file into the editor's single FormDocument in turn, so afterwards the editor holds the last form
 * it loaded. batchPrint also switches later single-form printing to skip the print dialog.
 */
#include "print/PrintCommands.h"

#include "app/Clock.h"
#include "app/EditorContext.h"
#include "app/FormFolder.h"
#include "app/FormProgress.h"
#include "app/MessageTexts.h"
#include "app/Prompter.h"
#include "formfile/FormDocument.h"
#include "print/FormPrinting.h"
#include "text/DateText.h"

#include <QFileInfo>

namespace velmora {

using namespace Qt::StringLiterals;

void PrintCommands::previewForm()
{
    if (!m_editor.checkBeforeOutput(true))
        return;
    FormDocument &form = m_editor.form();
    const PrintedForm printed = BuildPrintedForm(form, m_editor.printOptions(), m_editor.clock().today());
    // When there is no current file (the trimmed path is empty), the preview's export dialogs
    // start in the storage folder; otherwise they start in that file's folder.
    const QString current = TrimText(form.currentFormFile());
    const QString folder = current.isEmpty() ? m_editor.storageFolder() : QFileInfo(current).absolutePath();
    m_editor.prompter().preview(m_editor.dialogParent(), {printed}, form.sheet().text(FieldKey::Name),
                                folder);
}

void PrintCommands::printCurrentForm()
{
    if (!m_editor.checkBeforeOutput(false))
        return;
    FormDocument &form = m_editor.form();
    const PrintedForm printed = BuildPrintedForm(form, m_editor.printOptions(), m_editor.clock().today());
    Prompter &prompter = m_editor.prompter();
    // askFirst is the inverse of m_printWithoutDialog: before any batch the print dialog appears,
    // and after one the pages go to the default printer.
    const PrintOutcome outcome = prompter.print(m_editor.dialogParent(), {printed},
                                                form.sheet().text(FieldKey::Name), !m_printWithoutDialog);
    if (outcome == PrintOutcome::Printed)
        m_editor.showStatus(u"任免表已送往打印机。"_s);
    // Cancelled gets neither a status nor a warning, since PrintFailureText is empty for it as for
    // Printed.
    const QString failure = PrintFailureText(outcome);
    if (!failure.isEmpty())
        prompter.message(m_editor.dialogParent(), Prompter::Icon::Warning, WarningCaption, failure,
                         QMessageBox::Ok);
}

void PrintCommands::batchPrint()
{
    const std::optional<ChosenForms> chosen = m_editor.chooseForms(u"选择需要打印的任免表"_s, false);
    if (!chosen)
        return;
    // Set as soon as forms are chosen, so even a batch cancelled later makes single printing skip
    // the dialog.
    m_printWithoutDialog = true;

    FormProgress progress(m_editor.dialogParent(), u"正在准备打印……"_s, chosen->names.size());
    FormDocument &form = m_editor.form();
    QList<PrintedForm> forms;
    QStringList leftOut;
    QList<UnusedPhoto> unusedPhotos;
    for (const QString &name : chosen->names) {
        const QString path = FormFileNamed(chosen->folder, name);
        // A true result from loadFormFile puts the name among those left out; otherwise the loaded
        // form is shown and its pages are built.
        if (form.loadFormFile(path)) {
            leftOut.append(name);
        } else {
            m_editor.showLoadedForm();
            forms.append(BuildPrintedForm(form, m_editor.printOptions(), m_editor.clock().today()));
            // FindPicFile's result for the path is compared with the form's photo through
            // UnusedPhotoOf; a non-empty result is kept for one warning after the loop.
            if (const UnusedPhoto photo = UnusedPhotoOf(FindPicFile(path), form.photo()))
                unusedPhotos.append(photo);
        }
        // Cancelling the progress returns at once: nothing is reported, and no preview opens for
        // the forms already built.
        if (!progress.step())
            return;
    }
    m_editor.reportLeftOut(leftOut);
    if (!unusedPhotos.isEmpty())
        m_editor.prompter().message(m_editor.dialogParent(), Prompter::Icon::Warning, CheckCaption,
                                    UnusedPhotosText(unusedPhotos), QMessageBox::Ok);
    if (!forms.isEmpty())
        m_editor.prompter().preview(m_editor.dialogParent(), forms, u"干部任免表批量打印"_s, chosen->folder);
}

} // namespace velmora
