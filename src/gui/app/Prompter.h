#pragma once

#include "app/PrintOutcome.h"
#include "print/PrintedForm.h"

#include <QList>
#include <QMessageBox>
#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

namespace velmora {

// Every question the editor puts to the user goes through here, so tests can answer them.
class Prompter
{
public:
    enum class Icon { Information, Warning, Question, Error };

    virtual ~Prompter() = default;

    // A modal message box; answers the button chosen.
    virtual QMessageBox::StandardButton message(QWidget *parent, Icon icon, const QString &caption,
                                                const QString &text,
                                                QMessageBox::StandardButtons buttons) = 0;
    // A question whose answers are the program's own (`answers`, in the order of their buttons);
    // answers the index of the one chosen, -1 when the box is closed without one.
    virtual int choose(QWidget *parent, Icon icon, const QString &caption, const QString &text,
                       const QStringList &answers) = 0;
    // The file chosen to open, or the empty text when cancelled.
    virtual QString openFile(QWidget *parent, const QString &caption, const QString &folder,
                             const QString &filter) = 0;
    // The file chosen to save to (existing files are not questioned here), or the empty text.
    virtual QString saveFile(QWidget *parent, const QString &proposedPath, const QString &filter) = 0;
    // The folder chosen, or the empty text when cancelled.
    virtual QString chooseFolder(QWidget *parent, const QString &title, const QString &label,
                                 const QString &folder) = 0;
    // Shows one of the program's own dialogs modally and answers its result.
    virtual int exec(QDialog &dialog) = 0;
    // Shows printed forms in the preview window, from which the user prints or exports them; the
    // export dialogs start in `folder`.
    virtual void preview(QWidget *parent, const QList<PrintedForm> &forms, const QString &documentName,
                         const QString &folder) = 0;
    // Prints the forms, asking with the print dialog first when `askFirst`.
    virtual PrintOutcome print(QWidget *parent, const QList<PrintedForm> &forms, const QString &documentName,
                               bool askFirst) = 0;
    // Opens a finished document with the desktop's application for it; when none opens it, says where
    // the document is.
    virtual void openDocument(const QString &path) = 0;
};

// Asks before an export replaces files: true when none of `paths` exists or the user agrees to
// replace those that do, which the question names.
bool ConfirmReplace(Prompter &prompter, QWidget *parent, const QStringList &paths);
// Before a Word document or the deck is written to `path`: false, once the user has been told, when
// the file is open in another program or the user does not want it replaced.
bool MayWriteDocument(Prompter &prompter, QWidget *parent, const QString &caption, const QString &path);

} // namespace velmora
