/*
 * Tests DocxDocument against a small form package whose parts, paragraphs and document XML come
 * from the fixture helpers. Most slots write a fresh copy of the form into the shared temporary
 * folder, open it, edit it through bookmarks, placeholders, pictures or table fitting, and compare
 * paragraphs() with the form's paragraphs edited by FormParagraphsWith. Many then save, reopen or
 * read single zip parts to check what was written. Documents whose printed look matters are queued
 * in m_forPdf, and the last slot converts them all in one LibreOffice run, so it depends on QTest
 * running slots in declaration order.
 */
#include "TestFiles.h"

#include "word/DocxDocument.h"

#include "DocxFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

namespace {

// The form's paragraphs with `count` of them from `at` on replaced by `with`.
QStringList FormParagraphsWith(qsizetype at, qsizetype count, const QStringList &with)
{
    // Replaced paragraphs are dropped first and the new ones inserted in order, so
    // FormParagraphsWith(6, 2, {u"newtail\r"}) takes out paragraphs 6 and 7 and puts one in at 6,
    // shortening the list by one.
    QStringList paragraphs = FormParagraphs();
    paragraphs.remove(at, count);
    for (qsizetype i = 0; i < with.size(); ++i)
        paragraphs.insert(at + i, with.at(i));
    return paragraphs;
}

// Matches XML whichever way the writer spells empty elements ("<a/>" or "<a />").
QRegularExpression XmlPattern(QString xml)
{
    // escape turns "/>" into "\/\>", and the replace puts an optional space before it, so the
    // pattern for "<a/>" also matches "<a />"; spaces and quotes elsewhere are matched literally.
    xml = QRegularExpression::escape(xml);
    xml.replace(u"\\/\\>"_s, u" ?\\/\\>"_s);
    return QRegularExpression(xml);
}

} // namespace

// Every slot shares m_dir, so files saved by earlier slots are still there when the last slot
// converts them.
class TestDocxDocument : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Numbers each new copy of the form as form1.docx, form2.docx and so on, so a document queued
    // for conversion is never overwritten by a later slot.
    int m_documents = 0;
    // One queued document: its path, the texts pdftotext must find in its PDF, and whether the PDF
    // must hold an image.
    struct ForPdf
    {
        QString docx;
        QStringList texts;
        bool picture = false;
    };
    // Saved documents and what their PDFs must show; LibreOffice converts them all at the end.
    QList<ForPdf> m_forPdf;

    // Returns an empty path instead of failing when the zip cannot be written, leaving the
    // caller's open check to catch it.
    QString newDocument()
    {
        const QString path = m_dir.filePath(u"form%1.docx"_s.arg(++m_documents));
        return WriteZip(path, FormPackage()) ? path : QString();
    }
    // Every call reuses one scratch file, so the returned bytes are the only copy of each package.
    QByteArray zipBytes(const ZipEntries &entries)
    {
        const QString path = m_dir.filePath(u"scratch.zip"_s);
        return WriteZip(path, entries) ? ReadAll(path) : QByteArray();
    }

