#include "sheet/FormPhoto.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

struct FormPhoto::Data
{
    QByteArray bytes;
    QByteArray format;
    bool decoded = false;
    QImage picture; // decoded no larger than the large copy needs
    QImage thumb;
    QImage medium;
    QImage large;
};

namespace {

// The picture decoded at no more than the size its largest copy needs (reduced-size decoding where
// the format allows), upright, transparency on white; null when it cannot be decoded. Only the
// handler of the format found by the signature reads it.
QImage DecodePicture(const QByteArray &bytes, const QByteArray &format)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (stored.isValid()) {
        // The smallest size of the same proportions that covers the largest copy.
        const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
        const QSize upright = turned ? stored.transposed() : stored;
        const QSize target = upright.scaled(LargeSize, Qt::KeepAspectRatioByExpanding);
        if (target.width() < upright.width() && target.height() < upright.height())
            reader.setScaledSize(turned ? target.transposed() : target);
    }
    const QImage picture = reader.read();
    return picture.isNull() ? QImage() : OpaqueOnWhite(picture);
}

} // namespace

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
    return {QStringLiteral("bmp"), QStringLiteral("gif"),  QStringLiteral("jpg"),  QStringLiteral("jpeg"),
            QStringLiteral("png"), QStringLiteral("tif"), QStringLiteral("tiff"), QStringLiteral("webp")};
}

QImage OpaqueOnWhite(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB32);
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    painter.end();
    return flat;
}

FormPhoto::FormPhoto(QByteArray bytes)
{
    QByteArray format = RasterFormatOf(bytes);
    if (format.isEmpty())
        return;
    m_data = std::make_shared<Data>();
    m_data->bytes = std::move(bytes);
    m_data->format = std::move(format);
}

QByteArray FormPhoto::bytes() const
{
    return m_data ? m_data->bytes : QByteArray();
}

QImage FormPhoto::copy(QSize size) const
{
    if (!m_data)
        return {};
    Data &data = *m_data;
    QImage &copy = size == ThumbSize ? data.thumb : size == MediumSize ? data.medium : data.large;
    if (copy.isNull()) {
        if (!data.decoded) {
            data.picture = DecodePicture(data.bytes, data.format);
            data.decoded = true;
        }
        if (!data.picture.isNull())
            copy = data.picture.size() == size
                       ? data.picture
                       : data.picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return copy;
}

FormPhoto ReadPhotoFile(const QString &path)
{
    QFile file(path);
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > MaxPhotoFileSize || !file.open(QIODevice::ReadOnly))
        return {};
    // Read at most one byte more than allowed, in case the file grew since it was looked at.
    QByteArray bytes = file.read(MaxPhotoFileSize + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > MaxPhotoFileSize)
        return {};
    return FormPhoto(std::move(bytes));
}
