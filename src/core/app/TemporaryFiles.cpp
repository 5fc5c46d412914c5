#include "app/TemporaryFiles.h"

#include "app/NativeNames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <signal.h>
#endif

namespace velmora {

using namespace Qt::StringLiterals;

namespace {

constexpr int HostWidth = 6;   // the machine's mark: 31 bits of its name's hash in base 36
constexpr int PidWidth = 7;    // enough for any process id (Linux allows up to 4194304)
constexpr int RandomWidth = 7; // a 32-bit number in base 36
constexpr qsizetype SuffixBytes =
    5 + HostWidth + 1 + PidWidth + 1 + RandomWidth; // ".tmp-HHHHHH-PPPPPPP-RRRRRRR"
constexpr qsizetype MaxFileNameBytes = 255;

bool IsRunning(qint64 pid)
{
#ifdef Q_OS_UNIX
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
#else
    Q_UNUSED(pid);
    return true; // nothing is taken for a leftover where the process cannot be asked after
#endif
}

// This machine's mark in the temporary names: on a shared folder a process id only tells of a process
// on the machine that wrote the name.
const QString &HostMark()
{
    static const QString mark = [] {
        quint32 hash = 2166136261u; // FNV-1a, the same on every run and every platform
        for (const char byte : QSysInfo::machineHostName().toUtf8()) {
            hash ^= uchar(byte);
            hash *= 16777619u;
        }
        return QString::number(hash & 0x7FFFFFFF, 36).rightJustified(HostWidth, u'0');
    }();
    return mark;
}

// The file name as the temporary names start it: cut (at a character's start) so that the name and
// the suffix fit the file-name limit.
QByteArray Stem(const QString &fileName)
{
    QByteArray stem = QFile::encodeName(fileName);
    if (stem.size() + SuffixBytes <= MaxFileNameBytes)
        return stem;
    qsizetype length = MaxFileNameBytes - SuffixBytes;
    while (length > 0 && (uchar(stem[length]) & 0xC0) == 0x80)
        --length;
    return stem.first(length);
}

// The process of this machine that a temporary name's suffix ("HHHHHH-PPPPPPP-RRRRRRR") names, or -1
// when the suffix is not of that form or names a process of another machine. A name a user gave a
// file ("report.txt.tmp-old") never has this form.
qint64 OwnerOf(QByteArrayView suffix)
{
    static const QRegularExpression Ours(
        u"^([0-9a-z]{%1})-(\\d{%2})-[0-9a-z]{%3}$"_s.arg(HostWidth).arg(PidWidth).arg(RandomWidth));
    const QRegularExpressionMatch match = Ours.match(QString::fromLatin1(suffix));
    if (!match.hasMatch() || match.capturedView(1) != HostMark())
        return -1;
    return match.captured(2).toLongLong();
}

// Whether the file at `path`, whose temporary-name suffix names `owner`, is a leftover to remove.
bool IsLeftover(const QString &path, qint64 owner)
{
    const NativeFileInfo info(path);
    if (owner <= 0 || info.isSymLink() || !info.isFile())
        return false;
    return owner != QCoreApplication::applicationPid() && !IsRunning(owner);
}

// The names in the folder that have the temporary names' marker, as bytes.
QList<QByteArray> MarkedNames(const QString &folder)
{
    QList<QByteArray> names;
#ifdef Q_OS_UNIX
    DIR *dir = ::opendir(NativePath(folder).constData());
    if (!dir)
        return names;
    while (const dirent *entry = ::readdir(dir)) {
        if (std::strstr(entry->d_name, ".tmp-"))
            names.append(QByteArray(entry->d_name));
    }
    ::closedir(dir);
#else
    for (const QString &name :
         QDir(folder).entryList({u"*.tmp-*"_s}, QDir::Files | QDir::Hidden | QDir::System))
        names.append(QFile::encodeName(name));
#endif
    return names;
}

// Removes the leftovers in `folder` of the file whose temporary names start with `stem`, or of every
// file when it is empty.
void RemoveLeftovers(const QString &folder, const QByteArray &stem)
{
    const QByteArray marker = ".tmp-";
    for (const QByteArray &name : MarkedNames(folder)) {
        if (!name.startsWith(stem))
            continue;
        const qsizetype at = stem.isEmpty() ? name.lastIndexOf(marker) : stem.size();
        if (at < 1 || !QByteArrayView(name).sliced(at).startsWith(marker))
            continue;
        const qint64 owner = OwnerOf(QByteArrayView(name).sliced(at + marker.size()));
        const QString path = QDir(folder).filePath(QFile::decodeName(name));
        if (IsLeftover(path, owner))
            RemoveFile(path, Failure::WriteFile);
    }
}

} // namespace

QString TemporaryPathFor(const QString &path, quint32 random)
{
    const QFileInfo info(path);
    const QString suffix =
        u".tmp-"_s + HostMark() + u'-' +
        QString::number(QCoreApplication::applicationPid()).rightJustified(PidWidth, u'0') + u'-' +
        QString::number(random, 36).rightJustified(RandomWidth, u'0');
    return info.dir().filePath(QFile::decodeName(Stem(info.fileName())) + suffix);
}

void RemoveLeftoversOf(const QString &path)
{
    const QFileInfo info(path);
    RemoveLeftovers(info.absolutePath(), Stem(info.fileName()));
}

void RemoveLeftoversIn(const QString &folder)
{
    if (!folder.isEmpty())
        RemoveLeftovers(folder, {});
}

} // namespace velmora
