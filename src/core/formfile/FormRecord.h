#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>

namespace velmora {

class FormSheet;
struct CellRef;
struct FieldSpec;

// Far more fields than any program writes: a record is split into at most this many, and the text
// after the last split stays in the last field.
inline constexpr int MaxRecordFields = 4096;

// The fields of a record as the reader splits them, in order (field k + 1 at index k), as many as
// the record holds.
using RecordSlots = QStringList;

// What a save would lose of what a form file holds. Everything else the reader understands (blanks
// and line breaks around fields, LF or CR line ends, short family and education fields, fewer
// fields) is only formatting, which the writer puts in its own form.
enum class RecordLoss {
    None,
    NotGbk,          // damaged GBK bytes, or characters in UTF-8 or UTF-16 that have no GBK form
    TextAfterRecord, // non-blank text after the record's closing quote
    Unclosed,        // text in a last field that has no closing quote
};

// Appends a double quote, the trimmed text, a double quote and a comma to `record`.
void QuoteField(QString &record, QStringView text);

// The field texts the writer stores for the form on the sheet, before quoting: the 31 fields and
// any the form was read with after them. Cell texts are trimmed, with line breaks as CR LF ("#" in
// the education fields), and only the characters that would cut the record in full width: the quote
// of a separator inside a field or of a quote and comma at its end, any quote in the last field, an
// "@" that would start another sub-value (in a family cell or the first of an education pair), a
// comma that would close the first field. Fields without a cell are written as they were read.
QStringList RecordFields(const FormSheet &sheet);
// The record of the form on the sheet, as Unicode text, without the final CR LF.
QString WriteRecord(const FormSheet &sheet);
// The bytes of a form file: the record in GBK and CR LF.
QByteArray FormFileBytes(const FormSheet &sheet);

// The parts of `text` between the occurrences of `separator`, the part after the last one included;
// the empty text gives no parts. At most `maxParts` parts are returned (the rest is dropped).
// The parts are views into `text`.
QList<QStringView> SplitAt(QStringView text, QStringView separator, qsizetype maxParts = -1);

// Splits the bytes of a form file into slots, decoded as EncodingOf says. Line breaks become CR LF;
// invalid GBK bytes become "?".
// Blanks before the opening quote are skipped; the last field runs to the last quote.
RecordSlots ParseRecord(QByteArrayView fileBytes);
// What saving the form read from `fileBytes` would lose. A record in UTF-8 or UTF-16 loses nothing
// when every character it holds has a GBK form.
RecordLoss RecordLossOf(QByteArrayView fileBytes);

// Calls `put` with each cell of `spec` the record fills and the text the slots give it: one cell, or a
// family column's cells member by member (every member, an empty text where the record has none).
// The text is all or part of `source` (the slot, or the slot with its line breaks put back), so that a
// cell that takes a whole slot can share it. A field without a record field has no cells.
void ForEachRecordCell(const RecordSlots &slots, const FieldSpec &spec,
                       const std::function<void(CellRef cell, const QString &source, QStringView text)> &put);
// Puts the slots into the cells, and the fields without a cell into the sheet's unshown fields.
// Every stored field is set, so nothing of a previous form stays: family entries a record lacks and
// an education field without "@" leave their cells empty.
void FillSheetFromSlots(const RecordSlots &slots, FormSheet &sheet);

} // namespace velmora
