#pragma once

#include "app/Failure.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#ifndef Q_OS_UNIX
#include <QFileInfo>
#endif

namespace velmora {

// A Chinese Windows archive unpacked here keeps its file and folder names' GBK bytes, which Qt's file
// classes (UTF-8 names only) neither list nor open. The program shows such a name as its GBK text and
// reaches the file under its own bytes; an entry named in UTF-8 with the same text is the one of that
// name.

// The text of a folder entry's name: its UTF-8 text, or for a name that is not UTF-8 but GBK, its GBK
// text; empty for a name that is neither.
QString DecodedFileName(QByteArrayView name);
// The text of a path in the file system's bytes (a word of the command line): each name in it as
// above, in UTF-8 with replacement characters where it is neither.
QString DecodedPath(QByteArrayView native);
// The name under which the folder `nativeFolder` (its bytes, with the trailing separator) lists its
// entry `name`: as above, and empty also for a GBK name whose text a file beside it has in UTF-8.
QString ListedFileName(QByteArrayView nativeFolder, QByteArrayView name);
// The names of the folder's entries that end in `suffix` (ASCII, in any case), listed as above.
QStringList FileNamesIn(const QString &folder, QByteArrayView suffix);
// The bytes the file system may hold `path` under: its folders as the file system holds them (each in
// UTF-8 or, where only that is there, in GBK), then the file name in UTF-8 and, where it is not ASCII
// and has one, in GBK.
QList<QByteArray> NativeSpellings(const QString &path);
// The bytes under which the file system holds `path` (a folder too): the UTF-8 form where it names an
// entry, else the first of its spellings that does, else the first of them.
QByteArray NativePath(const QString &path);
// The same for a file that belongs with `companion` (a form's photo beside its form): where no entry
// has any of its spellings yet, it is named in the companion's encoding, so that the Windows program
// still finds the pair together.
QByteArray NativePathBeside(const QString &path, const QString &companion);
// Opens the regular file at `path` (links followed) under its own bytes to read, never blocking on a
// pipe or a device in its place; no failure, or why not, for `task`.
Failure OpenToRead(QFile &file, const QString &path, Failure::Task task,
                   QIODevice::OpenMode mode = QIODevice::ReadOnly);
// Removes the file at `path` under its own bytes; no failure, or why not, for `task` (see WriteFailure).
Failure RemoveFile(const QString &path, Failure::Task task);

// What QFileInfo tells of a file, for a path whose file name the file system may hold in GBK. Links are
// followed, except by isSymLink() and symLinkTarget().
class NativeFileInfo
{
public:
    // `companion` as for NativePathBeside.
    explicit NativeFileInfo(const QString &path, const QString &companion = {});

    const QByteArray &nativePath() const { return m_native; }
    bool exists() const;
    bool isFile() const;
    bool isDir() const;
    bool isSymLink() const;
    bool isWritable() const;
    qint64 size() const;
    QDateTime lastModified() const;
    // The inode on Unix; 0 where there is none.
    quint64 identity() const;
    QFile::Permissions permissions() const;
    // Where the link leads, as an absolute path; empty for no link.
    QString symLinkTarget() const;
    // The path with every link followed; empty when there is no file.
    QString canonicalFilePath() const;

private:
    QByteArray m_native;
#ifdef Q_OS_UNIX
    bool m_exists = false;
    bool m_link = false;
    uint m_mode = 0;
    qint64 m_size = -1;
    qint64 m_modifiedMsecs = 0; // made a QDateTime only when asked: a time zone lookup is costly
    quint64 m_identity = 0;
#else
    QFileInfo m_info;
#endif
};

} // namespace velmora
