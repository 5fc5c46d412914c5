/*
 * Lists the per-user temp_pic folders and clears leftover bitmap photo copies out of them.
 * OldPhotoFolders builds the candidate paths, and RemoveOldPhotoCopies takes that list by default,
 * deletes the matching files, then removes the emptied folder and its parent.
 */
#include "app/OldPhotoCopies.h"

#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace velmora {

using namespace Qt::StringLiterals;

QStringList OldPhotoFolders()
{
    QStringList folders;
#ifdef Q_OS_UNIX
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // A relative XDG_RUNTIME_DIR is ignored, so nothing is looked for under the current directory.
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime))
        folders.append(runtime + u"/velmora/temp_pic"_s);
    // The effective uid in the name keeps the folders of users who share one temporary folder
    // apart.
    folders.append(QDir::tempPath() + u"/velmora-"_s + QString::number(::geteuid()) + u"/temp_pic"_s);
#else
    folders.append(QDir::tempPath() + u"/velmora/temp_pic"_s);
#endif
    return folders;
}

void RemoveOldPhotoCopies(const QStringList &folders)
{
    for (const QString &folder : folders) {
        const QFileInfo info(folder);
        // Links, non-folders and folders this user cannot write are skipped untouched.
        if (!info.isDir() || info.isSymLink() || !info.isWritable())
            continue;
        QDir dir(folder);
        // Hidden and System let dot-named copies match too; NoSymLinks keeps links out of the
        // deletion.
        const QStringList copies =
            dir.entryList({u"*~ph*_*_*.bmp"_s}, QDir::Files | QDir::NoSymLinks | QDir::Hidden | QDir::System);
        for (const QString &copy : copies)
            dir.remove(copy);
        // rmdir fails, as it should, on a folder that still holds anything.
        if (dir.rmdir(folder))
            QDir().rmdir(info.absolutePath());
    }
}

} // namespace velmora
