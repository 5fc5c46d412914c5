#include "formfile/FormRecord.h"

#include "rules/DateText.h"
#include "rules/GbkText.h"
#include "sheet/FormSheet.h"

namespace {

using namespace Qt::StringLiterals;

constexpr QStringView Separator = u"\",\"";
constexpr QChar SubValueMark = u'@';
constexpr QChar FullWidthQuote = u'\uFF02';
constexpr QChar FullWidthAt = u'\uFF20';
constexpr QChar FullWidthComma = u'\uFF0C';
const QString EducationBreak = u"#"_s;

// Every line break (CR LF, CR or LF) as CR LF.
QString WithCrLf(QStringView text)
{
    if (!text.contains(u'\r') && !text.contains(u'\n'))
        return text.toString();
    QString result;
    result.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            result += u"\r\n"_s;
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            result += c;
        }
    }
    return result;
}

// A quote right before a comma would read as the end of the field.
void ProtectQuotesBeforeCommas(QString &text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == u'"' && text[i + 1] == u',')
            text[i] = FullWidthQuote;
    }
}

QString StoredCellText(const FormSheet &sheet, CellRef cell)
{
    return WithCrLf(TrimText(sheet.text(cell)));
}

QString SubValue(const FormSheet &sheet, CellRef cell)
{
    QString text = StoredCellText(sheet, cell);
    text.replace(SubValueMark, FullWidthAt);
    return text;
}

QString FieldText(const FormSheet &sheet, std::span<const FieldSpec> specs)
{
    const FieldSpec &spec = specs.front();
    switch (spec.part) {
    case RecordPart::PairFirst: {
        const QString first = SubValue(sheet, specs[0].cell);
        const QString second = SubValue(sheet, specs[1].cell);
        return QString(first + SubValueMark + second).replace(u"\r\n"_s, EducationBreak);
    }
    case RecordPart::FamilyColumn: {
        QString list;
        for (int member = 0; member < SheetLayout::FamilyRowCount; ++member)
            list += SubValue(sheet, FamilyCell(spec.id, member)) + SubValueMark;
        return list;
    }
    default:
        return StoredCellText(sheet, spec.cell);
    }
}

QString DecodeField(QByteArrayView bytes)
{
    return Gbk::Decode(bytes);
}

// The file's bytes with every line ending as CR LF and a final CR LF after a last line.
QByteArray NormaliseLineEnds(QByteArrayView bytes)
{
    QByteArray result;
    result.reserve(bytes.size() + 64);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            result += "\r\n";
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            result += c;
        }
    }
    if (!result.isEmpty() && !result.endsWith("\r\n"))
        result += "\r\n";
    return result;
}

} // namespace

QString QuoteField(QStringView text)
{
    return u'"' + TrimText(text) + u"\","_s;
}

QStringList RecordFields(const FormSheet &sheet)
{
    QStringList fields;
    fields.reserve(RecordFieldCount);
    for (int number = 1; number <= RecordFieldCount; ++number) {
        const std::span<const FieldSpec> specs = FieldsOfRecordField(number);
        QString text = specs.empty() ? QString() : FieldText(sheet, specs);
        ProtectQuotesBeforeCommas(text);
        fields.append(text);
    }
    // The record supplies the first field's opening quote: with it, a leading comma followed by a
    // quote (typed, or the next separator's) would read as the end of that field.
    QString &first = fields.first();
    if (first.startsWith(u',') && (first.size() == 1 || first[1] == u'"'))
        first[0] = FullWidthComma;
    // The reader ends the last field at its first quote.
    fields.last().replace(u'"', FullWidthQuote);
    return fields;
}

QString WriteRecord(const FormSheet &sheet)
{
    QString record;
    record.reserve(1024);
    for (const QString &field : RecordFields(sheet))
        record += QuoteField(field);
    record.chop(1);
    return record;
}

QByteArray FormFileBytes(const FormSheet &sheet)
{
    return Gbk::Encode(QString(WriteRecord(sheet) + u"\r\n"_s));
}

QStringList SplitAt(QStringView text, QStringView separator, qsizetype maxParts)
{
    QStringList parts;
    if (text.isEmpty() || maxParts == 0)
        return parts;
    qsizetype from = 0;
    while (maxParts < 0 || parts.size() < maxParts) {
        const qsizetype at = text.indexOf(separator, from);
        if (at < 0) {
            parts.append(text.sliced(from).toString());
            break;
        }
        parts.append(text.sliced(from, at - from).toString());
        from = at + separator.size();
    }
    return parts;
}

RecordSlots ParseRecord(QByteArrayView fileBytes)
{
    RecordSlots slots;
    const QString text = DecodeField(NormaliseLineEnds(fileBytes));
    const QStringView rest(text);
    qsizetype from = 0;
    int n = 0;
    for (; n < RecordSlotCount; ++n) {
        const qsizetype at = rest.indexOf(Separator, from);
        if (at < 0)
            break;
        slots[n] = rest.sliced(from, at - from).toString();
        from = at + Separator.size();
    }
    if (n < RecordSlotCount) {
        const QStringView last = rest.sliced(from);
        const qsizetype quote = last.indexOf(u'"');
        slots[n] = quote < 0 ? QString() : last.first(quote).toString();
    }
    // The record's opening quote.
    slots[0].remove(0, 1);
    return slots;
}

void FillSheetFromSlots(const RecordSlots &slots, FormSheet &sheet)
{
    for (const FieldSpec &spec : FieldMap()) {
        if (spec.recordField == 0)
            continue;
        const QString &slot = slots[spec.recordField - 1];
        switch (spec.part) {
        case RecordPart::Whole:
            sheet.setText(spec.cell, slot);
            break;
        case RecordPart::PairFirst:
        case RecordPart::PairSecond: {
            const QString pair = QString(slot).replace(EducationBreak, u"\r\n"_s);
            const qsizetype at = pair.indexOf(SubValueMark);
            if (spec.part == RecordPart::PairFirst)
                sheet.setText(spec.cell, at < 0 ? pair : pair.first(at));
            else
                sheet.setText(spec.cell, at < 0 ? QString() : pair.sliced(at + 1));
            break;
        }
        case RecordPart::FamilyColumn: {
            const QStringList entries =
                SplitAt(slot, QStringView(&SubValueMark, 1), SheetLayout::FamilyRowCount);
            for (int member = 0; member < SheetLayout::FamilyRowCount; ++member)
                sheet.setText(FamilyCell(spec.id, member), entries.value(member));
            break;
        }
        case RecordPart::NotStored:
            break;
        }
    }
}
