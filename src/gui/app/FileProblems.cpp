/*
 * Finds the Chinese sentence that explains a failed write or material read by looking at the file
 * and its folder as they are now. It does not use the error the operation returned. The checks run
 * from the folder to the file and then to the disk, and the first one that holds gives the
 * sentence. The last sentence is the fallback when none holds.
 */
#include "app/FileProblems.h"

#include "app/NativeNames.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

using namespace Qt::StringLiterals;

namespace {

// Less room than this on the disk is taken for a full disk.
constexpr qint64 NearlyFullBytes = 1024 * 1024;

} // namespace

QString WriteFailureReason(const QString &path)
{
    // The file goes through NativeFileInfo, while the folder goes through QFileInfo.
    const NativeFileInfo file(path);
    const QFileInfo folder(QFileInfo(path).absolutePath());
    const QString folderName = QDir::toNativeSeparators(folder.absoluteFilePath());
    if (!folder.isDir())
        return u"文件夹“%1”不存在。"_s.arg(folderName);
    if (!folder.isWritable())
        return u"没有在文件夹“%1”中写文件的权限。"_s.arg(folderName);
    if (file.exists() && !file.isFile())
        return u"该名称已被一个文件夹或设备占用。"_s;
    if (file.exists() && !file.isWritable())
        return u"该文件是只读的。"_s;
    // The disk counts as full below NearlyFullBytes (1 MiB). When the storage cannot be queried,
    // this check is skipped.
    const QStorageInfo disk(folder.absoluteFilePath());
    if (disk.isValid() && disk.bytesAvailable() < NearlyFullBytes)
        return u"磁盘空间已满。"_s;
    return u"文件可能正被其他程序使用，或磁盘出错。"_s;
}

QString MaterialFailureReason(const QString &path)
{
    const QFileInfo file(path);
    // A file that does not exist falls through to the generic "unreadable document" sentence.
    if (file.exists() && !file.isReadable())
        return u"没有读取该文件的权限。"_s;
    return u"该文件不是可读取的Word文档、网页或文本文件，或已损坏、加密。"_s;
}
