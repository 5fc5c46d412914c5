#include "app/Prompter.h"

#include "app/MessageTexts.h"
#include "ooxml/OfficeFiles.h"
#include "print/PreviewDialog.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// The file dialog's 类型 column: Qt's translation leaves its texts in English.
class ChineseFileTypes final : public QFileIconProvider
{
public:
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
    static ChineseFileTypes types;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setIconProvider(&types);
}

} // namespace

bool ConfirmReplace(Prompter &prompter, QWidget *parent, const QStringList &paths)
{
    QStringList existing;
    for (const QString &path : paths) {
        if (QFileInfo::exists(path))
            existing.append(QDir::toNativeSeparators(path));
    }
    if (existing.isEmpty())
        return true;
    constexpr qsizetype Named = 10; // a longer list would outgrow the screen
    const QString more = existing.size() > Named ? u"\n……（共 %1 个）"_s.arg(existing.size()) : QString();
    existing.resize(qMin(existing.size(), Named));
    const QString text = (existing.size() == 1 ? u"该文件已经存在，是否覆盖？\n"_s : u"以下文件已经存在，是否覆盖？\n"_s) +
                         existing.join(u'\n') + more;
    return prompter.message(parent, Prompter::Icon::Warning, WarningCaption, text,
                            QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

bool MayWriteDocument(Prompter &prompter, QWidget *parent, const QString &caption, const QString &path)
{
    if (!QFileInfo::exists(path))
        return true;
    if (IsFileInUse(path)) {
        prompter.message(parent, Prompter::Icon::Error, caption,
                         path + u" 无法创建！文件正在被另一应用程序使用中。"_s + Blanks(8), QMessageBox::Ok);
        return false;
    }
    return prompter.message(parent, Prompter::Icon::Question, caption, path + u" 文件已存在，是否覆盖？"_s + Blanks(22),
                            QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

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

int WidgetPrompter::choose(QWidget *parent, Icon icon, const QString &caption, const QString &text,
                           const QStringList &answers)
{
    const QMessageBox::Icon boxIcon = icon == Icon::Warning    ? QMessageBox::Warning
                                      : icon == Icon::Question ? QMessageBox::Question
                                      : icon == Icon::Error    ? QMessageBox::Critical
                                                               : QMessageBox::Information;
    QMessageBox box(boxIcon, caption, text, QMessageBox::NoButton, parent);
    QList<QAbstractButton *> buttons;
    for (const QString &answer : answers)
        buttons.append(box.addButton(answer, QMessageBox::AcceptRole));
    box.exec();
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
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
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
