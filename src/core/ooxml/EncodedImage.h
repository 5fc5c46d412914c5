#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// An image as it goes into a package: a JPEG as it is, to spare it a second lossy compression,
// anything else as PNG. Empty bytes when the data is no readable image.
struct EncodedImage
{
    QByteArray bytes;
    const char *extension = nullptr;
    const char *contentType = nullptr;
};

// The image in an image file.
EncodedImage EncodeImage(const QString &file);
// The image in the bytes of an image file.
EncodedImage EncodeImageBytes(const QByteArray &bytes);
// An image held in memory, as PNG.
EncodedImage EncodeImage(const QImage &image);
