#include "TestFiles.h"

#include "formfile/FormDocument.h"
#include "rules/Ages.h"
#include "rules/DateText.h"
#include "word/DocxDocument.h"
#include "material/MaterialFile.h"
#include "word/WordDocuments.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

const QDate Today(2024, 6, 30);
const QString Samples = QStringLiteral(VELMORA_SAMPLES_DIR);

QString Value(const DocumentFill &fill, const QString &bookmark)
{
    for (const auto &[name, text] : fill.bookmarks) {
        if (name == bookmark)
            return text;
    }
    return u"<absent>"_s;
}

QString Placeholder(const DocumentFill &fill, const QString &placeholder)
{
    for (const auto &[name, text] : fill.placeholders) {
        if (name == placeholder)
            return text;
    }
    return u"<absent>"_s;
}

QString Run(const QString &program, const QStringList &arguments, const QString &home = {})
{
    QProcess process;
    if (!home.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"HOME"_s, home);
        process.setProcessEnvironment(env);
    }
    process.start(program, arguments);
    process.waitForFinished(180000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class TestWordDocuments : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    FixedClock m_clock{Today};

    std::unique_ptr<FormDocument> load(const QString &name)
    {
        return LoadSample(name, m_dir.filePath(u"temp_pic"_s), m_clock);
    }

private Q_SLOTS:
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
        QCOMPARE(Value(fill, u"birthday"_s), u"1965.03\r\n( 43 岁)"_s);
        QCOMPARE(Value(fill, u"birthplace"_s), u" 某地 "_s); // not a digit text: passed on as it is
        QCOMPARE(Value(fill, u"cbdw"_s), u"中共某市委组织部\r\r"_s + QString(45, u' ') + u"2024 年 6 月 30 日"_s);
        QCOMPARE(Placeholder(fill, u"A1"_s), u"妻子"_s);
        QCOMPARE(Placeholder(fill, u"B1"_s), u"李  四"_s);
        QCOMPARE(Placeholder(fill, u"C1"_s), u"40"_s);
        QCOMPARE(Placeholder(fill, u"B2"_s), QString());
        QCOMPARE(Placeholder(fill, u"E7"_s), QString());
        QCOMPARE(fill.placeholders.size(), 35);
        QVERIFY(fill.withPhoto);
    }

    void proposedPost_data()
    {
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<QString>("removed");
        QTest::addColumn<QString>("text");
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
        const DocumentFill report = SubmissionFill(sheet);
        QCOMPARE(Value(report, u"edu"_s), u"研究生"_s);
        QCOMPARE(Value(report, u"institution"_s), u"乙大学"_s);
        QCOMPARE(Value(report, u"dutyto"_s), u"<absent>"_s);
        QCOMPARE(Value(report, u"examin"_s), QString());

        const DocumentFill review = ReviewFill(sheet, u"三民主推荐情况:共发出推荐票50张"_s);
        QCOMPARE(Value(review, u"edu1"_s), u"大学\r\n甲大学"_s);
        QCOMPARE(Value(review, u"edu2"_s), u"研究生\r\n乙大学"_s);
        QCOMPARE(Value(review, u"examin"_s), u"  称职。"_s);
        QCOMPARE(Value(review, u"mztj"_s), u"三    共发出推荐票50张"_s);
        QVERIFY(!review.withPhoto);
    }

    void documentPathAndMaterialPath()
    {
        QCOMPARE(DocumentPathFor(u"/a/张三.lrm"_s, SpecOf(WordDocumentKind::Approval)), u"/a/张三_干部任免审批表.docx"_s);
        QCOMPARE(DocumentPathFor(u"/a/张三.lrm"_s, SpecOf(WordDocumentKind::Review)), u"/a/张三_干部任前资格审查表.docx"_s);
        QCOMPARE(MaterialPath(u"/forms/"_s, u" 张三 "_s), u"/forms/张三同志考察材料.doc"_s);
        QCOMPARE(MaterialPath(u"/forms/"_s, u"../etc/x"_s), QString());
        QCOMPARE(MaterialPath(u"/forms/"_s, u"a/b"_s), QString());
    }

    void fileInUse()
    {
        const QString path = m_dir.filePath(u"inuse.docx"_s);
        QVERIFY(!IsFileInUse(path));
        QFile resource(TemplatePath(u"GSB"_s));
        QVERIFY(resource.open(QIODevice::ReadOnly));
        QVERIFY(WriteAll(path, resource.readAll()));
        QVERIFY(!IsFileInUse(path));
        QFile lock(m_dir.filePath(u".~lock.inuse.docx#"_s));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.close();
        QVERIFY(IsFileInUse(path));
        QFile::remove(lock.fileName());
#ifdef Q_OS_UNIX
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR);
        QVERIFY(::flock(fd, LOCK_EX) == 0);
        QVERIFY(IsFileInUse(path));
        ::close(fd);
        QVERIFY(!IsFileInUse(path));
