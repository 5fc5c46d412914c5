/*
 * Maps the program's Unicode file names to the bytes the file system holds them under, where a
 * name may be in UTF-8 or, from a Windows archive, in GBK. Decoding tries ASCII, then strict
 * UTF-8, then GBK, and takes GBK only when it encodes back to the same bytes. Encoding builds
 * candidate spellings for each folder and the file name, probes them with lstat, and prefers UTF-8
 * wherever that entry exists. OpenToRead, RemoveFile and NativeFileInfo reach files through
 * NativePath (or NativePathBeside), so they use the same bytes the listings decode. Elsewhere than
 * Unix, everything falls back to Qt's file classes with QFile::encodeName bytes.
 */
#include "app/NativeNames.h"

#include "text/GbkText.h"

#include <QDir>
#include <QStringDecoder>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace velmora {

using namespace Qt::StringLiterals;

namespace {

bool IsAscii(QByteArrayView bytes)
{
    // ASCII bytes read the same in UTF-8, GBK and Latin-1, so such a name has exactly one spelling
    // and needs no probing.
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
}

bool IsAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// The GBK bytes of a file name, when every character of it has a GBK form; empty otherwise.
QByteArray GbkFileName(QStringView name)
{
    // Characters without a GBK form do not survive the round trip, so the comparison below returns
    // empty and callers keep the UTF-8 spelling.
    QByteArray bytes = Gbk::Encode(name);
    return Gbk::Decode(bytes) == name ? bytes : QByteArray();
}

// Whether the folder holds an entry of these bytes, of whatever kind (a broken link too).
bool HasEntry(const QByteArray &native)
{
#ifdef Q_OS_UNIX
    struct stat status;
    // lstat, not stat, so a broken link still counts: its name is taken in the folder.
    return ::lstat(native.constData(), &status) == 0;
#else
    const QFileInfo info(QFile::decodeName(native));
    return info.exists() || info.isSymLink();
#endif
}

#ifdef Q_OS_UNIX
// The bytes of a folder path (empty, or ending in its separator), each folder of it named as the
// file system holds it: in UTF-8, or in GBK where only that entry is there, as a folder of a Windows
// archive is. Where a folder is in neither, the rest is named in UTF-8.
QByteArray NativeFolder(QStringView folder)
{
    QByteArray utf8 = QFile::encodeName(folder.toString());
    // Fast path: the whole folder exists under its UTF-8 bytes, so no folder needs a GBK probe.
    if (IsAscii(folder) || HasEntry(utf8))
        return utf8;
    QByteArray native;
    native.reserve(utf8.size());
    qsizetype done = 0;
    // Walks each name that ends in '/'; text after the last slash is dropped, as `folder` ends in
    // its separator. For "/a/档案/" the leading slash gives an empty name, then "a", then "档案",
    // which is probed in UTF-8 and then in GBK.
    for (qsizetype slash = folder.indexOf(u'/'); slash >= 0; slash = folder.indexOf(u'/', done)) {
        const QStringView name = folder.sliced(done, slash - done);
        const QByteArray asUtf8 = QFile::encodeName(name.toString());
        const QByteArray gbk = IsAscii(name) ? QByteArray() : GbkFileName(name);
        // Each probe is made under the already resolved prefix `native`. GBK is chosen only where
        // the UTF-8 entry is absent and the GBK one is present.
        if (!gbk.isEmpty() && !HasEntry(native + asUtf8) && HasEntry(native + gbk))
            native += gbk;
        else
            native += asUtf8;
        native += '/';
        done = slash + 1;
    }
    return native;
}

QString ErrnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}
#endif

} // namespace

QString DecodedFileName(QByteArrayView name)
{
    if (IsAscii(name))
        return QString::fromLatin1(name);
    // Stateless, so the check below reflects this name alone.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(name);
    if (!utf8.hasError())
        return text;
    text = Gbk::Decode(name);
    // GBK text is accepted only when encoding it gives back exactly these bytes. Otherwise the
    // result is empty, meaning the name is neither UTF-8 nor GBK.
    return Gbk::Encode(text) == name ? text : QString();
}

