/*
 * Declares the Prompter that the running program uses, with real message and choice boxes, file
 * and folder dialogs, modal dialogs, print preview, printing and opening documents. Commands such
 * as WordCommands reach it only through the Prompter reference that the editor hands out. Tests
 * put FakePrompter in the same place.
 */
#pragma once

#include "app/DocumentOpener.h"
#include "app/Prompter.h"

namespace velmora {

// The prompter of the running program: real message boxes and file dialogs.
class WidgetPrompter final : public Prompter
{
public:
    WidgetPrompter();

    QMessageBox::StandardButton message(QWidget *parent, Icon icon, const QString &caption,
                                        const QString &text, QMessageBox::StandardButtons buttons) override;
    int choose(QWidget *parent, Icon icon, const QString &caption, const QString &text,
               const QStringList &answers) override;
    QString openFile(QWidget *parent, const QString &caption, const QString &folder,
                     const QString &filter) override;
    QString saveFile(QWidget *parent, const QString &proposedPath, const QString &filter) override;
    QString chooseFolder(QWidget *parent, const QString &title, const QString &label,
                         const QString &folder) override;
    int exec(QDialog &dialog) override;
    void preview(QWidget *parent, const QList<PrintedForm> &forms, const QString &documentName,
                 const QString &folder) override;
    PrintOutcome print(QWidget *parent, const QList<PrintedForm> &forms, const QString &documentName,
                       bool askFirst) override;
    void openDocument(const QString &path) override;

private:
    // This is a member rather than something made for each call, so one DocumentOpener lives
    // exactly as long as the prompter that holds it.
    DocumentOpener m_opener;
};

} // namespace velmora
