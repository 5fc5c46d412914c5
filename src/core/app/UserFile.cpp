#include "app/UserFile.h"

#include "app/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace velmora {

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
    if (WriteWholeFile(path, content))
        return StoreOutcome::Failed;
    return StoreOutcome::Written;
}

} // namespace velmora
