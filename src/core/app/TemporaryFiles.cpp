#include "app/TemporaryFiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <signal.h>
#endif

namespace velmora {

using namespace Qt::StringLiterals;

namespace {

constexpr int PidWidth = 7;    // enough for any process id (Linux allows up to 4194304)
constexpr int RandomWidth = 7; // a 32-bit number in base 36
constexpr qsizetype SuffixBytes = 5 + PidWidth + 1 + RandomWidth; // ".tmp-PPPPPPP-RRRRRRR"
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

// The owner of a temporary name's suffix ("PPPPPPP-RRRRRRR"), or -1 when it is not of that form; 0
// for an earlier version's suffix ("R"), which names no process.
qint64 OwnerOf(QByteArrayView suffix)
{
    static const QRegularExpression Ours(u"^(\\d{%1})-[0-9a-z]{%2}$"_s.arg(PidWidth).arg(RandomWidth));
    static const QRegularExpression Earlier(u"^[0-9a-z]{1,%1}$"_s.arg(RandomWidth));
    const QString text = QString::fromLatin1(suffix);
    if (const QRegularExpressionMatch match = Ours.match(text); match.hasMatch())
        return match.captured(1).toLongLong();
    return Earlier.match(text).hasMatch() ? 0 : -1;
}

// Whether the file at `path`, whose temporary-name suffix names `owner`, is a leftover to remove.
bool IsLeftover(const QString &path, qint64 owner)
{
    const QFileInfo info(path);
    if (owner < 0 || info.isSymLink() || !info.isFile())
        return false;
    if (owner == 0) // no process to ask after: only once no write could still be going on
        return info.lastModified().secsTo(QDateTime::currentDateTime()) > 3600;
    return owner != QCoreApplication::applicationPid() && !IsRunning(owner);
}

// The names in the folder that have the temporary names' marker, as bytes.
QList<QByteArray> MarkedNames(const QString &folder)
{
    QList<QByteArray> names;
#ifdef Q_OS_UNIX
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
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
        // An earlier version's name is only taken for one beside the file it was written for.
        if (stem.isEmpty() && owner == 0)
            continue;
        const QString path = QDir(folder).filePath(QFile::decodeName(name));
        if (IsLeftover(path, owner))
            QFile::remove(path);
    }
}

} // namespace

QString TemporaryPathFor(const QString &path, quint32 random)
{
    const QFileInfo info(path);
    const QString suffix =
        u".tmp-"_s + QString::number(QCoreApplication::applicationPid()).rightJustified(PidWidth, u'0') +
        u'-' + QString::number(random, 36).rightJustified(RandomWidth, u'0');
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
