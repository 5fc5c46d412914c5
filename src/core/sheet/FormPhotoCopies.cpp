#include "sheet/FormPhoto.h"

#include "sheet/GifDecoder.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

struct FormPhoto::Copies
{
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
    if (format == "gif")
        return DecodeGif(bytes);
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

QImage FormPhoto::copy(QSize size) const
{
    if (!m_data)
        return {};
    if (!m_data->copies)
        m_data->copies = std::make_shared<Copies>();
    Copies &copies = *m_data->copies;
    QImage &copy = size == ThumbSize ? copies.thumb : size == MediumSize ? copies.medium : copies.large;
    if (copy.isNull()) {
        if (!copies.decoded) {
            copies.picture = DecodePicture(m_data->bytes, m_data->format);
            copies.decoded = true;
        }
        if (!copies.picture.isNull())
            copy = copies.picture.size() == size
                       ? copies.picture
                       : copies.picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return copy;
}
