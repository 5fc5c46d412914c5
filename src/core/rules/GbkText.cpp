#include "rules/GbkText.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <array>
#include <memory>

namespace Gbk {
namespace {

constexpr char16_t Invalid = 0xFFFF;     // the pair is not GBK: "?" for the lead byte, then the trail byte
constexpr char16_t InvalidPair = 0xFFFE; // the pair is not GBK: one "?" for both bytes
constexpr int FirstTrail = 0x40;
constexpr int TrailCount = 0xFF - FirstTrail; // 0x40 to 0xFE

bool IsLeadByte(uchar b)
{
    return b >= 0x81 && b <= 0xFE;
}

bool IsTrailByte(uchar b)
{
    return b >= FirstTrail && b <= 0xFE && b != 0x7F;
}

// Code page 936 as two lookup tables. Qt reaches GBK only through ICU, whose converter costs far more
// per call than a table lookup; the tables are read off that converter once, so both agree exactly.
struct CodePage936
{
    std::array<char16_t, 256> single{};                     // what a byte that is not a lead byte gives
    std::array<char16_t, 0x7E * TrailCount> pairs{};        // lead 0x81.. x trail 0x40..
    std::array<quint16, 0x10000> encoded{};                 // BMP character -> byte (< 0x100) or pair

    CodePage936()
    {
        QStringDecoder decoder("GBK", QStringConverter::Flag::Stateless);
        QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);

        for (int b = 0; b < 256; ++b) {
            const QString text = IsLeadByte(b) ? QString() : decoder.decode(QByteArray(1, char(b)));
            single[b] = text.size() == 1 && text[0] != QChar::ReplacementCharacter ? text[0].unicode() : u'?';
        }

        // Every lead-trail pair, each followed by a line feed, decoded in one call.
        QByteArray allPairs;
        allPairs.reserve(pairs.size() * 3);
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = FirstTrail; trail <= 0xFE; ++trail)
                allPairs.append(char(lead)).append(char(trail)).append('\n');
        }
        const QString decoded = decoder.decode(allPairs);
        qsizetype at = 0;
        for (size_t i = 0; i < pairs.size(); ++i) {
            const qsizetype end = decoded.indexOf(u'\n', at);
            const QStringView piece = QStringView(decoded).sliced(at, end - at);
            at = end + 1;
            if (piece.size() == 1 && piece[0] != QChar::ReplacementCharacter)
                pairs[i] = piece[0].unicode();
            else
                pairs[i] = piece.size() == 2 ? Invalid : InvalidPair;
        }

        // Every character of the basic plane but the surrogates, each followed by a line feed,
        // encoded in one call. ICU drops some invisible characters it cannot map: those become "?".
        QString allChars;
        allChars.reserve(0x20000);
        for (int c = 0; c < 0x10000; ++c) {
            if (!QChar::isSurrogate(char32_t(c)))
                allChars.append(QChar(char16_t(c))).append(u'\n');
        }
        const QByteArray bytes = encoder.encode(allChars);
        qsizetype pos = 0;
        for (qsizetype i = 0; i < allChars.size(); i += 2) {
            const char16_t c = allChars[i].unicode();
            const qsizetype end = c == u'\n' ? pos + 1 : bytes.indexOf('\n', pos);
            const QByteArrayView piece = QByteArrayView(bytes).sliced(pos, end - pos);
            pos = end + 1;
            if (piece.size() == 2)
                encoded[c] = quint16(uchar(piece[0]) << 8 | uchar(piece[1]));
            else
                encoded[c] = piece.size() == 1 ? uchar(piece[0]) : '?';
        }
        for (int c = 0xD800; c <= 0xDFFF; ++c)
            encoded[c] = '?';
    }
};

const CodePage936 &Table()
{
    static const auto table = std::make_unique<CodePage936>();
    return *table;
}

} // namespace

QByteArray Encode(QStringView text)
{
    const CodePage936 &cp = Table();
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    char *out = bytes.data();
    const char16_t *in = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = in[i];
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(in[i + 1]))
            ++i; // a character beyond the basic plane has no GBK form: one "?"
        const quint16 code = cp.encoded[c];
        if (code > 0xFF)
            *out++ = char(code >> 8);
        *out++ = char(code & 0xFF);
    }
    bytes.truncate(out - bytes.data());
    return bytes;
}

QString Decode(QByteArrayView bytes)
{
    const CodePage936 &cp = Table();
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    const uchar *in = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const uchar b = in[i];
        if (!IsLeadByte(b)) {
            *out++ = cp.single[b];
            continue;
        }
        if (i + 1 == n || !IsTrailByte(in[i + 1])) {
            *out++ = u'?'; // the next byte starts afresh
            continue;
        }
        const char16_t c = cp.pairs[(b - 0x81) * TrailCount + (in[i + 1] - FirstTrail)];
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
    const quint16 code = Table().encoded[ch];
    if (code == '?')
        return 2; // no GBK form, but a character beyond ASCII all the same
    return code > 0xFF ? 2 : 1;
}

} // namespace Gbk
