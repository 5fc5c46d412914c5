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

int UnitOf(QChar c)
{
    return c.unicode();
}
int UnitOf(char c)
{
    return uchar(c);
}

// Whether every line break in the text is already a CR LF pair.
template <typename View>
bool HasOnlyCrLf(View text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const int unit = UnitOf(text[i]);
        if (unit == '\n')
            return false; // the LF of a CR LF pair is stepped over below
        if (unit == '\r') {
            if (i + 1 == n || UnitOf(text[i + 1]) != '\n')
                return false;
            ++i;
        }
    }
    return true;
}

// The text with every line break (CR LF, CR or LF) as CR LF.
template <typename Text, typename View>
Text WithCrLf(View text, const Text &crLf)
{
    Text result;
    result.reserve(text.size() + text.size() / 8 + 2);
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int unit = UnitOf(text[i]);
        if (unit != '\r' && unit != '\n')
            continue;
        result.append(text.sliced(start, i - start));
        result.append(crLf);
        if (unit == '\r' && i + 1 < text.size() && UnitOf(text[i + 1]) == '\n')
            ++i;
        start = i + 1;
    }
    result.append(text.sliced(start));
    return result;
}

QString CellTextWithCrLf(QStringView text)
{
    return HasOnlyCrLf(text) ? text.toString() : WithCrLf(text, u"\r\n"_s);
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
    return CellTextWithCrLf(TrimmedView(sheet.text(cell)));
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

// The file's bytes with every line ending as CR LF and a final CR LF after a last line.
QByteArray NormaliseLineEnds(QByteArrayView bytes)
{
    QByteArray result = HasOnlyCrLf(bytes) ? bytes.toByteArray() : WithCrLf(bytes, QByteArray("\r\n"));
    if (!result.isEmpty() && !result.endsWith("\r\n"))
        result += "\r\n";
    return result;
}

// Where the next separator (quote, comma, quote) starts, or -1.
qsizetype IndexOfSeparator(QStringView text, qsizetype from)
{
    const qsizetype last = text.size() - Separator.size();
    for (qsizetype i = from; i <= last; ++i) {
        if (text[i] == u'"' && text[i + 1] == u',' && text[i + 2] == u'"')
            return i;
    }
    return -1;
}

} // namespace

void QuoteField(QString &record, QStringView text)
{
    record.append(u'"').append(TrimmedView(text)).append(u'"').append(u',');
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
    const QStringList fields = RecordFields(sheet);
    qsizetype size = 0;
    for (const QString &field : fields)
        size += field.size() + 3;
    QString record;
    record.reserve(size);
    for (const QString &field : fields)
        QuoteField(record, field);
    record.chop(1);
    return record;
}

QByteArray FormFileBytes(const FormSheet &sheet)
{
    QString record = WriteRecord(sheet);
    record.append(u"\r\n"_s);
    return Gbk::Encode(record);
}

QList<QStringView> SplitAt(QStringView text, QStringView separator, qsizetype maxParts)
{
    QList<QStringView> parts;
    if (text.isEmpty() || maxParts == 0)
        return parts;
    if (maxParts > 0)
        parts.reserve(maxParts);
    qsizetype from = 0;
    while (maxParts < 0 || parts.size() < maxParts) {
        const qsizetype at = text.indexOf(separator, from);
        if (at < 0) {
            parts.append(text.sliced(from));
            break;
        }
        parts.append(text.sliced(from, at - from));
        from = at + separator.size();
    }
    return parts;
}

RecordSlots ParseRecord(QByteArrayView fileBytes)
{
    RecordSlots slots;
    const QString text = Gbk::Decode(NormaliseLineEnds(fileBytes));
    const QStringView rest(text);
    qsizetype from = 0;
    int n = 0;
    for (; n < RecordSlotCount; ++n) {
        const qsizetype at = IndexOfSeparator(rest, from);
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
            const QList<QStringView> entries =
                SplitAt(slot, QStringView(&SubValueMark, 1), SheetLayout::FamilyRowCount);
            for (int member = 0; member < SheetLayout::FamilyRowCount; ++member) {
                const QStringView entry = member < entries.size() ? entries[member] : QStringView();
                sheet.setText(FamilyCell(spec.id, member), entry.toString());
            }
            break;
        }
        case RecordPart::NotStored:
            break;
        }
    }
}
