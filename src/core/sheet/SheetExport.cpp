#include "sheet/SheetExport.h"

#include "app/SafeFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <xlsxwriter.h>

using namespace Qt::StringLiterals;
using namespace SheetLayout;

namespace {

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

} // namespace

bool ExportSheetWorkbook(const FormSheet &sheet, const QString &path, QString *error)
{
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    // The library writes only to a file name: it writes into a private folder, and the finished
    // workbook then takes the old file's place in one step.
    const QTemporaryDir scratch;
    if (!scratch.isValid())
        return fail(u"Cannot make a temporary folder: %1"_s.arg(scratch.errorString()));
    const QString draft = scratch.filePath(u"workbook.xlsx"_s);
    const QByteArray fileName = QFile::encodeName(draft);
    lxw_workbook *workbook = workbook_new(fileName.constData());
    if (!workbook)
        return fail(u"Cannot start the workbook"_s);
    lxw_worksheet *worksheet = workbook_add_worksheet(workbook, nullptr);
    if (!worksheet) {
        workbook_close(workbook);
        return fail(u"Cannot add the worksheet"_s);
    }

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

    // Closing also frees the workbook, so it happens even after a failed write.
    const lxw_error closed = workbook_close(workbook);
    if (written != LXW_NO_ERROR)
        return fail(u"Cannot write a cell: %1"_s.arg(QString::fromUtf8(lxw_strerror(written))));
    if (closed != LXW_NO_ERROR)
        return fail(u"Cannot write the workbook: %1"_s.arg(QString::fromUtf8(lxw_strerror(closed))));
    QFile finished(draft);
    if (!finished.open(QIODevice::ReadOnly))
        return fail(u"Cannot read the workbook back: %1"_s.arg(finished.errorString()));
    if (const QString reason = WriteWholeFile(path, finished.readAll()); !reason.isEmpty())
        return fail(u"Cannot write the workbook: %1"_s.arg(reason));
    return true;
}
