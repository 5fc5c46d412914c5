#include "app/FormFolder.h"

#include "app/NativeNames.h"
#include "text/TextRules.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <utility>
#include <vector>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <sys/stat.h>
#endif

namespace velmora {

using namespace Qt::StringLiterals;

namespace {

// Whether the file at `path`, every link followed, lies inside the folder whose canonical path is
// `canonicalFolder`.
bool ResolvesInside(const QString &path, const QString &canonicalFolder)
{
    const QString target = NativeFileInfo(path).canonicalFilePath();
    return !target.isEmpty() && !canonicalFolder.isEmpty() &&
           target.startsWith(WithTrailingSeparator(canonicalFolder));
}

// Only regular files (and links to them inside the folder) count: reading a FIFO or a device named
// like a form would block the editor, and a link to a file elsewhere would put that file's text in
// the lists and documents of the folder.
#ifdef Q_OS_UNIX
// The folder's entries as the system lists them, at most `wanted` of them when it is positive: their
// types spare a stat of every file, which counts in a folder of thousands of forms.
QStringList FormFileNames(const QString &folder, qsizetype wanted = -1)
{
    const QByteArray nativeFolder = NativePath(folder);
    DIR *dir = ::opendir(nativeFolder.constData());
    if (!dir)
        return {};
    QStringList names;
    const QString canonicalFolder = NativeFileInfo(folder).canonicalFilePath();
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArrayView name(entry->d_name);
        if (name.size() < 4 || qstrnicmp(name.last(4).data(), ".lrm", 4) != 0)
            continue;
        const QString decoded = ListedFileName(nativeFolder, name);
        if (decoded.isEmpty())
            continue; // neither UTF-8 nor GBK, or the twin of a UTF-8 name
        const auto linkedInside = [&] {
            const NativeFileInfo info(folder + decoded);
            return info.isFile() && (!info.isSymLink() || ResolvesInside(folder + decoded, canonicalFolder));
        };
        const bool regular = entry->d_type == DT_REG ||
                             ((entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) && linkedInside());
        if (regular)
            names.append(decoded);
        if (names.size() == wanted)
            break;
    }
    ::closedir(dir);
    return names;
}
#else
QStringList FormFileNames(const QString &folder, qsizetype wanted = -1)
{
    QStringList names;
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QFileInfoList entries = QDir(folder).entryInfoList(
        {u"*.lrm"_s}, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo &entry : entries) {
        if (entry.isFile() && (!entry.isSymLink() || ResolvesInside(entry.filePath(), canonicalFolder)))
            names.append(entry.fileName());
        if (names.size() == wanted)
            break;
    }
    return names;
}
#endif

// Whether a path names a regular file, or a folder, links followed: one system call each, where
// QFileInfo asks for everything it could cache.
bool IsRegularFile(const QByteArray &nativePath)
{
#ifdef Q_OS_UNIX
    struct stat status;
    return ::stat(nativePath.constData(), &status) == 0 && S_ISREG(status.st_mode);
#else
    return QFileInfo(QFile::decodeName(nativePath)).isFile();
#endif
}

bool IsFolder(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat status;
    return ::stat(NativePath(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
#else
    return QFileInfo(path).isDir();
#endif
}

} // namespace

bool IsInsideFolder(const QString &path, const QString &folder)
{
    return !NativeFileInfo(path).isSymLink() ||
           ResolvesInside(path, NativeFileInfo(folder).canonicalFilePath());
}

QChar FolderSeparator()
{
    return QDir::separator();
}

QString WithTrailingSeparator(const QString &folder)
{
    if (folder.isEmpty() || folder.endsWith(FolderSeparator()) || folder.endsWith(u'/'))
        return folder;
    return folder + FolderSeparator();
}

QString DesktopFolder()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    QDir().mkpath(desktop);
    return WithTrailingSeparator(desktop);
}

QStringList ListFormFiles(const QString &folder)
{
    const QString base = WithTrailingSeparator(TrimText(folder));
    if (base.isEmpty())
        return {};
    QStringList names = FormFileNames(base);
    // One sort key per name instead of a collation of every pair the sort compares.
    QCollator collator{QLocale(QLocale::Chinese, QLocale::China)};
    collator.setNumericMode(true);
    std::vector<std::pair<QCollatorSortKey, QString>> keyed;
    keyed.reserve(names.size());
    for (QString &name : names)
        keyed.emplace_back(collator.sortKey(name), std::move(name));
    std::sort(keyed.begin(), keyed.end(),
              [](const auto &a, const auto &b) { return a.first.compare(b.first) < 0; });
    for (qsizetype i = 0; i < names.size(); ++i)
        names[i] = std::move(keyed[size_t(i)].second);
    for (QString &name : names)
        name.prepend(base);
    return names;
}

bool HasFormFiles(const QString &folder)
{
    const QString base = WithTrailingSeparator(TrimText(folder));
    return !base.isEmpty() && !FormFileNames(base, 1).isEmpty();
}

QStringList FormFilesOf(const QStringList &paths)
{
    QStringList files;
    for (const QString &path : paths) {
        if (IsFolder(path))
            files.append(ListFormFiles(path));
        else
            files.append(path);
    }
    return files;
}

QString FindFileInAnyCase(const QString &path)
{
    // The path as given, in UTF-8, is nearly always the one there.
    if (IsRegularFile(QFile::encodeName(path)))
        return path;
    // A look at each spelling costs less than listing the folder. The extension is ASCII, so it is
    // spelt alike after the file name's UTF-8 and GBK bytes.
    const qsizetype dot = path.lastIndexOf(u'.');
    const QStringView extension = QStringView(path).sliced(dot + 1);
    const bool asciiExtension =
        std::all_of(extension.begin(), extension.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (dot < 0 || dot < path.lastIndexOf(u'/') || !asciiExtension || extension.size() > 8)
        return IsRegularFile(NativePath(path)) ? path : QString();
    const QByteArray given = extension.toLatin1();
    const qsizetype length = given.size();
    const QByteArray lower = given.toLower();
    const QByteArray upper = given.toUpper();
    // The spelling given, then all lower and all upper case, then the mixed ones.
    QList<QByteArray> spellings{given, lower, upper};
    for (quint32 mask = 1; mask + 1 < (1u << length); ++mask) {
        QByteArray mixed = lower;
        for (qsizetype i = 0; i < length; ++i) {
            if (mask & (1u << (length - 1 - i)))
                mixed[i] = upper[i];
        }
        spellings.append(mixed);
    }
    QList<QByteArray> stems = NativeSpellings(path);
    for (QByteArray &stem : stems)
        stem.chop(length);
    for (qsizetype i = 0; i < spellings.size(); ++i) {
        if (spellings.indexOf(spellings[i]) != i)
            continue;
        for (const QByteArray &stem : stems) {
            if (IsRegularFile(stem + spellings[i]))
                return path.first(dot + 1) + QString::fromLatin1(spellings[i]);
        }
    }
    return {};
}

QString FormFileNamed(const QString &folder, const QString &name)
{
    const QString path = WithTrailingSeparator(folder) + name + u".lrm"_s;
    const QString found = FindFileInAnyCase(path);
    return found.isEmpty() ? path : found;
}

} // namespace velmora
