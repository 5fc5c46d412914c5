#include "formfile/FormDocument.h"

#include "formfile/FormRecord.h"
#include "rules/GbkText.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using namespace Qt::StringLiterals;

const QString Untitled = u"未命名"_s;

#ifdef Q_OS_UNIX
// Plain system calls: a form file is read on every click in the file menu, and QFile's extra
// checks cost more than the read itself. Opened without blocking, so a pipe under a form's name
// cannot hold the program; only a regular file of a bounded size is read.
FormFileError ReadFormFileBytes(const QString &path, QByteArray &bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return {FormFileError::Missing, path, {}};
        return {FormFileError::Unreadable, path, QString::fromLocal8Bit(::strerror(error))};
    }
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return {FormFileError::NotAFile, path, {}};
    }
    if (status.st_size > MaxFormFileSize) {
        ::close(fd);
        return {FormFileError::TooLarge, path, {}};
    }
    bytes.clear();
    bytes.reserve(qsizetype(status.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            return {FormFileError::Unreadable, path, QString::fromLocal8Bit(::strerror(error))};
        }
        // A file that grows while it is read is still held to the bound.
        if (bytes.size() + got > MaxFormFileSize) {
            ::close(fd);
            return {FormFileError::TooLarge, path, {}};
        }
        bytes.append(chunk, got);
        if (got == 0)
            break;
    }
    ::close(fd);
    return {};
}

bool FileExists(const QByteArray &nativePath)
{
    return ::access(nativePath.constData(), F_OK) == 0;
}
#else
bool FileExists(const QByteArray &nativePath)
{
    return QFileInfo::exists(QFile::decodeName(nativePath));
}

FormFileError ReadFormFileBytes(const QString &path, QByteArray &bytes)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {FormFileError::Missing, path, {}};
    if (!info.isFile())
        return {FormFileError::NotAFile, path, {}};
    if (info.size() > MaxFormFileSize)
        return {FormFileError::TooLarge, path, {}};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {FormFileError::Unreadable, path, file.errorString()};
    bytes = file.read(MaxFormFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        return {FormFileError::Unreadable, path, file.errorString()};
    if (bytes.size() > MaxFormFileSize)
        return {FormFileError::TooLarge, path, {}};
    return {};
}
#endif

// The file's bytes split at the field separator (quote, comma, quote). GBK's second bytes are
// never below 0x40, so the split cannot fall inside a character.
QList<QByteArrayView> RecordByteFields(QByteArrayView bytes)
{
    QList<QByteArrayView> fields;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = bytes.indexOf(QByteArrayView("\",\""), from);
        if (at < 0)
            break;
        fields.append(bytes.sliced(from, at - from));
        from = at + 3;
    }
    fields.append(bytes.sliced(from));
    return fields;
}

} // namespace

bool WritesBackUnchanged(QByteArrayView fileBytes, QByteArrayView writtenBytes)
{
    const QList<QByteArrayView> read = RecordByteFields(fileBytes);
    const QList<QByteArrayView> written = RecordByteFields(writtenBytes);
    if (read.size() != written.size())
        return false;
    constexpr qsizetype Resume = 17;
    for (qsizetype i = 0; i < read.size(); ++i) {
        if (i == Resume) {
            // The resume is rewritten anyway; it must only be text the reader understood.
            if (Gbk::Encode(Gbk::Decode(read[i])) != read[i])
                return false;
        } else if (read[i] != written[i]) {
            return false;
        }
    }
    return true;
}

QString PicPathFor(const QString &formFile)
{
    const QFileInfo info(formFile);
    const QString suffix = info.suffix();
    const QString stem = suffix.isEmpty() ? formFile : formFile.chopped(suffix.size() + 1);
    return stem + u".pic"_s;
}

