/*
 * Tests how investigation materials saved under a .doc name are read: a .docx zip, HTML in UTF-8
 * or GBK, or plain text in UTF-8, GBK or UTF-16 must all give the same recommendation, summary and
 * examiners fields. Each data row writes its file into its own folder inside the QTemporaryDir the
 * test object owns, using MaterialPath, WriteMaterialDocx, WriteAll or WriteZip. Refusals are
 * checked through the Failure that ReadInvestigationMaterial fills in: its task, cause, path and
 * the person recovered from that path. Lower-level slots pass XML or HTML straight to
 * ReadDocumentXmlParagraphs and ReadMaterialParagraphs, whose paragraphs each end in \r and whose
 * line breaks read as \v.
 */
#include "DocxFixture.h"
#include "TestFiles.h"

#include "material/DocxText.h"
#include "material/MaterialFile.h"
#include "text/GbkText.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <sys/stat.h>

using namespace velmora;

using namespace Qt::StringLiterals;

namespace {

// The three paragraphs every material row carries. The expected fields in
// readsAnyMaterialByItsContent come from them, so changing a text here means changing those
// expectations too.
const QStringList Texts = {u"一、政治素质好。"_s, u"三、民主推荐情况：共发出推荐票５０张，收回５０张。"_s,
                           u"考察人：张三　李四"_s};

// Puts each of Texts in its own <p>; when declared is false the meta charset tag is left out, so
// the reader has to detect the encoding from the bytes alone.
QByteArray HtmlPage(const QByteArray &charset, bool declared)
{
    QString page = u"<html><head>"_s;
    if (declared)
        page += u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset="_s +
                QString::fromLatin1(charset) + u"\">"_s;
    page += u"</head><body>"_s;
    for (const QString &text : Texts)
        page += u"<p>"_s + text + u"</p>"_s;
    page += u"</body></html>"_s;
    // Only the exact charset "gbk" gives GBK bytes; any other charset value, such as "utf-8",
    // gives UTF-8.
    return charset == "gbk" ? Gbk::Encode(page) : page.toUtf8();
}

QByteArray Utf16WithMark(const QString &text)
{
    // Writes the FF FE mark and then the string's UTF-16 code units as raw bytes, two bytes per
    // QChar, so a string of 10 units gives 22 bytes.
    return QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

} // namespace

// All slots share m_dir, and each row writes into its own subfolder of it, so files from one row
// never show up in another.
class TestMaterialFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    // A material is read by what it holds, whatever its .doc name says.
    void readsAnyMaterialByItsContent_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("bytes");
        // Text rows use CRLF line ends with a final CRLF; the GBK row below joins with bare LF and
        // has no final newline.
        const QString lines = Texts.join(u"\r\n"_s) + u"\r\n"_s;
        // The .docx rows carry no bytes because the test function writes the zip itself.
        QTest::newRow("a .docx named .doc") << u"docx"_s << QByteArray();
        // The zip is written at path + 'x', so no file exists at the .doc path; the reader is
        // expected to find the sibling .docx.
        QTest::newRow("a .docx beside it") << u"docx beside"_s << QByteArray();
        QTest::newRow("HTML in UTF-8") << u"bytes"_s << HtmlPage("utf-8", true);
        QTest::newRow("HTML in GBK") << u"bytes"_s << HtmlPage("gbk", true);
        QTest::newRow("HTML in GBK, undeclared") << u"bytes"_s << HtmlPage("gbk", false);
        QTest::newRow("text in UTF-8") << u"bytes"_s << lines.toUtf8();
        QTest::newRow("text in UTF-8 with its mark") << u"bytes"_s << "\xEF\xBB\xBF" + lines.toUtf8();
        QTest::newRow("text in GBK, LF") << u"bytes"_s << Gbk::Encode(Texts.join(u'\n'));
        QTest::newRow("text in UTF-16") << u"bytes"_s << Utf16WithMark(lines);
    }
    void readsAnyMaterialByItsContent()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, bytes);
        // The data tag becomes the folder name, so every row gets a folder of its own.
        const QString folder = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag())) + u'/';
        QVERIFY(QDir().mkpath(folder));
        const QString path = MaterialPath(folder, u"李明远"_s);
        if (kind == u"docx")
            QVERIFY(WriteMaterialDocx(path, Texts));
        else if (kind == u"docx beside")
            QVERIFY(WriteMaterialDocx(path + u'x', Texts));
        else
            QVERIFY(WriteAll(path, bytes));
        Failure failure;
        const InvestigationMaterial material = ReadInvestigationMaterial(path, failure);
        QVERIFY2(!failure, qPrintable(failure.detail));
        // The recommendation comes back with full-width digits and punctuation turned into ASCII
        // and with 、 and 。 dropped, so ５０ becomes 50. The summary is indented by four spaces and
        // prefixed with 一是. The examiners line keeps its full-width characters and ends in \r.
        QCOMPARE(material.recommendation, u"三民主推荐情况:共发出推荐票50张,收回50张"_s);
        QCOMPARE(material.summary, u"    一是一、政治素质好。\r\n\r\n"_s);
        QCOMPARE(material.examiners, u"考察人：张三　李四\r"_s);
    }

    // Anything else is refused with its cause and the file, without blocking or exhausting memory.
    void refusesWhatIsNoMaterial_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Failure::Cause>("cause");
        // The length 16 is given explicitly because the embedded NUL bytes would otherwise end the
        // literal early.
        QTest::newRow("a picture") << u"bytes"_s << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)
                                   << Failure::NotAMaterial;
        QTest::newRow("empty") << u"bytes"_s << QByteArray() << Failure::NotAMaterial;
        // Starts with the zip local-header signature but has nothing after it.
        QTest::newRow("a damaged .docx")
            << u"bytes"_s << QByteArray("PK\x03\x04 and nothing more") << Failure::NotAMaterial;
        // The bytes "<w:p/>" are a marker here: the test function repeats them MaxParagraphs + 1
        // times, one more than the limit.
        QTest::newRow("a flood of empty paragraphs")
            << u"flood"_s << QByteArray("<w:p/>") << Failure::NotAMaterial;
        // 3 << 20 = 3,145,728 copies of a four-byte element, about 12 MiB of markup.
        QTest::newRow("a flood of elements")
            << u"flood"_s << QByteArray("<x/>").repeated(3 << 20) << Failure::NotAMaterial;
        // 33 << 20 = 34,603,008 spaces, so word/document.xml alone is over 33 MiB.
        QTest::newRow("an oversized main part")
            << u"flood"_s << QByteArray(33 << 20, ' ') << Failure::NotAMaterial;
        // (16 << 20) + 51 = 16,777,267 bytes of plain text. Unlike the rows above, this one
        // expects TooLarge rather than NotAMaterial.
        QTest::newRow("a text just over the bound")
            << u"bytes"_s << QByteArray((16 << 20) + 51, 'a') << Failure::TooLarge;
        QTest::newRow("a folder") << u"folder"_s << QByteArray() << Failure::NotAFile;
        // A FIFO stands where the material should be; the read has to fail with NotAFile rather
        // than wait for a writer.
        QTest::newRow("a pipe") << u"pipe"_s << QByteArray() << Failure::NotAFile;
    }
    void refusesWhatIsNoMaterial()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, bytes);
        const QString folder =
            m_dir.filePath(u"bad-"_s + QString::fromLatin1(QTest::currentDataTag())) + u'/';
        QVERIFY(QDir().mkpath(folder));
        const QString path = MaterialPath(folder, u"王秀兰"_s);
        if (kind == u"flood") {
            // Wraps the row's bytes in a WordprocessingML body and zips it with the form's content
            // types, so the file looks like a real .docx.
            const QByteArray document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document "
                                        "xmlns:w=\"http://schemas.openxmlformats.org/"
                                        "wordprocessingml/2006/main\"><w:body>" +
                                        (bytes == "<w:p/>" ? bytes.repeated(MaxParagraphs + 1) : bytes) +
                                        "</w:body></w:document>";
            QVERIFY(WriteZip(path,
                             {{"[Content_Types].xml", FormContentTypes()}, {"word/document.xml", document}}));
        } else if (kind == u"folder") {
            QVERIFY(QDir().mkpath(path));
        } else if (kind == u"pipe") {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else {
            QVERIFY(WriteAll(path, bytes));
        }
        QFETCH(Failure::Cause, cause);
        Failure failure;
        const InvestigationMaterial material = ReadInvestigationMaterial(path, failure);
        // Every refusal names the ReadMaterial task and the exact path, the person's name can be
        // recovered from that path, and the material's fields stay empty.
        QCOMPARE(failure.task, Failure::ReadMaterial);
        QCOMPARE(failure.code, cause);
        QCOMPARE(failure.path, path);
        QCOMPARE(MaterialPersonOf(failure.path), u"王秀兰"_s);
        QVERIFY(material.summary.isEmpty() && material.examiners.isEmpty());
    }

    // A Word document's body text, paragraph by paragraph, as Word reports it; a page break inside a
    // paragraph reads as a line break, and text boxes and field codes are left out.
    void readsTheWordText_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("paragraphs");
        QTest::newRow("runs")
            << u"<w:p><w:r><w:t>一、</w:t></w:r><w:r><w:t xml:space=\"preserve\">好。 </w:t></w:r></w:p>"_s
            << QStringList{u"一、好。 \r"_s};
        // Traced: w:tab gives \t, w:br and w:cr each give \v, and the page break gives \v as well,
        // so the result is 甲\t乙\v丙\v\v丁\r.
        QTest::newRow("tabs and breaks")
            << u"<w:p><w:r><w:t>甲</w:t><w:tab/><w:t>乙</w:t><w:br/><w:t>丙</w:t><w:cr/>"
               u"<w:br w:type=\"page\"/><w:t>丁</w:t></w:r></w:p>"_s
            << QStringList{u"甲\t乙\v丙\v\v丁\r"_s};
        QTest::newRow("tab stops and marks are no text")
            << u"<w:p><w:pPr><w:tabs><w:tab w:val=\"left\" w:pos=\"420\"/></w:tabs></w:pPr>"
               u"<w:r><w:rPr><w:b/></w:rPr><w:t>甲</w:t></w:r></w:p>"_s
            << QStringList{u"甲\r"_s};
        // The empty cell's paragraph still yields one paragraph, consisting of just \r.
        QTest::newRow("table cells and an empty paragraph")
            << u"<w:tbl><w:tr><w:tc><w:p><w:r><w:t>甲</w:t></w:r></w:p></w:tc><w:tc><w:p/></w:tc></w:tr></w:tbl>"_s
            << QStringList{u"甲\r"_s, u"\r"_s};
        QTest::newRow("text boxes and field codes")
            << u"<w:p><w:r><w:t>正文</w:t></w:r><w:r><w:pict><v:shape><v:textbox><w:txbxContent><w:p><w:r>"
               u"<w:t>框</w:t></w:r></w:p></w:txbxContent></v:textbox></v:shape></w:pict></w:r>"
               u"<w:r><w:instrText> PAGE </w:instrText></w:r></w:p>"_s
            << QStringList{u"正文\r"_s};
    }
    void readsTheWordText()
    {
        QFETCH(QString, body);
        QFETCH(QStringList, paragraphs);
        // The body is wrapped in a w:document with the WordprocessingML namespace and no XML
        // declaration.
        const QByteArray xml =
            u"<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"_s
                .toUtf8() +
            body.toUtf8() + "</w:body></w:document>";
        // The result tests true on success; otherwise error carries the reason.
        const DocTextResult read = ReadDocumentXmlParagraphs(xml);
        QVERIFY2(read, qPrintable(read.error));
        QCOMPARE(read.paragraphs, paragraphs);
    }

    // A page's own text, block by block, as a browser shows it.
    void readsThePageText_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("paragraphs");
        QTest::newRow("blocks") << u"<p>一、好。</p><div>二</div><h1>三</h1>"_s
                                << QStringList{u"一、好。\r"_s, u"二\r"_s, u"三\r"_s};
        // Runs of ASCII blanks, tabs and newlines collapse to one space and are trimmed at the
        // ends, while U+3000 is kept as it is.
        QTest::newRow("blanks collapse, the full-width space stays")
            << u"<p>  考察人：\n\t张三 \u3000 李四  </p>"_s << QStringList{u"考察人： 张三 \u3000 李四\r"_s};
        QTest::newRow("a line break") << u"<p>甲<br>乙<BR/>丙</p>"_s << QStringList{u"甲\v乙\v丙\r"_s};
        // Named and numeric references, decimal and hex, are decoded and &nbsp; becomes U+00A0; an
        // unknown reference is left as written.
        QTest::newRow("references") << u"<p>&lt;五&gt;&amp;&nbsp;&#20116;&#x4E94;&unknown;</p>"_s
                                    << QStringList{u"<五>&\u00A0五五&unknown;\r"_s};
        QTest::newRow("table cells") << u"<table><tr><td>甲</td><td>乙</td></tr></table>"_s
                                     << QStringList{u"甲\r"_s, u"乙\r"_s};
        // Nothing inside head, script, style or a comment reaches the text, not even a <p> inside
        // a comment.
        QTest::newRow("head, scripts, styles and comments")
            << u"<html><head><title>题</title><xml><o:Author>某</o:Author></xml></head><body><script>x<y</"
               u"script>"
               u"<style>p{}</style><!-- <p>注</p> --><p>正文</p></body></html>"_s
            << QStringList{u"正文\r"_s};
        QTest::newRow("preformatted") << u"<pre>甲  乙\n丙</pre>"_s << QStringList{u"甲  乙\v丙\r"_s};
        // A < that does not start a tag name stays as text, and so does <3>.
        QTest::newRow("a < that opens no tag") << u"<p>1 < 2 <3></p>"_s << QStringList{u"1 < 2 <3>\r"_s};
        // 8000 levels of nesting must not make the read fail, and the result is the single
        // paragraph from the innermost cell.
        QTest::newRow("8000 nested tables")
            << u"<table><tr><td>"_s.repeated(8000) + u"深"_s + u"</td></tr></table>"_s.repeated(8000)
            << QStringList{u"深\r"_s};
        // 1 << 20 = 1,048,576 <br> tags, each becoming one \v in a single paragraph.
        QTest::newRow("a flood of line breaks") << u"<p>"_s + u"<br>"_s.repeated(1 << 20) + u"</p>"_s
                                                << QStringList{QString(1 << 20, u'\v') + u'\r'};
    }
    void readsThePageText()
    {
        QFETCH(QString, page);
        QFETCH(QStringList, paragraphs);
        // The page is prefixed with <html><body> and read as bytes under a .doc file name.
        const DocTextResult read =
            ReadMaterialParagraphs(u"page.doc"_s, u"<html><body>"_s.toUtf8() + page.toUtf8());
        QVERIFY2(read, qPrintable(read.error));
        QCOMPARE(read.paragraphs, paragraphs);
    }

    // A material is read as text only: whatever its page points to is never opened, so a style sheet
    // that is a pipe cannot block the reader, nor a device flood its memory.
    void loadsNothingThePagePointsTo()
    {
        const QString folder = m_dir.filePath(u"links"_s) + u'/';
        QVERIFY(QDir().mkpath(folder));
        // The FIFO is referenced by a link, an @import and an img, next to a link to /dev/zero.
        // The read only returns if none of these targets is opened.
        const QString pipe = folder + u"style.css"_s;
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        const QString url = QUrl::fromLocalFile(pipe).toString();
        const QString page =
            u"<html><head><link rel=\"stylesheet\" href=\""_s + url +
            u"\"><link rel=\"stylesheet\" href=\"file:///dev/zero\"><style>@import url(\""_s + url +
            u"\");</style></head><body><img src=\""_s + url + u"\"><p>"_s + Texts.join(u"</p><p>"_s) +
            u"</p></body></html>"_s;
        const QString path = MaterialPath(folder, u"李明远"_s);
        QVERIFY(WriteAll(path, page.toUtf8()));
        Failure failure;
        const InvestigationMaterial material = ReadInvestigationMaterial(path, failure);
        QVERIFY2(!failure, qPrintable(failure.detail));
        QCOMPARE(material.examiners, u"考察人：张三　李四\r"_s);
    }

    // A person with no material file on disk gives no failure and an empty material.
    void missingMaterialIsNoError()
    {
        Failure failure;
        const InvestigationMaterial material =
            ReadInvestigationMaterial(MaterialPath(m_dir.path() + u'/', u"无此人"_s), failure);
        QVERIFY(!failure);
        QVERIFY(material.summary.isEmpty());
    }
};

QTEST_MAIN(TestMaterialFile)
#include "tst_materialfile.moc"
