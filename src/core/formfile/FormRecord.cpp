#include "formfile/FormRecord.h"

#include "formfile/RecordEncoding.h"
#include "sheet/FieldMap.h"
#include "sheet/FormSheet.h"
#include "text/DateText.h"
#include "text/GbkText.h"

#include <type_traits>

namespace velmora {

namespace {

using namespace Qt::StringLiterals;

constexpr QStringView Separator = u"\",\"";
constexpr QChar SubValueMark = u'@';
constexpr QChar FullWidthQuote = u'\uFF02';
constexpr QChar FullWidthAt = u'\uFF20';
constexpr QChar FullWidthComma = u'\uFF0C';
constexpr QChar EducationBreak = u'#';
// Fields 13 to 16 have no cell.
constexpr int FirstUnusedField = 13;

int UnitOf(QChar c)
{
    return c.unicode();
}
int UnitOf(char c)
{
    return uchar(c);
}

// Whether every line break in the text is already a CR LF pair.
template <typename View> bool HasOnlyCrLf(View text)
{
    using Unit = std::remove_cvref_t<decltype(text[0])>;
    const Unit cr = Unit(u'\r');
    const Unit lf = Unit(u'\n');
    // Every LF follows a CR and every CR comes before an LF; the searches skip the lines between.
    for (qsizetype at = text.indexOf(lf); at >= 0; at = text.indexOf(lf, at + 1)) {
        if (at == 0 || text[at - 1] != cr)
            return false;
    }
    for (qsizetype at = text.indexOf(cr); at >= 0; at = text.indexOf(cr, at + 1)) {
        if (at + 1 == text.size() || text[at + 1] != lf)
            return false;
    }
    return true;
}

// The text with every line break (CR LF, CR or LF) as CR LF.
template <typename Text, typename View> Text WithCrLf(View text, const Text &crLf)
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

// Of a field's own quotes, only those that would end the field early are written full width: the
// first of a separator inside it, and one before a comma at its end, which the separator after it
// would turn into one. Any other quote stays as typed ("被授予"优秀党务工作者",并记功").
void ProtectSeparators(QString &text)
{
    for (qsizetype at = text.indexOf(Separator); at >= 0; at = text.indexOf(Separator, at + 1))
        text[at] = FullWidthQuote;
    if (text.endsWith(u"\","))
        text[text.size() - 2] = FullWidthQuote;
}

QString StoredCellText(const FormSheet &sheet, CellRef cell)
{
    return CellTextWithCrLf(TrimmedView(sheet.text(cell)));
}

// A sub-value ends at the first "@" that follows it: one inside would start another.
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
        // Everything after the first "@" is the second sub-value, whatever it holds.
        const QString first = SubValue(sheet, specs[0].cell);
        const QString second = StoredCellText(sheet, specs[1].cell);
        return QString(first + SubValueMark + second).replace(u"\r\n"_s, QString(EducationBreak));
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

// The record's text, decoded as its encoding says, with every line ending as CR LF and a final CR LF
// after a last line.
QString RecordText(QByteArrayView fileBytes, RecordEncoding encoding)
{
    if (encoding == RecordEncoding::Gbk)
        return Gbk::Decode(NormaliseLineEnds(fileBytes));
    const QString decoded = DecodeUnicodeRecord(fileBytes, encoding);
    QString text = HasOnlyCrLf(QStringView(decoded)) ? decoded : WithCrLf(QStringView(decoded), u"\r\n"_s);
    if (!text.isEmpty() && !text.endsWith(u"\r\n"_s))
        text += u"\r\n"_s;
    return text;
}

// Where the next separator (quote, comma, quote) starts, or -1.
qsizetype IndexOfSeparator(QStringView text, qsizetype from)
{
    const qsizetype last = text.size() - Separator.size();
    for (qsizetype i = text.indexOf(u'"', from); i >= 0 && i <= last; i = text.indexOf(u'"', i + 1)) {
        if (text[i + 1] == u',' && text[i + 2] == u'"')
            return i;
    }
    return -1;
}

// A record split into its fields: the pieces between the separators, the first without its opening
// quote, the last up to the last quote; `after` is what follows that quote.
struct SplitRecord
{
    QList<QStringView> fields;
    QStringView after;
    bool closed = true; // whether the last field has its closing quote
};

SplitRecord SplitRecordText(QStringView text)
{
    SplitRecord record;
    // Blanks and line breaks before the record are formatting.
    qsizetype from = 0;
    while (from < text.size() && text[from].unicode() <= 32)
        ++from;
    while (record.fields.size() < MaxRecordFields - 1) {
        const qsizetype at = IndexOfSeparator(text, from);
        if (at < 0)
            break;
        record.fields.append(text.sliced(from, at - from));
        from = at + Separator.size();
    }
    const QStringView last = text.sliced(qMin(from, text.size()));
    const qsizetype quote = last.lastIndexOf(u'"');
    // The record's last quote closes the last field, unless it is the opening quote of the only
    // one; without a closing quote nothing is lost only when nothing follows.
    const qsizetype opening = record.fields.isEmpty() && !last.isEmpty() ? 1 : 0;
    record.closed = quote >= opening || TrimmedView(last.sliced(opening)).isEmpty();
    record.fields.append(quote < 0 ? QStringView() : last.first(quote));
    record.after = quote < 0 ? last : last.sliced(quote + 1);
    // The record's opening quote.
    if (!record.fields.first().isEmpty())
        record.fields.first() = record.fields.first().sliced(1);
    return record;
}

} // namespace

void QuoteField(QString &record, QStringView text)
{
    record.append(u'"').append(TrimmedView(text)).append(u'"').append(u',');
}

QStringList RecordFields(const FormSheet &sheet)
{
    const UnshownRecordFields &unshown = sheet.unshownFields();
    QStringList fields;
    fields.reserve(RecordFieldCount + unshown.beyond.size());
    for (int number = 1; number <= RecordFieldCount; ++number) {
        const std::span<const FieldSpec> specs = FieldsOfRecordField(number);
        if (specs.empty()) {
            fields.append(unshown.unused[number - FirstUnusedField]);
            continue;
        }
        QString text = FieldText(sheet, specs);
        ProtectSeparators(text);
        fields.append(text);
    }
    fields += unshown.beyond;
    // The record supplies the first field's opening quote: with it, a leading comma followed by a
    // quote (typed, or the next separator's) would read as the end of that field.
    QString &first = fields.first();
    if (first.startsWith(u',') && (first.size() == 1 || first[1] == u'"'))
        first[0] = FullWidthComma;
    // The national editor ends the last field at its first quote.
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
    // The texts are final: cell texts trimmed already, fields without a cell as they were read.
    for (const QString &field : fields)
        record.append(u'"').append(field).append(u'"').append(u',');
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
        // A one-character mark is looked for as a character: a string search sets up a matcher each time.
        const qsizetype at =
            separator.size() == 1 ? text.indexOf(separator.front(), from) : text.indexOf(separator, from);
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
    const QString text = RecordText(fileBytes, EncodingOf(fileBytes));
    const SplitRecord record = SplitRecordText(text);
    RecordSlots slots;
    slots.reserve(record.fields.size());
    for (QStringView field : record.fields)
        slots.append(field.toString());
    return slots;
}

RecordLoss RecordLossOf(QByteArrayView fileBytes)
{
    const RecordEncoding encoding = EncodingOf(fileBytes);
    QString text;
    if (encoding == RecordEncoding::Gbk) {
        const QByteArray normalised = NormaliseLineEnds(fileBytes);
        text = Gbk::Decode(normalised);
        // 0xFF is neither the first nor the second byte of a GBK character, though the converter
        // gives it a private character.
        if (normalised.contains('\xFF') || Gbk::Encode(text) != normalised)
            return RecordLoss::NotGbk;
    } else {
        // Saved as GBK: nothing is lost when every character has a GBK form.
        text = RecordText(fileBytes, encoding);
        if (Gbk::Decode(Gbk::Encode(text)) != text)
            return RecordLoss::NotGbk;
    }
    const SplitRecord record = SplitRecordText(text);
    if (!record.closed)
        return RecordLoss::Unclosed;
    if (!TrimmedView(record.after).isEmpty())
        return RecordLoss::TextAfterRecord;
    return RecordLoss::None;
}

void ForEachRecordCell(const RecordSlots &slots, const FieldSpec &spec,
                       const std::function<void(CellRef cell, const QString &source, QStringView text)> &put)
{
    if (spec.recordField == 0)
        return;
    const QString slot = slots.value(spec.recordField - 1);
    switch (spec.part) {
    case RecordPart::Whole:
        put(spec.cell, slot, slot);
        break;
    case RecordPart::PairFirst:
    case RecordPart::PairSecond: {
        const QString pair = QString(slot).replace(EducationBreak, u"\r\n"_s);
        const qsizetype at = pair.indexOf(SubValueMark);
        if (spec.part == RecordPart::PairFirst)
            put(spec.cell, pair, at < 0 ? QStringView(pair) : QStringView(pair).first(at));
        else
            put(spec.cell, pair, at < 0 ? QStringView() : QStringView(pair).sliced(at + 1));
        break;
    }
    case RecordPart::FamilyColumn: {
        const QList<QStringView> entries =
            SplitAt(slot, QStringView(&SubValueMark, 1), SheetLayout::FamilyRowCount);
        for (int member = 0; member < SheetLayout::FamilyRowCount; ++member)
            put(FamilyCell(spec.id, member), slot, member < entries.size() ? entries[member] : QStringView());
        break;
    }
    case RecordPart::NotStored:
        break;
    }
}

void FillSheetFromSlots(const RecordSlots &slots, FormSheet &sheet)
{
    for (const FieldSpec &spec : FieldMap())
        ForEachRecordCell(slots, spec, [&sheet](CellRef cell, const QString &source, QStringView text) {
            const bool whole = text.data() == source.constData() && text.size() == source.size();
            sheet.setText(cell, whole ? source : text.toString());
        });
    UnshownRecordFields unshown;
    for (int i = 0; i < int(unshown.unused.size()); ++i)
        unshown.unused[i] = slots.value(FirstUnusedField - 1 + i);
    unshown.beyond = slots.mid(RecordFieldCount);
    sheet.setUnshownFields(std::move(unshown));
}

} // namespace velmora
