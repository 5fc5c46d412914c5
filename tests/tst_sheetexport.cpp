/*
 * Exports one filled-in form sheet to an .xlsx workbook once, then checks the result as raw XML
 * read back out of the zip. initTestCase fills the sheet, writes the workbook into a temporary
 * folder and keeps the shared-strings, worksheet and styles parts as text in members. The later
 * slots only search those strings, so every one of them depends on that setup having run first.
 * The last slot is separate: it exports to a folder that does not exist and checks the reported
 * failure.
 */
#include "TestFiles.h"

#include "listing/SheetExport.h"
#include "sheet/FormSheet.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

using namespace Qt::StringLiterals;

namespace {

// One part of the workbook, read the way any other tool would: straight out of the zip.
QString WorkbookPart(const QString &workbook, const QString &part)
{
    // Returns an empty string if unzip times out after 10 s, crashes or exits non-zero;
    // initTestCase treats any empty part as a failed setup.
    QProcess unzip;
    unzip.start(u"unzip"_s, {u"-p"_s, workbook, part});
    if (!unzip.waitForFinished(10000) || unzip.exitStatus() != QProcess::NormalExit || unzip.exitCode() != 0)
        return {};
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

} // namespace

class TestSheetExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        FormSheet sheet;
        // The fixed clock makes the fill date come out as 20240305, which textsAndLabelsAreWritten
        // looks for.
        sheet.setUpSheet(FixedClock(QDate(2024, 3, 5)));
        sheet.setText(FieldKey::Name, u"张三"_s);
        sheet.setText(FieldKey::Sex, u"男"_s);
        // The \r\n line break must reach the shared strings as a bare \n, with no \r left
        // anywhere.
        sheet.setText(FieldKey::Resume, u"2001.09--2005.07  某大学学习\r\n2005.07--  某局科员"_s);
        // Family member index 6 is the seventh and last family row (row 22, as in the view tests).
        // Its &, < and > must come out escaped.
        sheet.setText(FamilyCell(FieldKey::FamWork, 6), u"某公司 & <职员>"_s);
        m_workbook = m_dir.filePath(u"张三.xlsx"_s);
        Failure failure;
        // failure.detail is passed as the failure message so an export error shows why setup
        // stopped.
        QVERIFY2(ExportSheetWorkbook(sheet, m_workbook, failure), qPrintable(failure.detail));
        m_strings = WorkbookPart(m_workbook, u"xl/sharedStrings.xml"_s);
        m_cells = WorkbookPart(m_workbook, u"xl/worksheets/sheet1.xml"_s);
        m_styles = WorkbookPart(m_workbook, u"xl/styles.xml"_s);
        // An unreadable part would make every later contains() check fail for the wrong reason, so
        // setup stops here instead.
        QVERIFY(!m_strings.isEmpty() && !m_cells.isEmpty() && !m_styles.isEmpty());
    }

    void textsAndLabelsAreWritten_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::newRow("name") << u"<t>张三</t>"_s;
        QTest::newRow("label") << u"<t>出生年月</t>"_s;
        QTest::newRow("spaced label") << u"<t>姓      名</t>"_s;
        QTest::newRow("two-line label") << u"<t>参加工作\n时    间</t>"_s;
        // Same text as set in initTestCase, but with \n in place of \r\n.
        QTest::newRow("resume lines") << u"<t>2001.09--2005.07  某大学学习\n2005.07--  某局科员</t>"_s;
        QTest::newRow("fill date") << u"<t>20240305</t>"_s;
        QTest::newRow("escaped family text") << u"<t>某公司 &amp; &lt;职员&gt;</t>"_s;
    }

    void textsAndLabelsAreWritten()
    {
        QFETCH(QString, xml);
        QVERIFY2(m_strings.contains(xml), qPrintable(xml));
        // Checked on every row. It holds for the whole shared-strings part, not only for the
        // resume.
        QVERIFY(!m_strings.contains(u'\r'));
    }

    void mergedAreasAreKept_data()
    {
        QTest::addColumn<QString>("ref");
        QTest::newRow("title band") << u"A1:G1"_s;
        QTest::newRow("photo") << u"G2:G5"_s;
        QTest::newRow("resume") << u"B11:G11"_s;
        QTest::newRow("family label") << u"A15:A22"_s;
        QTest::newRow("last family work") << u"F22:G22"_s;
        QTest::newRow("fill date") << u"B24:D24"_s;
    }

    void mergedAreasAreKept()
    {
        QFETCH(QString, ref);
        // Each merged area must appear as an exact self-closed mergeCell element, with its range
        // in upper-left:lower-right form.
        QVERIFY2(m_cells.contains(u"<mergeCell ref=\"%1\"/>"_s.arg(ref)), qPrintable(ref));
        // The count attribute must match exactly, so adding or dropping a merge anywhere on the
        // form breaks this check.
        QVERIFY(m_cells.contains(u"<mergeCells count=\"28\">"_s));
        // Nothing is written to the left of or above the form.
        QVERIFY(m_cells.contains(u"<dimension ref=\"A1:G24\"/>"_s));
    }

    void sizesAndLooksCarryOver()
    {
        // Excel stores widths with the cell padding added: 77 px is 11 units, 117 px a little over 16.
        QVERIFY(m_cells.contains(u"<col min=\"1\" max=\"1\" width=\"11\" customWidth=\"1\"/>"_s));
        QVERIFY(m_cells.contains(u"<col min=\"7\" max=\"7\" width=\"16.7109375\" customWidth=\"1\"/>"_s));
        // The title row is 42 px, the resume row 493 px.
        QVERIFY(m_cells.contains(u"<row r=\"1\" spans=\"1:7\" ht=\"31.5\" customHeight=\"1\">"_s));
        // Heights are in points, at 0.75 pt per pixel: 42 × 0.75 = 31.5 and 493 × 0.75 = 369.75.
        QVERIFY(m_cells.contains(u"<row r=\"11\" spans=\"1:7\" ht=\"369.75\" customHeight=\"1\">"_s));
        QVERIFY(m_styles.contains(u"<sz val=\"18\"/>"_s));
        QVERIFY(m_styles.contains(u"<sz val=\"12\"/>"_s));
        QVERIFY(m_styles.contains(u"<name val=\"宋体\"/>"_s));
        QVERIFY(m_styles.contains(u"<fgColor rgb=\"FFC8FFFF\"/>"_s));
        QVERIFY(m_styles.contains(u"<alignment horizontal=\"left\" vertical=\"top\" wrapText=\"1\"/>"_s));
        // Cells with only a bottom border must still write empty left, right and top elements, in
        // that order.
        QVERIFY(m_styles.contains(u"<border><left/><right/><top/><bottom style=\"thin\">"_s));
    }

    // Printed from the office suite: A4, the width of one page; the package holds files only.
    void printSetUpAndFileEntries()
    {
        QVERIFY(m_cells.contains(u"<pageSetUpPr fitToPage=\"1\"/>"_s));
        QVERIFY(m_cells.contains(u"paperSize=\"9\""_s));
        // fitToHeight 0 leaves the number of pages tall unlimited, so only the width is fitted.
        QVERIFY(m_cells.contains(u"fitToHeight=\"0\""_s));
        const QStringList entries = ZipEntryNames(m_workbook);
        QVERIFY(entries.contains(u"xl/workbook.xml"_s));
        // An entry ending in '/' is a directory entry; none may be present.
        for (const QString &entry : entries)
            QVERIFY2(!entry.endsWith(u'/'), qPrintable(entry));
    }

    void unwritableTargetFails()
    {
        FormSheet sheet;
        sheet.setText(FieldKey::Name, u"张三"_s);
        // The "missing" subfolder is never created, so the export cannot open its target.
        const QString path = m_dir.filePath(u"missing/form.xlsx"_s);
        Failure failure;
        QVERIFY(!ExportSheetWorkbook(sheet, path, failure));
        QCOMPARE(failure.code, Failure::NoFolder);
        QCOMPARE(failure.path, path);
        // The failed export must leave no file behind at the target.
        QVERIFY(!QFileInfo::exists(path));
    }

private:
    QTemporaryDir m_dir;
    QString m_workbook;
    QString m_strings;
    QString m_cells;
    QString m_styles;
};

QTEST_MAIN(TestSheetExport)
#include "tst_sheetexport.moc"
