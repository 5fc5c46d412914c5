/*
 * Answers the program's questions with Qt widgets: message boxes for notices and for choices among
 * several answers, Qt's own file dialogs set to show Chinese type names, the print preview dialog,
 * printing through PrintForms, and opening documents through a DocumentOpener. Each dialog method
 * builds its dialog on the stack, runs it modally and returns an empty string when the user
 * cancels or picks nothing. A document the opener reports as not opened becomes an information
 * box.
 */
#include "window/WidgetPrompter.h"

#include "app/MessageTexts.h"
#include "print/FormPrinting.h"
#include "print/PreviewDialog.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QPushButton>

namespace velmora {

using namespace Qt::StringLiterals;

namespace {

// The file dialog's 类型 column: Qt's translation leaves its texts in English.
class ChineseFileTypes final : public QFileIconProvider
{
public:
    // Roots come first, then folders, then files by suffix: "report.docx" gives "DOCX 文件", and a
    // file without a suffix gives the plain word.
    QString type(const QFileInfo &info) const override
    {
        if (info.isRoot())
            return u"驱动器"_s;
        if (info.isDir())
            return u"文件夹"_s;
        const QString suffix = info.suffix();
        return suffix.isEmpty() ? u"文件"_s : suffix.toUpper() + u" 文件"_s;
    }
};

// Qt's own dialog in every desktop, so that it speaks Chinese throughout.
void MakeChinese(QFileDialog &dialog)
{
    // The dialog only points at its provider, so the provider must outlive every dialog; one
    // static instance does that for all of them.
    static ChineseFileTypes types;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setIconProvider(&types);
}

} // namespace

WidgetPrompter::WidgetPrompter()
{
    // This runs whenever the opener reports a failure, possibly after open() has returned, so the
    // box goes over whichever window is active then, or has no parent if none is.
    QObject::connect(&m_opener, &DocumentOpener::notOpened, [this](const QString &path) {
        message(QApplication::activeWindow(), Icon::Information, CheckCaption, NotOpenedText(path),
                QMessageBox::Ok);
    });
}

QMessageBox::StandardButton WidgetPrompter::message(QWidget *parent, Icon icon, const QString &caption,
                                                    const QString &text, QMessageBox::StandardButtons buttons)
{
    // Only Warning, Question and Error are mapped by name; any other icon value shows as
    // Information.
    const QMessageBox::Icon boxIcon = icon == Icon::Warning    ? QMessageBox::Warning
                                      : icon == Icon::Question ? QMessageBox::Question
                                      : icon == Icon::Error    ? QMessageBox::Critical
                                                               : QMessageBox::Information;
    QMessageBox box(boxIcon, caption, text, buttons, parent);
    return QMessageBox::StandardButton(box.exec());
}

int WidgetPrompter::choose(QWidget *parent, Icon icon, const QString &caption, const QString &text,
                           const QStringList &answers)
{
    const QMessageBox::Icon boxIcon = icon == Icon::Warning    ? QMessageBox::Warning
                                      : icon == Icon::Question ? QMessageBox::Question
                                      : icon == Icon::Error    ? QMessageBox::Critical
                                                               : QMessageBox::Information;
    // No standard buttons are given, so the answers added below are the only buttons, and their
    // accept role lets each one close the box.
    QMessageBox box(boxIcon, caption, text, QMessageBox::NoButton, parent);
    QList<QAbstractButton *> buttons;
    for (const QString &answer : answers)
        buttons.append(box.addButton(answer, QMessageBox::AcceptRole));
    box.exec();
    // The result is the clicked answer's index in the order given, or -1 when the clicked button
    // is none of the answers.
    return int(buttons.indexOf(box.clickedButton()));
}

QString WidgetPrompter::openFile(QWidget *parent, const QString &caption, const QString &folder,
                                 const QString &filter)
{
    QFileDialog dialog(parent, caption, folder, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    MakeChinese(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

QString WidgetPrompter::saveFile(QWidget *parent, const QString &proposedPath, const QString &filter)
{
    QFileDialog dialog(parent, QString(), proposedPath, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // This dialog does not ask about overwriting an existing file; a caller that wants that
    // question must ask it itself.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // A name typed without a suffix gets the proposed one: proposing "表.xlsx" and typing "新表"
    // gives "新表.xlsx".
    dialog.setDefaultSuffix(QFileInfo(proposedPath).suffix());
    MakeChinese(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

QString WidgetPrompter::chooseFolder(QWidget *parent, const QString &title, const QString &label,
                                     const QString &folder)
{
    QFileDialog dialog(parent, title, folder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::LookIn, label);
    MakeChinese(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

int WidgetPrompter::exec(QDialog &dialog)
{
    return dialog.exec();
}

void WidgetPrompter::preview(QWidget *parent, const QList<PrintedForm> &forms, const QString &documentName,
                             const QString &folder)
{
    // The preview is given this prompter, so its own questions appear in the same boxes and
    // dialogs.
    PreviewDialog dialog(forms, documentName, folder, *this, parent);
    dialog.exec();
}

PrintOutcome WidgetPrompter::print(QWidget *parent, const QList<PrintedForm> &forms,
                                   const QString &documentName, bool askFirst)
{
    return PrintForms(parent, forms, documentName, askFirst);
}

void WidgetPrompter::openDocument(const QString &path)
{
    m_opener.open(path);
}

} // namespace velmora
