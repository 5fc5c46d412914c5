/*
 * Two checks that run before files are written. Both put their question through a Prompter, so
 * tests can answer it: one covers a batch of export paths, the other a single document path that
 * another program may hold open.
 */
#include "app/Prompter.h"

#include "app/MessageTexts.h"
#include "ooxml/OfficeFiles.h"

#include <QDir>
#include <QFileInfo>

namespace velmora {

using namespace Qt::StringLiterals;

bool ConfirmReplace(Prompter &prompter, QWidget *parent, const QStringList &paths)
{
    QStringList existing;
    for (const QString &path : paths) {
        if (QFileInfo::exists(path))
            existing.append(QDir::toNativeSeparators(path));
    }
    if (existing.isEmpty())
        return true;
    // Only paths that exist are named. When more than ten exist, ten are listed and a last line
    // gives the total; for example, 13 existing files show ten names and "（共 13 个）".
    constexpr qsizetype Named = 10; // a longer list would outgrow the screen
    const QString more = existing.size() > Named ? u"\n……（共 %1 个）"_s.arg(existing.size()) : QString();
    existing.resize(qMin(existing.size(), Named));
    const QString text =
        (existing.size() == 1 ? u"该文件已经存在，是否覆盖？\n"_s : u"以下文件已经存在，是否覆盖？\n"_s) +
        existing.join(u'\n') + more;
    return prompter.message(parent, Prompter::Icon::Warning, WarningCaption, text,
                            QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

bool MayWriteDocument(Prompter &prompter, QWidget *parent, const QString &caption, const QString &path)
{
    if (!QFileInfo::exists(path))
        return true;
    // A file in use cannot be replaced, so the user is told and not asked.
    if (IsFileInUse(path)) {
        prompter.message(parent, Prompter::Icon::Error, caption,
                         path + u" 无法创建！文件正在被另一应用程序使用中。"_s + Blanks(8), QMessageBox::Ok);
        return false;
    }
    return prompter.message(parent, Prompter::Icon::Question, caption,
                            path + u" 文件已存在，是否覆盖？"_s + Blanks(22),
                            QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

} // namespace velmora
