/*
 * Runs the window's Word document commands on fixture forms and checks the files written, the
 * prompts shown and the documents opened. Editor loads a form from the test files and records
 * every message, answer, proposed path and opened document in its prompter. Tests script the user
 * by filling prompter.answers and prompter.files before calling a command. Written documents are
 * checked through DocumentText, while the material reader is also called directly on .doc and
 * .docx files.
 */
#include "DocxFixture.h"
#include "EditorFixture.h"

#include "app/FailureText.h"
#include "material/MaterialFile.h"
#include "word/DocxDocument.h"
#include "word/WordDocuments.h"

#include <QProcess>
#include <QTest>

using namespace velmora;

namespace {

QString DocumentText(const QString &path)
{
    // Returns an empty string when open gives a true result. Otherwise the paragraphs are joined
    // with nothing between them.
    DocxDocument document;
    // Lines broken inside a cell read as one.
    return document.open(path) ? QString() : document.paragraphs().join(QString()).remove(u'\v');
}

// The recommendation line uses full-width digits and a full-width colon. The expected readings
// below hold them in half-width form.
const QStringList MaterialTexts = {
    u"李明远同志考察材料"_s,
    u"一、政治素质好。理想信念坚定。"_s,
    u"二、工作能力强。善于统筹。"_s,
    u"三、民主推荐情况：共发出推荐票５０张，收回５０张。"_s,
    u"四、主要不足：有时急躁。"_s,
    u"考察人：张三　李四"_s,
    u"二〇二四年六月"_s,
};

} // namespace

class TestWordCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void savedFormGetsItsDocumentBesideIt()
    {
        Editor editor({u"FORMS/李明远.lrm"_s});
        editor.window->writeApprovalDocument();
        const QString path = editor.forms() + u"/李明远_干部任免审批表.docx"_s;
        // A saved form needs no file dialog: the document goes beside the form as
        // <name>_干部任免审批表.docx.
        QVERIFY(editor.prompter.proposals.isEmpty());
        QCOMPARE(editor.window->documentPath(), path);
        // The message ends in exactly 12 trailing spaces, and the comparison includes them.
        QCOMPARE(editor.prompter.lastText(), u"干部任免审批表创建完成,请作进一步修改!"_s + QString(12, u' '));
        QCOMPARE(editor.prompter.messages.last().caption, u"创建干部任免审批表"_s);
        QCOMPARE(editor.prompter.openedDocuments, QStringList({path}));
        QVERIFY(DocumentText(path).contains(u"周晓燕"_s));

        // The single Yes answers the question about opening the folder. The opened list then gains
        // the folder and then the report, after the earlier document.
        editor.prompter.answers = {QMessageBox::Yes};
        editor.window->writeSubmissionReport();
        const QString report = editor.forms() + u"/李明远_干部任免呈报表.docx"_s;
        QCOMPARE(editor.prompter.lastText(),
                 u"干部任免呈报表已创建：李明远_干部任免呈报表.docx\n所在文件夹："_s +
                     QDir::toNativeSeparators(editor.forms()) + u"\n\n是否打开所在文件夹？"_s);
        QCOMPARE(editor.prompter.messages.last().caption, u"提示"_s);
        QCOMPARE(editor.prompter.openedDocuments, QStringList({path, editor.forms(), report}));
        QVERIFY(DocumentText(report).contains(u"任某市发展和改革委员会副主任，免某市工业和信息化局副局长"_s));
    }

    // A resume too long for two pages even at the smallest size: the document is made and the user told.
    void overlongResumeIsNamed()
    {
        Editor editor({u"FORMS/李明远.lrm"_s});
        QStringList resume;
        // 200 entries of one line each, joined with the sheet's \r\n breaks.
        for (int entry = 0; entry < 200; ++entry)
            resume.append(
                u"%1.03-%2.09  某市某局某科科员、副科长、科长"_s.arg(1800 + entry).arg(1801 + entry));
        editor.sheet().setText(FieldKey::Resume, resume.join(u"\r\n"_s));
        editor.window->writeApprovalDocument();
        // Exactly two messages, the last one naming the resume as too long.
        QCOMPARE(editor.prompter.messages.size(), 2);
        QCOMPARE(editor.prompter.lastText(),
                 u"李明远同志的干部任免审批表超过两页：简历太长，最小字号也放不下。"_s);
        QCOMPARE(editor.prompter.messages.last().caption, u"创建干部任免审批表"_s);
        QCOMPARE(editor.prompter.openedDocuments.size(), 1);
    }

    void existingDocumentIsAskedAboutOrRefusedWhenInUse()
    {
        Editor editor({u"FORMS/王秀兰.lrm"_s});
        const QString path = editor.forms() + u"/王秀兰_干部任免审批表.docx"_s;
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();

        // Cancel on the overwrite question must leave the old bytes untouched.
        editor.prompter.answers = {QMessageBox::Cancel};
        editor.window->writeApprovalDocument();
        QCOMPARE(editor.prompter.lastText(), path + u" 文件已存在，是否覆盖？"_s + QString(22, u' '));
        QCOMPARE(ReadAll(path), QByteArray("old"));

        QFile lock(editor.forms() + u"/.~lock.王秀兰_干部任免审批表.docx#"_s);
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.close();
        editor.window->writeApprovalDocument();
        QCOMPARE(editor.prompter.lastText(),
                 path + u" 无法创建！文件正在被另一应用程序使用中。"_s + QString(8, u' '));
        QCOMPARE(editor.prompter.messages.last().icon, Prompter::Icon::Error);
        QCOMPARE(ReadAll(path), QByteArray("old"));
    }

    void unsavedFormAsksWhereToWrite()
    {
        Editor editor;
        editor.sheet().setText(FieldKey::Name, u"赵六"_s);
        editor.sheet().setText(FieldKey::Birthday, u"198001"_s);
        editor.sheet().setText(FieldKey::WorkTime, u"200107"_s);
        editor.window->writeQualificationReview();
        // With no saved form, a location in the program's folder is proposed. With no chosen file
        // nothing is written or opened.
        QCOMPARE(editor.prompter.proposals, QStringList({editor.program() + u'/'}));
        QVERIFY(editor.prompter.openedDocuments.isEmpty());

        const QString chosen = editor.dir.filePath(u"审查表"_s);
        editor.prompter.files = {chosen};
        editor.window->writeQualificationReview();
        // The chosen path is used as given, with no extension added.
        QVERIFY(DocumentText(chosen).contains(u"赵六"_s));
    }

    void reviewTakesTheRecommendationFromTheMaterial()
    {
        Editor editor({u"FORMS/李明远.lrm"_s});
        // Only a .docx of the material's name exists: it is read instead of the .doc.
        QVERIFY(
            WriteMaterialDocx(editor.forms() + u'/' + MaterialFileName(u"李明远"_s) + u'x', MaterialTexts));
        editor.window->writeQualificationReview();
        const QString text = DocumentText(editor.forms() + u"/李明远_干部任前资格审查表.docx"_s);
        // The cell is labelled: the heading leaves with its enumerator.
        QVERIFY2(text.contains(u"\r共发出推荐票50张,收回50张"_s), qPrintable(text));
    }

    void materialReadFromDocAndDocx()
    {
        QTemporaryDir dir;
        // The .doc comes from LibreOffice, as users' materials come from an office suite.
        const QString html = dir.filePath(u"李明远同志考察材料.html"_s);
        QFile source(html);
        QVERIFY(source.open(QIODevice::WriteOnly));
        QByteArray page = "<html><head><meta charset=\"utf-8\"></head><body>";
        for (const QString &text : MaterialTexts)
            page += "<p>" + text.toUtf8() + "</p>";
        source.write(page + "</body></html>");
        source.close();
        QProcess office;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // HOME points into the temporary folder, so soffice starts with a fresh profile of its
        // own.
        env.insert(u"HOME"_s, dir.filePath(u"office-home"_s));
        office.setProcessEnvironment(env);
        office.start(u"soffice"_s, {u"--headless"_s, u"--convert-to"_s, u"doc:MS Word 97"_s, u"--outdir"_s,
                                    dir.path(), html});
        QVERIFY(office.waitForFinished(180000));
        QVERIFY(QDir().mkpath(dir.filePath(u"docx"_s)));
        QVERIFY(WriteMaterialDocx(dir.filePath(u"docx/李明远同志考察材料.docx"_s), MaterialTexts));

        // The .doc and .docx folders must read to the same three fields.
        for (const QString &folder : {dir.path() + u'/', dir.filePath(u"docx/"_s)}) {
            Failure failure;
            const InvestigationMaterial material =
                ReadInvestigationMaterial(MaterialPath(folder, u"李明远"_s), failure);
            QVERIFY2(!failure, qPrintable(failure.detail));
            QCOMPARE(material.recommendation, u"三民主推荐情况:共发出推荐票50张,收回50张"_s);
            QCOMPARE(material.summary, u"    一是一、政治素质好。\r\n    二是二、工作能力强。\r\n"
                                       u"    四、主要不足：有时急躁。\r\r\n"_s);
            // The examiners line and the date each end in \r, and the date is indented with
            // full-width spaces.
            QCOMPARE(material.examiners, u"考察人：张三　李四\r　　　　二〇二四年六月\r"_s);
        }

        // Neither a Word document, a page nor text: a message naming the person and the file.
        QFile broken(dir.filePath(u"坏同志考察材料.doc"_s));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
        broken.close();
        Failure failure;
        ReadInvestigationMaterial(broken.fileName(), failure);
        // The person's name comes from the file name, and the message includes the full path.
        QCOMPARE(FailureText(failure),
                 u"无法读取坏同志的考察材料：\n"_s + broken.fileName() +
                     u"\n该文件不是可读取的Word文档、网页或文本文件，或已损坏、加密。"_s);
    }
};

QTEST_MAIN(TestWordCommands)
#include "tst_wordcommands.moc"
