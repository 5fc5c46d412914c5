#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>

class FormSheet;

// The texts a record splits into: slot k holds field k + 1. Slots 31 to 35 take fields beyond the
// 31st, which nothing uses; fields beyond the 36th are dropped.
inline constexpr int RecordSlotCount = 36;
using RecordSlots = std::array<QString, RecordSlotCount>;

// Appends a double quote, the trimmed text, a double quote and a comma to `record`.
void QuoteField(QString &record, QStringView text);

// The 31 field texts the writer stores for the form on the sheet, before quoting: trimmed, line
// breaks as CR LF ("#" in the education fields), and the characters that would cut the record
// (a quote before a comma, any quote in the last field, "@" inside a sub-value, a comma that
// would close the first field) in full width.
QStringList RecordFields(const FormSheet &sheet);
// The record of the form on the sheet, as Unicode text, without the final CR LF.
QString WriteRecord(const FormSheet &sheet);
// The bytes of a form file: the record in GBK and CR LF.
QByteArray FormFileBytes(const FormSheet &sheet);

// The parts of `text` between the occurrences of `separator`, the part after the last one included;
// the empty text gives no parts. At most `maxParts` parts are returned (the rest is dropped).
// The parts are views into `text`.
QList<QStringView> SplitAt(QStringView text, QStringView separator, qsizetype maxParts = -1);

// Splits the bytes of a form file into slots. Line breaks become CR LF; invalid GBK bytes become "?".
RecordSlots ParseRecord(QByteArrayView fileBytes);

// Puts the slots into the cells. Every stored field is set, so nothing of a previous form stays:
// family entries a record lacks and an education field without "@" leave their cells empty.
void FillSheetFromSlots(const RecordSlots &slots, FormSheet &sheet);
