#include "text/GbkText.h"

#include "text/GbkTables.h"

namespace velmora {

namespace Gbk {
namespace {

using namespace Tables;

bool IsLeadByte(uchar b)
{
    return b >= FirstLead && b < FirstLead + LeadCount;
}

bool IsTrailByte(uchar b)
{
    return b >= FirstTrail && b <= 0xFE && b != 0x7F;
}

} // namespace

QByteArray Encode(QStringView text)
{
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    char *out = bytes.data();
    const char16_t *in = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = in[i];
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(in[i + 1]))
            ++i; // a character beyond the basic plane has no GBK form: one "?"
        const quint16 code = Encoded[c];
        if (code > 0xFF)
            *out++ = char(code >> 8);
        *out++ = char(code & 0xFF);
    }
    bytes.truncate(out - bytes.data());
    return bytes;
}

QString Decode(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    const uchar *in = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const uchar b = in[i];
        if (!IsLeadByte(b)) {
            *out++ = Single[b];
            continue;
        }
        if (i + 1 == n || !IsTrailByte(in[i + 1])) {
            *out++ = u'?'; // the next byte starts afresh
            continue;
        }
        const char16_t c = Pairs[(b - FirstLead) * TrailCount + (in[i + 1] - FirstTrail)];
        if (c == Invalid) {
            *out++ = u'?';
        } else {
            *out++ = c == InvalidPair ? u'?' : c;
            ++i;
        }
    }
    text.truncate(out - reinterpret_cast<char16_t *>(text.data()));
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
    if (ch > 0xFFFF)
        return 2;
    const quint16 code = Encoded[ch];
    if (code == '?')
        return 2; // no GBK form, but a character beyond ASCII all the same
    return code > 0xFF ? 2 : 1;
}

} // namespace Gbk

} // namespace velmora
