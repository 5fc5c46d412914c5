#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QSize>

namespace velmora {

// What came of decoding GIF bytes.
struct GifPicture
{
    QImage picture;        // the first frame as opaque RGB, transparent pixels white; null when not decoded
    bool tooLarge = false; // the picture, or its first frame, is larger than any photo: nothing was decoded
};

// The first picture of GIF bytes, and only that one: the frames after it are never read. Its size is
// checked against FitsPhoto before a pixel is decoded. The picture has the GIF's screen size, or at
// most `atMost` on each side (its rows and columns then taken from the nearest of the screen's).
// giflib reads the records and a loop of our own the compressed pixels, several times faster than
// giflib's loop and Qt's GIF reader: a printed batch decodes one .pic per form. A code that names no
// string yet (a damaged file, which giflib decodes into noise) refuses the picture; Qt's reader then
// shows what it can.
GifPicture DecodeGif(QByteArrayView bytes, QSize atMost = {});

} // namespace velmora
