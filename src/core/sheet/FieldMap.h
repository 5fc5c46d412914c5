#pragma once

#include "sheet/CellRef.h"

#include <QLatin1StringView>
#include <QStringList>
#include <QStringView>
#include <span>

namespace velmora {

// The fields of the form.
enum class FieldKey {
    Name,
    Sex,
    Birthday,
    Nation,
    Native,
    PartyTime,
    Health,
    Birthplace,
    WorkTime,
    Edu1,
    Edu2,
    Edu11,
    Edu22,
    Prof,
    Special,
    Resume,
    Jcqk,
    Ndkh,
    FamRel,
    FamName,
    FamBirth,
    FamPolit,
    FamWork,
    Duty,
    DutyTo,
    DutyOff,
    Rmly,
    Cbdw,
    FillDate,
    AgeDate,
    Photo,
};

// What the grid offers for typing into a cell.
enum class CellKind { Text, DropDownList, DropDownFree, Picture };

// How a field sits in the form file's record.
enum class RecordPart {
    Whole,        // the trimmed cell text is the record field
    PairFirst,    // text before the "@" of a two-part field (education)
    PairSecond,   // text after that "@"
    FamilyColumn, // seven family rows, each followed by "@"
    NotStored,    // not in the record (fill-in date; the photo has its own file)
};

struct FieldSpec
{
    FieldKey id;
    QLatin1StringView key; // the name used throughout: record, checks, print boxes, bookmarks
    QStringView label;     // the label on the sheet
    CellRef cell;          // for family columns, the cell of the first member (row 16)
    int recordField;       // 1-based position in the record; 0 when not stored
    RecordPart part;
    CellKind kind;
};

inline constexpr int RecordFieldCount = 31;

// The field map, in the order of the record; fields that are not stored come last.
std::span<const FieldSpec> FieldMap();
const FieldSpec &Field(FieldKey id);
// The field whose key is `key`, or nullptr.
const FieldSpec *FieldByKey(QStringView key);
// The fields stored in record field `recordField` (1 to 31), in part order; empty for 13 to 16.
std::span<const FieldSpec> FieldsOfRecordField(int recordField);

inline CellRef CellOf(FieldKey id)
{
    return Field(id).cell;
}
// The cell of family member `member` (0 to 6) in a family column.
CellRef FamilyCell(FieldKey column, int member);

// The items of a field's drop-down list, in order; empty for fields without one.
QStringList DropDownItems(FieldKey id);

} // namespace velmora
