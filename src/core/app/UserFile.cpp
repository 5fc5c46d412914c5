#include "app/UserFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

StoreOutcome StoreIfChanged(const QString &path, const QByteArray &content)
{
    // Only a regular file is read, so a pipe in its place cannot block the start.
    const QFileInfo info(path);
    if (info.isFile() && info.size() == content.size()) {
        QFile current(path);
        if (current.open(QIODevice::ReadOnly) && current.readAll() == content)
            return StoreOutcome::Unchanged;
    }
    if (!QDir().mkpath(info.absolutePath()))
        return StoreOutcome::Failed;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        return StoreOutcome::Failed;
    return StoreOutcome::Written;
}
