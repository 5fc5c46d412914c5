/*
 * Qt Test cases that check how a filled form sheet becomes the text of Word documents, and how
 * those documents are written, read back and rendered. Small helpers look up a fill's bookmark or
 * placeholder text, run external tools and count PDF pages, and Strain loads every box with long
 * text so that layout limits are exercised. Most tests build a FormSheet, turn it into a
 * DocumentFill with ApprovalFill, SubmissionFill or ReviewFill, and compare entries. Others call
 * GenerateWordDocument into the object's temporary folder, reopen the result with DocxDocument,
 * and inspect its paragraphs, zip entries and XML. The last test converts every generated document
 * to PDF with soffice under a fresh home that holds the installed font aliases, then checks the
 * page count, fonts, word boxes and line breaks.
 */
#include "TestFiles.h"

#include "app/FontAliases.h"
#include "formfile/FormDocument.h"
#include "material/MaterialFile.h"
#include "ooxml/CellTextFit.h"
#include "ooxml/OfficeFiles.h"
#include "rules/Ages.h"
#include "text/DateText.h"
#include "word/DocxDocument.h"
#include "word/WordDocuments.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

using namespace velmora;

using namespace Qt::StringLiterals;

namespace {

// Every date in the expectations hangs on this value: the cbdw entry ends in 2024 年 6 月 30 日, and
// the loaded samples read it through m_clock.
const QDate Today(2024, 6, 30);
const QString Samples = QStringLiteral(VELMORA_SAMPLES_DIR);

// Returns the text of the first entry in fill.bookmarks named bookmark. The marker <absent> lets a
// test tell a missing bookmark from one set to an empty string, as submissionAndReviewFills does
// for dutyto versus examin.
QString Value(const DocumentFill &fill, const QString &bookmark)
{
    for (const auto &[name, text] : fill.bookmarks) {
        if (name == bookmark)
            return text;
    }
    return u"<absent>"_s;
}

// Does the same lookup over fill.placeholders, the family table codes A1 to E7; <absent> again
// separates a missing code from an empty cell.
QString Placeholder(const DocumentFill &fill, const QString &placeholder)
{
    for (const auto &[name, text] : fill.placeholders) {
        if (name == placeholder)
            return text;
    }
    return u"<absent>"_s;
}

// Runs a program; with `home`, as a user whose home and configuration folder lie there.
QString Run(const QString &program, const QStringList &arguments, const QString &home = {})
{
    QProcess process;
    if (!home.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"HOME"_s, home);
        // XDG_CONFIG_HOME points at home/.config, the folder the last test passes to
        // InstallFontAliases, so the child reads those aliases and not the real user's.
        env.insert(u"XDG_CONFIG_HOME"_s, home + u"/.config"_s);
        process.setProcessEnvironment(env);
    }
    process.start(program, arguments);
    // Waits up to 180000 ms, three minutes, because one soffice run converts every document.
    // Whatever standard output was buffered is returned even on a timeout, so callers see an empty
    // or partial string rather than an error.
    process.waitForFinished(180000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Strains every box of the documents as a senior cadre's form does: a 30-entry resume of 58-character
// lines, 120-character posts, long rewards and reasons, seven family members with long work units,
// and a health other than 健康.
const QString StrainedPost =
    u"某市工业和信息化局党组成员、副局长，市国防动员办公室副主任（兼），市中小企业服务中心主任（兼），"
    "市数字经济发展领导小组办公室常务副主任（兼），市产业园区建设推进工作组组长，市营商环境"
    "建设专班副组长"_s.left(120);
// Kept as its own constant so the last test can look for its final eight characters in the
// strained PDFs, which proves the resume is drawn to its end.
const QString LastEntry =
    u"2024.03-          某市工业和信息化局党组成员、副局长，市国防动员办公室副主任（兼），市中小企业"_s;

// Overwrites the sheet in place. The 29 generated lines plus LastEntry make the 30 resume entries,
// joined with \r\n, and StrainedPost, cut to 120 characters, fills all three post fields.
void Strain(FormSheet &sheet)
{
    using enum FieldKey;
    QStringList resume;
    for (int line = 0; line < 29; ++line)
        resume.append(
            u"%1.%2-%3.%4  某市工业和信息化局装备工业科科员、副科长，市经济委员会综合科副科长（主持全面工作）"_s
                .arg(1971 + line)
                .arg(line % 2 ? u"09"_s : u"03"_s)
                .arg(1972 + line)
                .arg(line % 2 ? u"03"_s : u"09"_s));
    resume.append(LastEntry);
    sheet.setText(Resume, resume.join(u"\r\n"_s));
    for (FieldKey field : {Duty, DutyTo, DutyOff})
        sheet.setText(field, StrainedPost);
    sheet.setText(Jcqk, u"2001年获省劳动模范称号，记个人三等功一次；"_s.repeated(12));
    sheet.setText(Rmly, u"该同志政治立场坚定，工作能力强，实绩突出，群众公认度高。"_s.repeated(6));
    // A health other than 健康, so that the last test can check the template's 健康 never appears in
    // the output.
    sheet.setText(Health, u"良好，有轻度高血压"_s);
    sheet.setText(Edu2, u"在职研究生"_s);
    // All seven family rows get long work units; the approval placeholders cover rows 1 to 7.
    for (int member = 0; member < 7; ++member) {
        sheet.setText(FamilyCell(FamRel, member), u"亲属"_s);
        sheet.setText(FamilyCell(FamName, member), u"赵国强"_s);
        sheet.setText(FamilyCell(FamBirth, member), u"194811"_s);
        sheet.setText(FamilyCell(FamPolit, member), u"中共党员"_s);
        sheet.setText(FamilyCell(FamWork, member),
                      u"某省某市某县某乡镇人民政府党政综合办公室退休干部（原副主任）"_s);
    }
}

// Reads the number after Pages: in the pdfinfo output. If the tool or the line is missing,
// captured(1) is empty and toInt gives 0, so the two-page check fails instead of crashing.
int PageCount(const QString &pdf)
{
    static const QRegularExpression pages(u"Pages:\\s+(\\d+)"_s);
    return pages.match(Run(u"pdfinfo"_s, {pdf})).captured(1).toInt();
}

} // namespace

// The slots share m_dir, a temporary folder that QTemporaryDir removes with the object, and
// m_clock, which is frozen at Today and handed to every loaded sample.
class TestWordDocuments : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    FixedClock m_clock{Today};

