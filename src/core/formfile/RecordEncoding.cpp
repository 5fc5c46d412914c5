#include "formfile/RecordEncoding.h"

#include "text/GbkText.h"

#include <QStringDecoder>

namespace velmora {

using namespace Qt::StringLiterals;

namespace {

constexpr QByteArrayView Utf8Mark("\xEF\xBB\xBF", 3);
constexpr QByteArrayView Utf16LittleEndianMark("\xFF\xFE", 2);
constexpr QByteArrayView Utf16BigEndianMark("\xFE\xFF", 2);

// Whether the bytes are valid UTF-8 that spells at least as many characters of three or four bytes
// (Chinese, full-width punctuation) as of two. GBK text is valid UTF-8 only by the chance that each
// of its characters happens to look like a two-byte sequence, and a record of Chinese text in UTF-8
// is mostly three-byte sequences.
bool IsChineseUtf8(QByteArrayView bytes)
{
    qsizetype twoByte = 0;
    qsizetype longer = 0;
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size;) {
        const uchar lead = uchar(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        char32_t least = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            least = 0x10000;
        } else {
            return false;
        }
        if (i + length > size)
            return false;
        char32_t code = lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const uchar next = uchar(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        (length == 2 ? twoByte : longer) += 1;
        i += length;
    }
    return longer > 0 && longer >= twoByte;
}

// Whether the bytes are GBK text that decodes and encodes back to themselves.
bool IsGbk(QByteArrayView bytes)
{
    return !bytes.contains('\xFF') && Gbk::Encode(Gbk::Decode(bytes)) == bytes;
}

} // namespace

RecordEncoding EncodingOf(QByteArrayView bytes)
{
    if (bytes.startsWith(Utf8Mark))
        return RecordEncoding::Utf8;
    if (bytes.startsWith(Utf16LittleEndianMark))
        return RecordEncoding::Utf16LittleEndian;
    if (bytes.startsWith(Utf16BigEndianMark))
        return RecordEncoding::Utf16BigEndian;
    // Without a mark, UTF-16 shows in its first character: the record's opening quote (or a blank)
    // beside a NUL byte. A GBK record with a separator is GBK, whatever its first field holds.
    const bool gbkSeparator = bytes.contains(QByteArrayView("\",\""));
    if (bytes.size() >= 2 && bytes[0] != '\0' && bytes[1] == '\0' && !gbkSeparator)
        return RecordEncoding::Utf16LittleEndian;
    if (bytes.size() >= 2 && bytes[0] == '\0' && bytes[1] != '\0' && !gbkSeparator)
        return RecordEncoding::Utf16BigEndian;
    // GBK text shows at its first Chinese character, where the search stops; ASCII alone is GBK.
    qsizetype firstHigh = 0;
    while (firstHigh < bytes.size() && uchar(bytes[firstHigh]) < 0x80)
        ++firstHigh;
    if (firstHigh == bytes.size())
        return RecordEncoding::Gbk;
    // Bytes that are valid GBK as well stay GBK, so that every record the writer makes reads back as
    // written; UTF-8 text is rarely valid GBK, since a field of it ends, more often than not, in the
    // middle of what GBK would read as a character.
    return IsChineseUtf8(bytes.sliced(firstHigh)) && !IsGbk(bytes) ? RecordEncoding::Utf8
                                                                   : RecordEncoding::Gbk;
}

QString EncodingName(RecordEncoding encoding)
{
    switch (encoding) {
    case RecordEncoding::Gbk:
        return u"GBK"_s;
    case RecordEncoding::Utf8:
        return u"UTF-8"_s;
    case RecordEncoding::Utf16LittleEndian:
    case RecordEncoding::Utf16BigEndian:
        return u"UTF-16"_s;
    }
    return {};
}

QString DecodeUnicodeRecord(QByteArrayView bytes, RecordEncoding encoding)
{
    QStringConverter::Encoding codec = QStringConverter::Utf8;
    QByteArrayView mark = Utf8Mark;
    if (encoding == RecordEncoding::Utf16LittleEndian) {
        codec = QStringConverter::Utf16LE;
        mark = Utf16LittleEndianMark;
    } else if (encoding == RecordEncoding::Utf16BigEndian) {
        codec = QStringConverter::Utf16BE;
        mark = Utf16BigEndianMark;
    }
    if (bytes.startsWith(mark))
        bytes = bytes.sliced(mark.size());
    QStringDecoder decoder(codec, QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

bool HoldsRecord(QByteArrayView bytes, RecordEncoding encoding)
{
    switch (encoding) {
    case RecordEncoding::Gbk:
    case RecordEncoding::Utf8:
        return bytes.contains(QByteArrayView("\",\""));
    case RecordEncoding::Utf16LittleEndian:
        return bytes.contains(QByteArrayView("\"\0,\0\"\0", 6));
    case RecordEncoding::Utf16BigEndian:
        return bytes.contains(QByteArrayView("\0\"\0,\0\"", 6));
    }
    return false;
}

} // namespace velmora
