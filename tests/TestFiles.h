#pragma once

#include "app/Clock.h"
#include "formfile/FormDocument.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace velmora {

// Small file helpers the test suites share.

inline QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Files under names Qt cannot spell (GBK bytes from a Windows archive), written and read by their bytes.
inline bool WriteNative(const QByteArray &native, const QByteArray &bytes)
{
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool whole = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && whole;
}

inline QByteArray ReadNative(const QByteArray &native)
{
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray bytes;
    char chunk[65536];
    for (ssize_t got; (got = ::read(fd, chunk, sizeof chunk)) > 0;)
        bytes.append(chunk, got);
    ::close(fd);
    return bytes;
}

// The entries of a folder as the file system names them, sorted, without "." and "..".
inline QList<QByteArray> EntryNames(const QString &folder)
{
    QList<QByteArray> names;
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return names;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// Removes what a folder holds by the bytes of its names, also what Qt cannot name.
inline void RemoveEntriesOf(const QByteArray &folder)
{
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        const QByteArray path = folder + '/' + name;
        if (entry->d_type == DT_DIR) {
            RemoveEntriesOf(path);
            ::rmdir(path.constData());
        } else {
            ::unlink(path.constData());
        }
    }
    ::closedir(dir);
}

// A temporary folder that is removed whole: QTemporaryDir leaves the files whose names are not UTF-8.
class NativeTemporaryDir : public QTemporaryDir
{
public:
    ~NativeTemporaryDir() { RemoveEntriesOf(QFile::encodeName(path())); }
};

// The entry names of a zip package as unzip lists them; folder entries end in "/".
inline QStringList ZipEntryNames(const QString &path)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), path});
    unzip.waitForFinished(30000);
    return QString::fromUtf8(unzip.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// A bundled sample form, loaded into a fresh form set up on `clock`; null when it cannot be read.
inline std::unique_ptr<FormDocument> LoadSample(const QString &name, const Clock &clock)
{
    auto form = std::make_unique<FormDocument>();
    form->sheet().setUpSheet(clock);
    if (form->loadFormFile(QStringLiteral(VELMORA_SAMPLES_DIR "/") + name + QStringLiteral(".lrm")))
        return {};
    return form;
}

} // namespace velmora
