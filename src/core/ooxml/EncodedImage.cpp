#include "ooxml/EncodedImage.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

EncodedImage EncodeImage(const QString &file)
{
    QFile source(file);
    return source.open(QIODevice::ReadOnly) ? EncodeImageBytes(source.readAll()) : EncodedImage();
}

EncodedImage EncodeImageBytes(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    if (format == "jpeg" || format == "jpg")
        return {bytes, "jpeg", "image/jpeg"};
    return EncodeImage(image);
}

EncodedImage EncodeImage(const QImage &image)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG"))
        return {};
    return {buffer.data(), "png", "image/png"};
}