    // The caller treats a null pointer as a failed load.
    std::unique_ptr<FormDocument> load(const QString &name) { return LoadSample(name, m_clock); }

private Q_SLOTS:
    // Uses two dates: 2008-06-30 is the age reference and Today supplies the signature date, which
    // shows that ages follow the first date and not the clock.
    void approvalFill()
    {
        FormSheet sheet;
        sheet.setText(FieldKey::Name, u" 张三 "_s);
        sheet.setText(FieldKey::Birthday, u"196503"_s);
        sheet.setText(FieldKey::Birthplace, u" 某地 "_s);
        sheet.setText(FieldKey::Cbdw, u"中共某市委组织部 "_s);
        sheet.setText(FamilyCell(FieldKey::FamRel, 0), u"妻子"_s);
        sheet.setText(FamilyCell(FieldKey::FamName, 0), u"李四"_s);
        sheet.setText(FamilyCell(FieldKey::FamBirth, 0), u"196801"_s);
        sheet.setText(FamilyCell(FieldKey::FamRel, 1), u"儿子"_s);
        const DocumentFill fill = ApprovalFill(sheet, QDate(2008, 6, 30), Today);
        QCOMPARE(Value(fill, u"name"_s), u"张三"_s);
        // Birthday 196503 against the reference 2008.06 gives 1965.03, and on a new line the age
        // 43.
        QCOMPARE(Value(fill, u"birthday"_s), u"1965.03\r\n( 43 岁)"_s);
        QCOMPARE(Value(fill, u"birthplace"_s), u" 某地 "_s); // not a digit text: passed on as it is
        // The unit is trimmed and then followed by two \r, 45 spaces and Today's date in 年 月 日
        // form.
        QCOMPARE(Value(fill, u"cbdw"_s),
                 u"中共某市委组织部\r\r"_s + QString(45, u' ') + u"2024 年 6 月 30 日"_s);
        QCOMPARE(Placeholder(fill, u"A1"_s), u"妻子"_s);
        // A two-character name is spread out with two spaces, so 李四 becomes 李  四.
        QCOMPARE(Placeholder(fill, u"B1"_s), u"李  四"_s);
        // The member born 196801 is 40 at the 2008-06-30 reference, not 56 as at Today.
        QCOMPARE(Placeholder(fill, u"C1"_s), u"40"_s);
        // Row 2 holds only a relation, so its name is empty; untouched rows such as E7 are still
        // present but empty.
        QCOMPARE(Placeholder(fill, u"B2"_s), QString());
        QCOMPARE(Placeholder(fill, u"E7"_s), QString());
        // All 35 codes, columns A to E over rows 1 to 7, are present even though only two rows
        // were typed.
        QCOMPARE(fill.placeholders.size(), 35);
        QVERIFY(fill.withPhoto);
    }

