#include "listing/ListTable.h"

#include "app/SafeFile.h"
#include "ooxml/WorkbookDraft.h"

#include <QTemporaryFile>

#include <algorithm>
#include <cmath>

namespace velmora {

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

QByteArray CsvRow(const QStringList &fields)
{
    QString row;
    for (qsizetype i = 0; i < fields.size(); ++i)
        row += (i ? u","_s : QString()) + CsvField(fields[i]);
    return (row + u"\r\n"_s).toUtf8();
}

constexpr char Utf8ByteOrderMark[] = "\xEF\xBB\xBF";

} // namespace

QByteArray ListCsv(const ListTable &table)
{
    QByteArray csv = Utf8ByteOrderMark + CsvRow(table.headings);
    for (const QStringList &row : table.rows)
        csv += CsvRow(row);
    return csv;
}

class ListFileWriter::Sink
{
public:
    virtual ~Sink() = default;
    virtual void add(const QStringList &row) = 0;
    virtual Failure finish() = 0;
};

namespace {

class CsvSink : public ListFileWriter::Sink
{
public:
    CsvSink(const QString &path, const ListTable &head) : m_path(path), m_file(path)
    {
        if (m_file.open())
            m_file.write(Utf8ByteOrderMark + CsvRow(head.headings));
    }
    void add(const QStringList &row) override { m_file.write(CsvRow(row)); }
    Failure finish() override
    {
        return m_file.commit() ? Failure() : WriteFailure(Failure::WriteFile, m_path, m_file.errorString());
    }

private:
    QString m_path;
    SafeFile m_file;
};

// Cell texts kept as UTF-8 behind their lengths in a temporary file, for a workbook that can be
// written only once every row is known: a whole archive's roster takes no memory while it waits.
class CellSpool
{
public:
    CellSpool() { m_file.open(); }
    void append(const QString &text)
    {
        const QByteArray utf8 = text.toUtf8();
        const qint32 size = qint32(utf8.size());
        m_file.write(reinterpret_cast<const char *>(&size), sizeof size);
        m_file.write(utf8);
    }
    // Turns from writing to reading the cells back from the first; false when the file failed.
    bool rewind() { return m_file.flush() && m_file.error() == QFileDevice::NoError && m_file.seek(0); }
    QString next()
    {
        qint32 size = 0;
        if (m_file.read(reinterpret_cast<char *>(&size), sizeof size) != sizeof size || size < 0)
            return {};
        return QString::fromUtf8(m_file.read(size));
    }
    QString errorString() const { return m_file.errorString(); }

private:
    QTemporaryFile m_file;
};

class WorkbookSink : public ListFileWriter::Sink
{
public:
    WorkbookSink(const QString &path, const ListTable &head)
        : m_path(path), m_head(head), m_columns(int(head.headings.size())), m_widths(m_columns)
    {
        for (int col = 0; col < m_columns; ++col)
            m_widths[col] = WidestLine(head.headings[col]);
    }
    void add(const QStringList &row) override
    {
        for (int col = 0; col < m_columns; ++col) {
            const QString text = col < row.size() ? CellText(row[col]) : QString();
            m_widths[col] = std::max(m_widths[col], std::min(WidestLine(text), WidestColumn));
            m_cells.append(text);
        }
        ++m_rows;
    }
    Failure finish() override;

private:
    // Writes the title, the header and the spooled rows into the worksheet; answers the first write
    // that failed.
    lxw_error fill(lxw_workbook *workbook, lxw_worksheet *sheet);

    QString m_path;
    ListTable m_head;
    int m_columns;
    QList<int> m_widths;
    CellSpool m_cells;
    qsizetype m_rows = 0;
};

Failure WorkbookSink::finish()
{
    if (!m_cells.rewind())
        return WriteFailure(Failure::WriteFile, m_path,
                            u"Cannot keep the rows: %1"_s.arg(m_cells.errorString()));
    // Row by row, so that libxlsxwriter holds no more than one row of cells either.
    Failure failure;
    WriteOneSheetWorkbook(
        m_path, m_head.title.toUtf8().constData(), WorkbookDraft::RowByRow,
        [this](lxw_workbook *workbook, lxw_worksheet *sheet) { return fill(workbook, sheet); }, failure);
    return failure;
}

lxw_error WorkbookSink::fill(lxw_workbook *workbook, lxw_worksheet *sheet)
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

