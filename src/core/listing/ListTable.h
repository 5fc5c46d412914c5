#pragma once

#include "app/Failure.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace velmora {

// A list with one row per form (the roster, the audit's findings), as it goes to a workbook or a CSV file.
struct ListTable
{
    QString title;    // "干部名册"
    QString subtitle; // what the list holds, such as the cutoff date; beside the title in the workbook
    QStringList headings;
    QList<int> numberColumns; // columns whose digit texts are numbers (serial number, age)
    QList<QStringList> rows;  // texts as the forms hold them, line breaks as CR LF
};

// The table as CSV: UTF-8 with a byte-order mark, CR LF after every row, fields quoted where RFC 4180
// asks for it (a comma, a quote or a line break inside). The title is left out.
QByteArray ListCsv(const ListTable &table);
// Writes a list as its rows come, as a workbook or as CSV as the file's extension (.xlsx or .csv)
// says, so that the list of a whole archive never stands in memory as texts: CSV rows go straight
// to the file, and a workbook keeps its cells as UTF-8 only until the columns' widths are known.
// The file takes the old one's place whole on finish(), or not at all. A workbook has the title row,
// a frozen bold header with a filter, fitting widths, long cells wrapped in rows as high as their
// lines, in a face the program's aliases lead to an installed one, and is set up for A4 landscape
// with the header on every page, scaled to the page's width but never below a readable size
// (further columns go on over further page widths).
class ListFileWriter
{
public:
    // `head` gives the title, subtitle, headings and number columns; its rows are not written.
    ListFileWriter(const QString &path, const ListTable &head);
    ~ListFileWriter();
    ListFileWriter(const ListFileWriter &) = delete;
    ListFileWriter &operator=(const ListFileWriter &) = delete;

    void addRow(const QStringList &row);
    qsizetype rowCount() const { return m_rowCount; }
    // Puts the file in place: no failure, or why it was not written (the old file then stays).
    Failure finish();

    class Sink;

private:
    std::unique_ptr<Sink> m_sink;
    qsizetype m_rowCount = 0;
};

// Writes the table as a workbook or as CSV, as the file's extension (.xlsx or .csv) says.
bool WriteListFile(const ListTable &table, const QString &path, Failure &failure);
// Whether `path` ends in an extension WriteListFile knows.
bool IsListFilePath(const QString &path);

} // namespace velmora
