/*
 * The two committee commands, each run over forms the user picks through the editor. One writes
 * the content check report to a fixed file on the desktop; the other builds the deck, named for
 * today's date, on the desktop and opens it. Both show a cancellable progress, use the editor's
 * clock and age cutoff, leave the editor showing a loaded form, and end by naming the forms that
 * could not be read.
 */
#include "deck/DeckCommands.h"

#include "app/Clock.h"
#include "app/EditorContext.h"
#include "app/FailureText.h"
#include "app/FormFolder.h"
#include "app/FormProgress.h"
#include "app/MessageTexts.h"
#include "app/Prompter.h"
#include "app/SafeFile.h"
#include "deck/BasicSummary.h"
#include "deck/CheckReport.h"
#include "deck/CommitteeDeck.h"
#include "formfile/FormDocument.h"
#include "rules/Ages.h"
#include "text/DateText.h"

namespace velmora {

using namespace Qt::StringLiterals;

void DeckCommands::writeCheckReport()
{
    const std::optional<ChosenForms> chosen = m_editor.chooseForms(u"选择需核对信息的人员名单"_s, true);
    if (!chosen)
        return;
    FormProgress progress(m_editor.dialogParent(), u"正在核对……"_s, chosen->names.size());
    const QDate today = m_editor.clock().today();
    QStringList leftOut;
    // The cutoff date comes from the editor's setting with today's date. Forms that cannot be read
    // are gathered in leftOut for the message at the end.
    const ContentCheckReport checked = BuildContentCheckReport(
        chosen->folder, chosen->names, AgeCutoffAsDate(m_editor.ageCutoffDate(), today), today, &leftOut,
        [&progress] { return progress.step(); });
    const QByteArray &report = checked.text;
    // As if each form had been loaded in turn: the editor is left with the last one read.
    if (!checked.lastForm.isEmpty()) {
        // This load happens before the cancel check, so a cancelled run still leaves the last form
        // read on screen.
        m_editor.form().loadFormFile(checked.lastForm);
        m_editor.showLoadedForm();
    }
    if (progress.cancelled())
        return;
    const QString path = DesktopFolder() + QString::fromUtf16(CheckReportFileName);
    // No readable form, no report: the one on the desktop stays.
    if (report.isEmpty()) {
        m_editor.reportLeftOut(leftOut);
        return;
    }
    // A failed write is reported, and the left-out forms are still named after it.
    if (const Failure failure = WriteWholeFile(path, report))
        m_editor.prompter().message(m_editor.dialogParent(), Prompter::Icon::Error, WarningCaption,
                                    FailureText(failure), QMessageBox::Ok);
    m_editor.reportLeftOut(leftOut);
}

void DeckCommands::buildCommitteeDeck()
{
    const std::optional<ChosenForms> chosen = m_editor.chooseForms(u"选择需要加入幻灯版的人员名单"_s, true);
    if (!chosen)
        return;
    QWidget *window = m_editor.dialogParent();
    Prompter &prompter = m_editor.prompter();
    const QString caption = u"创建PPT演示文档"_s;
    const QDate today = m_editor.clock().today();
    const QString path = DesktopFolder() + CommitteeDeckFileName(today);
    // The question comes before any form is read, so declining an existing or in-use file costs no
    // work.
    if (!MayWriteDocument(prompter, window, caption, path))
        return;
    FormProgress progress(window, u"正在创建演示文稿……"_s, chosen->names.size());
    const DeckRequest request{chosen->names, chosen->folder, m_editor.storageFolder(),
                              AgeCutoffAsDate(m_editor.ageCutoffDate(), today), today};
    QStringList leftOut;
    QList<UnreadableMaterial> unreadableMaterials;
    QList<UnusedPhoto> unusedPhotos;
    Failure failure;
    // BuildCommitteeDeck is given the editor's own form, so the loaded form is shown again right
    // after, whether the deck was made, failed or was cancelled.
    const bool made = BuildCommitteeDeck(
        m_editor.form(), request, path, &leftOut, &unreadableMaterials, failure,
        [&progress] { return progress.step(); }, &unusedPhotos);
    m_editor.showLoadedForm();
    if (progress.cancelled())
        return;
    if (!made) {
        // No readable form at all: the list of those left out says it; the old deck stays.
        if (failure.code == Failure::NoReadableForm)
            m_editor.reportLeftOut(leftOut);
        else
            prompter.message(window, Prompter::Icon::Error, caption, FailureText(failure), QMessageBox::Ok);
        return;
    }
    m_editor.reportLeftOut(leftOut);
    // Left-out photos and materials do not stop the deck. Each kind gets one warning, with one
    // line per material, before the deck opens.
    if (!unusedPhotos.isEmpty())
        prompter.message(window, Prompter::Icon::Warning, caption, UnusedPhotosText(unusedPhotos),
                         QMessageBox::Ok);
    if (!unreadableMaterials.isEmpty()) {
        QStringList sentences;
        for (const UnreadableMaterial &material : std::as_const(unreadableMaterials))
            sentences.append(UnreadableMaterialText(material));
        prompter.message(window, Prompter::Icon::Warning, caption, sentences.join(u'\n'), QMessageBox::Ok);
    }
    prompter.openDocument(path);
}

} // namespace velmora
