#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace velmora {

// Text in the Windows code page 936 (GBK) form used by the form files.
namespace Gbk {

// The GBK bytes of `text`; a character without a GBK form becomes "?".
QByteArray Encode(QStringView text);
// The text of GBK bytes; a byte sequence that is not valid GBK becomes "?".
QString Decode(QByteArrayView bytes);
// The number of bytes of the GBK form of `text` (2 for a Chinese character, 1 for ASCII).
qsizetype ByteLength(QStringView text);
// How many columns a character takes where a Chinese character is two ASCII widths: its GBK byte
// count, and 2 for a character beyond ASCII that GBK lacks (a rare character in a name).
int CharWidth(char32_t ch);

} // namespace Gbk

} // namespace velmora
