#pragma once

#include <QByteArray>
#include <QImage>

namespace velmora {

// An image as it goes into a package, as PNG: lossless, because the photo copies it comes from were
// compressed once already. Empty bytes for a null image.
struct EncodedImage
{
    QByteArray bytes;
    const char *extension = nullptr;
    const char *contentType = nullptr;
};

EncodedImage EncodeImage(const QImage &image);

} // namespace velmora
