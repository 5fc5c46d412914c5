#pragma once

#include <QByteArray>
#include <QImage>

namespace velmora {

// Encodes an image as a GIF of the same size: colours reduced to a 256-colour palette with
// dithering (libimagequant), written with giflib. Transparent areas become white.
// `speed` runs from 1 (best colours, slowest) to 10; an empty result means the encoding failed.
QByteArray EncodeGif(const QImage &image, int speed = 4);

} // namespace velmora