    const lxw_col_t lastColumn = lxw_col_t(std::max(m_columns, 2) - 1);
    const lxw_row_t lastRow = lxw_row_t(FirstDataRow + m_rows - 1);
    const lxw_col_t titleEnd = lastColumn / 2;
    double tableWidthPt = 0;
    for (int col = 0; col < m_columns; ++col) {
        worksheet_set_column(sheet, lxw_col_t(col), lxw_col_t(col), m_widths[col] + 2, nullptr);
        tableWidthPt += (m_widths[col] + 2) * DigitPt + ColumnPaddingPt;
    }
    // A span of one cell cannot be merged.
    const auto writeSpan = [sheet](lxw_col_t first, lxw_col_t last, const QString &text, lxw_format *format) {
        const QByteArray utf8 = text.toUtf8();
        return first == last ? worksheet_write_string(sheet, 0, first, utf8.constData(), format)
                             : worksheet_merge_range(sheet, 0, first, 0, last, utf8.constData(), format);
    };
    worksheet_set_row(sheet, 0, 24, nullptr);
    lxw_error written = writeSpan(0, titleEnd, m_head.title, title);
    if (written == LXW_NO_ERROR)
        written = writeSpan(titleEnd + 1, lastColumn, m_head.subtitle, subtitle);
    for (int col = 0; col < m_columns && written == LXW_NO_ERROR; ++col)
        written = worksheet_write_string(sheet, HeaderRow, lxw_col_t(col),
                                         m_head.headings[col].toUtf8().constData(), header);

    QStringList row(m_columns);
    for (qsizetype r = 0; r < m_rows && written == LXW_NO_ERROR; ++r) {
        const lxw_row_t at = lxw_row_t(FirstDataRow + r);
        // Wrapped cells get the height of their lines: spreadsheets do not grow a row by themselves.
        int lines = 1;
        for (int col = 0; col < m_columns; ++col) {
            row[col] = m_cells.next();
            lines = std::max(lines, WrappedLines(row[col], m_widths[col] + 1));
        }
        if (lines > 1)
            written = worksheet_set_row(sheet, at, lines * LinePt, nullptr);
        for (int col = 0; col < m_columns && written == LXW_NO_ERROR; ++col) {
            const QString &text = row[col];
            if (m_head.numberColumns.contains(col) && IsCountingNumber(text)) {
                written = worksheet_write_number(sheet, at, lxw_col_t(col), text.toDouble(), plain);
                continue;
            }
            const bool wraps = text.contains(u'\n') || WidestLine(text) > WidestColumn;
            written = worksheet_write_string(sheet, at, lxw_col_t(col), text.toUtf8().constData(),
                                             wraps ? wrapped : plain);
        }
    }

    worksheet_freeze_panes(sheet, FirstDataRow, 0);
    if (m_columns > 0)
        worksheet_autofilter(sheet, HeaderRow, 0, std::max<lxw_row_t>(lastRow, HeaderRow),
                             lxw_col_t(m_columns - 1));
    worksheet_set_landscape(sheet);
    worksheet_set_paper(sheet, 9); // A4
    worksheet_repeat_rows(sheet, HeaderRow, HeaderRow);
    // As wide as the page allows, but never smaller than a readable body: a wider list goes on over
    // further page widths.
    const double fitting = tableWidthPt > 0 ? 100 * PrintableWidthPt / tableWidthPt : 100;
    worksheet_set_print_scale(
        sheet, uint16_t(std::ceil(std::clamp(fitting, 100 * SmallestPrintedPt / BodyPt, 100.0))));
    worksheet_print_across(sheet);
    worksheet_set_margins(sheet, 0.4, 0.4, 0.6, 0.6);
    worksheet_set_footer(sheet, "&C&P / &N");
    return written;
}

} // namespace

ListFileWriter::ListFileWriter(const QString &path, const ListTable &head)
{
    if (path.endsWith(u".xlsx"_s, Qt::CaseInsensitive))
        m_sink = std::make_unique<WorkbookSink>(path, head);
    else
        m_sink = std::make_unique<CsvSink>(path, head);
}

ListFileWriter::~ListFileWriter() = default;

void ListFileWriter::addRow(const QStringList &row)
{
    m_sink->add(row);
    ++m_rowCount;
}

Failure ListFileWriter::finish()
{
    return m_sink->finish();
}

bool IsListFilePath(const QString &path)
{
    return path.endsWith(u".xlsx"_s, Qt::CaseInsensitive) || path.endsWith(u".csv"_s, Qt::CaseInsensitive);
}

bool WriteListFile(const ListTable &table, const QString &path, Failure &failure)
{
    ListFileWriter writer(path, table);
    for (const QStringList &row : table.rows)
        writer.addRow(row);
    failure = writer.finish();
    return !failure;
}

} // namespace velmora
