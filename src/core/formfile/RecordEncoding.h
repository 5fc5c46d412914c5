#pragma once

#include <QByteArrayView>
#include <QString>

namespace velmora {

// The encoding a form file's record is written in. The national editor and this program write GBK;
// other tools write UTF-8 or UTF-16, which is read all the same and saved as GBK.
enum class RecordEncoding {
    Gbk,
    Utf8,
    Utf16LittleEndian,
    Utf16BigEndian,
};

// The encoding of a form file's bytes: the one a byte-order mark names; UTF-16 where the record's
// ASCII characters stand beside NUL bytes and no GBK separator is there; UTF-8 where the bytes are
// valid UTF-8, mostly spell characters beyond the two-byte range (Chinese), and are not valid GBK;
// GBK otherwise, so that whatever the writer made reads back as GBK.
RecordEncoding EncodingOf(QByteArrayView bytes);
// The encoding's name as users know it ("UTF-8", "UTF-16").
QString EncodingName(RecordEncoding encoding);
// The text of a form file in a Unicode encoding, without its byte-order mark; an invalid sequence
// becomes U+FFFD, which has no GBK form.
QString DecodeUnicodeRecord(QByteArrayView bytes, RecordEncoding encoding);
// Whether the bytes hold a record at all: at least one field separator (quote, comma, quote) in the
// file's encoding. A text, a picture or any binary file renamed has none.
bool HoldsRecord(QByteArrayView bytes, RecordEncoding encoding);

} // namespace velmora
