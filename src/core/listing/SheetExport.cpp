#include "listing/SheetExport.h"

#include "ooxml/WorkbookDraft.h"

namespace velmora {

using namespace Qt::StringLiterals;
using namespace SheetLayout;

namespace {

// The spreadsheet paper code of A4.
constexpr uint8_t A4Paper = 9;

// The sheet measures fonts in pixels at 96 dpi; the workbook in points.
constexpr double PointsPerPixel = 0.75;
// Excel's longest cell text.
constexpr qsizetype MaxCellText = 32767;

// The text a cell shows: its label, or what was typed into it, with Excel's bare line feeds.
QString ShownText(const FormSheet &sheet, const CellLook &look)
{
    QString text;
    if (look.role == Role::Label)
        text = look.text.toString();
    else if (look.role == Role::Input)
        text = sheet.text(look.anchor);
    return text.replace(u"\r\n"_s, u"\n"_s);
}

lxw_format *FormatFor(lxw_workbook *workbook, const CellLook &look, bool multiline)
{
    lxw_format *format = workbook_add_format(workbook);
    format_set_font_name(format, FontFamily.toUtf8().constData());
    const int pixels = look.role == Role::Title ? TitlePixelSize : TextPixelSize;
    format_set_font_size(format, pixels * PointsPerPixel);
    if (look.role == Role::Title) {
        // The title band stands open above the form; only its underline joins the grid.
        format_set_bottom(format, LXW_BORDER_THIN);
        format_set_bottom_color(format, LXW_COLOR_BLACK);
    } else {
        format_set_border(format, LXW_BORDER_THIN);
        format_set_border_color(format, LXW_COLOR_BLACK);
    }
    if (look.role == Role::Label) {
        const QColor &c = LabelBackground;
        format_set_bg_color(format, lxw_color_t((c.red() << 16) | (c.green() << 8) | c.blue()));
    }
    if (look.hAlign == HAlign::Left)
        format_set_align(format, LXW_ALIGN_LEFT);
    else if (look.hAlign == HAlign::Center)
        format_set_align(format, LXW_ALIGN_CENTER);
    format_set_align(format, look.vAlign == VAlign::Top ? LXW_ALIGN_VERTICAL_TOP : LXW_ALIGN_VERTICAL_CENTER);
    // Excel shows a line feed only in wrapped cells.
    if (look.wraps || multiline)
        format_set_text_wrap(format);
    return format;
}

// Writes the sheet into the worksheet; answers the first write that failed.
lxw_error FillWorksheet(const FormSheet &sheet, lxw_workbook *workbook, lxw_worksheet *worksheet)
{
    // Printed from the office suite, the form fills the width of one A4 page and runs on as long as it is.
    worksheet_set_paper(worksheet, A4Paper);
    worksheet_fit_to_pages(worksheet, 1, 0);
    // The hidden header column and row are left out: sheet cell (c, r) becomes workbook cell (c - 1, r - 1).
    for (int col = FirstFormColumn; col < ColumnCount; ++col) {
        const double chars = (ColumnWidth(col) - 5) / 7.0;
        worksheet_set_column(worksheet, lxw_col_t(col - 1), lxw_col_t(col - 1), chars, nullptr);
    }
    for (int row = FirstFormRow; row < RowCount; ++row)
        worksheet_set_row(worksheet, lxw_row_t(row - 1), RowHeight(row) * PointsPerPixel, nullptr);

    lxw_error written = LXW_NO_ERROR;
    for (int row = FirstFormRow; row < RowCount && written == LXW_NO_ERROR; ++row) {
        for (int col = FirstFormColumn; col < ColumnCount && written == LXW_NO_ERROR; ++col) {
            const CellRef cell{col, row};
            if (AnchorOf(cell) != cell)
                continue;
            const CellLook &look = LookOf(cell);
            const QString text = ShownText(sheet, look);
            lxw_format *format = FormatFor(workbook, look, text.contains(u'\n'));
            const QByteArray utf8 = text.toUtf8();
            const MergedArea extent = ExtentOf(cell);
            if (text.size() > MaxCellText) // merging would drop such a text without a word
                written = LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED;
            else if (extent.firstCol == extent.lastCol && extent.firstRow == extent.lastRow)
                written = worksheet_write_string(worksheet, lxw_row_t(row - 1), lxw_col_t(col - 1),
                                                 utf8.constData(), format);
            else
                written = worksheet_merge_range(worksheet, lxw_row_t(extent.firstRow - 1),
                                                lxw_col_t(extent.firstCol - 1), lxw_row_t(extent.lastRow - 1),
                                                lxw_col_t(extent.lastCol - 1), utf8.constData(), format);
        }
    }
    return written;
}

} // namespace

bool ExportSheetWorkbook(const FormSheet &sheet, const QString &path, Failure &failure)
{
    return WriteOneSheetWorkbook(
        path, nullptr, WorkbookDraft::AnyOrder,
        [&](lxw_workbook *workbook, lxw_worksheet *worksheet) {
            return FillWorksheet(sheet, workbook, worksheet);
        },
        failure);
}

} // namespace velmora