QString FindPicFile(const QString &formFile)
{
    // Eight spellings of the extension: a look at each costs less than listing the folder. The
    // extension is ASCII, so it can be spelt in the file system's own bytes.
    QByteArray pic = QFile::encodeName(PicPathFor(formFile));
    const qsizetype at = pic.size() - 3;
    for (const int upper : {0b000, 0b111, 0b100, 0b010, 0b001, 0b110, 0b101, 0b011}) {
        for (int i = 0; i < 3; ++i)
            pic[at + i] = (upper & (0b100 >> i) ? "PIC" : "pic")[i];
        if (FileExists(pic))
            return QFile::decodeName(pic);
    }
    return {};
}

QString TitleFor(const QString &formFile)
{
    return QFileInfo(formFile).completeBaseName();
}

QString FormCaption(const QString &name)
{
    return u"Velmora-->>"_s + name;
}

FormDocument::FormDocument() : m_caption(FormCaption(Untitled)), m_title(Untitled) {}

FormFileError LoadFormRecord(const QString &path, FormSheet &sheet)
{
    QByteArray bytes;
    if (FormFileError error = ReadFormFileBytes(path, bytes))
        return error;
    FillSheetFromSlots(ParseRecord(bytes), sheet);
    return {};
}

FormFileError FormDocument::LoadFormFile(const QString &path)
{
    QByteArray bytes;
    if (FormFileError error = ReadFormFileBytes(path, bytes))
        return error;
    const RecordSlots slots = ParseRecord(bytes);
    const QString pic = FindPicFile(path);

    m_currentFormFile = path;
    m_sheet.setPhoto(pic.isEmpty() ? FormPhoto() : ReadPhotoFile(pic));
    m_chosenPhotoPicBytes = nullptr;
    FillSheetFromSlots(slots, m_sheet);
    m_loadedRecord = bytes;
    m_caption = FormCaption(m_sheet.text(FieldKey::Name));
    m_title = TitleFor(path);
    return {};
}

bool FormDocument::writesBackUnchanged() const
{
    if (m_loadedRecord.isEmpty())
        return true;
    // Every record field is filled from the bytes read, whatever was edited since.
    FormSheet asLoaded;
    FillSheetFromSlots(ParseRecord(m_loadedRecord), asLoaded);
    return WritesBackUnchanged(m_loadedRecord, FormFileBytes(asLoaded));
}

QByteArray FormDocument::picFileBytes() const
{
    return m_chosenPhotoPicBytes ? m_chosenPhotoPicBytes(photo()) : photo().bytes();
}

FormFileError FormDocument::WriteFormFile(const QString &path) const
{
    const QByteArray bytes = FormFileBytes(m_sheet);
    SafeFile record(path);
    if (!record.open() || record.write(bytes) != bytes.size())
        return {FormFileError::WriteFailed, path, record.errorString()};

    // An existing .pic keeps its spelling, so no second one appears beside it.
    const QString existingPic = FindPicFile(path);
    const QString picPath = existingPic.isEmpty() ? PicPathFor(path) : existingPic;
    const QByteArray picBytes = picFileBytes();
    const bool withPhoto = !picBytes.isEmpty();
    // A .pic that already holds the photo (a form saved where it was loaded from) stays untouched.
    const bool writePhoto = withPhoto && (existingPic.isEmpty() || ReadPhotoFile(existingPic).bytes() != picBytes);
    SafeFile photo(picPath);
    if (writePhoto && (!photo.open() || photo.write(picBytes) != picBytes.size()))
        return {FormFileError::WriteFailed, picPath, photo.errorString()};

    if (!record.commit())
        return {FormFileError::WriteFailed, path, record.errorString()};
    if (writePhoto && !photo.commit())
        return {FormFileError::WriteFailed, picPath, photo.errorString()};
    // A photo left from another form would come back with this one.
    for (QString stale = existingPic; !withPhoto && !stale.isEmpty(); stale = FindPicFile(path)) {
        QFile file(stale);
        if (!file.remove())
            return {FormFileError::WriteFailed, stale, file.errorString()};
    }
    return {};
}

void FormDocument::ClearForm()
{
    m_sheet.clearFields();
    m_chosenPhotoPicBytes = nullptr;
    m_currentFormFile.clear();
    m_loadedRecord.clear();
    m_caption = FormCaption(Untitled);
    m_title = Untitled;
}
