#include "sheet/SheetLayout.h"

#include <array>

namespace velmora {

namespace SheetLayout {
namespace {

constexpr std::array<int, ColumnCount> ColumnWidths{40, 77, 82, 90, 99, 80, 95, 117};
constexpr std::array<int, RowCount> RowHeights{19, 42, 37, 37, 39, 40, 41, 41, 45, 45, 45, 493, 60,
                                               67, 47, 43, 43, 43, 43, 43, 43, 43, 43, 59, 42};

constexpr std::array<MergedArea, 28> Areas{{
    {1, 1, 7, 1},   {7, 2, 7, 5},   {2, 5, 3, 5},   {5, 5, 6, 5},   {1, 6, 1, 7},   {3, 6, 4, 6},
    {6, 6, 7, 6},   {3, 7, 4, 7},   {6, 7, 7, 7},   {2, 8, 7, 8},   {2, 9, 7, 9},   {2, 10, 7, 10},
    {2, 11, 7, 11}, {2, 12, 7, 12}, {2, 13, 7, 13}, {2, 14, 7, 14}, {1, 15, 1, 22}, {6, 15, 7, 15},
    {6, 16, 7, 16}, {6, 17, 7, 17}, {6, 18, 7, 18}, {6, 19, 7, 19}, {6, 20, 7, 20}, {6, 21, 7, 21},
    {6, 22, 7, 22}, {2, 23, 7, 23}, {2, 24, 4, 24}, {6, 24, 7, 24},
}};

constexpr HAlign L = HAlign::Left;
constexpr HAlign C = HAlign::Center;
constexpr HAlign G = HAlign::General;
constexpr VAlign Mid = VAlign::Center;
constexpr VAlign Top = VAlign::Top;

constexpr CellLook label(int col, int row, QStringView text, bool wraps = true)
{
    return {{col, row}, Role::Label, text, C, Mid, wraps};
}
constexpr CellLook input(int col, int row, HAlign h = C, VAlign v = Mid, bool wraps = false)
{
    return {{col, row}, Role::Input, {}, h, v, wraps};
}
constexpr bool Wrap = true;

const CellLook Looks[] = {
    {{1, 1}, Role::Title, {}, C, Mid, false},
    label(1, 2, u"姓      名"),
    input(2, 2, C, Mid, Wrap),
    label(3, 2, u"性    别"),
    input(4, 2, C, Mid, Wrap),
    label(5, 2, u"出生年月"),
    input(6, 2, C, Mid, Wrap),
    {{7, 2}, Role::Photo, u"照\r\n\r\n\r\n片", C, Mid, false},
    label(1, 3, u"民      族"),
    input(2, 3, C, Mid, Wrap),
    label(3, 3, u"籍    贯"),
    input(4, 3, C, Mid, Wrap),
    label(5, 3, u"出 生 地"),
    input(6, 3, C, Mid, Wrap),
    label(1, 4, u"入党时间"),
    input(2, 4, C, Mid, Wrap),
    label(3, 4, u"参加工作\r\n时    间"),
    input(4, 4, C, Mid, Wrap),
    label(5, 4, u"健康状况"),
    input(6, 4, C, Mid, Wrap),
    label(1, 5, u"专 业 技\r\n术 职 务"),
    input(2, 5, C, Mid, Wrap),
    label(4, 5, u"熟悉专业\r\n有何专长"),
    input(5, 5, L, Mid, Wrap),
    label(1, 6, u"学  历\r\n学  位"),
    label(2, 6, u"全日制\r\n教  育"),
    input(3, 6),
    label(5, 6, u"毕业院校\r\n系及专业"),
    input(6, 6, L),
    label(2, 7, u"在  职\r\n教  育"),
    input(3, 7),
    label(5, 7, u"毕业院校\r\n系及专业"),
    input(6, 7, L),
    label(1, 8, u"现任职务", false),
    input(2, 8, L, Mid, Wrap),
    label(1, 9, u"拟任职务", false),
    input(2, 9, L),
    label(1, 10, u"拟免职务", false),
    input(2, 10, L),
    label(1, 11, u"简\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n历"),
    input(2, 11, L, Top),
    label(1, 12, u"奖惩\r\n情况"),
    input(2, 12, G),
    label(1, 13, u"年度\r\n考核\r\n结果"),
    input(2, 13, L),
    label(1, 14, u"任免\r\n理由"),
    input(2, 14, G),
    label(1, 15, u"家\r\n庭\r\n成\r\n员\r\n及\r\n重\r\n要\r\n社\r\n会\r\n关\r\n系"),
    label(2, 15, u"称谓", false),
    label(3, 15, u"姓名", false),
    label(4, 15, u"出生年月", false),
    label(5, 15, u"政治面貌", false),
    label(6, 15, u"工作单位及职务", false),
    // One line a family row.
    // clang-format off
    input(2, 16), input(3, 16), input(4, 16), input(5, 16), input(6, 16, L),
    input(2, 17), input(3, 17), input(4, 17), input(5, 17), input(6, 17, L),
    input(2, 18), input(3, 18), input(4, 18), input(5, 18), input(6, 18, L),
    input(2, 19), input(3, 19), input(4, 19), input(5, 19), input(6, 19, L),
    input(2, 20), input(3, 20), input(4, 20), input(5, 20), input(6, 20, L),
    input(2, 21), input(3, 21), input(4, 21), input(5, 21), input(6, 21, L),
    input(2, 22), input(3, 22), input(4, 22), input(5, 22), input(6, 22, L),
    // clang-format on
    label(1, 23, u"呈报\r\n单位"),
    input(2, 23, L, Mid, Wrap),
    label(1, 24, u"填表\r\n时间"),
    input(2, 24),
    label(5, 24, u"计算年\r\n龄时间"),
    input(6, 24),
};

const CellLook HeaderLook{{0, 0}, Role::Header, {}, C, Mid, false};

// Index of each anchor's look, built once from the table above.
struct LookIndex
{
    std::array<const CellLook *, ColumnCount * RowCount> byCell{};
    LookIndex()
    {
        byCell.fill(&HeaderLook);
        for (const CellLook &look : Looks)
            byCell[look.anchor.row * ColumnCount + look.anchor.col] = &look;
    }
};

} // namespace

bool IsInSheet(CellRef cell)
{
    return cell.col >= 0 && cell.col < ColumnCount && cell.row >= 0 && cell.row < RowCount;
}

int ColumnWidth(int col)
{
    return col >= 0 && col < ColumnCount ? ColumnWidths[col] : 0;
}

int RowHeight(int row)
{
    return row >= 0 && row < RowCount ? RowHeights[row] : 0;
}

std::span<const MergedArea> MergedAreas()
{
    return Areas;
}

const MergedArea *AreaOf(CellRef cell)
{
    for (const MergedArea &area : Areas) {
        if (area.contains(cell))
            return &area;
    }
    return nullptr;
}

CellRef AnchorOf(CellRef cell)
{
    // Every cell's anchor, worked out once: the sheet asks for it on each read and write.
    static const auto anchors = [] {
        std::array<CellRef, ColumnCount * RowCount> table{};
        for (int row = 0; row < RowCount; ++row) {
            for (int col = 0; col < ColumnCount; ++col) {
                const MergedArea *area = AreaOf({col, row});
                table[row * ColumnCount + col] = area ? area->anchor() : CellRef{col, row};
            }
        }
        return table;
    }();
    return IsInSheet(cell) ? anchors[cell.row * ColumnCount + cell.col] : cell;
}

MergedArea ExtentOf(CellRef cell)
{
    if (const MergedArea *area = AreaOf(cell))
        return *area;
    return {cell.col, cell.row, cell.col, cell.row};
}

const CellLook &LookOf(CellRef cell)
{
    static const LookIndex index;
    if (!IsInSheet(cell))
        return HeaderLook;
    const CellRef anchor = AnchorOf(cell);
    return *index.byCell[anchor.row * ColumnCount + anchor.col];
}

bool IsLocked(CellRef cell)
{
    return LookOf(cell).role != Role::Input;
}

} // namespace SheetLayout

} // namespace velmora
