#pragma once

#include <QFont>
#include <QStringList>

namespace velmora {

// The faces the form is set in. Where the Windows fonts are missing (the usual case on Linux), the
// program substitutes installed faces of the same kind: a Song (Ming) face whose Chinese characters
// are exactly two Latin widths, and a Times-metric serif.
enum class FormFace { Song, NewSong, TimesNewRoman };

// The first of `faces` the font database holds; empty when it holds none. Naming one installed face
// alone matters for speed: a family the database lacks makes every new size of a font look up its
// fallback faces through fontconfig again.
QString InstalledFace(const QStringList &faces);
// The installed family that sets the Song face: 宋体 itself where it is installed, else a Song (Ming)
// face of the same kind.
QString SongFamily();
// A font of the face at a size given in pixels at 96 dpi, so it prints at the same physical size on
// every device.
QFont FormFont(FormFace face, double pixelSize, bool bold = false);

} // namespace velmora
