/*
 * Tests BuildRoster, which reads form files into a ListTable with one row per form, and the files
 * written from it. CSV output is compared byte for byte. An xlsx workbook is checked by unzipping
 * its XML parts and by converting it to CSV with headless LibreOffice. Files that cannot be read
 * are listed in leftOut instead of stopping the roster. Ages come from a cutoff date passed apart
 * from Today.
 */
#include "TestFiles.h"

#include "app/FormFolder.h"
#include "listing/ListTable.h"
#include "roster/CadreRoster.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

using namespace Qt::StringLiterals;

namespace {

const QDate Today(2024, 6, 30);
const QString Samples = QStringLiteral(VELMORA_SAMPLES_DIR);

// unzip -p prints the archive member to standard output; the exit status is ignored, so a missing
// member yields an empty string.
QString Unzipped(const QString &archive, const QString &member)
{
    QProcess unzip;
    unzip.start(u"unzip"_s, {u"-p"_s, archive, member});
    unzip.waitForFinished(30000);
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

} // namespace

class TestRoster : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    FixedClock m_clock{Today};

private Q_SLOTS:
    // A line break, quotes and a comma in the posts: the CSV quotes exactly those fields.
    void csvToTheByte()
    {
        const std::unique_ptr<FormDocument> form = LoadSample(u"王秀兰"_s, m_clock);
        QVERIFY(form);
        form->sheet().setText(FieldKey::Duty, u"局长\r\n兼党组书记"_s);
        form->sheet().setText(FieldKey::DutyTo, u"拟任\"某职\"副职"_s);
        form->sheet().setText(FieldKey::DutyOff, u"甲,乙"_s);
        const QString path = m_dir.filePath(u"名册.lrm"_s);
        // writeFormFile returns a value that is false on success, as loadFormFile does.
        QVERIFY(!form->writeFormFile(path));

        QStringList leftOut;
        // The second path does not exist, so it must come back in leftOut while the readable form
        // still makes its row.
        const ListTable roster =
            BuildRoster({path, m_dir.filePath(u"无此人.lrm"_s)}, QDate(2024, 6, 30), Today, &leftOut);
        QCOMPARE(leftOut, QStringList{m_dir.filePath(u"无此人.lrm"_s)});
        // A UTF-8 byte-order mark comes first, and rows end in CRLF. Only the three fields with a
        // line break, quotes or a comma are quoted, with inner quotes doubled. The last column is
        // the file's base name.
        const QByteArray expected =
            "\xEF\xBB\xBF"
            "序号,姓名,性别,民族,出生年月,年龄,籍贯,出生地,入党时间,参加工作时间,健康状况,全日制教育,"
            "全日制毕业院校系及专业,在职教育,在职毕业院校系及专业,专业技术职务,现任职务,拟任职务,拟免职务,"
            "文件\r\n"
            "1,王秀兰,女,回族,1982.10,41,宁夏银川,宁夏吴忠,2005.06,2004.07,健康,大学,宁夏大学汉语言文学专业,,"
            ",,"
            "\"局长\r\n兼党组书记\",\"拟任\"\"某职\"\"副职\",\"甲,乙\",名册\r\n";
        QCOMPARE(ListCsv(roster), expected);
        // Written row by row, the file holds the same bytes.
        const QString csv = m_dir.filePath(u"名册.csv"_s);
        Failure failure;
        // Writing to a .csv path must produce exactly the bytes ListCsv returns.
        QVERIFY2(WriteListFile(roster, csv, failure), qPrintable(failure.detail));
        QCOMPARE(ReadAll(csv), expected);
    }

    void agesAsOfTheCutoff_data()
    {
        QTest::addColumn<QDate>("cutoff");
        QTest::addColumn<QString>("age");
        // The birth is 1982.10, so age counts in whole months: the first day of October already
        // adds a year, and September's last day does not.
        QTest::newRow("day before the birthday month") << QDate(2024, 9, 30) << u"41"_s;
        QTest::newRow("first day of the birthday month") << QDate(2024, 10, 1) << u"42"_s;
    }
    void agesAsOfTheCutoff()
    {
        QFETCH(QDate, cutoff);
        QFETCH(QString, age);
        QStringList leftOut;
        const ListTable roster = BuildRoster({Samples + u"/王秀兰.lrm"_s}, cutoff, Today, &leftOut);
        QCOMPARE(roster.rows.first().at(roster.headings.indexOf(u"年龄"_s)), age);
        QCOMPARE(roster.subtitle, u"年龄计算截止日期："_s + cutoff.toString(Qt::ISODate));
    }

