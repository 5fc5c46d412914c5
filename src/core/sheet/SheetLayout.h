#pragma once

#include "sheet/CellRef.h"

#include <QColor>
#include <QString>
#include <span>

namespace velmora {

// The fixed layout of the form sheet: its shape, sizes, merged areas and the look of every cell.
namespace SheetLayout {

inline constexpr int ColumnCount = 8;
inline constexpr int RowCount = 25;
inline constexpr int FirstFormColumn = 1; // column 0 and row 0 are hidden headers
inline constexpr int FirstFormRow = 1;
inline constexpr int FamilyFirstRow = 16;
inline constexpr int FamilyRowCount = 7;
inline constexpr CellRef InitialCell{2, 2};

enum class HAlign { General, Left, Center };
enum class VAlign { Top, Center };
enum class Role { Header, Title, Label, Input, Photo };

// A rectangle of cells shown as one; its value lives in the top-left cell.
struct MergedArea
{
    int firstCol;
    int firstRow;
    int lastCol;
    int lastRow;

    constexpr CellRef anchor() const { return {firstCol, firstRow}; }
    constexpr bool contains(CellRef c) const
    {
        return c.col >= firstCol && c.col <= lastCol && c.row >= firstRow && c.row <= lastRow;
    }
};

// How one cell (or merged area, through its anchor) looks and behaves.
struct CellLook
{
    CellRef anchor;
    Role role;
    QStringView text; // label text, lines joined by CR LF; empty for inputs
    HAlign hAlign;
    VAlign vAlign;
    bool wraps;
};

inline constexpr QColor LabelBackground{200, 255, 255};
inline constexpr int TextPixelSize = 16;
inline constexpr int TitlePixelSize = 24;
inline constexpr QStringView FontFamily = u"宋体";

bool IsInSheet(CellRef cell);
// Width of a column / height of a row in pixels at 96 dpi (hidden headers included).
int ColumnWidth(int col);
int RowHeight(int row);

// The 28 merged areas of the form.
std::span<const MergedArea> MergedAreas();
// The merged area holding the cell, or nullptr.
const MergedArea *AreaOf(CellRef cell);
// The cell that holds the value shown at `cell`: the top-left cell of its merged area, or the cell itself.
CellRef AnchorOf(CellRef cell);
// The extent of the cell: its merged area, or the single cell.
MergedArea ExtentOf(CellRef cell);

// The look of the cell at `cell` (any cell of a merged area answers for the area).
const CellLook &LookOf(CellRef cell);
// Locked cells can never be selected or edited.
bool IsLocked(CellRef cell);

} // namespace SheetLayout

} // namespace velmora
