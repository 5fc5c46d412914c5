#include "photo/FormPhoto.h"

#include "photo/GifDecoder.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

namespace velmora {

struct FormPhoto::Copies
{
    bool decoded = false;
    bool tooLarge = false; // refused unread for its size
    QImage picture;        // decoded no larger than the large copy needs
    QImage thumb;
    QImage medium;
    QImage large;
    QImage bounded; // the last copy asked for by atMost
};

namespace {

// The picture decoded at no more than the size its largest copy needs (reduced-size decoding where
// the format allows), upright, transparency on white; null when it cannot be decoded or is larger
// than a photo can be, which its header tells before anything is decoded. Only the handler of the
// format found by the signature reads it.
GifPicture DecodePicture(const QByteArray &bytes, const QByteArray &format)
{
    if (format == "gif") {
        // What giflib refuses as damaged (a missing trailer, a short last frame) Qt's reader may
        // still show; what is too large is refused by both.
        // The copies are stretched to their sizes: twice the large one's on a side is all they need.
        GifPicture gif = DecodeGif(bytes, LargeSize * 2);
        if (!gif.picture.isNull() || gif.tooLarge)
            return gif;
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (!FitsPhoto(stored))
        return {QImage(), stored.isValid()};
    // The smallest size of the same proportions that covers the largest copy.
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    const QSize upright = turned ? stored.transposed() : stored;
    const QSize target = upright.scaled(LargeSize, Qt::KeepAspectRatioByExpanding);
    if (target.width() < upright.width() && target.height() < upright.height())
        reader.setScaledSize(turned ? target.transposed() : target);
    const QImage picture = reader.read();
    return {picture.isNull() ? QImage() : OpaqueOnWhite(picture), false};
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

FormPhoto::Copies &FormPhoto::decoded() const
{
    if (!m_data->copies)
        m_data->copies = std::make_shared<Copies>();
    Copies &copies = *m_data->copies;
    if (!copies.decoded) {
        const QByteArray &bytes = readBytes();
        GifPicture picture = m_data->format.isEmpty() ? GifPicture() : DecodePicture(bytes, m_data->format);
        copies.picture = std::move(picture.picture);
        copies.tooLarge = picture.tooLarge;
        copies.decoded = true;
    }
    return copies;
}

bool FormPhoto::isTooLarge() const
{
    return m_data && decoded().tooLarge;
}

bool FormPhoto::decodes() const
{
    return m_data && !decoded().picture.isNull();
}

UnusedPhoto UnusedPhotoOf(const QString &picFile, const FormPhoto &photo)
{
    if (picFile.isEmpty() || photo.decodes())
        return {};
    return {picFile, photo.isTooLarge()};
}

QImage FormPhoto::copy(QSize size) const
{
    if (!m_data)
        return {};
    Copies &copies = decoded();
    QImage &copy = size == ThumbSize ? copies.thumb : size == MediumSize ? copies.medium : copies.large;
    if (copy.isNull()) {
        if (!copies.picture.isNull())
            copy = copies.picture.size() == size
                       ? copies.picture
                       : copies.picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return copy;
}

QImage FormPhoto::atMost(QSize bound) const
{
    if (!m_data)
        return {};
    Copies &copies = decoded();
    if (copies.picture.isNull())
        return {};
    const QSize size = copies.picture.size().boundedTo(bound);
    if (copies.bounded.size() != size)
        copies.bounded = size == copies.picture.size()
                             ? copies.picture
                             : copies.picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return copies.bounded;
}

} // namespace velmora
