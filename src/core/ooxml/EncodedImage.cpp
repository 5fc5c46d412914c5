/*
 * Encodes an image as PNG in memory; a null image or a failed save gives an empty EncodedImage.
 */
#include "ooxml/EncodedImage.h"

#include <QBuffer>

namespace velmora {

EncodedImage EncodeImage(const QImage &image)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG"))
        return {};
    return {buffer.data(), "png", "image/png"};
}

} // namespace velmora