    // Every field is filled in its own cell or bookmark: text typed into one is never searched for
    // the family placeholders or the bookmark names.
    void fieldsReadAsTyped()
    {
        // The 35 family codes and five bookmark names are typed into every field, so any
        // search-and-replace over the document text would alter them.
        QStringList codes;
        for (const QChar column : u"ABCDE"_s)
            for (int row = 1; row <= 7; ++row)
                codes.append(column + QString::number(row));
        codes += {u"name"_s, u"photo"_s, u"resume"_s, u"dutyto"_s, u"cbdw"_s};
        const QString typed = u"某公司C3分公司经理，某厂B2车间 "_s + codes.join(u' ');
        FormSheet sheet;
        using enum FieldKey;
        for (FieldKey field : {Name, Nation, Native, Health, Edu1, Edu11, Edu2, Edu22, Duty, DutyTo, DutyOff,
                               Resume, Jcqk, Ndkh, Rmly, Cbdw})
            sheet.setText(field, typed);
        for (int member = 0; member < 7; ++member)
            for (FieldKey field : {FamRel, FamName, FamPolit, FamWork})
                sheet.setText(FamilyCell(field, member), typed);
        const QString path = m_dir.filePath(u"typed.docx"_s);
        const WordDocumentKind kind = WordDocumentKind::Approval;
        Failure failure;
        // Today serves as both the reference and the current date here, and the empty QImage means
        // no photo.
        QVERIFY(
            GenerateWordDocument(SpecOf(kind), ApprovalFill(sheet, Today, Today), path, QImage(), failure));
        DocxDocument document;
        // open reports success with a false value, hence the negation.
        QVERIFY(!document.open(path));
        QStringList paragraphs = document.paragraphs();
        for (QString &paragraph : paragraphs)
            paragraph.remove(u'\v'); // the lines a cell's text is broken into
        // Sixteen fields, the unit's first paragraph among them, and twenty-eight family cells.
        QCOMPARE(paragraphs.count(typed + u'\r'), 16 + 28);
        // A paragraph holding nothing but a code and \r would mean a family placeholder was left
        // unfilled or was filled twice.
        static const QRegularExpression placeholder(u"^[A-E][1-7]\r$"_s);
        QVERIFY(paragraphs.indexOf(placeholder) < 0);
    }

