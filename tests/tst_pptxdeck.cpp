/*
 * Tests PptxDeck against a presentation template that is packed into a zip when the test starts.
 * It covers opening, reading and editing shapes, table cells and slides, saving, and refusing
 * damaged or foreign packages. Each editing test works on its own copy from newDeck, so no edit
 * reaches the shared template. Results are checked in the saved slide XML through SlidesXml, for
 * structural soundness through Inconsistencies, and once by converting to PDF with LibreOffice
 * when it is installed. A Failure tests false on success, so each open and save is checked with a
 * negation.
 */
#include "TestFiles.h"

#include "deck/PptxDeck.h"
#include "ooxml/ZipPackage.h"

#include "DocxFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

namespace {

// The highlight colour given to every colouring call; in slide XML it appears as srgbClr FFFF00.
const QColor Yellow(255, 255, 0);

// The slide parts of a saved deck joined, in part-name order.
QString SlidesXml(const QString &path)
{
    QString xml;
    // Relationship files under ppt/slides/_rels do not start with ppt/slides/slide, so only slide
    // bodies are joined.
    for (const auto &[name, bytes] : ReadZip(path))
        if (name.startsWith("ppt/slides/slide"))
            xml += QString::fromUtf8(bytes);
    return xml;
}

// What PowerPoint would repair: relationship targets and content-type overrides naming missing
// parts, and slides whose shape ids repeat.
QStringList Inconsistencies(const QString &path)
{
    // All names are collected first, so a target or override can be checked against every part
    // whatever order the entries come in.
    const ZipEntries entries = ReadZip(path);
    QSet<QString> names;
    for (const auto &[name, bytes] : entries)
        names.insert(QString::fromUtf8(name));
    QStringList found;
    // Capture 0 keeps the whole tag, so a TargetMode of External can be recognised and skipped.
    static const QRegularExpression target(u"<Relationship [^>]*Target=\"([^\"]+)\"[^>]*>"_s);
    static const QRegularExpression override(u"PartName=\"/([^\"]+)\""_s);
    static const QRegularExpression shapeId(u"<p:cNvPr id=\"(\\d+)\""_s);
    for (const auto &[name, bytes] : entries) {
        const QString text = QString::fromUtf8(bytes);
        const QString source = QString::fromUtf8(name);
        if (source.endsWith(u".rels"_s)) {
            // For "ppt/slides/_rels/slide2.xml.rels" this gives "ppt/slides/"; for the root
            // "_rels/.rels" the index is 0 and the folder is empty.
            const QString folder = source.left(source.lastIndexOf(u"_rels/"_s));
            for (const QRegularExpressionMatch &match : target.globalMatch(text)) {
                // Example: folder "ppt/slides/" with target "../slideLayouts/slideLayout1.xml"
                // becomes "/ppt/slides/../slideLayouts/slideLayout1.xml", which cleanPath turns
                // into "/ppt/slideLayouts/slideLayout1.xml"; mid(1) drops the leading slash to
                // match zip names.
                const QString part = QDir::cleanPath(u"/"_s + folder + match.captured(1)).mid(1);
                // External targets point outside the package, so they have no part to find.
                if (!match.captured(0).contains(u"External"_s) && !names.contains(part))
                    found.append(source + u" -> "_s + part);
            }
        } else if (source == u"[Content_Types].xml"_s) {
            for (const QRegularExpressionMatch &match : override.globalMatch(text))
                if (!names.contains(match.captured(1)))
                    found.append(u"override "_s + match.captured(1));
        } else if (source.startsWith(u"ppt/slides/slide"_s)) {
            // Ids are collected per slide, since only a repeat within one slide is reported.
            QSet<QString> ids;
            for (const QRegularExpressionMatch &match : shapeId.globalMatch(text)) {
                if (ids.contains(match.captured(1)))
                    found.append(source + u" id "_s + match.captured(1));
                // Each further repeat of an id that has already been seen is reported again.
                ids.insert(match.captured(1));
            }
        }
    }
    return found;
}

} // namespace

class TestPptxDeck : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Path of the packed template, which is never edited and is copied for each test.
    QString m_template;
    // Counts copies, so each call gives a new name: deck1.pptx, deck2.pptx and so on.
    int m_decks = 0;

    QString newDeck()
    {
        const QString path = m_dir.filePath(u"deck%1.pptx"_s.arg(++m_decks));
        // An empty path on a failed copy makes the following open fail, which stops that test.
        return QFile::copy(m_template, path) ? path : QString();
    }

