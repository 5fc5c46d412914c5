#include "formfile/FormDocument.h"

#include "formfile/FormRecord.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

using namespace Qt::StringLiterals;

const QString Untitled = u"未命名"_s;

#ifdef Q_OS_UNIX
// Plain system calls: a form file is read on every click in the file menu, and QFile's extra
// checks cost more than the read itself.
FormFileError ReadFormFileBytes(const QString &path, QByteArray &bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return {FormFileError::Missing, path, {}};
        return {FormFileError::Unreadable, path, QString::fromLocal8Bit(::strerror(error))};
    }
    bytes.clear();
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
        bytes.append(chunk, got);
        // A regular file reads short only at its end, which saves asking again.
        if (size_t(got) < sizeof chunk)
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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (!QFileInfo::exists(path))
            return {FormFileError::Missing, path, {}};
        return {FormFileError::Unreadable, path, file.errorString()};
    }
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {FormFileError::Unreadable, path, file.errorString()};
    return {};
}
#endif

} // namespace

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
    m_caption = FormCaption(m_sheet.text(FieldKey::Name));
    m_title = TitleFor(path);
    return {};
}

QByteArray FormDocument::picFileBytes() const
{
    return m_chosenPhotoPicBytes ? m_chosenPhotoPicBytes(photo()) : photo().bytes();
}

FormFileError FormDocument::WriteFormFile(const QString &path) const
{
    QSaveFile record(path);
    if (!record.open(QIODevice::WriteOnly) || record.write(FormFileBytes(m_sheet)) < 0)
        return {FormFileError::WriteFailed, path, record.errorString()};

    // An existing .pic keeps its spelling, so no second one appears beside it.
    const QString existingPic = FindPicFile(path);
    const QString picPath = existingPic.isEmpty() ? PicPathFor(path) : existingPic;
    const QByteArray picBytes = picFileBytes();
    const bool withPhoto = !picBytes.isEmpty();
    // A .pic that already holds the photo (a form saved where it was loaded from) stays untouched.
    const bool writePhoto = withPhoto && (existingPic.isEmpty() || ReadPhotoFile(existingPic).bytes() != picBytes);
    QSaveFile photo(picPath);
    if (writePhoto && (!photo.open(QIODevice::WriteOnly) || photo.write(picBytes) < 0))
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
    m_caption = FormCaption(Untitled);
    m_title = Untitled;
}
