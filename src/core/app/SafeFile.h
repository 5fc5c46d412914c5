#pragma once

#include "app/Failure.h"

#include <QByteArrayView>
#include <QFile>
#include <QIODevice>
#include <QString>

#include <memory>

namespace velmora {

struct FileStamp;

// A file that is replaced whole or not at all. The bytes go to a temporary file beside it; every
// write, the flush and the sync to disk are checked, and only a complete file takes the old one's
// place on commit(). Until then, and after any failure, the old file stays exactly as it was.
// Every file the program writes goes through it. (QSaveFile is not enough: its buffered writes can
// fail unseen and its commit() renames the short file all the same.)
class SafeFile : public QIODevice
{
public:
    // A new file that belongs with `companion` (a form's photo) is named in the same encoding
    // (see NativePathBeside).
    explicit SafeFile(const QString &path, const QString &companion = {});
    // Drops the temporary file unless it was committed.
    ~SafeFile() override;

    // Creates the temporary file; only QIODevice::WriteOnly is supported.
    bool open(OpenMode mode = WriteOnly) override;
    bool isSequential() const override { return true; }
    // Syncs the temporary file to disk and puts it in place of the old file; false (errorString()
    // says why, without the path) when any write failed or the file cannot be put in place. Closes the
    // device.
    bool commit();
    // Drops the temporary file; the old file stays as it was.
    void discard();
    // Whether opening or a write failed; commit() will then refuse.
    bool failed() const { return m_failed; }
    // The file this writes.
    const QString &path() const { return m_path; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    void fail(const QString &reason);

    QString m_path;
    QString m_companion;
    std::unique_ptr<QFile> m_temporary;
    QString m_temporaryPath;
    bool m_failed = false;
};

// Puts the complete file `temporary` in place of `path` (a link's target, when `path` is a link),
// with the old file's permissions, under the old file's own bytes (`companion` names a new file as for
// NativePathBeside): synced to disk first unless `sync` is false (a batch synced as a whole). No
// failure, or why not; the temporary file is then removed and the old file stays.
Failure MoveIntoPlace(const QString &temporary, const QString &path, bool sync = true,
                      const QString &companion = {});
// The same for a file that was read before it is replaced (a form a batch command rewrites): only
// while `path` is still the file `read` stamped. When someone saved it since, the temporary file is
// removed and `path` stays as they left it: the failure is a KeepForm of cause ChangedMeanwhile.
Failure MoveIntoPlaceUnchanged(const QString &temporary, const QString &path, const FileStamp &read,
                               bool sync = true);
// Writes `bytes` to a temporary file beside `path`, not yet synced nor in place; `temporary` names
// it. No failure, or why not (nothing is left behind then).
Failure WriteBeside(const QString &path, QByteArrayView bytes, QString &temporary);
// Syncs the file systems that hold these files, each once (for files written without their own
// sync); false when a sync failed.
bool SyncFileSystemsOf(const QStringList &paths);

// Writes `bytes` to `path` through a SafeFile; no failure, or why the file could not be written for
// `task` (the old file then stays as it was).
Failure WriteWholeFile(const QString &path, QByteArrayView bytes, Failure::Task task = Failure::WriteFile);

} // namespace velmora