    // The workbook's set-up read back from its XML, and its cells as LibreOffice Calc reads them.
    void workbookOpensInCalc()
    {
        QStringList leftOut;
        // The three samples give three rows, which become rows 3 to 5 under the title and heading
        // rows.
        ListTable roster = BuildRoster(ListFormFiles(Samples), QDate(2024, 6, 30), Today, &leftOut);
        // A senior cadre's post of 120 characters wraps in a row as high as its lines.
        const qsizetype duty = RosterHeadings().indexOf(u"现任职务"_s);
        roster.rows.last()[duty] =
            u"某市工业和信息化局党组成员、副局长，市国防动员办公室副主任（兼）"_s.repeated(4).left(120);
        const QString xlsx = m_dir.filePath(u"roster.xlsx"_s);
        Failure failure;
        QVERIFY2(WriteListFile(roster, xlsx, failure), qPrintable(failure.detail));
        // Printed, the body stays readable (11 pt at 73 % or more, further columns on further page
        // widths), in a face the program's aliases lead to an installed one.
        const QString setup = Unzipped(xlsx, u"xl/worksheets/sheet1.xml"_s);
        static const QRegularExpression scale(u"scale=\"(\\d+)\""_s);
        QVERIFY2(scale.match(setup).captured(1).toInt() >= 73, qPrintable(setup));
        QVERIFY(setup.contains(u"pageOrder=\"overThenDown\""_s));
        QVERIFY(!setup.contains(u"fitToWidth"_s));
        QVERIFY(
            setup.contains(QRegularExpression(u"<row r=\"5\"[^>]* ht=\"(43.5|58)\" customHeight=\"1\""_s)));
        const QString styles = Unzipped(xlsx, u"xl/styles.xml"_s);
        QVERIFY(styles.contains(u"<name val=\"宋体\"/>"_s));
        // Every font name except one, the workbook's default, is the Song face.
        QCOMPARE(styles.count(u"<name val=\"宋体\"/>"_s),
                 styles.count(u"<name val="_s) - 1); // Calibri: the default only

        const QString sheet = Unzipped(xlsx, u"xl/worksheets/sheet1.xml"_s);
        // Splitting at row 2 freezes the title and heading rows. The filter spans A to T, one
        // column for each of the 20 headings.
        QVERIFY(sheet.contains(u"ySplit=\"2\""_s) && sheet.contains(u"state=\"frozen\""_s));
        QVERIFY(sheet.contains(u"<autoFilter ref=\"A2:T5\"/>"_s));
        QVERIFY(sheet.contains(u"paperSize=\"9\""_s) && sheet.contains(u"orientation=\"landscape\""_s));
        QVERIFY(sheet.contains(u"<mergeCell ref=\"A1:"_s));
        const QString workbook = Unzipped(xlsx, u"xl/workbook.xml"_s);
        // Print titles on row 2 repeat the headings on every printed page.
        QVERIFY2(workbook.contains(u"_xlnm.Print_Titles"_s) && workbook.contains(u"$2:$2"_s),
                 qPrintable(workbook));
        QVERIFY(Unzipped(xlsx, u"xl/styles.xml"_s).contains(u"<b/>"_s));

        QProcess office;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // HOME points into the temporary folder, so soffice keeps its user profile there.
        env.insert(u"HOME"_s, m_dir.filePath(u"home"_s));
        office.setProcessEnvironment(env);
        // In the filter options, 44 and 34 are the ASCII codes of comma and double quote, the
        // field separator and text delimiter.
        office.start(u"soffice"_s,
                     {u"--headless"_s, u"--convert-to"_s, u"csv:Text - txt - csv (StarCalc):44,34,76"_s,
                      u"--outdir"_s, m_dir.filePath(u"calc"_s), xlsx});
        // Converting can be slow on first start, hence the three-minute limit.
        QVERIFY(office.waitForFinished(180000));
        const QString csv = QString::fromUtf8(ReadAll(m_dir.filePath(u"calc/roster.csv"_s)));
        const QStringList lines = csv.split(u'\n');
        QVERIFY2(lines.size() >= 5, qPrintable(csv));
        QVERIFY(lines[0].startsWith(u"干部名册"_s));
        QVERIFY(lines[0].contains(u"2024-06-30"_s));
        QVERIFY(lines[1].startsWith(u"序号,姓名,性别,民族,出生年月,年龄"_s));
        // Data rows follow the order shown: 阿依古丽·买买提, then 李明远, then 王秀兰, each with its age as of
        // the cutoff.
        QVERIFY(lines[2].startsWith(u"1,阿依古丽·买买提,女,维吾尔族,1990.04,34,"_s));
        QVERIFY(lines[3].startsWith(u"2,李明远,男,汉族,1975.03,49,"_s));
        QVERIFY(lines[4].startsWith(u"3,王秀兰,"_s));
    }
};

// Builds the application object and runs every private slot in declaration order.
QTEST_MAIN(TestRoster)
#include "tst_roster.moc"