#endif
    }

    // Every document of every sample is made, read back, and opened by LibreOffice.
    void generatedDocumentsOpenInLibreOffice()
    {
        QStringList made;
        QStringList expectedTexts;
        for (const QString &name : {u"李明远"_s, u"王秀兰"_s, u"阿依古丽·买买提"_s}) {
            auto form = load(name);
            QVERIFY(form);
            const FormSheet &sheet = form->sheet();
            const QDate reference = AgeReferenceDate(sheet, u"2024-06-30"_s, false, Today);
            const QList<std::pair<WordDocumentKind, DocumentFill>> fills = {
                {WordDocumentKind::Approval, ApprovalFill(sheet, reference, Today)},
                {WordDocumentKind::Submission, SubmissionFill(sheet)},
                {WordDocumentKind::Review, ReviewFill(sheet, {})},
            };
            for (const auto &[kind, fill] : fills) {
                const QString path = m_dir.filePath(name + SpecOf(kind).suffix);
                QString error;
                QVERIFY2(GenerateWordDocument(SpecOf(kind), fill, path, form->photos().medium(), &error),
                         qPrintable(error));
                DocxDocument document;
                QVERIFY(document.open(path));
                const QString text = document.paragraphs().join(QString());
                QVERIFY2(text.contains(TrimText(sheet.text(FieldKey::Name))), qPrintable(path));
                QVERIFY(text.contains(TrimText(sheet.text(FieldKey::Duty))));
                static const QRegularExpression placeholder(u"\\b[A-E][1-7]\\b"_s);
                QVERIFY2(!text.contains(placeholder), qPrintable(path));
                made.append(path);
            }
            expectedTexts.append(TrimText(sheet.text(FieldKey::Duty)));
        }
        // The approval form of the sample with a photo: the family table and a floating picture.
        DocxDocument approval;
        QVERIFY(approval.open(made[0]));
        const QString text = approval.paragraphs().join(u'|');
        QVERIFY(text.contains(u"|妻子\r|周晓燕\r|"_s));
        QVERIFY(text.contains(u"|女儿\r|李欣然\r|"_s));
        const QString xml = Run(u"unzip"_s, {u"-p"_s, made[0], u"word/document.xml"_s});
        QVERIFY(xml.contains(u"<wp:anchor"_s));
        QVERIFY(Run(u"unzip"_s, {u"-l"_s, made[0]}).contains(u"word/media/"_s));

        const QString outDir = m_dir.filePath(u"pdf"_s);
        QDir().mkpath(outDir);
        QStringList arguments = {u"--headless"_s, u"--convert-to"_s, u"pdf"_s, u"--outdir"_s, outDir};
        Run(u"soffice"_s, arguments + made, m_dir.filePath(u"office-home"_s));
        for (const QString &path : made) {
            const QString pdf = outDir + u'/' + QFileInfo(path).completeBaseName() + u".pdf"_s;
            QVERIFY2(QFileInfo::exists(pdf), qPrintable(pdf));
            const QString pdfText = Run(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
            QVERIFY2(pdfText.contains(QFileInfo(path).completeBaseName().section(u'_', 0, 0).left(3)),
                     qPrintable(pdf));
        }
    }
};

QTEST_MAIN(TestWordDocuments)
#include "tst_worddocuments.moc"
