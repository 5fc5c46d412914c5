#include "listing/ListTable.h"

#include "app/SafeFile.h"
#include "ooxml/WorkbookDraft.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Excel's longest cell text.
constexpr qsizetype MaxCellText = 32767;
// Columns grow with their texts up to this width (in widths of a digit: thirty Chinese characters, a
// post); longer texts wrap.
constexpr int WidestColumn = 60;
// The face of every cell: one the program leads to an installed face through its aliases.
constexpr char CellFace[] = "宋体";
constexpr double BodyPt = 11;
// A line of the body takes this many points of a row's height.
constexpr double LinePt = 14.5;
// Printed, the body is never set smaller than this; wide lists go on over further page widths.
constexpr double SmallestPrintedPt = 8;
// A digit of the face is this many points wide at the body's size, and a column has this much more.
constexpr double DigitPt = 5.6;
constexpr double ColumnPaddingPt = 5;
// A4 landscape within the margins set below (0.4 inch at either side).
constexpr double PrintableWidthPt = 841.9 - 2 * 0.4 * 72;
constexpr int HeaderRow = 1;
constexpr int FirstDataRow = 2;

QString CsvField(const QString &text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\r') && !text.contains(u'\n'))
        return text;
    return u'"' + QString(text).replace(u"\""_s, u"\"\""_s) + u'"';
}

// How many digit widths a line takes in the workbook: wide (CJK and full-width) characters count two.
int DisplayWidth(QStringView line)
{
    int width = 0;
    for (QChar c : line)
        width += c.unicode() >= 0x1100 ? 2 : 1;
    return width;
}

int WidestLine(const QString &text)
{
    int widest = 0;
    for (QStringView line : QStringView(text).split(u'\n'))
        widest = std::max(widest, DisplayWidth(line));
    return widest;
}

// Excel shows bare line feeds, and only in wrapped cells.
QString CellText(const QString &text)
{
    return QString(text).replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n').left(MaxCellText);
}

// The lines a text takes in a column `width` digits wide.
int WrappedLines(const QString &text, int width)
{
    int lines = 0;
    for (QStringView line : QStringView(text).split(u'\n'))
        lines += std::max(1, (DisplayWidth(line) + width - 1) / std::max(width, 1));
    return lines;
}

