#pragma once

#include <QByteArrayView>
#include <QImage>

// The first picture of GIF bytes as opaque RGB, transparent pixels white (a photo has no use for
// transparency); null for damaged bytes or a picture larger than any photo. giflib decodes several
// times faster than Qt's own GIF reader, and a printed batch decodes one .pic per form.
QImage DecodeGif(QByteArrayView bytes);
