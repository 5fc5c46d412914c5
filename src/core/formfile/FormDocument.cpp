#include "formfile/FormDocument.h"

#include "formfile/FormRecord.h"
#include "formfile/GifWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

using namespace Qt::StringLiterals;

const QString Untitled = u"未命名"_s;

FormFileError ReadFormFileBytes(const QString &path, QByteArray &bytes)
{
    QFile file(path);
    if (!file.exists())
        return {FormFileError::Missing, path, {}};
    if (!file.open(QIODevice::ReadOnly))
        return {FormFileError::Unreadable, path, file.errorString()};
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {FormFileError::Unreadable, path, file.errorString()};
    return {};
}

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

QByteArray PicFileBytes(const QString &largeCopy)
{
    if (largeCopy.isEmpty())
        return {};
    return EncodeGif(QImage(largeCopy));
}

QString FormCaption(const QString &name)
{
    return u"Velmora-->>"_s + name;
}

FormDocument::FormDocument(const QString &photoFolder)
    : m_photos(photoFolder), m_caption(FormCaption(Untitled)), m_title(Untitled)
{
}

FormFileError FormDocument::LoadFormFile(const QString &path)
{
    QByteArray bytes;
    if (FormFileError error = ReadFormFileBytes(path, bytes))
        return error;
    if (!EnsurePhotoFolder(m_photos.folder()))
        return {FormFileError::NoPhotoFolder, m_photos.folder(), {}};
    const RecordSlots slots = ParseRecord(bytes);

    m_photos.deleteFiles();
    m_currentFormFile = path;
    m_sheet.clearPhoto();
    const QString pic = PicPathFor(path);
    if (QFileInfo::exists(pic))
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

    const QByteArray gif = PicFileBytes(m_photos.large());
    const QString picPath = PicPathFor(path);
    QSaveFile photo(picPath);
    if (!gif.isEmpty() && (!photo.open(QIODevice::WriteOnly) || photo.write(gif) < 0))
        return {FormFileError::WriteFailed, picPath, photo.errorString()};

    if (!record.commit())
        return {FormFileError::WriteFailed, path, record.errorString()};
    if (!gif.isEmpty() && !photo.commit())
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