bool IsCountingNumber(const QString &text)
{
    return !text.isEmpty() && text.size() < 10 &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

QByteArray ListCsv(const ListTable &table)
{
    QString csv;
    const auto appendRow = [&csv](const QStringList &fields) {
        for (qsizetype i = 0; i < fields.size(); ++i)
            csv += (i ? u","_s : QString()) + CsvField(fields[i]);
        csv += u"\r\n"_s;
    };
    appendRow(table.headings);
    for (const QStringList &row : table.rows)
        appendRow(row);
    return "\xEF\xBB\xBF" + csv.toUtf8();
}

namespace {

// Writes the table into the worksheet; answers the first write that failed.
lxw_error FillListSheet(const ListTable &table, lxw_workbook *workbook, lxw_worksheet *sheet)
{
    lxw_format *title = workbook_add_format(workbook);
    format_set_font_name(title, CellFace);
    format_set_bold(title);
    format_set_font_size(title, 16);
    format_set_align(title, LXW_ALIGN_VERTICAL_CENTER);
    lxw_format *subtitle = workbook_add_format(workbook);
    format_set_font_name(subtitle, CellFace);
    format_set_align(subtitle, LXW_ALIGN_RIGHT);
    format_set_align(subtitle, LXW_ALIGN_VERTICAL_CENTER);
    lxw_format *header = workbook_add_format(workbook);
    format_set_font_name(header, CellFace);
    format_set_bold(header);
    format_set_border(header, LXW_BORDER_THIN);
    format_set_bg_color(header, 0xD9E1F2);
    format_set_align(header, LXW_ALIGN_CENTER);
    format_set_align(header, LXW_ALIGN_VERTICAL_CENTER);
    format_set_text_wrap(header);
    lxw_format *plain = workbook_add_format(workbook);
    format_set_font_name(plain, CellFace);
    format_set_font_size(plain, BodyPt);
    format_set_border(plain, LXW_BORDER_THIN);
    format_set_align(plain, LXW_ALIGN_VERTICAL_TOP);
    lxw_format *wrapped = workbook_add_format(workbook);
    format_set_font_name(wrapped, CellFace);
    format_set_font_size(wrapped, BodyPt);
    format_set_border(wrapped, LXW_BORDER_THIN);
    format_set_align(wrapped, LXW_ALIGN_VERTICAL_TOP);
    format_set_text_wrap(wrapped);

    const int columns = int(table.headings.size());
    const lxw_col_t lastColumn = lxw_col_t(std::max(columns, 2) - 1);
    const lxw_row_t lastRow = lxw_row_t(FirstDataRow + table.rows.size() - 1);
    const lxw_col_t titleEnd = lastColumn / 2;
    // A span of one cell cannot be merged.
    const auto writeSpan = [sheet](lxw_col_t first, lxw_col_t last, const QString &text, lxw_format *format) {
        const QByteArray utf8 = text.toUtf8();
        return first == last ? worksheet_write_string(sheet, 0, first, utf8.constData(), format)
                             : worksheet_merge_range(sheet, 0, first, 0, last, utf8.constData(), format);
    };
    worksheet_set_row(sheet, 0, 24, nullptr);
    lxw_error written = writeSpan(0, titleEnd, table.title, title);
    if (written == LXW_NO_ERROR)
        written = writeSpan(titleEnd + 1, lastColumn, table.subtitle, subtitle);

    QList<int> widths(columns);
    for (int col = 0; col < columns && written == LXW_NO_ERROR; ++col) {
        widths[col] = WidestLine(table.headings[col]);
        written = worksheet_write_string(sheet, HeaderRow, lxw_col_t(col),
                                         table.headings[col].toUtf8().constData(), header);
    }
    for (qsizetype r = 0; r < table.rows.size() && written == LXW_NO_ERROR; ++r) {
        const QStringList &row = table.rows[r];
        const lxw_row_t at = lxw_row_t(FirstDataRow + r);
        for (int col = 0; col < columns && col < row.size() && written == LXW_NO_ERROR; ++col) {
            const QString text = CellText(row[col]);
            const int width = WidestLine(text);
            widths[col] = std::max(widths[col], std::min(width, WidestColumn));
            if (table.numberColumns.contains(col) && IsCountingNumber(text)) {
                written = worksheet_write_number(sheet, at, lxw_col_t(col), text.toDouble(), plain);
                continue;
            }
            const bool wraps = text.contains(u'\n') || width > WidestColumn;
            written = worksheet_write_string(sheet, at, lxw_col_t(col), text.toUtf8().constData(),
                                             wraps ? wrapped : plain);
        }
    }
    double tableWidthPt = 0;
    for (int col = 0; col < columns; ++col) {
        worksheet_set_column(sheet, lxw_col_t(col), lxw_col_t(col), widths[col] + 2, nullptr);
        tableWidthPt += (widths[col] + 2) * DigitPt + ColumnPaddingPt;
    }
    // Wrapped cells get the height of their lines: spreadsheets do not grow a row by themselves.
    for (qsizetype r = 0; r < table.rows.size() && written == LXW_NO_ERROR; ++r) {
        int lines = 1;
        for (int col = 0; col < columns && col < table.rows[r].size(); ++col)
            lines = std::max(lines, WrappedLines(CellText(table.rows[r][col]), widths[col] + 1));
        if (lines > 1)
            written = worksheet_set_row(sheet, lxw_row_t(FirstDataRow + r), lines * LinePt, nullptr);
    }

    worksheet_freeze_panes(sheet, FirstDataRow, 0);
    if (columns > 0)
        worksheet_autofilter(sheet, HeaderRow, 0, std::max<lxw_row_t>(lastRow, HeaderRow),
                             lxw_col_t(columns - 1));
    worksheet_set_landscape(sheet);
    worksheet_set_paper(sheet, 9); // A4
    worksheet_repeat_rows(sheet, HeaderRow, HeaderRow);
    // As wide as the page allows, but never smaller than a readable body: a wider list goes on over
    // further page widths.
    const double fitting = tableWidthPt > 0 ? 100 * PrintableWidthPt / tableWidthPt : 100;
    worksheet_set_print_scale(sheet,
                              uint16_t(std::ceil(std::clamp(fitting, 100 * SmallestPrintedPt / BodyPt, 100.0))));
    worksheet_print_across(sheet);
    worksheet_set_margins(sheet, 0.4, 0.4, 0.6, 0.6);
    worksheet_set_footer(sheet, "&C&P / &N");
    return written;
}

} // namespace

bool WriteListWorkbook(const ListTable &table, const QString &path, QString *error)
{
    return WriteOneSheetWorkbook(
        path, table.title.toUtf8().constData(),
        [&](lxw_workbook *workbook, lxw_worksheet *sheet) { return FillListSheet(table, workbook, sheet); },
        error);
}

bool IsListFilePath(const QString &path)
{
    return path.endsWith(u".xlsx"_s, Qt::CaseInsensitive) || path.endsWith(u".csv"_s, Qt::CaseInsensitive);
}

bool WriteListFile(const ListTable &table, const QString &path, QString *error)
{
    if (path.endsWith(u".xlsx"_s, Qt::CaseInsensitive))
        return WriteListWorkbook(table, path, error);
    const QString reason = WriteWholeFile(path, ListCsv(table));
    if (!reason.isEmpty() && error)
        *error = reason;
    return reason.isEmpty();
}
