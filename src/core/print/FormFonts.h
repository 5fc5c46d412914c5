#pragma once

#include <QFont>

// The faces the form is set in. Where the Windows fonts are missing (the usual case on Linux), the
// program substitutes installed faces of the same kind: a Song (Ming) face whose Chinese characters
// are exactly two Latin widths, and a Times-metric serif.
enum class FormFace { Song, NewSong, TimesNewRoman };

// A font of the face at a size given in pixels at 96 dpi, so it prints at the same physical size on
// every device.
QFont FormFont(FormFace face, double pixelSize, bool bold = false);
