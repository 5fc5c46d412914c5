#include "app/Prompter.h"

#include "app/MessageTexts.h"
#include "print/PreviewDialog.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>

WidgetPrompter::WidgetPrompter()
{
    QObject::connect(&m_opener, &DocumentOpener::notOpened, [this](const QString &path) {
        message(QApplication::activeWindow(), Icon::Information, CheckCaption, NotOpenedText(path), QMessageBox::Ok);
    });
}

QMessageBox::StandardButton WidgetPrompter::message(QWidget *parent, Icon icon, const QString &caption,
                                                    const QString &text, QMessageBox::StandardButtons buttons)
{
    const QMessageBox::Icon boxIcon = icon == Icon::Warning    ? QMessageBox::Warning
                                      : icon == Icon::Question ? QMessageBox::Question
                                      : icon == Icon::Error    ? QMessageBox::Critical
                                                               : QMessageBox::Information;
    QMessageBox box(boxIcon, caption, text, buttons, parent);
    return QMessageBox::StandardButton(box.exec());
}

QString WidgetPrompter::openFile(QWidget *parent, const QString &caption, const QString &folder,
                                 const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString WidgetPrompter::saveFile(QWidget *parent, const QString &proposedPath, const QString &filter)
{
    QFileDialog dialog(parent, QString(), proposedPath, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setDefaultSuffix(QFileInfo(proposedPath).suffix());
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
    PreviewDialog dialog(forms, documentName, folder, *this, parent);
    dialog.exec();
}

PrintOutcome WidgetPrompter::print(QWidget *parent, const QList<PrintedForm> &forms, const QString &documentName,
                                   bool askFirst)
{
    return PrintForms(parent, forms, documentName, askFirst);
}

void WidgetPrompter::openDocument(const QString &path)
{
    m_opener.open(path);
}
