#include "rules/GbkText.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace Gbk {
namespace {

// Qt reaches GBK through ICU only when the converter is constructed by name. Constructing one costs
// far more than a conversion, so each thread keeps its own pair.
QStringEncoder &encoder()
{
    thread_local QStringEncoder enc("GBK", QStringConverter::Flag::Stateless);
    return enc;
}

QStringDecoder &decoder()
{
    thread_local QStringDecoder dec("GBK", QStringConverter::Flag::Stateless);
    return dec;
}

bool IsLeadByte(uchar b)
{
    return b >= 0x81 && b <= 0xFE;
}

// Whether the bytes end in a lead byte that has no byte after it (the decoder drops such a byte).
bool EndsInLoneLeadByte(QByteArrayView bytes)
{
    qsizetype i = 0;
    const qsizetype n = bytes.size();
    while (i < n) {
        const uchar b = uchar(bytes[i]);
        if (!IsLeadByte(b)) {
            ++i;
            continue;
        }
        if (i + 1 == n)
            return true;
        const uchar trail = uchar(bytes[i + 1]);
        i += (trail >= 0x40 && trail != 0x7F && trail != 0xFF) ? 2 : 1;
    }
    return false;
}

} // namespace

QByteArray Encode(QStringView text)
{
    bool ascii = true;
    for (QChar c : text) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return text.toLatin1();
    QStringEncoder &enc = encoder();
    QByteArray bytes = enc(text);
    enc.resetState();
    return bytes;
}

QString Decode(QByteArrayView bytes)
{
    bool ascii = true;
    for (char b : bytes) {
        if (uchar(b) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return QString::fromLatin1(bytes);
    QStringDecoder &dec = decoder();
    QString text = dec(bytes);
    dec.resetState();
    text.replace(QChar::ReplacementCharacter, u'?');
    if (EndsInLoneLeadByte(bytes))
        text.append(u'?');
    return text;
}

qsizetype ByteLength(QStringView text)
{
    return Encode(text).size();
}

int CharWidth(char32_t ch)
{
    if (ch < 0x80)
        return 1;
    const QString text = QString::fromUcs4(&ch, 1);
    const QByteArray bytes = Encode(text);
    return bytes == "?" ? 2 : int(bytes.size());
}

} // namespace Gbk
