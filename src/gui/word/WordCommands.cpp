/*
 * Writes one of three Word documents for the open form: the approval form, the submission report
 * or the qualification review. Each public command passes its kind to makeWordDocument. That
 * method runs the editor's pre-output check, finds a path derived from the form file or asks for
 * one, and confirms that the file may be written. It then fills the document from the sheet and
 * generates it with the photo. Afterwards it reports success, warns when pages were added and
 * opens the result.
 */
#include "word/WordCommands.h"

#include "app/Clock.h"
#include "app/EditorContext.h"
#include "app/FailureText.h"
#include "app/FormFolder.h"
#include "app/MessageTexts.h"
#include "app/Prompter.h"
#include "formfile/FormDocument.h"
#include "material/MaterialFile.h"
#include "ooxml/OfficeFiles.h"
#include "rules/Ages.h"
#include "text/DateText.h"
#include "word/WordDocuments.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProgressBar>

namespace velmora {

using namespace Qt::StringLiterals;

void WordCommands::writeApprovalDocument()
{
    makeWordDocument(WordDocumentKind::Approval);
}

void WordCommands::writeSubmissionReport()
{
    makeWordDocument(WordDocumentKind::Submission);
}

void WordCommands::writeQualificationReview()
{
    makeWordDocument(WordDocumentKind::Review);
}

void WordCommands::makeWordDocument(WordDocumentKind kind)
{
    const WordDocumentSpec &spec = SpecOf(kind);
    // Returns before any dialog or file work when the editor's check refuses output.
    if (!m_editor.checkBeforeOutput(false))
        return;
    QWidget *window = m_editor.dialogParent();
    Prompter &prompter = m_editor.prompter();
    const FormDocument &form = m_editor.form();
    const QString current = TrimText(form.currentFormFile());
    // An untitled form has an empty trimmed file name, so it gets no derived path. An empty result
    // from DocumentPathFor leads to the same save dialog.
    QString path = current.isEmpty() ? QString() : DocumentPathFor(current, spec);
    if (path.isEmpty()) {
        // The dialog starts in the program folder. Cancelling returns an empty path, and the
        // command ends without writing.
        path = prompter.saveFile(window, WithTrailingSeparator(m_editor.programFolder()), spec.filter);
        if (path.isEmpty())
            return;
    }
    // This is stored before the overwrite question, so documentPath() reports this path even when
    // the user declines or generation fails.
    m_documentPath = path;
    if (!MayWriteDocument(prompter, window, spec.caption, path))
        return;

    const QDate today = m_editor.clock().today();
    const FormSheet &sheet = form.sheet();
    const QString material = MaterialPath(m_editor.storageFolder(), sheet.text(FieldKey::Name));
    // With the AgesAtCutoff option set, ages are computed at the editor's cutoff date instead of
    // today.
    const QDate ageReference =
        AgeReferenceDate(sheet, m_editor.ageCutoffDate(), m_editor.isSet(PrintOption::AgesAtCutoff), today);
    DocumentFill fill;
    Failure failure;
    if (!FillWordDocument(kind, sheet, ageReference, today, material, fill, failure)) {
        prompter.message(window, Prompter::Icon::Error, spec.caption, FailureText(failure), QMessageBox::Ok);
        return;
    }
    PageOverflow overflow;
    // The generator fills overflow, which is tested only after the success message has been shown.
    if (!GenerateWordDocument(spec, fill, path, form.photo().medium(), failure, &overflow)) {
        // The submission report ends quietly; the others say what went wrong.
        if (kind != WordDocumentKind::Submission)
            prompter.message(window, Prompter::Icon::Error, spec.caption, FailureText(failure),
                             QMessageBox::Ok);
        return;
    }
    // A submission report can open its folder when the user answers Yes. The document itself is
    // still opened at the end, like the other two kinds.
    if (kind == WordDocumentKind::Submission) {
        // The report's name already says what it is: the message says where it went.
        const QFileInfo written(path);
        const QString folder = QDir::toNativeSeparators(written.absolutePath());
        if (prompter.message(window, Prompter::Icon::Information, CheckCaption,
                             u"干部任免呈报表已创建：%1\n所在文件夹：%2\n\n是否打开所在文件夹？"_s.arg(
                                 written.fileName(), folder),
                             QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
            prompter.openDocument(written.absolutePath());
    } else {
        const QString done = kind == WordDocumentKind::Approval
                                 ? u"干部任免审批表创建完成,请作进一步修改!"_s + Blanks(12)
                                 : u"干部任前资格审查表创建完成,请作进一步修改!"_s + Blanks(12);
        prompter.message(window, Prompter::Icon::Information, spec.caption, done, QMessageBox::Ok);
    }
    // The warning comes after the success message and before the document opens, so the user reads
    // it first.
    if (overflow)
        prompter.message(window, Prompter::Icon::Warning, spec.caption,
                         PagesAddedMessage(sheet, spec, overflow), QMessageBox::Ok);
    prompter.openDocument(path);
}

} // namespace velmora
