#include "photo/FormPhoto.h"

#include "app/NativeNames.h"

#include <QFile>

namespace velmora {

QByteArray RasterFormatOf(QByteArrayView bytes)
{
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return "gif";
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return "jpeg";
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return "png";
    if (bytes.startsWith("BM") && bytes.size() >= 26)
        return "bmp";
    if (bytes.startsWith(QByteArrayView("II*\0", 4)) || bytes.startsWith(QByteArrayView("MM\0*", 4)))
        return "tiff";
    if (bytes.startsWith("RIFF") && bytes.size() >= 12 && bytes.sliced(8, 4) == "WEBP")
        return "webp";
    return {};
}

QStringList PhotoFileSuffixes()
{
    return {QStringLiteral("bmp"), QStringLiteral("gif"), QStringLiteral("jpg"),  QStringLiteral("jpeg"),
            QStringLiteral("png"), QStringLiteral("tif"), QStringLiteral("tiff"), QStringLiteral("webp")};
}

namespace {

// Enough of a file for RasterFormatOf to tell its format.
constexpr qint64 HeaderSize = 32;

// The whole picture file in a buffer of its size, plus the byte that tells whether it grew since it
// was looked at; only then is the rest read, up to the bound. Empty when it cannot be read.
QByteArray ReadPictureFile(const QString &path)
{
    QFile file;
    if (OpenToRead(file, path, Failure::ReadForm) || file.size() > MaxPhotoFileSize)
        return {};
    const qint64 size = file.size();
    QByteArray bytes = file.read(size + 1);
    if (bytes.size() > size)
        bytes += file.read(MaxPhotoFileSize + 1 - bytes.size());
    if (file.error() != QFileDevice::NoError || bytes.size() > MaxPhotoFileSize)
        return {};
    return bytes;
}

} // namespace

FormPhoto::FormPhoto(QByteArray bytes)
{
    QByteArray format = RasterFormatOf(bytes);
    if (format.isEmpty())
        return;
    m_data = std::make_shared<Data>();
    m_data->read = true;
    m_data->bytes = std::move(bytes);
    m_data->format = std::move(format);
}

const QByteArray &FormPhoto::readBytes() const
{
    if (!m_data->read) {
        m_data->bytes = ReadPictureFile(m_data->file);
        // The file may have been replaced since its start was looked at.
        m_data->format = RasterFormatOf(m_data->bytes);
        m_data->read = true;
    }
    return m_data->bytes;
}

QByteArray FormPhoto::bytes() const
{
    return m_data ? readBytes() : QByteArray();
}

FormPhoto ReadPhotoFile(const QString &path)
{
    QFile file;
    // Unbuffered: a buffered file would read 16 KB for the few bytes asked.
    if (OpenToRead(file, path, Failure::ReadForm, QIODevice::Unbuffered) || file.size() > MaxPhotoFileSize)
        return {};
    const QByteArray header = file.read(HeaderSize);
    if (file.error() != QFileDevice::NoError)
        return {};
    QByteArray format = RasterFormatOf(header);
    if (format.isEmpty())
        return {};
    FormPhoto photo;
    photo.m_data = std::make_shared<FormPhoto::Data>();
    photo.m_data->file = path;
    photo.m_data->format = std::move(format);
    return photo;
}

} // namespace velmora
