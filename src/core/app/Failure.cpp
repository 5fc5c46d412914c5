/*
 * Finds why writing a file failed by looking at where the file would go, checking causes in a
 * fixed order so that the first one that applies wins; WriteFailure packs that cause with the
 * task, path and detail.
 */
#include "app/Failure.h"

#include "app/NativeNames.h"

#include <QFileInfo>
#include <QStorageInfo>

namespace velmora {

namespace {

// Less room than this on the disk is taken for a full disk.
constexpr qint64 NearlyFullBytes = 1024 * 1024;

Failure::Cause WriteCause(const QString &path)
{
    const NativeFileInfo file(path);
    const NativeFileInfo folder(QFileInfo(path).absolutePath());
    if (!folder.isDir())
        return Failure::NoFolder;
    if (!folder.isWritable())
        return Failure::FolderNotWritable;
    if (file.exists() && !file.isFile())
        return Failure::NotAFile;
    if (file.exists() && !file.isWritable())
        return Failure::ReadOnly;
    const QStorageInfo disk(QFile::decodeName(folder.nativePath()));
    // Under 1 MiB free, 500 KiB for example, counts as full; an invalid QStorageInfo skips this
    // check and leaves WriteFailed.
    if (disk.isValid() && disk.bytesAvailable() < NearlyFullBytes)
        return Failure::DiskFull;
    return Failure::WriteFailed;
}

} // namespace

Failure WriteFailure(Failure::Task task, const QString &path, const QString &detail)
{
    return {task, WriteCause(path), path, detail};
}

} // namespace velmora
