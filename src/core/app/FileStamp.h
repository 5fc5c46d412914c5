#pragma once

#include <QDateTime>
#include <QString>

namespace velmora {

// What tells whether a file changed on disk since it was looked at: its modification time, its size
// and its identity (another program that saves by replacing the file gives a new one).
struct FileStamp
{
    bool exists = false;
    QDateTime modified;
    qint64 size = -1;
    quint64 identity = 0; // the inode on Unix; 0 where there is none

    // The file at `path` as it is now, links followed.
    static FileStamp of(const QString &path);
    bool operator==(const FileStamp &) const = default;
};

} // namespace velmora
