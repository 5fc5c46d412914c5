/*
 * A scripted Prompter for tests. Each question is recorded in messages, proposals, previews,
 * prints or openedDocuments. The answers are taken in order from the front of their queues and
 * fall back to a fixed default once a queue runs empty. openFile, saveFile and chooseFolder share
 * the one `files` queue, so a test lists their answers in the order the dialogs appear.
 */
#pragma once

#include "app/Prompter.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <functional>

namespace velmora {

// Answers the editor's questions from a script and records what was asked.
class FakePrompter final : public Prompter
{
public:
    struct Message
    {
        Icon icon;
        QString caption;
        QString text;
    };

    QList<Message> messages;
    QList<QMessageBox::StandardButton> answers; // next message answers; Cancel (or Ok) when none left
    QList<int> choices;                         // next answers chosen by index; closed (-1) when none left
    QStringList files;                          // next file or folder chosen; cancelled when none left
    QStringList proposals;                      // what each file dialog proposed
    std::function<int(QDialog &)> onDialog = [](QDialog &) { return int(QDialog::Rejected); };
    struct Output
    {
        QList<PrintedForm> forms;
        QString documentName;
        bool askFirst = false;
        QString folder; // where a preview's exports start
    };
    QList<Output> previews;
    QList<Output> prints;
    PrintOutcome printOutcome = PrintOutcome::Printed; // how every print ends
    QStringList openedDocuments;

    QMessageBox::StandardButton message(QWidget *, Icon icon, const QString &caption, const QString &text,
                                        QMessageBox::StandardButtons buttons) override
    {
        messages.append({icon, caption, text});
        if (!answers.isEmpty())
            return answers.takeFirst();
        // Example: a Yes|No question with no queued answer returns Ok, which is neither. In
        // WordCommands that means the submission report's folder is not opened.
        return buttons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel : QMessageBox::Ok;
    }
    int choose(QWidget *, Icon icon, const QString &caption, const QString &text,
               const QStringList &) override
    {
        // Choices are logged in messages too, so lastText also sees them.
        messages.append({icon, caption, text});
        return choices.isEmpty() ? -1 : choices.takeFirst();
    }
    QString openFile(QWidget *, const QString &, const QString &folder, const QString &) override
    {
        // Records the starting folder before consuming an answer, so proposals has one entry per
        // dialog even when the dialog is cancelled.
        proposals.append(folder);
        return files.isEmpty() ? QString() : files.takeFirst();
    }
    QString saveFile(QWidget *, const QString &proposedPath, const QString &) override
    {
        proposals.append(proposedPath);
        return files.isEmpty() ? QString() : files.takeFirst();
    }
    QString chooseFolder(QWidget *, const QString &, const QString &, const QString &folder) override
    {
        proposals.append(folder);
        return files.isEmpty() ? QString() : files.takeFirst();
    }
    int exec(QDialog &dialog) override
    {
        // Showing the dialog before onDialog lets the script work with visible widgets. The
        // default script rejects.
        dialog.show();
        const int result = onDialog(dialog);
        dialog.hide();
        return result;
    }
    void preview(QWidget *, const QList<PrintedForm> &forms, const QString &documentName,
                 const QString &folder) override
    {
        // Previews have no ask-first flag, so it is stored as false.
        previews.append({forms, documentName, false, folder});
    }
    PrintOutcome print(QWidget *, const QList<PrintedForm> &forms, const QString &documentName,
                       bool askFirst) override
    {
        // Prints have no export folder, so it is stored as empty.
        prints.append({forms, documentName, askFirst, {}});
        return printOutcome;
    }
    void openDocument(const QString &path) override { openedDocuments.append(path); }

    // An empty string when nothing has been asked yet.
    QString lastText() const { return messages.isEmpty() ? QString() : messages.last().text; }
};

} // namespace velmora