private Q_SLOTS:
    // Rows cover a bookmark inside a cell, a name in other letter case, one spanning paragraphs, a
    // missing name and an empty one.
    void bookmarkExists_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("exists");
        QTest::newRow("in a cell") << u"name"_s << true;
        QTest::newRow("case ignored") << u"PHOTO"_s << true;
        QTest::newRow("over paragraphs") << u"resume"_s << true;
        QTest::newRow("missing") << u"nobody"_s << false;
        QTest::newRow("empty name") << QString() << false;
    }
    void bookmarkExists()
    {
        QFETCH(QString, name);
        QFETCH(bool, exists);
        DocxDocument document;
        const Failure opened = document.open(newDocument());
        QVERIFY2(!opened, qPrintable(opened.detail));
        QCOMPARE(document.bookmarkExists(name), exists);
        // Looking a bookmark up must leave the paragraphs as the form has them.
        QCOMPARE(document.paragraphs(), FormParagraphs());
    }

    // An empty pdfShows list means the row's document is not queued for conversion.
    void setBookmarkText_data()
    {
        QTest::addColumn<QString>("bookmark");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("paragraphs");
        QTest::addColumn<QStringList>("pdfShows");
        QTest::newRow("cell") << u"name"_s << u"张三"_s << FormParagraphsWith(2, 1, {u"张三\r"_s})
                              << QStringList{u"张三"_s};
        QTest::newRow("spaces and emoji")
            << u"name"_s << u"  李 四 😀 "_s << FormParagraphsWith(2, 1, {u"  李 四 😀 \r"_s}) << QStringList();
        // "\r\n" counts as one break while "\n\r" counts as two, so three visible lines give four
        // paragraphs, the third one empty.
        QTest::newRow("lines") << u"name"_s << u"第一行\r\n第二行\n\r第四行"_s
                               << FormParagraphsWith(2, 1,
                                                     {u"第一行\r"_s, u"第二行\r"_s, u"\r"_s, u"第四行\r"_s})
                               << QStringList{u"第一行"_s, u"第二行"_s, u"第四行"_s};
        // Tab and vertical tab stay inside the paragraph instead of splitting it.
        QTest::newRow("tab and line break")
            << u"name"_s << u"a\tb\vc"_s << FormParagraphsWith(2, 1, {u"a\tb\vc\r"_s}) << QStringList();
        QTest::newRow("control characters dropped")
            << u"name"_s << u"x\u0001y"_s << FormParagraphsWith(2, 1, {u"xy\r"_s}) << QStringList();
        // Empty text gives back exactly the form's original paragraphs.
        QTest::newRow("empty") << u"name"_s << QString() << FormParagraphs() << QStringList();
        // The resume bookmark covers paragraphs 6 and 7 and ends before "tail"; the new text
        // replaces both, and the tail joins the last line put in.
        QTest::newRow("over paragraphs")
            << u"resume"_s << u"new"_s << FormParagraphsWith(6, 2, {u"newtail\r"_s})
            << QStringList{u"newtail"_s};
        // The PDF check looks only for "1994.07-至今", not the whole last line.
        QTest::newRow("over paragraphs, two lines")
            << u"resume"_s << u"1990.09-1994.07 大学\n1994.07-至今 工作"_s
            << FormParagraphsWith(6, 2, {u"1990.09-1994.07 大学\r"_s, u"1994.07-至今 工作tail\r"_s})
            << QStringList{u"1990.09-1994.07 大学"_s, u"1994.07-至今"_s};
    }
    // Checks the edit in memory, that the bookmark survives it, and that a second document opened
    // from the saved file reads back the same paragraphs.
    void setBookmarkText()
    {
        QFETCH(QString, bookmark);
        QFETCH(QString, text);
        QFETCH(QStringList, paragraphs);
        QFETCH(QStringList, pdfShows);
        const QString path = newDocument();
        DocxDocument document;
        QVERIFY(!document.open(path));
        QVERIFY(document.setBookmarkText(bookmark, text));
        QCOMPARE(document.paragraphs(), paragraphs);
        // The bookmark must still exist after filling so a later fill can find it again.
        QVERIFY(document.bookmarkExists(bookmark));
        const Failure failure = document.save();
        QVERIFY2(!failure, qPrintable(failure.detail));

        DocxDocument saved;
        QVERIFY(!saved.open(path));
        QCOMPARE(saved.paragraphs(), paragraphs);
        if (!pdfShows.isEmpty())
            m_forPdf.append({path, pdfShows});
    }

    void fillingAgainReplaces_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QStringList>("cell");
        QTest::newRow("line by line") << u"甲"_s << u"乙"_s << QStringList{u"乙\r"_s};
        QTest::newRow("lines by a line") << u"a\nb\nc"_s << u"d"_s << QStringList{u"d\r"_s};
        QTest::newRow("line by lines") << u"d"_s << u"a\nb"_s << QStringList{u"a\r"_s, u"b\r"_s};
        QTest::newRow("lines by lines") << u"a\nb\nc"_s << u"x\ny"_s << QStringList{u"x\r"_s, u"y\r"_s};
    }
    // The first fill is saved and reopened, so the second fill and the emptying must work from
    // what the saved bookmark encloses, whatever number of lines it held.
    void fillingAgainReplaces()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QStringList, cell);
        const QString path = newDocument();
        DocxDocument document;
        QVERIFY(!document.open(path));
        QVERIFY(document.setBookmarkText(u"name", first));
        QVERIFY(!document.save());

        // The saved bookmark still encloses the text: refilling and emptying start from it.
        DocxDocument again;
        QVERIFY(!again.open(path));
        QVERIFY(again.setBookmarkText(u"name", second));
        QCOMPARE(again.paragraphs(), FormParagraphsWith(2, 1, cell));
        // Emptying after a refill must return the cell to the form's original paragraph.
        QVERIFY(again.setBookmarkText(u"name", QString()));
        QCOMPARE(again.paragraphs(), FormParagraphs());
    }

    // Each call is refused: a missing bookmark, a null image and a zero width, and none of them
    // leaves a trace in the paragraphs.
    void missingBookmarkOrPictureChangesNothing()
    {
        const QImage picture(20, 30, QImage::Format_RGB32);
        DocxDocument document;
        QVERIFY(!document.open(newDocument()));
        QVERIFY(!document.setBookmarkText(u"nobody", u"x"_s));
        QVERIFY(!document.insertPicture(u"nobody", picture, QSizeF(25, 35)));
        QVERIFY(!document.insertPicture(u"photo", QImage(), QSizeF(25, 35)));
        QVERIFY(!document.insertPicture(u"photo", picture, QSizeF(0, 35)));
        QCOMPARE(document.paragraphs(), FormParagraphs());
    }

    // A placeholder fills the paragraph it stands alone in; text put in is never searched again.
    void fillPlaceholders_data()
    {
        using Placeholders = QList<std::pair<QString, QString>>;
        QTest::addColumn<Placeholders>("placeholders");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("paragraphs");
        const QStringList unchanged = FormParagraphs();
        // A10 stands alone in paragraph 3, so it is filled and counted once.
        QTest::newRow("cell") << Placeholders{{u"A10"_s, u"父亲"_s}} << 1
                              << FormParagraphsWith(3, 1, {u"父亲\r"_s});
        QTest::newRow("case ignored")
            << Placeholders{{u"a10"_s, u"x"_s}} << 1 << FormParagraphsWith(3, 1, {u"x\r"_s});
        QTest::newRow("emptied") << Placeholders{{u"A10"_s, QString()}} << 1
                                 << FormParagraphsWith(3, 1, {u"\r"_s});
        // A1 shares its paragraph with other text, so nothing is filled and the count is 0.
        QTest::newRow("not alone in its paragraph") << Placeholders{{u"A1"_s, u"张三"_s}} << 0 << unchanged;
        // The placeholder's text is split over four runs in paragraph 5 yet still matches as the
        // whole paragraph.
        QTest::newRow("over four runs")
            << Placeholders{{u"Relation: A1 and BA1"_s, u"R"_s}} << 1 << FormParagraphsWith(5, 1, {u"R\r"_s});
        // The first pair writes the second pair's placeholder into paragraph 3; that paragraph is
        // not searched again, so the second pair fills paragraph 5 only and the count is 2.
        QTest::newRow("text put holds placeholders")
            << Placeholders{{u"A10"_s, u"Relation: A1 and BA1"_s}, {u"Relation: A1 and BA1"_s, u"x"_s}} << 2
            << FormParagraphsWith(3, 3, {u"Relation: A1 and BA1\r"_s, u"\r"_s, u"x\r"_s});
    }
    // The returned count is compared with the number of paragraphs filled, then the saved file
    // must give the same paragraphs.
    void fillPlaceholders()
    {
        using Placeholders = QList<std::pair<QString, QString>>;
        QFETCH(Placeholders, placeholders);
        QFETCH(int, count);
        QFETCH(QStringList, paragraphs);
        const QString path = newDocument();
        DocxDocument document;
        QVERIFY(!document.open(path));
        QCOMPARE(document.fillPlaceholders(placeholders), count);
        QCOMPARE(document.paragraphs(), paragraphs);
        QVERIFY(!document.save());
        DocxDocument saved;
        QVERIFY(!saved.open(path));
        QCOMPARE(saved.paragraphs(), paragraphs);
    }

    void filledPlaceholderKeepsItsRun()
    {
        const QString path = newDocument();
        DocxDocument document;
        QVERIFY(!document.open(path));
        QCOMPARE(document.fillPlaceholders({{u"A10"_s, u"张三"_s}}), 1);
        QVERIFY(!document.save());
        const QString xml = QString::fromUtf8(ZipEntry(path, "word/document.xml"));
        // The filled paragraph holds a single run whose text keeps its spaces through
        // xml:space="preserve".
        QVERIFY(xml.contains(XmlPattern(u"<w:p><w:r><w:t xml:space=\"preserve\">张三</w:t></w:r></w:p>"_s)));
        m_forPdf.append({path, {u"张三"_s, u"BA1"_s}});
    }

    void insertPicture()
    {
        const QByteArray extension = "png";
        const QByteArray contentType = "image/png";
        QImage picture(60, 80, QImage::Format_RGB32);
        picture.fill(Qt::darkRed);
        const auto insert = [&](DocxDocument &document, QSizeF sizeMm) {
            return document.insertPicture(u"photo", picture, sizeMm);
        };
        const QString path = newDocument();
        DocxDocument document;
        QVERIFY(!document.open(path));
        // 25 by 35 mm at 36000 EMU per millimetre gives the extents 900000 and 1260000 checked
        // below.
        QVERIFY(insert(document, QSizeF(25, 35)));
        QVERIFY(!document.save());

        // The first picture is stored as image1.png, and its PNG must decode to the same pixels.
        const QByteArray media = "word/media/image1." + extension;
        const QByteArray stored = ZipEntry(path, media);
        QCOMPARE(QImage::fromData(stored, "PNG"), picture);
        const QString relationships = QString::fromUtf8(ZipEntry(path, "word/_rels/document.xml.rels"));
        QVERIFY(relationships.contains(
            XmlPattern(u"<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/"
                       "officeDocument/2006/relationships/image\" Target=\"media/image1.%1\"/>"_s.arg(
                           QString::fromLatin1(extension)))));
        const QString types = QString::fromUtf8(ZipEntry(path, "[Content_Types].xml"));
        QVERIFY(types.contains(XmlPattern(u"<Default Extension=\"%1\" ContentType=\"%2\"/>"_s.arg(
            QString::fromLatin1(extension), QString::fromLatin1(contentType)))));
        const QString xml = QString::fromUtf8(ZipEntry(path, "word/document.xml"));
        // Each namespace prefix the drawing uses must be declared in document.xml.
        for (const QString &prefix : {u"wp"_s, u"a"_s, u"pic"_s, u"r"_s})
            QVERIFY2(xml.contains(u"xmlns:"_s + prefix + u"=\""_s), qPrintable(prefix));
        // The picture's paragraph is centred and the photo bookmark encloses the drawing run.
        QVERIFY(xml.contains(
            XmlPattern(u"<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr>"
                       "<w:bookmarkStart w:id=\"1\" w:name=\"photo\"/><w:r><w:rPr><w:noProof/></w:rPr>"
                       "<w:drawing><wp:anchor "_s)));
        for (const QString &part :
             {u"<wp:simplePos x=\"0\" y=\"0\"/>"_s,
              u"<wp:positionH relativeFrom=\"column\"><wp:align>center</wp:align></wp:positionH>"_s,
              u"<wp:positionV relativeFrom=\"paragraph\">"_s, u"<wp:extent cx=\"900000\" cy=\"1260000\"/>"_s,
              u"<wp:wrapNone/>"_s, u"<wp:docPr id=\"1\""_s, u"<a:blip r:embed=\"rId2\"/>"_s,
              u"<a:ext cx=\"900000\" cy=\"1260000\"/>"_s, u"<a:prstGeom prst=\"rect\">"_s,
              u"</wp:anchor></w:drawing></w:r><w:bookmarkEnd w:id=\"1\"/></w:p>"_s})
            QVERIFY2(xml.contains(XmlPattern(part)), qPrintable(part));
        // Queued with picture set, so its PDF must contain an image object.
        m_forPdf.append({path, {u"干部任免审批表"_s}, true});

        // The bookmark encloses the picture: a second one takes its place.
        DocxDocument again;
        QVERIFY(!again.open(path));
        // A second, smaller picture goes into the bookmark that now encloses the first one.
        QVERIFY(insert(again, QSizeF(20, 28)));
        QVERIFY(!again.save());
        const QString replaced = QString::fromUtf8(ZipEntry(path, "word/document.xml"));
        // Only one anchor is left, pointing at a new relationship rId3 and a new media file
        // image2.png.
        QCOMPARE(replaced.count(u"<wp:anchor "_s), 1);
        QVERIFY(replaced.contains(XmlPattern(u"<a:blip r:embed=\"rId3\"/>"_s)));
        QVERIFY(!ZipEntry(path, "word/media/image2." + extension).isEmpty());
    }

    void saveKeepsTheOtherParts()
    {
        const QString path = newDocument();
        DocxDocument document;
        QVERIFY(!document.open(path));
        // Saving without an edit must rewrite the package with the same entries, order and bytes.
        QVERIFY(!document.save());
        QCOMPARE(ReadZip(path), FormPackage());

        QVERIFY(document.setBookmarkText(u"name", u"张三"_s));
        QVERIFY(!document.save());
        const ZipEntries saved = ReadZip(path);
        const ZipEntries original = FormPackage();
        QCOMPARE(saved.size(), original.size());
        // After an edit only document.xml may differ; names and order of every part stay the same.
        for (qsizetype i = 0; i < saved.size(); ++i) {
            QCOMPARE(saved.at(i).first, original.at(i).first);
            if (saved.at(i).first != "word/document.xml")
                QCOMPARE(saved.at(i).second, original.at(i).second);
        }
    }

    void refusesHostilePackages_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Failure::Cause>("cause");
        // Entry 2 of the form package is word/document.xml; every broken package below alters or
        // removes it.
        const QByteArray docx = zipBytes(FormPackage());
        ZipEntries withoutDocument = FormPackage();
        withoutDocument.removeAt(2);
        ZipEntries broken = FormPackage();
        broken[2].second = "<w:document><w:body><w:p>";
        ZipEntries noBody = FormPackage();
        noBody[2].second = "<w:document xmlns:w=\"urn:x\"/>";
        ZipEntries oversized = FormPackage();
        // A 65 MiB part of spaces must be refused as too large rather than read.
        oversized[2].second = QByteArray(65 * 1024 * 1024, ' ');
        QTest::newRow("missing file") << false << QByteArray() << Failure::Missing;
        QTest::newRow("empty file") << true << QByteArray() << Failure::Unreadable;
        QTest::newRow("not a zip") << true << QByteArray("PK\x03\x04 but nothing else")
                                   << Failure::Unreadable;
        // The first half of a valid package's bytes.
        QTest::newRow("truncated") << true << docx.left(docx.size() / 2) << Failure::Unreadable;
        QTest::newRow("without document.xml") << true << zipBytes(withoutDocument) << Failure::Unreadable;
        QTest::newRow("broken XML") << true << zipBytes(broken) << Failure::Unreadable;
        QTest::newRow("no body") << true << zipBytes(noBody) << Failure::Unreadable;
        QTest::newRow("oversized part") << true << zipBytes(oversized) << Failure::TooLarge;
    }
    void refusesHostilePackages()
    {
        QFETCH(bool, exists);
        QFETCH(QByteArray, bytes);
        QFETCH(Failure::Cause, cause);
        // Removed first because an earlier row may have written the file, and the missing-file row
        // needs it absent.
        const QString path = m_dir.filePath(u"hostile.docx"_s);
        QFile::remove(path);
        if (exists)
            QVERIFY(WriteAll(path, bytes));
        DocxDocument document;
        // A valid document is opened first, so the failed open must also drop that earlier
        // content.
        QVERIFY(!document.open(newDocument()));
        const Failure failure = document.open(path);
        // Even a failed open reports the WriteWordDocument task.
        QCOMPARE(failure.task, Failure::WriteWordDocument);
        QCOMPARE(failure.code, cause);
        QCOMPARE(failure.path, path);
        // What the package lacks or what damages it is told, as the library says it.
        QCOMPARE(failure.detail.isEmpty(), cause == Failure::Missing);
        // After the failure, every query comes back empty and save returns a failure.
        QVERIFY(!document.bookmarkExists(u"name"));
        QVERIFY(!document.setBookmarkText(u"name", u"x"_s));
        QCOMPARE(document.fillPlaceholders({{u"A10"_s, u"x"_s}}), 0);
        QVERIFY(document.paragraphs().isEmpty());
        QVERIFY(document.save());
    }

    void deepNestingNeedsNoRecursion()
    {
        // Each w:sdt level nests inside the last, 200000 deep, around one paragraph holding the
        // deep bookmark.
        const int depth = 200000;
        QByteArray xml =
            "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>";
        xml += QByteArray("<w:sdt><w:sdtContent>").repeated(depth);
        xml += "<w:p><w:bookmarkStart w:id=\"0\" w:name=\"deep\"/><w:bookmarkEnd w:id=\"0\"/></w:p>";
        xml += QByteArray("</w:sdtContent></w:sdt>").repeated(depth);
        xml += "</w:body></w:document>";
        ZipEntries entries = FormPackage();
        entries[2].second = xml;
        const QString path = m_dir.filePath(u"deep.docx"_s);
        QVERIFY(WriteZip(path, entries));
        DocxDocument document;
        QVERIFY(!document.open(path));
        QVERIFY(document.setBookmarkText(u"deep", u"a\nb"_s));
        QCOMPARE(document.paragraphs(), (QStringList{u"a\r"_s, u"b\r"_s}));
        // After the fill, "b" stands alone in its paragraph, so the placeholder "b" is filled
        // once.
        QCOMPARE(document.fillPlaceholders({{u"b"_s, u"c"_s}}), 1);
        QVERIFY(!document.save());
    }

    // A cell of a fixed row keeps its text inside: its row takes the room left on the page, its text
    // is set smaller in half-point steps, or, below the floor, its row grows over the page.
    void fitTableCells_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("changed");
        QTest::addColumn<bool>("shrunk");
        QTest::addColumn<QString>("rule");
        QTest::addColumn<bool>("overPage");
        QTest::newRow("fits") << u"某局局长"_s << 0 << false << u"exact"_s << false;
        QTest::newRow("takes the page's room") << QString(20, u'长') << 1 << false << u"exact"_s << false;
        QTest::newRow("shrinks") << QString(1000, u'长') << 1 << true << u"exact"_s << false;
        QTest::newRow("grows over the page") << QString(3000, u'长') << 1 << true << u"atLeast"_s << true;
    }
    void fitTableCells()
    {
        QFETCH(QString, text);
        QFETCH(int, changed);
        QFETCH(bool, shrunk);
        QFETCH(QString, rule);
        QFETCH(bool, overPage);
        // A 2000-twip cell (89 pt inside the margins) in a row of 600 twips (30 pt).
        QByteArray xml = FormDocumentXml();
        // Gives the first row an exact height of 600 twips and puts the row's text before 姓名 in
        // its first cell.
        xml.replace(
            "<w:tr>\n        <w:tc><w:tcPr><w:tcW w:w=\"2000\" w:type=\"dxa\"/></w:tcPr><w:p><w:r><w:t>姓名",
            "<w:tr><w:trPr><w:trHeight w:val=\"600\" w:hRule=\"exact\"/></w:trPr>\n        <w:tc><w:tcPr>"
            "<w:tcW w:w=\"2000\" w:type=\"dxa\"/></w:tcPr><w:p><w:r><w:t>" +
                text.toUtf8());
        ZipEntries entries = FormPackage();
        entries[2].second = xml;
        const QString path = m_dir.filePath(u"fit.docx"_s);
        QVERIFY(WriteZip(path, entries));
        DocxDocument document;
        QVERIFY(!document.open(path));
        // templatePages is 1 for the form as given; pages exceeds 1 only when the row had to grow
        // over the page.
        const DocxDocument::TableFit fit = document.fitTableCells(6);
        QCOMPARE(fit.changed, changed);
        QCOMPARE(fit.templatePages, 1);
        QCOMPARE(fit.pages > 1, overPage);
        QVERIFY(!document.save());
        const QString saved = QString::fromUtf8(ZipEntry(path, "word/document.xml"));
        // The row rule stays exact unless the row grew, when it becomes atLeast; shrunk text shows
        // up as an exact line rule.
        QVERIFY2(saved.contains(u"w:hRule=\"%1\""_s.arg(rule)), qPrintable(saved));
        QCOMPARE(saved.contains(u"w:lineRule=\"exact\""_s), shrunk);
    }

    // A list of entries hangs: each entry's text, and its further lines, start right of the widest period.
    void entriesHang()
    {
        const QString path = newDocument();
        DocxDocument document;
        QVERIFY(!document.open(path));
        // Two entries, the second starting with a tab as a further line of the first.
        QVERIFY(document.setBookmarkText(u"resume", u"1990.09-1994.07\t某大学学习\n\t(其间：某地挂职)"_s));
        QCOMPARE(document.hangEntries(u"resume"), 2);
        document.fitTableCells(6);
        QVERIFY(!document.save());
        const QString saved = QString::fromUtf8(ZipEntry(path, "word/document.xml"));
        static const QRegularExpression indent(u"<w:ind w:left=\"(\\d+)\" w:hanging=\"(\\d+)\""_s);
        const QRegularExpressionMatch match = indent.match(saved);
        QVERIFY2(match.hasMatch(), qPrintable(saved));
        // left equals hanging, so each first line starts at the margin while the further lines and
        // the tab stop at the same position line up right of the periods.
        QCOMPARE(match.captured(1), match.captured(2));
        QVERIFY(match.captured(1).toInt() > 0);
        QVERIFY(saved.contains(u"<w:tab w:val=\"left\" w:pos=\"%1\""_s.arg(match.captured(1))));
    }

    void failedSaveIsReported()
    {
        // The folder is removed after opening, so save has nowhere to write.
        QVERIFY(QDir(m_dir.path()).mkpath(u"gone"_s));
        const QString path = m_dir.filePath(u"gone/form.docx"_s);
        QVERIFY(WriteZip(path, FormPackage()));
        DocxDocument document;
        QVERIFY(!document.open(path));
        QVERIFY(QDir(m_dir.filePath(u"gone"_s)).removeRecursively());
        const Failure failure = document.save();
        QCOMPARE(failure.task, Failure::WriteWordDocument);
        // A vanished folder is reported as NoFolder with the path and a detail.
        QCOMPARE(failure.code, Failure::NoFolder);
        QCOMPARE(failure.path, path);
        QVERIFY(!failure.detail.isEmpty());
    }

    // Runs last: one LibreOffice start converts every document saved above.
    void libreOfficeReadsTheSavedDocuments()
    {
        const QString soffice = QStandardPaths::findExecutable(u"soffice"_s);
        const QString pdftotext = QStandardPaths::findExecutable(u"pdftotext"_s);
        // Without either tool the PDF check is skipped rather than failed.
        if (soffice.isEmpty() || pdftotext.isEmpty())
            QSKIP("LibreOffice or pdftotext is not installed");
        // Empty when this slot is run on its own, since only the slots above queue documents.
        QVERIFY(!m_forPdf.isEmpty());
        const QString outDir = m_dir.filePath(u"pdf"_s);
        QTemporaryDir home;
        QProcess convert;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A fresh profile keeps a user's running LibreOffice and its settings out of the way.
        environment.insert(u"HOME"_s, home.path());
        convert.setProcessEnvironment(environment);
        QStringList arguments{u"--headless"_s, u"--convert-to"_s, u"pdf"_s, u"--outdir"_s, outDir};
        // Every queued document goes on one command line, so LibreOffice starts once.
        for (const ForPdf &document : std::as_const(m_forPdf))
            arguments.append(document.docx);
        convert.start(soffice, arguments);
        QVERIFY(convert.waitForFinished(120000));

        for (const ForPdf &document : std::as_const(m_forPdf)) {
            // The PDF takes the document's base name in outDir; the numbered formN names keep them
            // apart.
            const QString pdf = outDir + u'/' + QFileInfo(document.docx).completeBaseName() + u".pdf"_s;
            QVERIFY2(QFileInfo::exists(pdf), qPrintable(pdf));
            QProcess text;
            text.start(pdftotext, {pdf, u"-"_s});
            QVERIFY(text.waitForFinished(30000));
            const QString shown = QString::fromUtf8(text.readAllStandardOutput());
            for (const QString &expected : document.texts)
                QVERIFY2(shown.contains(expected), qPrintable(expected + u" not in "_s + shown));
            if (document.picture)
                QVERIFY2(
                    QString::fromLatin1(ReadAll(pdf)).contains(QRegularExpression(u"/Subtype\\s*/Image"_s)),
                    qPrintable(pdf));
        }
    }
};

QTEST_MAIN(TestDocxDocument)
#include "tst_docxdocument.moc"
