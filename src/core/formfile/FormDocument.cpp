#include "formfile/FormDocument.h"

#include "formfile/FormRecord.h"
#include "formfile/GifWriter.h"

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
#else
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

QString TitleFor(const QString &formFile)
{
    return QFileInfo(formFile).completeBaseName();
}

bool WritePicFile(QSaveFile &pic, const QString &largeCopy)
{
    if (largeCopy.isEmpty())
        return false;
    const QByteArray gif = EncodeGif(QImage(largeCopy));
    if (gif.isEmpty())
        return false;
    if (pic.open(QIODevice::WriteOnly))
        pic.write(gif);
    return true;
}

QString FormCaption(const QString &name)
{
    return u"Velmora-->>"_s + name;
}

FormDocument::FormDocument(const QString &photoFolder)
    : m_photos(photoFolder), m_caption(FormCaption(Untitled)), m_title(Untitled)
{
}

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
    // Only a form with a photo needs the folder of the photo copies.
    const QString pic = PicPathFor(path);
    const bool hasPhoto = QFileInfo::exists(pic);
    if (hasPhoto && !EnsurePhotoFolder(m_photos.folder()))
        return {FormFileError::NoPhotoFolder, m_photos.folder(), {}};
    const RecordSlots slots = ParseRecord(bytes);

    m_photos.deleteFiles();
    m_currentFormFile = path;
    m_sheet.clearPhoto();
    if (hasPhoto)
        m_sheet.setPhoto(m_photos.make(pic));
    FillSheetFromSlots(slots, m_sheet);
    m_caption = FormCaption(m_sheet.text(FieldKey::Name));
    m_title = TitleFor(path);
    return {};
}

FormFileError FormDocument::WriteFormFile(const QString &path) const
{
    QSaveFile record(path);
    if (!record.open(QIODevice::WriteOnly) || record.write(FormFileBytes(m_sheet)) < 0)
        return {FormFileError::WriteFailed, path, record.errorString()};

    const QString picPath = PicPathFor(path);
    QSaveFile photo(picPath);
    const bool withPhoto = WritePicFile(photo, m_photos.large());
    if (withPhoto && photo.error() != QFileDevice::NoError)
        return {FormFileError::WriteFailed, picPath, photo.errorString()};

    if (!record.commit())
        return {FormFileError::WriteFailed, path, record.errorString()};
    if (withPhoto && !photo.commit())
        return {FormFileError::WriteFailed, picPath, photo.errorString()};
    return {};
}

bool FormDocument::MakePhotoCopies(const QString &source)
{
    if (!EnsurePhotoFolder(m_photos.folder()))
        return false;
    m_sheet.setPhoto(m_photos.make(source));
    return true;
}

void FormDocument::ClearForm()
{
    m_sheet.clearFields();
    m_photos.deleteFiles();
    m_currentFormFile.clear();
    m_caption = FormCaption(Untitled);
    m_title = Untitled;
}