QString DecodedPath(QByteArrayView native)
{
    QString path;
    path.reserve(native.size());
    // `<=` so the part after the last slash is decoded too. An empty part, such as the one before
    // a leading slash, adds nothing but its separator.
    for (qsizetype start = 0; start <= native.size();) {
        qsizetype slash = native.indexOf('/', start);
        if (slash < 0)
            slash = native.size();
        const QByteArrayView name = native.sliced(start, slash - start);
        QString decoded = DecodedFileName(name);
        // A name in neither encoding still appears, through QFile::decodeName, with replacement
        // characters.
        path += decoded.isEmpty() ? QFile::decodeName(name.toByteArray()) : decoded;
        if (slash < native.size())
            path += u'/';
        start = slash + 1;
    }
    return path;
}

QString ListedFileName(QByteArrayView nativeFolder, QByteArrayView name)
{
    QString text = DecodedFileName(name);
    if (text.isEmpty() || IsAscii(name))
        return text;
    const QByteArray utf8 = text.toUtf8();
    // The same text is also present in UTF-8 in the folder, so this GBK twin is hidden. The name
    // is then listed once, for the UTF-8 entry.
    if (utf8 != name && HasEntry(nativeFolder.toByteArray() + utf8))
        return {};
    return text;
}

QStringList FileNamesIn(const QString &folder, QByteArrayView suffix)
{
    QStringList names;
#ifdef Q_OS_UNIX
    QByteArray native = NativePath(folder);
    // ListedFileName joins these bytes directly to an entry name, so they must end in the
    // separator.
    if (!native.endsWith('/'))
        native += '/';
    DIR *dir = ::opendir(native.constData());
    if (!dir)
        return names;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArrayView name(entry->d_name);
        // At least one character must precede the suffix, which is compared without regard to
        // ASCII case.
        if (name.size() <= suffix.size() ||
            qstrnicmp(name.last(suffix.size()).data(), suffix.data(), suffix.size()) != 0)
            continue;
        if (const QString listed = ListedFileName(native, name); !listed.isEmpty())
            names.append(listed);
    }
    ::closedir(dir);
#else
    names = QDir(folder).entryList({u'*' + QString::fromLatin1(suffix)},
                                   QDir::AllEntries | QDir::Hidden | QDir::System);
#endif
    return names;
}

QList<QByteArray> NativeSpellings(const QString &path)
{
#ifdef Q_OS_UNIX
    const qsizetype slash = path.lastIndexOf(u'/');
    const QStringView name = QStringView(path).sliced(slash + 1);
    const QByteArray folder = NativeFolder(QStringView(path).first(slash + 1));
    // The UTF-8 spelling is always first and the GBK one, when there is one, last. NativePath and
    // NativePathBeside rely on this order.
    QList<QByteArray> spellings{folder + QFile::encodeName(name.toString())};
    if (IsAscii(name))
        return spellings;
    if (const QByteArray gbk = GbkFileName(name); !gbk.isEmpty())
        spellings.append(folder + gbk);
    return spellings;
#else
    return {QFile::encodeName(path)};
#endif
}

QByteArray NativePath(const QString &path)
{
    // The path in UTF-8 is the one there nearly always, and an ASCII path can have no other bytes.
    const QByteArray utf8 = QFile::encodeName(path);
    if (IsAscii(QStringView(path)) || HasEntry(utf8))
        return utf8;
    const QList<QByteArray> spellings = NativeSpellings(path);
    for (const QByteArray &spelling : spellings) {
        // The UTF-8 spelling was already probed above.
        if (spelling != utf8 && HasEntry(spelling))
            return spelling;
    }
    // Nothing exists under any spelling: the resolved folders plus the UTF-8 name, so a new file
    // is created in UTF-8.
    return spellings.first();
}

