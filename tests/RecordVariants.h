#pragma once

#include "TestFiles.h"
#include "formfile/FormDocument.h"
#include "formfile/FormRecord.h"
#include "formfile/RecordEncoding.h"
#include "text/GbkText.h"
#include "text/TextRules.h"

#include <QList>
#include <QStringList>

#include <utility>

namespace velmora {

// Form files as other programs and hands write them: the same form in other formatting, which a save
// must give back whole, and files that a save could not give back whole.

struct RecordVariant
{
    QByteArray name;
    QByteArray bytes;
};

struct LossVariant
{
    QByteArray name;
    QByteArray bytes;
    Failure::Cause cause;
};

// A record of these fields as our writer puts it: quoted, joined, GBK, CR LF.
inline QByteArray JoinedRecord(const QStringList &fields)
{
    return Gbk::Encode(QString(u'"' + fields.join(QStringLiteral("\",\"")) + QStringLiteral("\"\r\n")));
}

// The 31 fields of the bundled form of 王秀兰.
inline QStringList SampleFields()
{
    const QString text = Gbk::Decode(ReadAll(QStringLiteral(VELMORA_SAMPLES_DIR "/王秀兰.lrm")));
    return text.sliced(1, text.size() - 4).split(QStringLiteral("\",\""));
}

// The form of `fields` in the formatting of other programs; each reads as the same form.
inline QList<RecordVariant> FormattingVariants(const QStringList &fields)
{
    const QByteArray record = JoinedRecord(fields);
    QList<RecordVariant> variants;
    variants.append({"LF line ends", QByteArray(record).replace("\r\n", "\n")});
    variants.append({"CR line ends", QByteArray(record).replace("\r\n", "\r")});
    QStringList padded = fields;
    for (QString &field : padded)
        field = QStringLiteral(" \t") + field + QStringLiteral("  \r\n");
    variants.append({"blanks and line breaks around fields", "\r\n  " + JoinedRecord(padded)});
    QStringList shortLists = fields;
    for (int i = 20; i < 25; ++i) {
        while (shortLists[i].endsWith(u'@'))
            shortLists[i].chop(1);
    }
    shortLists[9] = shortLists[9].section(u'@', 0, 0);
    shortLists[10] = shortLists[10].section(u'@', 0, 0);
    variants.append({"short family lists, education without @", JoinedRecord(shortLists)});
    variants.append({"30 fields", JoinedRecord(fields.first(30))});
    variants.append({"no final line break", record.chopped(2)});
    variants.append({"doubled final line break", record + "\r\n"});
    QStringList kept = fields;
    for (int i = 12; i < 16; ++i)
        kept[i] = QStringLiteral(" 其他程序的第%1项 ").arg(i + 1);
    kept << QStringLiteral("第32项") << QString() << QStringLiteral(" 第34项\r\n两行 ");
    variants.append({"fields 13 to 16 and after the 31st", JoinedRecord(kept)});
    return variants;
}

struct EncodingVariant
{
    QByteArray name;
    QByteArray bytes;
    RecordEncoding encoding;
};

// The bytes of `text` in UTF-16, little or big endian, without a byte-order mark.
inline QByteArray Utf16Bytes(const QString &text, bool bigEndian)
{
    QByteArray bytes(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    if (bigEndian) {
        for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
            std::swap(bytes[i], bytes[i + 1]);
    }
    return bytes;
}

// The record of `fields` as other tools write it, in UTF-8 and UTF-16, with and without a byte-order
// mark; each reads as the same form and is saved as GBK.
inline QList<EncodingVariant> EncodingVariants(const QStringList &fields)
{
    const QString text = Gbk::Decode(JoinedRecord(fields));
    return {
        {"UTF-8", text.toUtf8(), RecordEncoding::Utf8},
        {"UTF-8 with byte-order mark", "\xEF\xBB\xBF" + text.toUtf8(), RecordEncoding::Utf8},
        {"UTF-8 with LF line ends", text.toUtf8().replace("\r\n", "\n"), RecordEncoding::Utf8},
        {"UTF-16 LE", Utf16Bytes(text, false), RecordEncoding::Utf16LittleEndian},
        {"UTF-16 LE with byte-order mark", "\xFF\xFE" + Utf16Bytes(text, false),
         RecordEncoding::Utf16LittleEndian},
        {"UTF-16 BE", Utf16Bytes(text, true), RecordEncoding::Utf16BigEndian},
        {"UTF-16 BE with byte-order mark", "\xFE\xFF" + Utf16Bytes(text, true),
         RecordEncoding::Utf16BigEndian},
    };
}

// Files whose saving would lose what they hold, each with the cause to be named.
inline QList<LossVariant> LossVariants(const QStringList &fields)
{
    const QByteArray record = JoinedRecord(fields);
    QStringList rare = fields;
    rare[0] += QString::fromUcs4(U"\U00020BB7"); // a character of a name that GBK lacks
    const QString rareText = u'"' + rare.join(QStringLiteral("\",\"")) + QStringLiteral("\"\r\n");
    return {
        {"UTF-8 with a character GBK lacks", rareText.toUtf8(), Failure::NotGbkText},
        {"UTF-16 with a character GBK lacks", "\xFF\xFE" + Utf16Bytes(rareText, false), Failure::NotGbkText},
        {"invalid GBK bytes", QByteArray(record).replace("\",\"", QByteArray("\",\"\xFF\x20", 4)),
         Failure::NotGbkText},
        {"text after the record", record + "a second record\r\n", Failure::TextAfterRecord},
        {"last field without closing quote", record.chopped(3) + "\r\n", Failure::UnclosedRecord},
    };
}

// The trimmed texts of every stored cell of a form, in field-map order: what a save keeps.
inline QStringList StoredTexts(const FormSheet &sheet)
{
    QStringList texts;
    for (const FieldSpec &spec : FieldMap()) {
        if (spec.recordField == 0)
            continue;
        const int rows = spec.part == RecordPart::FamilyColumn ? 7 : 1;
        for (int member = 0; member < rows; ++member)
            texts.append(TrimText(sheet.text(CellRef{spec.cell.col, spec.cell.row + member})));
    }
    return texts;
}

// The fields of a form file as the reader splits them.
inline QStringList FileFields(const QString &path)
{
    return ParseRecord(ReadAll(path));
}

} // namespace velmora