private Q_SLOTS:
    // Packs the template the way the build packs the Word templates.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_template = m_dir.filePath(u"template.pptx"_s);
        QProcess pack;
        // cmake -E tar with --format=zip writes a zip holding the four listed top-level entries,
        // taken relative to the template folder.
        pack.setWorkingDirectory(QStringLiteral(VELMORA_TEMPLATES_DIR) + u"/PPT"_s);
        pack.start(QStandardPaths::findExecutable(u"cmake"_s),
                   {u"-E"_s, u"tar"_s, u"cf"_s, m_template, u"--format=zip"_s, u"[Content_Types].xml"_s,
                    u"_rels"_s, u"docProps"_s, u"ppt"_s});
        QVERIFY(pack.waitForFinished(60000));
        QCOMPARE(pack.exitCode(), 0);
        // The packed template must itself be sound; otherwise later Inconsistencies checks would
        // report its faults as the deck's.
        QVERIFY(Inconsistencies(m_template).isEmpty());
    }

    void templateShapes_data()
    {
        QTest::addColumn<int>("slide");
        QTest::addColumn<int>("shape");
        QTest::addColumn<QString>("text");
        // Slides and shapes are numbered from 1; each row names the one shape whose text contains
        // the given words.
        QTest::newRow("title") << 1 << 1 << u"干部任免事项汇报"_s;
        QTest::newRow("summary") << 2 << 1 << u"现任职务"_s;
        QTest::newRow("person title") << 2 << 2 << u"同志基本情况"_s;
        QTest::newRow("recommendation title") << 3 << 2 << u"二、民主推荐情况"_s;
        QTest::newRow("table") << 3 << 3 << u"合计人数(人)"_s;
        QTest::newRow("investigation title") << 4 << 1 << u"三、考察情况"_s;
        QTest::newRow("findings") << 4 << 2 << u"一是"_s;
        QTest::newRow("consultation, over two runs") << 4 << 4 << u"情况：征求了"_s;
        QTest::newRow("examiners") << 4 << 5 << u"考察组"_s;
    }
    void templateShapes()
    {
        QFETCH(int, slide);
        QFETCH(int, shape);
        QFETCH(QString, text);
        PptxDeck deck;
        const Failure opened = deck.open(m_template);
        QVERIFY2(!opened, qPrintable(opened.detail));
        QCOMPARE(deck.slideCount(), 4);
        // The template has four slides holding three, three, three and five shapes.
        QCOMPARE(QList<int>({deck.shapeCount(1), deck.shapeCount(2), deck.shapeCount(3), deck.shapeCount(4)}),
                 QList<int>({3, 3, 3, 5}));
        QVERIFY(deck.colourText(slide, shape, text, Yellow));
        // colourText must fail on every other shape of the slide, so a match is only ever found in
        // its own shape.
        for (int other = 1; other <= deck.shapeCount(slide); ++other)
            if (other != shape)
                QVERIFY(!deck.colourText(slide, other, text, Yellow));
    }

    // A table cell's room is that of its merged region inside the margins; its text takes a size of its own.
    void tableCellRoomAndSize()
    {
        const QString path = newDeck();
        PptxDeck deck;
        QVERIFY(!deck.open(path));
        // Row 6, column 1 of the table on slide 3 starts a merged region; its usable room must be
        // more than 40 by 100.
        const QSizeF position = deck.cellTextSize(3, 3, 6, 1);
        QVERIFY2(position.width() > 40 && position.height() > 100,
                 qPrintable(u"%1 x %2"_s.arg(position.width()).arg(position.height())));
        QCOMPARE(deck.cellTextSize(3, 3, 7, 1), position); // the same region
        // Column 4 is a region with less height than the merged one.
        QVERIFY(deck.cellTextSize(3, 3, 6, 4).height() < position.height());
        // Row 9 is outside the table, which gives an empty size.
        QVERIFY(deck.cellTextSize(3, 3, 9, 1).isEmpty());
        QVERIFY(deck.setCellText(3, 3, 6, 1, u"某市工业和信息化局党组成员"_s));
        // The size is set through row 7, which lies in the same merged region as row 6, so it
        // reaches the text just set through row 6.
        QVERIFY(deck.setCellFontSize(3, 3, 7, 1, 10.5));
        QVERIFY(!deck.setCellFontSize(3, 3, 9, 1, 10.5));
        QVERIFY(!deck.save());
        const QString xml = QString::fromUtf8(ZipEntry(path, "ppt/slides/slide3.xml"));
        // Run sizes are stored in hundredths of a point, so 10.5 becomes sz="1050".
        QVERIFY(xml.contains(QRegularExpression(u"sz=\"1050\"[^>]*>(<[^>]*>)*某市工业和信息化局党组成员"_s)));
    }

    void textAndFormat()
    {
        const QString path = newDeck();
        PptxDeck deck;
        QVERIFY(!deck.open(path));
        // Windows, old Mac and Unix line breaks are mixed; each one starts a paragraph, and the
        // doubled \n keeps an empty paragraph.
        QVERIFY(deck.setText(2, 1, u"甲\r\n乙\r丙\n\n丁"_s));
        // Shape 3 of slide 2 and the table on slide 3 have no text body of their own for setText.
        QVERIFY(!deck.setText(2, 3, u"a rule has no text"_s));
        QVERIFY(!deck.setText(3, 3, u"nor has a table"_s));
        QVERIFY(deck.setFont(2, 2, u"黑体"_s, 28.5, true, Qt::white));
        QVERIFY(deck.setHangingPunctuation(2, 1, false));
        QVERIFY(deck.setLineSpacing(2, 1, 1.5));
        QVERIFY(deck.setAlignment(2, 1, Qt::AlignRight));
        // A vertical flag is not a paragraph alignment, so it is refused.
        QVERIFY(!deck.setAlignment(2, 1, Qt::AlignVCenter));
        QVERIFY(deck.setLeft(2, 1, 100));
        QVERIFY(deck.setWidth(2, 1, 500));
        // The material's words on the opinions take the place of the template's, in their run's face.
        QVERIFY(deck.setTextAfter(4, 4, u"征求意见情况："_s, u"征求了市纪委监委等12个单位意见。"_s));
        QVERIFY(!deck.setTextAfter(4, 4, u"不存在"_s, u"甲"_s));
        QCOMPARE(deck.text(4, 4), u"　　四、征求意见情况：征求了市纪委监委等12个单位意见。"_s);
        QCOMPARE(deck.text(2, 1), u"甲\n乙\n丙\n\n丁"_s);
        QCOMPARE(deck.text(2, 3), QString());
        QVERIFY(deck.setParagraphIndent(4, 2, 1, 110, -110));
        // Shape 2 of slide 4 has a single paragraph, so paragraph 2 does not exist.
        QVERIFY(!deck.setParagraphIndent(4, 2, 2, 110, -110));
        QVERIFY(deck.colourParagraphStart(4, 2, 1, 2, Yellow));
        QVERIFY(!deck.colourParagraphStart(4, 2, 2, 2, Yellow));
        QVERIFY(deck.colourText(4, 4, u"情况：征求了"_s, Yellow));
        QVERIFY(!deck.colourText(4, 4, u"不存在"_s, Yellow));
        // Slide 5 and shape 4 of slide 2 do not exist.
        QVERIFY(!deck.setLeft(5, 1, 0));
        QVERIFY(!deck.setWidth(2, 4, 10));
        QVERIFY(!deck.save());

        const QString xml = SlidesXml(path);
        for (const QString &paragraph : {u"甲"_s, u"乙"_s, u"丙"_s, u"丁"_s})
            QVERIFY2(xml.contains(
                         u"<a:pPr algn=\"r\" hangingPunct=\"0\"><a:lnSpc><a:spcPct val=\"150000\"/></a:lnSpc>"
                         "</a:pPr><a:r><a:rPr lang=\"zh-CN\""_s),
                     qPrintable(paragraph));
        // Four lines plus the empty paragraph give five paragraphs, each carrying the same
        // alignment, hanging punctuation and spacing.
        QCOMPARE(xml.count(u"<a:pPr algn=\"r\" hangingPunct=\"0\">"_s), 5);
        // Points are stored as EMU at 12700 per point: left 100 gives x=1270000 and width 500
        // gives cx=6350000.
        QVERIFY(xml.contains(u"<a:off x=\"1270000\" y=\"889000\"/><a:ext cx=\"6350000\""_s));
        // 28.5 points is stored as sz="2850"; bold and the white fill are written in the same run
        // properties.
        QVERIFY(xml.contains(
            u"sz=\"2850\" b=\"1\" dirty=\"0\"><a:solidFill><a:srgbClr val=\"FFFFFF\"/></a:solidFill>"
            "<a:latin typeface=\"黑体\"/><a:ea typeface=\"黑体\"/></a:rPr><a:t>同志基本情况</a:t>"_s));
        // The numbering and the text found over two runs are runs of their own, coloured.
        for (const QString &run : {u"一是"_s, u"情况："_s, u"征求了"_s})
            QVERIFY2(xml.contains(QRegularExpression(
                         u"FFFF00\"/></a:solidFill>[^/]*/><a:ea [^/]*/></a:rPr><a:t>"_s + run + u"</a:t>"_s)),
                     qPrintable(run));
        // The leading full-width spaces stay in a plain run of their own ahead of the coloured
        // numbering.
        QVERIFY(xml.contains(u"<a:t>　　</a:t></a:r><a:r>"_s));
        QVERIFY(xml.contains(u"<a:t>　　四、征求意见</a:t>"_s));
        // The replacement text keeps the east-Asian typeface of the run it took the place of.
        QVERIFY(xml.contains(
            u"<a:ea typeface=\"楷体\"/></a:rPr><a:t>市纪委监委等12个单位意见。</a:t></a:r><a:endParaRPr"_s));
        QVERIFY(!xml.contains(u"信访"_s));
        // 110 points becomes 1397000 EMU, and -110 becomes the matching negative indent.
        QVERIFY(xml.contains(u"marL=\"1397000\" indent=\"-1397000\""_s));
        QVERIFY(Inconsistencies(path).isEmpty());
    }

    // The deck the builder makes: three people, one recommendation and one investigation slide.
    void buildDeck()
    {
        const QString path = newDeck();
        QImage photo(120, 160, QImage::Format_RGB32);
        photo.fill(Qt::darkBlue);

        PptxDeck deck;
        QVERIFY(!deck.open(path));
        const QStringList people{u"张三"_s, u"李四"_s, u"王五"_s};
        for (const QString &person : people) {
            // Each copy of slide 2 is appended after the last slide, so the three people get
            // slides 5, 6 and 7.
            const int slide = deck.copySlideToEnd(2);
            QVERIFY(slide > 4);
            QVERIFY(deck.setText(slide, 2, person + u"同志基本情况"_s));
            QVERIFY(deck.setText(slide, 1,
                                 u"　　"_s + person +
                                     u"，男，1970年1月生。\r\n现任职务：某局局长\r\n任免意见：拟任某职"_s));
            QVERIFY(deck.colourText(slide, 1, u"现任职务"_s, Yellow));
            QVERIFY(deck.setBackgroundGradient(slide, QColor(0xC0, 0, 0), QColor(0x80, 0, 0)));
            QVERIFY(deck.addPicture(slide, photo, QRectF(22, 80, 165, 200)));
        }
        const int table = deck.copySlideToEnd(3);
        const int findings = deck.copySlideToEnd(4);
        // The table copy lands on slide 8 and the findings copy on slide 9.
        QCOMPARE(findings, 9);
        QCOMPARE(deck.shapeCount(table), 3);
        const QList<std::tuple<int, int, QString>> cells{
            {6, 1, u"某局局长"_s}, {6, 2, u"张三"_s}, {6, 3, u"45"_s}, {6, 4, u"40"_s},
            {7, 4, u"88.9"_s},     {6, 5, u"30"_s},   {6, 6, u"27"_s}, {7, 6, u"90.0"_s}};
        for (const auto &[row, column, text] : cells)
            QVERIFY(deck.setCellText(table, 3, row, column, text));
        // A carriage return splits the cell text, and the second line ends up in its own run.
        QVERIFY(deck.setCellText(table, 3, 7, 2, u"张三\r（合并区）"_s));
        QVERIFY(!deck.setCellText(table, 3, 8, 1, u"x"_s));
        QVERIFY(!deck.setCellText(table, 3, 1, 7, u"x"_s));
        // Row 8 and column 7 are outside the table, and shape 2 is not a table.
        QVERIFY(!deck.setCellText(table, 2, 1, 1, u"x"_s));
        QVERIFY(deck.setText(findings, 2, u"　　一是政治坚定。\n　　二是勤勉敬业。"_s));
        QVERIFY(deck.colourParagraphStart(findings, 2, 2, 2, Yellow));
        QVERIFY(deck.setText(findings, 5, u"考察组：赵六、钱七"_s));
        // Slides are deleted from the highest number down, so each number still names the intended
        // template slide when its turn comes.
        for (int slide : {4, 3, 2})
            QVERIFY(deck.deleteSlide(slide));
        // Nine slides less three leaves six, so slide 7 no longer exists.
        QVERIFY(!deck.deleteSlide(7));
        QCOMPARE(deck.slideCount(), 6);
        const Failure failure = deck.save();
        QVERIFY2(!failure, qPrintable(failure.detail));

        PptxDeck saved;
        const Failure reopened = saved.open(path);
        QVERIFY2(!reopened, qPrintable(reopened.detail));
        QCOMPARE(saved.slideCount(), 6);
        // The first person's slide is now slide 2: three template shapes plus the added picture.
        QCOMPARE(saved.shapeCount(2), 4);
        const QString xml = SlidesXml(path);
        for (const QString &text :
             {u"张三同志基本情况"_s, u"王五同志基本情况"_s, u"某局局长"_s, u"88.9"_s, u"赵六、钱七"_s,
              u"<a:t>现任职务</a:t>"_s, u"<a:lin ang=\"0\" scaled=\"0\"/>"_s})
            QVERIFY2(xml.contains(text), qPrintable(text));
        QVERIFY(!xml.contains(u"<a:t>　　一是……</a:t>"_s));
        // The merged region spans four rows, and its text is centred.
        QVERIFY(
            xml.contains(u"<a:tc rowSpan=\"4\"><a:txBody><a:bodyPr/><a:lstStyle/><a:p><a:pPr algn=\"ctr\"/>"
                         "<a:r><a:rPr"_s));
        QVERIFY(xml.contains(u"</a:rPr><a:t>（合并区）</a:t>"_s));
        QCOMPARE(xml.count(u"<p:pic>"_s), 3);
        // The picture is stored as PNG, which is lossless, so the decoded image equals the photo
        // exactly.
        QCOMPARE(QImage::fromData(ZipEntry(path, "ppt/media/image1.png"), "PNG"), photo);
        // No part named slide2.xml remains in the saved package.
        QVERIFY(ZipEntry(path, "ppt/slides/slide2.xml").isEmpty());
        const QStringList problems = Inconsistencies(path);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u", "_s)));

        const QString soffice = QStandardPaths::findExecutable(u"soffice"_s);
        const QString pdftotext = QStandardPaths::findExecutable(u"pdftotext"_s);
        // The PDF check needs both tools, so without them the test ends here as skipped.
        if (soffice.isEmpty() || pdftotext.isEmpty())
            QSKIP("LibreOffice or pdftotext is not installed");
        const QString outDir = m_dir.filePath(u"pdf"_s);
        QTemporaryDir home;
        QProcess convert;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A fresh profile keeps a user's running LibreOffice and its settings out of the way.
        environment.insert(u"HOME"_s, home.path());
        convert.setProcessEnvironment(environment);
        convert.start(soffice, {u"--headless"_s, u"--convert-to"_s, u"pdf"_s, u"--outdir"_s, outDir, path});
        // A first LibreOffice start with a fresh profile can be slow, which is why the timeout is
        // three minutes.
        QVERIFY(convert.waitForFinished(180000));
        const QString pdf = outDir + u'/' + QFileInfo(path).completeBaseName() + u".pdf"_s;
        QVERIFY2(QFileInfo::exists(pdf), qPrintable(pdf));
        QProcess text;
        text.start(pdftotext, {pdf, u"-"_s});
        QVERIFY(text.waitForFinished(30000));
        // Texts are sought across the lines the slide's width breaks them into.
        const QString shown = QString::fromUtf8(text.readAllStandardOutput()).remove(u'\n');
        for (const QString &expected : {u"干部任免事项汇报"_s, u"张三同志基本情况"_s, u"李四同志基本情况"_s,
                                        u"王五同志基本情况"_s, u"现任职务：某局局长"_s, u"某局局长"_s,
                                        u"88.9"_s, u"一是政治坚定"_s, u"赵六、钱七"_s, u"均无不良反映"_s})
            QVERIFY2(shown.contains(expected), qPrintable(expected + u" not in "_s + shown));
        // pdftotext ends each page with a form feed, so six form feeds means one page for each
        // slide.
        QCOMPARE(shown.count(u'\f'), 6);
        QVERIFY(QString::fromLatin1(ReadAll(pdf)).contains(QRegularExpression(u"/Subtype\\s*/Image"_s)));
    }

    // A picture needs its slide's relationships: damaged ones are neither replaced (the slide would lose
    // its layout) nor added to, and the parts the refused picture would change stay as they were.
    void pictureRefusedOnDamagedRelationships()
    {
        const QString path = m_dir.filePath(u"damaged-relationships.pptx"_s);
        QList<PackagePart> parts;
        QVERIFY(!ReadPackage(m_template, parts, Failure::WriteDeck));
        PackagePart *damaged = FindPackagePart(parts, "ppt/slides/_rels/slide2.xml.rels");
        QVERIFY(damaged);
        // Chopping off half the bytes leaves the relationships of slide 2 unparsable while the
        // rest of the package stays intact.
        damaged->bytes.chop(damaged->bytes.size() / 2);
        QVERIFY(!WritePackage(path, parts, Failure::WriteDeck));
        QImage photo(12, 16, QImage::Format_RGB32);
        photo.fill(Qt::darkBlue);
        PptxDeck deck;
        const Failure opened = deck.open(path);
        QVERIFY2(!opened, qPrintable(opened.detail));
        QVERIFY(!deck.addPicture(2, photo, QRectF(22, 80, 165, 200)));
        // Slide 3's relationships are intact, so its picture is accepted.
        QVERIFY(deck.addPicture(3, photo, QRectF(22, 80, 165, 200)));
        QVERIFY(!deck.save());
        QVERIFY(!ZipEntry(path, "ppt/media/image1.png").isEmpty());
        QVERIFY(ZipEntry(path, "ppt/media/image2.png").isEmpty());
        // Only slide 3, its relationships and the content types may differ from the damaged
        // package.
        for (const PackagePart &part : std::as_const(parts))
            if (part.name != "ppt/slides/slide3.xml" && part.name != "ppt/slides/_rels/slide3.xml.rels" &&
                part.name != "[Content_Types].xml")
                QVERIFY2(ZipEntry(path, part.name) == part.bytes, part.name.constData());
        QCOMPARE(SlidesXml(path).count(u"<p:pic>"_s), 1);
    }

    void refusesHostileFiles_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Failure::Cause>("cause");
        // The unedited template bytes, halved for the truncated row.
        const QByteArray deck = ReadAll(m_template);
        ZipEntries withoutSlide = ReadZip(m_template);
        withoutSlide.removeIf([](const auto &entry) { return entry.first == "ppt/slides/slide3.xml"; });
        const QString scratch = m_dir.filePath(u"scratch.zip"_s);
        QTest::newRow("missing file") << false << QByteArray() << Failure::Missing;
        QTest::newRow("empty file") << true << QByteArray() << Failure::Unreadable;
        QTest::newRow("not a zip") << true << QByteArray("PK\x03\x04 but nothing else")
                                   << Failure::Unreadable;
        QTest::newRow("truncated") << true << deck.left(deck.size() / 2) << Failure::Unreadable;
        QTest::newRow("a Word document")
            << true << (WriteZip(scratch, FormPackage()) ? ReadAll(scratch) : QByteArray())
            << Failure::Unreadable;
        QTest::newRow("a slide missing")
            << true << (WriteZip(scratch, withoutSlide) ? ReadAll(scratch) : QByteArray())
            << Failure::Unreadable;
    }
    void refusesHostileFiles()
    {
        QFETCH(bool, exists);
        QFETCH(QByteArray, bytes);
        QFETCH(Failure::Cause, cause);
        const QString path = m_dir.filePath(u"hostile.pptx"_s);
        // Removing the file first lets the "missing file" row find nothing at the path.
        QFile::remove(path);
        if (exists)
            QVERIFY(WriteAll(path, bytes));
        PptxDeck deck;
        // Opening the template first gives the deck state, which the failed open must then clear.
        QVERIFY(!deck.open(m_template));
        const Failure failure = deck.open(path);
        QCOMPARE(failure.task, Failure::WriteDeck);
        QCOMPARE(failure.code, cause);
        QCOMPARE(failure.path, path);
        // What the package lacks or what damages it is told, as the library says it.
        QCOMPARE(failure.detail.isEmpty(), cause == Failure::Missing);
        // After a failed open the deck is empty, edits fail, copySlideToEnd returns 0 and save
        // reports a failure.
        QCOMPARE(deck.slideCount(), 0);
        QCOMPARE(deck.copySlideToEnd(1), 0);
        QVERIFY(!deck.setText(1, 1, u"x"_s));
        QVERIFY(deck.save());
    }
};

QTEST_MAIN(TestPptxDeck)
#include "tst_pptxdeck.moc"