QByteArray NativePathBeside(const QString &path, const QString &companion)
{
    const QList<QByteArray> spellings = NativeSpellings(path);
    for (const QByteArray &spelling : spellings) {
        if (HasEntry(spelling))
            return spelling;
    }
    const QByteArray companionNative = NativePath(companion);
    // The companion counts as GBK when its file-name bytes on disk differ from its UTF-8 bytes.
    // spellings.last() is then the GBK spelling, or the UTF-8 one when the name has no GBK form.
    const bool companionInGbk = companionNative.sliced(companionNative.lastIndexOf('/') + 1) !=
                                QFile::encodeName(companion.sliced(companion.lastIndexOf(u'/') + 1));
    return companionInGbk ? spellings.last() : spellings.first();
}

Failure OpenToRead(QFile &file, const QString &path, Failure::Task task, QIODevice::OpenMode mode)
{
    const auto fail = [&](Failure::Cause cause, const QString &detail = {}) {
        return Failure{task, cause, path, detail};
    };
#ifdef Q_OS_UNIX
    // O_NONBLOCK keeps open from waiting for a writer when a FIFO sits at the path; fstat below
    // then refuses anything that is not a regular file.
    const int fd = ::open(NativePath(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        // ENOTDIR means a folder of the path is a file, which is reported like a missing file.
        if (error == ENOENT || error == ENOTDIR)
            return fail(Failure::Missing);
        return fail(error == EACCES || error == EPERM ? Failure::NoPermission : Failure::Unreadable,
                    ErrnoText(error));
    }
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return fail(Failure::NotAFile);
    }
    // The caller's mode flags (Text, say) are kept. With AutoCloseHandle the QFile closes the
    // descriptor later; when open fails it is closed here instead.
    if (!file.open(fd, mode | QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(Failure::Unreadable, file.errorString());
    }
    return {};
#else
    const QFileInfo info(path);
    if (!info.exists())
        return fail(Failure::Missing);
    if (!info.isFile())
        return fail(Failure::NotAFile);
    file.setFileName(path);
    if (!file.open(mode | QIODevice::ReadOnly))
        return fail(file.error() == QFileDevice::PermissionsError ? Failure::NoPermission
                                                                  : Failure::Unreadable,
                    file.errorString());
    return {};
#endif
}

Failure RemoveFile(const QString &path, Failure::Task task)
{
#ifdef Q_OS_UNIX
    // unlink removes a link itself, never the file it leads to.
    if (::unlink(NativePath(path).constData()) != 0)
        return WriteFailure(task, path, ErrnoText(errno));
#else
    QFile file(path);
    if (!file.remove())
        return WriteFailure(task, path, file.errorString());
#endif
    return {};
}

#ifdef Q_OS_UNIX

NativeFileInfo::NativeFileInfo(const QString &path, const QString &companion)
    : m_native(companion.isEmpty() ? NativePath(path) : NativePathBeside(path, companion))
{
    struct stat status;
    // lstat records whether the path is a link. stat then follows it, and a broken link leaves
    // m_link true and m_exists false.
    if (::lstat(m_native.constData(), &status) != 0)
        return;
    m_link = S_ISLNK(status.st_mode);
    if (m_link && ::stat(m_native.constData(), &status) != 0)
        return; // a broken link
    m_exists = true;
    m_mode = status.st_mode;
    m_size = status.st_size;
    // Whole milliseconds. For example, 12 s and 345678901 ns give 12345.
    m_modifiedMsecs = qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000;
    m_identity = quint64(status.st_ino);
}

bool NativeFileInfo::exists() const
{
    return m_exists;
}

bool NativeFileInfo::isFile() const
{
    return m_exists && S_ISREG(m_mode);
}

bool NativeFileInfo::isDir() const
{
    return m_exists && S_ISDIR(m_mode);
}

bool NativeFileInfo::isSymLink() const
{
    return m_link;
}

bool NativeFileInfo::isWritable() const
{
    // access checks against the real user and group ids, not the effective ones.
    return m_exists && ::access(m_native.constData(), W_OK) == 0;
}

qint64 NativeFileInfo::size() const
{
    return m_exists ? m_size : 0;
}

QDateTime NativeFileInfo::lastModified() const
{
    return m_exists ? QDateTime::fromMSecsSinceEpoch(m_modifiedMsecs) : QDateTime();
}

quint64 NativeFileInfo::identity() const
{
    return m_identity;
}

QFile::Permissions NativeFileInfo::permissions() const
{
    // QFile::setPermissions gives the owner's bits from either the owner's or the user's flags.
    static constexpr std::pair<uint, QFile::Permission> Bits[] = {
        {S_IRUSR, QFile::ReadOwner}, {S_IWUSR, QFile::WriteOwner}, {S_IXUSR, QFile::ExeOwner},
        {S_IRGRP, QFile::ReadGroup}, {S_IWGRP, QFile::WriteGroup}, {S_IXGRP, QFile::ExeGroup},
        {S_IROTH, QFile::ReadOther}, {S_IWOTH, QFile::WriteOther}, {S_IXOTH, QFile::ExeOther}};
    QFile::Permissions permissions;
    // Only the owner, group and other flags are set, never the User ones.
    for (const auto &[bit, permission] : Bits) {
        if (m_mode & bit)
            permissions |= permission;
    }
    return permissions;
}

QString NativeFileInfo::symLinkTarget() const
{
    if (!m_link)
        return {};
    char target[PATH_MAX];
    // readlink writes no terminating NUL, so `length` bounds the bytes.
    const ssize_t length = ::readlink(m_native.constData(), target, sizeof target);
    if (length <= 0)
        return {};
    QByteArray native(target, length);
    // A relative target is taken from the link's folder.
    if (!native.startsWith('/')) {
        // A relative target is resolved from the link's own folder bytes, and from the current
        // folder when the link path is itself relative.
        QByteArray folder = m_native.first(m_native.lastIndexOf('/') + 1);
        if (!folder.startsWith('/'))
            folder.prepend(QFile::encodeName(QDir::currentPath()) + '/');
        native.prepend(folder);
    }
    // cleanPath only folds "." and ".."; links within the target are not followed.
    return QDir::cleanPath(DecodedPath(native));
}

QString NativeFileInfo::canonicalFilePath() const
{
    if (!m_exists)
        return {};
    // With a null buffer realpath allocates the result, which is released with std::free.
    char *resolved = ::realpath(m_native.constData(), nullptr);
    if (!resolved)
        return {};
    const QString path = DecodedPath(QByteArrayView(resolved));
    std::free(resolved);
    return path;
}

#else

NativeFileInfo::NativeFileInfo(const QString &path, const QString &)
    : m_native(QFile::encodeName(path)), m_info(path)
{
}

bool NativeFileInfo::exists() const
{
    return m_info.exists();
}

bool NativeFileInfo::isFile() const
{
    return m_info.isFile();
}

bool NativeFileInfo::isDir() const
{
    return m_info.isDir();
}

bool NativeFileInfo::isSymLink() const
{
    return m_info.isSymLink();
}

bool NativeFileInfo::isWritable() const
{
    return m_info.isWritable();
}

qint64 NativeFileInfo::size() const
{
    return m_info.size();
}

QDateTime NativeFileInfo::lastModified() const
{
    return m_info.lastModified();
}

quint64 NativeFileInfo::identity() const
{
    // No inode is read here, so every file reports 0.
    return 0;
}

QFile::Permissions NativeFileInfo::permissions() const
{
    return m_info.permissions();
}

QString NativeFileInfo::symLinkTarget() const
{
    return m_info.isSymLink() ? m_info.symLinkTarget() : QString();
}

QString NativeFileInfo::canonicalFilePath() const
{
    return m_info.canonicalFilePath();
}

#endif

} // namespace velmora
