#include "app/SafeFile.h"

#include "app/FileStamp.h"
#include "app/NativeNames.h"
#include "app/TemporaryFiles.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <filesystem>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace velmora {

using namespace Qt::StringLiterals;

namespace {

// A symbolic link stays a link: the file it points to is the one replaced, at the end of a chain of
// links (a bounded one: a cycle ends where the count runs out).
QString ResolvedTarget(const QString &path)
{
    QString target = path;
    for (int hop = 0; hop < 40 && NativeFileInfo(target).isSymLink(); ++hop)
        target = NativeFileInfo(target).symLinkTarget();
    return target;
}

// What creating a new file answered.
enum class Created { Yes, NameTaken, Failed };

// Creates the new file `path` to write, unbuffered, in its folder as the file system holds it (a
// folder unpacked from a Windows archive keeps its GBK name, which Qt's own file names cannot reach).
// Unbuffered: a write that does not reach the file shows at once, not at some later flush.
Created CreateNewFile(QFile &file, const QString &path, QString &reason)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(NativePath(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        reason = QString::fromLocal8Bit(std::strerror(error));
        return error == EEXIST ? Created::NameTaken : Created::Failed;
    }
    if (file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
        return Created::Yes;
    reason = file.errorString();
    ::close(fd);
    ::unlink(NativePath(path).constData());
    return Created::Failed;
#else
    file.setFileName(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        return Created::Yes;
    reason = file.errorString();
    return QFileInfo::exists(path) ? Created::NameTaken : Created::Failed;
#endif
}

} // namespace

SafeFile::SafeFile(const QString &path, const QString &companion)
    : m_path(ResolvedTarget(path)), m_companion(companion)
{
}

SafeFile::~SafeFile()
{
    discard();
}

bool SafeFile::open(OpenMode mode)
{
    discard();
    m_failed = false;
    if ((mode & ReadOnly) || !(mode & WriteOnly)) {
        fail(u"a safe file is only written"_s);
        return false;
    }
    // Only a file can take a file's place; a folder or a device in the way fails here, before any
    // file of a set (a record and its photo) is replaced.
    const NativeFileInfo target(m_path);
    if (target.exists() && !target.isFile()) {
        fail(u"not a regular file"_s);
        return false;
    }
    // A file its owner made read-only is not replaced behind their back.
    if (target.exists() && !target.isWritable()) {
        fail(u"the file is read-only"_s);
        return false;
    }
    // What killed writes of this file left is removed first.
    RemoveLeftoversOf(m_path);
    // A fresh name each time, so two writers of one file never share a temporary file.
    QString reason = u"no temporary file can be made beside it"_s;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString name = TemporaryPathFor(m_path, QRandomGenerator::global()->generate());
        auto file = std::make_unique<QFile>();
        const Created created = CreateNewFile(*file, name, reason);
        if (created == Created::Yes) {
            m_temporary = std::move(file);
            m_temporaryPath = name;
            break;
        }
        if (created == Created::Failed)
            break;
        // A clash of names: another one.
    }
    if (!m_temporary) {
        fail(reason);
        return false;
    }
    return QIODevice::open(WriteOnly | Unbuffered);
}

qint64 SafeFile::readData(char *, qint64)
{
    return -1;
}

qint64 SafeFile::writeData(const char *data, qint64 size)
{
    if (m_failed || !m_temporary)
        return -1;
    // A short write sets no error of its own: the rest is written again, so that a full disk says so.
    for (qint64 done = 0; done < size;) {
        const qint64 written = m_temporary->write(data + done, size - done);
        if (written <= 0) {
            fail(m_temporary->errorString());
            return -1;
        }
        done += written;
    }
    return size;
}

void SafeFile::fail(const QString &reason)
{
    if (!m_failed)
        setErrorString(reason.isEmpty() ? u"the file cannot be written completely"_s : reason);
    m_failed = true;
}

bool SafeFile::commit()
{
    if (!m_temporary) {
        if (!m_failed)
            setErrorString(u"the file was not opened"_s);
        return false;
    }
    QIODevice::close();
    if (!m_failed && !m_temporary->flush())
        fail(m_temporary->errorString());
#ifdef Q_OS_UNIX
    if (!m_failed && ::fsync(m_temporary->handle()) != 0)
        fail(QString::fromLocal8Bit(std::strerror(errno)));
#endif
    m_temporary->close();
    if (!m_failed && m_temporary->error() != QFileDevice::NoError)
        fail(m_temporary->errorString());
    if (m_failed) {
        discard();
        return false;
    }
    const QString temporary = m_temporaryPath;
    m_temporary.reset();
    m_temporaryPath.clear();
    if (const Failure failure = MoveIntoPlace(temporary, m_path, false, m_companion)) {
        fail(failure.detail);
        return false;
    }
    return true;
}

void SafeFile::discard()
{
    if (isOpen())
        QIODevice::close();
    if (!m_temporary)
        return;
    m_temporary->close();
    m_temporary.reset();
    RemoveFile(m_temporaryPath, Failure::WriteFile);
    m_temporaryPath.clear();
}

Failure WriteWholeFile(const QString &path, QByteArrayView bytes, Failure::Task task)
{
    SafeFile file(path);
    if (!file.open() || file.write(bytes.data(), bytes.size()) != bytes.size() || !file.commit())
        return WriteFailure(task, path, file.errorString());
    return {};
}

Failure MoveIntoPlace(const QString &temporary, const QString &path, bool sync, const QString &companion)
{
    const QString target = ResolvedTarget(path);
    QString reason;
#ifdef Q_OS_UNIX
    if (sync) {
        const int fd = ::open(NativePath(temporary).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::fsync(fd) != 0)
            reason = QString::fromLocal8Bit(std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
    }
#endif
    if (reason.isEmpty()) {
        // The new file keeps the old one's permissions.
        const NativeFileInfo old(target, companion);
        const NativeFileInfo draft(temporary);
#ifdef Q_OS_UNIX
        if (struct stat status; old.exists() && ::stat(old.nativePath().constData(), &status) == 0)
            ::chmod(draft.nativePath().constData(), status.st_mode & 07777);
#else
        if (old.exists())
            QFile::setPermissions(temporary, old.permissions());
#endif
        // The temporary file has a UTF-8 name; the file it replaces keeps its own bytes.
        std::error_code error;
        std::filesystem::rename(draft.nativePath().toStdString(), old.nativePath().toStdString(), error);
        if (!error)
            return {};
        reason = QString::fromLocal8Bit(error.message());
    }
    RemoveFile(temporary, Failure::WriteFile);
    return WriteFailure(Failure::WriteFile, path, reason);
}

Failure MoveIntoPlaceUnchanged(const QString &temporary, const QString &path, const FileStamp &read,
                               bool sync)
{
    if (FileStamp::of(path) != read) {
        RemoveFile(temporary, Failure::WriteFile);
        return {Failure::KeepForm, Failure::ChangedMeanwhile, path, {}};
    }
    return MoveIntoPlace(temporary, path, sync);
}

Failure WriteBeside(const QString &path, QByteArrayView bytes, QString &temporary)
{
    const QString target = ResolvedTarget(path);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString name = TemporaryPathFor(target, QRandomGenerator::global()->generate());
        QFile file;
        QString reason;
        const Created created = CreateNewFile(file, name, reason);
        if (created == Created::NameTaken)
            continue; // a clash of names: another one
        if (created == Created::Failed)
            return WriteFailure(Failure::WriteFile, path, reason);
        const bool whole = file.write(bytes.data(), bytes.size()) == bytes.size();
        reason = file.errorString();
        file.close();
        if (!whole || file.error() != QFileDevice::NoError) {
            RemoveFile(name, Failure::WriteFile);
            return WriteFailure(Failure::WriteFile, path, reason);
        }
        temporary = name;
        return {};
    }
    return WriteFailure(Failure::WriteFile, path, u"no temporary file can be made beside it"_s);
}

bool SyncFileSystemsOf(const QStringList &paths)
{
#ifdef Q_OS_UNIX
    QList<dev_t> synced;
    bool ok = true;
    for (const QString &path : paths) {
        const int fd = ::open(NativePath(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            ok = false;
            continue;
        }
        struct stat status;
        if (::fstat(fd, &status) == 0 && !synced.contains(status.st_dev)) {
            synced.append(status.st_dev);
            ok = ::syncfs(fd) == 0 && ok;
        }
        ::close(fd);
    }
    return ok;
#else
    Q_UNUSED(paths);
    return true;
#endif
}

} // namespace velmora