    // A text that does not fit its page even at the smallest size adds pages, and the user is told which
    // field is long; a text longer than MaxFieldPages pages is cut there. The cells are measured once and
    // their lines broken in one pass, so a field of megabytes costs no more than those pages.
    void overlongFieldIsNamed_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("named"); // empty: the document keeps its pages
        QTest::addColumn<bool>("cut");
        // Builds the given number of entries joined by \r\n. The years wrap every 100 entries, so
        // entry 150 gives 1950.03-1951.09.
        const auto resume = [](int entries) {
            QStringList lines;
            for (int entry = 0; entry < entries; ++entry)
                lines.append(u"%1.03-%2.09  某市某局某科科员、副科长、科长，某县挂职副县长（兼）"_s
                                 .arg(1900 + entry % 100)
                                 .arg(1901 + entry % 100));
            return lines.join(u"\r\n"_s);
        };
        const int resumeField = int(FieldKey::Resume);
        // Sixty entries still fit the pages, so no field is named. Two hundred add pages, and
        // 100,000 pass the page limit and are cut.
        QTest::newRow("60 entries") << resumeField << resume(60) << QString() << false;
        QTest::newRow("200 entries") << resumeField << resume(200) << u"简历"_s << false;
        QTest::newRow("100,000 entries") << resumeField << resume(100'000) << u"简历"_s << true;
        // 1 << 20 is 1,048,576 characters in a single entry, and 2 << 20 below is 2,097,152.
        QTest::newRow("an entry of a million characters")
            << resumeField << u"2016.08-  "_s + QString(1 << 20, u'某') << u"简历"_s << true;
        // A 64K name and a 64K family work unit add pages but are not cut.
        QTest::newRow("a name of 64K characters")
            << int(FieldKey::Name) << QString(1 << 16, u'某') << u"姓名"_s << false;
        QTest::newRow("a post of two million characters")
            << int(FieldKey::Duty) << QString(2 << 20, u'某') << u"现任职务"_s << true;
        QTest::newRow("a family member's work unit of 64K characters")
            << int(FieldKey::FamWork) << QString(1 << 16, u'某') << u"家庭主要成员及重要社会关系"_s << false;
    }
    void overlongFieldIsNamed()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, named);
        QFETCH(bool, cut);
        FormSheet sheet;
        sheet.setText(FieldKey::Name, u"李明远"_s);
        const FieldKey key = FieldKey(field);
        // FamWork is a per-member field, so it goes into member 0's family cell; every other key
        // goes through CellOf.
        sheet.setText(key == FieldKey::FamWork ? FamilyCell(key, 0) : CellOf(key), text);
        const WordDocumentSpec &spec = SpecOf(WordDocumentKind::Approval);
        const QString path = m_dir.filePath(u"long.docx"_s);
        // Starts with a sentinel field and with cut set opposite to the expected value, so the
        // comparisons prove that GenerateWordDocument wrote both members.
        PageOverflow overflow{u"<unset>"_s, !cut};
        Failure failure;
        QVERIFY(GenerateWordDocument(spec, ApprovalFill(sheet, Today, Today), path, QImage(), failure,
                                     &overflow));
        QCOMPARE(overflow.field, named);
        QCOMPARE(overflow.cut, cut);
        // What is written is the start of the text, as far as the pages take it.
        DocxDocument document;
        QVERIFY(!document.open(path));
        static const QRegularExpression blanks(u"\\s"_s);
        // Whitespace is stripped on both sides because cell text is broken into lines. Only the
        // first 1000 characters are compared, so the check does not depend on where the pages cut.
        const QString written = document.paragraphs().join(QString()).remove(blanks);
        QVERIFY(written.contains(QString(text).remove(blanks).left(1000)));
        // The file stays under 2 << 20 bytes even for the two-million-character post, which shows
        // that the cut bounds the file size.
        QVERIFY(QFileInfo(path).size() < 2 << 20);
        // The message is checked only for resume rows that name a field; the cut variant adds the
        // clause about the part beyond four pages.
        if (key == FieldKey::Resume && !named.isEmpty())
            QCOMPARE(
                PagesAddedMessage(sheet, spec, overflow),
                cut ? u"李明远同志的干部任免审批表超过两页：简历太长，最小字号也放不下，超出四页的部分未写入。"_s
                    : u"李明远同志的干部任免审批表超过两页：简历太长，最小字号也放不下。"_s);
    }

    void proposedPost_data()
    {
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<QString>("removed");
        QTest::addColumn<QString>("text");
        // 任 precedes the proposed post and 免 the removed one, joined by ， only when both are
        // given; with neither the result is empty.
        QTest::newRow("removal only") << QString() << u"局长"_s << u"免局长"_s;
        QTest::newRow("both") << u"副县长"_s << u"局长"_s << u"任副县长，免局长"_s;
        QTest::newRow("appointment only") << u"副县长"_s << QString() << u"任副县长"_s;
        QTest::newRow("neither") << QString() << QString() << QString();
    }
    void proposedPost()
    {
        QFETCH(QString, proposed);
        QFETCH(QString, removed);
        QFETCH(QString, text);
        QCOMPARE(ProposedPostText(proposed, removed), text);
    }

    void submissionAndReviewFills()
    {
        FormSheet sheet;
        sheet.setText(FieldKey::Edu1, u"大学"_s);
        sheet.setText(FieldKey::Edu11, u"甲大学"_s);
        sheet.setText(FieldKey::Edu2, u" 研究生 "_s);
        sheet.setText(FieldKey::Edu22, u"乙大学"_s);
        sheet.setText(FieldKey::Ndkh, u"  称职。 "_s);
        // SubmissionFill takes edu and institution from the second education pair, trimmed. It has
        // no dutyto bookmark and an empty examin.
        const DocumentFill report = SubmissionFill(sheet);
        QCOMPARE(Value(report, u"edu"_s), u"研究生"_s);
        QCOMPARE(Value(report, u"institution"_s), u"乙大学"_s);
        QCOMPARE(Value(report, u"dutyto"_s), u"<absent>"_s);
        QCOMPARE(Value(report, u"examin"_s), QString());

        // ReviewFill joins each education level to its school with \r\n and trims only the end of
        // Ndkh, keeping the leading spaces. It strips the recommendation heading and carries no
        // photo.
        const DocumentFill review = ReviewFill(sheet, u"三民主推荐情况:共发出推荐票50张"_s);
        QCOMPARE(Value(review, u"edu1"_s), u"大学\r\n甲大学"_s);
        QCOMPARE(Value(review, u"edu2"_s), u"研究生\r\n乙大学"_s);
        QCOMPARE(Value(review, u"examin"_s), u"  称职。"_s);
        QCOMPARE(Value(review, u"mztj"_s), u"共发出推荐票50张"_s);
        QVERIFY(!review.withPhoto);
    }

    // The review's cell is labelled: the heading leaves together with its enumerator.
    void recommendationHeading_data()
    {
        QTest::addColumn<QString>("recommendation");
        QTest::addColumn<QString>("shown");
        // The reader's form is 三 with no separator and an ASCII colon. The other rows use 、, a
        // digit with a period, or full-width brackets, and full-width or ASCII colons with an
        // optional space.
        QTest::newRow("as the material reader gives it")
            << u"三民主推荐情况:共发出推荐票50张"_s << u"共发出推荐票50张"_s;
        QTest::newRow("Chinese enumerator")
            << u"三、民主推荐情况：共发出推荐票50张"_s << u"共发出推荐票50张"_s;
        QTest::newRow("digit enumerator") << u"2. 民主推荐情况: 得票率91%"_s << u"得票率91%"_s;
        QTest::newRow("bracketed enumerator") << u"（三）民主推荐情况：同意"_s << u"同意"_s;
        // A heading phrase that is not at the start is left in place, and the text is returned
        // unchanged.
        QTest::newRow("no heading") << u"共发出推荐票50张，民主推荐情况良好"_s
                                    << u"共发出推荐票50张，民主推荐情况良好"_s;
    }
    void recommendationHeading()
    {
        QFETCH(QString, recommendation);
        QFETCH(QString, shown);
        QCOMPARE(WithoutRecommendationHeading(recommendation), shown);
    }

    // The health cell shows the form's own entry, also when it is empty.
    void healthComesFromTheForm_data()
    {
        QTest::addColumn<QString>("health");
        QTest::newRow("other than 健康") << u"良好"_s;
        QTest::newRow("empty") << QString();
    }
    void healthComesFromTheForm()
    {
        QFETCH(QString, health);
        FormSheet sheet;
        sheet.setText(FieldKey::Health, health);
        // All three fills pass the sheet's health through unchanged, including the empty value.
        QCOMPARE(Value(ApprovalFill(sheet, Today, Today), u"health"_s), health);
        QCOMPARE(Value(SubmissionFill(sheet), u"health"_s), health);
        QCOMPARE(Value(ReviewFill(sheet, {}), u"health"_s), health);
    }

    // Chinese wraps between any two characters, a Latin word stays whole, and each paragraph starts a line.
    void wrappedLines_data()
    {
        QTest::addColumn<QStringList>("paragraphs");
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("lines");
        QTest::newRow("fits") << QStringList{u"南京理工大学"_s} << 80.0 << 1;
        QTest::newRow("Chinese wraps") << QStringList{u"在职研究生"_s} << 50.0 << 2;
        QTest::newRow("word kept whole") << QStringList{u"abc defghijkl"_s} << 45.0 << 2;
        // An empty paragraph still takes a line of its own, so 甲, empty, 乙 gives three lines.
        QTest::newRow("paragraphs") << QStringList{u"甲"_s, QString(), u"乙"_s} << 80.0 << 3;
    }
    void wrappedLines()
    {
        QFETCH(QStringList, paragraphs);
        QFETCH(double, width);
        QFETCH(int, lines);
        QCOMPARE(WrappedLineCount(paragraphs, width, 12, false), lines);
    }

    // The fitting size goes down in half points until the text fits, and gives up at the floor.
    void fittingSize()
    {
        const QStringList text{QString(40, u'字')};
        // The arguments are the height, the start size, the floor and the line spacing, as the
        // check below shows. At width 500 the text fits at 12, which is returned as it is.
        QCOMPARE(ColumnText(text, 500, false).fittingSize(20, 12, 6, 1.15), 12.0);
        const double size = ColumnText(text, 200, false).fittingSize(20, 12, 6, 1.15);
        QVERIFY(size < 12 && size >= 6);
        // A fraction-free size × 2 means a half-point step: 9.5 passes, 9.25 would not.
        QCOMPARE(std::fmod(size * 2, 1.0), 0.0);
        // The chosen size must fit: lines × size × 1.15 stays within the height of 20.
        QVERIFY(WrappedLineCount(text, 200, size, false) * size * 1.15 <= 20);
        // At width 50 even the floor of 6 overflows a height of 10, so 0 signals that nothing
        // fits.
        QCOMPARE(ColumnText(text, 50, false).fittingSize(10, 12, 6, 1.15), 0.0);
    }

    void documentPathAndMaterialPath()
    {
        // The name is the form file's base name, an underscore, the kind's title and .docx, placed
        // in the form's folder.
        QCOMPARE(DocumentPathFor(u"/a/张三.lrm"_s, SpecOf(WordDocumentKind::Approval)),
                 u"/a/张三_干部任免审批表.docx"_s);
        QCOMPARE(DocumentPathFor(u"/a/张三.lrm"_s, SpecOf(WordDocumentKind::Review)),
                 u"/a/张三_干部任前资格审查表.docx"_s);
        // The person's name is trimmed and 同志考察材料.doc is appended. Names with a path separator, as
        // in ../etc/x or a/b, yield an empty string.
        QCOMPARE(MaterialPath(u"/forms/"_s, u" 张三 "_s), u"/forms/张三同志考察材料.doc"_s);
        QCOMPARE(MaterialPath(u"/forms/"_s, u"../etc/x"_s), QString());
        QCOMPARE(MaterialPath(u"/forms/"_s, u"a/b"_s), QString());
    }

    void fileInUse()
    {
        const QString path = m_dir.filePath(u"inuse.docx"_s);
        // A file that does not exist is not in use.
        QVERIFY(!IsFileInUse(path));
        QFile resource(TemplatePath(u"GSB"_s));
        QVERIFY(resource.open(QIODevice::ReadOnly));
        QVERIFY(WriteAll(path, resource.readAll()));
        QVERIFY(!IsFileInUse(path));
        // An empty file named .~lock.<name># beside the document is enough to mark the document in
        // use; removing it frees the document again.
        QFile lock(m_dir.filePath(u".~lock.inuse.docx#"_s));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.close();
        QVERIFY(IsFileInUse(path));
        QFile::remove(lock.fileName());
#ifdef Q_OS_UNIX
        // On Unix an exclusive flock held through another descriptor also counts, and closing that
        // descriptor releases it.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR);
        QVERIFY(::flock(fd, LOCK_EX) == 0);
        QVERIFY(IsFileInUse(path));
        ::close(fd);
        QVERIFY(!IsFileInUse(path));
#endif
    }

    // Every document of every sample and of a strained form is made, read back, and opened by
    // LibreOffice as a user of a fresh desktop would: two A4 pages each, in the faces the documents
    // name or their installed stand-ins, captions unbroken.
    void generatedDocumentsOpenInLibreOffice()
    {
        QStringList made;
        QStringList names; // of the person in each document
        // The strained entry reloads the 李明远 sample and overwrites its sheet with Strain. Each
        // name yields three documents in the order of fills.
        for (const QString &name : {u"李明远"_s, u"王秀兰"_s, u"阿依古丽·买买提"_s, u"strained"_s}) {
            auto form = load(name == u"strained"_s ? u"李明远"_s : name);
            QVERIFY(form);
            if (name == u"strained"_s)
                Strain(form->sheet());
            const FormSheet &sheet = form->sheet();
            const QDate reference = AgeReferenceDate(sheet, u"2024-06-30"_s, false, Today);
            const QList<std::pair<WordDocumentKind, DocumentFill>> fills = {
                {WordDocumentKind::Approval, ApprovalFill(sheet, reference, Today)},
                {WordDocumentKind::Submission, SubmissionFill(sheet)},
                {WordDocumentKind::Review, ReviewFill(sheet, u"三民主推荐情况:共发出推荐票50张"_s)},
            };
            for (const auto &[kind, fill] : fills) {
                // Files are named by person plus the kind's suffix, so made[0] is 李明远's approval
                // and made[3] is 王秀兰's approval.
                const QString path = m_dir.filePath(name + SpecOf(kind).suffix);
                Failure failure;
                QVERIFY2(GenerateWordDocument(SpecOf(kind), fill, path, form->photo().medium(), failure),
                         qPrintable(failure.detail));
                DocxDocument document;
                QVERIFY(!document.open(path));
                QStringList paragraphs = document.paragraphs();
                for (QString &paragraph : paragraphs)
                    paragraph.remove(u'\v'); // the lines a cell's text is broken into
                const QString text = paragraphs.join(QString());
                QVERIFY2(text.contains(TrimText(sheet.text(FieldKey::Name))), qPrintable(path));
                QVERIFY(text.contains(TrimText(sheet.text(FieldKey::Duty))));
                // The word boundaries catch a leftover code standing alone while ignoring codes
                // embedded in typed words.
                static const QRegularExpression placeholder(u"\\b[A-E][1-7]\\b"_s);
                QVERIFY2(!text.contains(placeholder), qPrintable(path));
                // The health is the form's, never the template's.
                QVERIFY2(paragraphs.contains(TrimText(sheet.text(FieldKey::Health)) + u'\r'),
                         qPrintable(path));
                if (sheet.text(FieldKey::Health) != u"健康"_s)
                    QVERIFY2(!paragraphs.contains(u"健康\r"_s), qPrintable(path));
                // No zip entry may be a directory entry, that is, one whose name ends in a slash.
                for (const QString &entry : ZipEntryNames(path))
                    QVERIFY2(!entry.endsWith(u'/'), qPrintable(path + u": "_s + entry));
                // Word opens them in its current mode, and no row splits over two pages.
                QVERIFY(
                    Run(u"unzip"_s, {u"-p"_s, path, u"word/settings.xml"_s})
                        .contains(
                            u"w:name=\"compatibilityMode\" w:uri=\"http://schemas.microsoft.com/office/word\" w:val=\"15\""_s));
                // The lookahead matches any row-properties element whose first child is not
                // cantSplit.
                QVERIFY(!Run(u"unzip"_s, {u"-p"_s, path, u"word/document.xml"_s})
                             .contains(QRegularExpression(u"<w:trPr>(?!<w:cantSplit/>)"_s)));
                made.append(path);
                names.append(TrimText(sheet.text(FieldKey::Name)));
            }
        }
        // The approval form of the sample with a photo: the family table and a floating picture.
        DocxDocument approval;
        QVERIFY(!approval.open(made[0]));
        // Joining with | keeps neighbouring cell paragraphs apart, so a relation followed by its
        // name, each ending in \r, can be matched exactly.
        const QString text = approval.paragraphs().join(u'|');
        QVERIFY(text.contains(u"|妻子\r|周晓燕\r|"_s));
        QVERIFY(text.contains(u"|女儿\r|李欣然\r|"_s));
        QVERIFY(!text.contains(u"照片"_s));
        const QString xml = Run(u"unzip"_s, {u"-p"_s, made[0], u"word/document.xml"_s});
        // The photo is an anchored drawing whose image is stored under word/media/.
        QVERIFY(xml.contains(u"<wp:anchor"_s));
        QVERIFY(Run(u"unzip"_s, {u"-l"_s, made[0]}).contains(u"word/media/"_s));
        // Without a photo the photo cell says what goes there.
        DocxDocument withoutPhoto;
        QVERIFY(!withoutPhoto.open(made[3]));
        QVERIFY(withoutPhoto.paragraphs().contains(u"照片\r"_s));

        // LibreOffice finds the documents' faces through the aliases the program installs for the user.
        const QString home = m_dir.filePath(u"office-home"_s);
        // The aliases go into the fresh home's .config, and the second path names a file that does
        // not exist in the temporary folder.
        QVERIFY(InstallFontAliases(home + u"/.config"_s, m_dir.filePath(u"no-system-file"_s)));
        const QString outDir = m_dir.filePath(u"pdf"_s);
        QDir().mkpath(outDir);
        QStringList arguments = {u"--headless"_s, u"--convert-to"_s, u"pdf"_s, u"--outdir"_s, outDir};
        // Every document is converted in one soffice run under that home, which is why Run waits
        // up to three minutes.
        Run(u"soffice"_s, arguments + made, home);
        for (const QString &path : made) {
            // soffice names each PDF after the document's complete base name.
            const QString pdf = outDir + u'/' + QFileInfo(path).completeBaseName() + u".pdf"_s;
            QVERIFY2(QFileInfo::exists(pdf), qPrintable(pdf));
            QCOMPARE(PageCount(pdf), 2);
            const QString fonts = Run(u"pdffonts"_s, {pdf});
            // A DejaVu face in the list would show that some text fell back to DejaVu instead of
            // the named face or its alias.
            QVERIFY2(!fonts.contains(u"DejaVu"_s), qPrintable(pdf + u'\n' + fonts));
            const QString pdfText = Run(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
            // Newlines are removed so that a name or an ending split across lines still matches.
            const QString flowing = QString(pdfText).remove(u'\n');
            QVERIFY2(flowing.contains(names.at(made.indexOf(path))), qPrintable(pdf));
            // The long texts show to their ends, every word inside the page.
            if (path.contains(u"strained"_s)) {
                QVERIFY2(flowing.contains(StrainedPost.right(8)), qPrintable(pdf));
                QVERIFY2(flowing.contains(LastEntry.right(8)), qPrintable(pdf + u'\n' + pdfText));
            }
            static const QRegularExpression word(
                u"<word xMin=\"([-\\d.]+)\" yMin=\"([-\\d.]+)\" xMax=\"([-\\d.]+)\" yMax=\"([-\\d.]+)\""_s);
            for (const QRegularExpressionMatch &box :
                 word.globalMatch(Run(u"pdftotext"_s, {u"-bbox"_s, pdf, u"-"_s})))
                QVERIFY2(box.captured(1).toDouble() >= 0 && box.captured(2).toDouble() >= 0 &&
                             box.captured(3).toDouble() <= 595.5 && box.captured(4).toDouble() <= 842.2,
                         qPrintable(pdf + u": "_s + box.captured(0)));
            // Lines break between words: 局长 and 副主任 stay whole.
            for (const QString &split : {u"副局\n长"_s, u"副\n主任"_s, u"副主\n任"_s})
                QVERIFY2(!pdfText.contains(split), qPrintable(pdf + u'\n' + pdfText));
            // Captions break between words, never inside one.
            for (const QString &caption : {u"入党时间"_s, u"出生年月"_s, u"毕业院校"_s, u"健康状况"_s,
                                           u"身体状况"_s, u"党政干部政治理论考试"_s, u"工作单位及职务"_s})
                QVERIFY2(!pdfText.contains(caption.left(caption.size() - 1) + u'\n' + caption.right(1)) &&
                             !pdfText.contains(caption.left(caption.size() - 2) + u'\n' + caption.right(2)),
                         qPrintable(pdf + u": "_s + caption));
        }
    }
};

// Generates main, which creates the test object and runs each private slot, with every _data slot
// feeding its rows to the slot of the same name.
QTEST_MAIN(TestWordDocuments)
#include "tst_worddocuments.moc"
