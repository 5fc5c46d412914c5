#include "DocxFixture.h"
#include "TestFiles.h"

#include "CliTool.h"
#include "app/Clock.h"
#include "app/FontAliases.h"
#include "material/InvestigationMaterial.h"
#include "ooxml/WordParagraphs.h"
#include "text/GbkText.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <pugixml.hpp>

#include <cstring>

using namespace velmora;

// Every document the tool writes for one form, read back as text and compared with the expected text
// kept in tests/golden/, so a change to a template or to what fills it shows as a readable diff.
// After an intended change, VELMORA_UPDATE_GOLDEN=1 rewrites the expected files from this run.
//
// The text of an office part is one line per paragraph; a table cell's paragraphs start with the
// cell ("r2c3 | "), a slide's with the shape's name; a tab shows as "→", a line break as "↵", a page
// break as "⇟", a picture as "[picture]"; the font sizes a paragraph's runs set follow it as "  {10.5pt}".

namespace {

const QString Samples = QStringLiteral(VELMORA_SAMPLES_DIR);
const QString GoldenDir = QStringLiteral(VELMORA_GOLDEN_DIR);
const QString Person = u"李明远"_s;

const QStringList MaterialTexts = {
    u"李明远同志考察材料"_s,         u"一、政治素质好。理想信念坚定。"_s,
    u"二、工作能力强。善于统筹。"_s, u"三、民主推荐情况：共发出推荐票５０张，收回５０张。"_s,
    u"四、主要不足：有时急躁。"_s,   u"五、征求意见情况：征求了市纪委监委意见，无不良反映。"_s,
    u"考察人：张三　李四"_s,
};

QString Visible(QString text)
{
    return text.replace(u'\t', u'→').replace(u'\v', u'↵').replace(u'\f', u'⇟');
}

QString SizeNote(QStringList sizes)
{
    sizes.removeDuplicates();
    return sizes.isEmpty() ? QString() : u"  {"_s + sizes.join(u'/') + u"pt}"_s;
}

QString Points(double points)
{
    return QString::number(points, 'g', 4);
}

QString Attribute(pugi::xml_node node, const char *name)
{
    return QString::fromUtf8(node.attribute(name).value());
}

// ---- Word: the body in document order, tables cell by cell.

QString WordParagraphLine(pugi::xml_node paragraph)
{
    QStringList sizes;
    for (const pugi::xpath_node &size : paragraph.select_nodes(".//w:r[w:t]/w:rPr/w:sz"))
        sizes.append(Points(Attribute(size.node(), "w:val").toDouble() / 2));
    if (sizes.isEmpty())
        if (pugi::xml_node mark = paragraph.child("w:pPr").child("w:rPr").child("w:sz"))
            sizes.append(Points(Attribute(mark, "w:val").toDouble() / 2));
    const QString picture = paragraph.select_node(".//w:drawing") ? u"[picture]"_s : QString();
    return Visible(JoinedText(WordTextPieces(paragraph))) + picture + SizeNote(sizes);
}

void RenderWordBlocks(pugi::xml_node parent, const QString &prefix, QStringList &lines)
{
    for (pugi::xml_node block : parent.children()) {
        if (std::strcmp(block.name(), "w:p") == 0) {
            lines.append(prefix + WordParagraphLine(block));
        } else if (std::strcmp(block.name(), "w:tbl") == 0) {
            // A table in a cell numbers its cells after the outer one's: "r2c3.r1c1 | ".
            const QString outer = prefix.isEmpty() ? QString() : prefix.chopped(3) + u'.';
            int row = 0;
            for (pugi::xml_node tr : block.children("w:tr")) {
                ++row;
                int column = 0;
                for (pugi::xml_node tc : tr.children("w:tc"))
                    RenderWordBlocks(tc, u"%1r%2c%3 | "_s.arg(outer).arg(row).arg(++column), lines);
            }
        } else if (std::strcmp(block.name(), "w:sdt") == 0) {
            RenderWordBlocks(block.child("w:sdtContent"), prefix, lines);
        }
    }
}

// ---- PowerPoint: each shape's paragraphs under its name, tables cell by cell.

QString DrawingParagraphLine(pugi::xml_node paragraph)
{
    QString text;
    QStringList sizes;
    for (pugi::xml_node piece : paragraph.children()) {
        if (std::strcmp(piece.name(), "a:r") == 0 || std::strcmp(piece.name(), "a:fld") == 0) {
            text += QString::fromUtf8(piece.child("a:t").text().get());
            if (pugi::xml_attribute size = piece.child("a:rPr").attribute("sz"))
                sizes.append(Points(size.as_double() / 100));
        } else if (std::strcmp(piece.name(), "a:br") == 0) {
            text += u'\v';
        }
    }
    if (sizes.isEmpty())
        if (pugi::xml_attribute size = paragraph.child("a:endParaRPr").attribute("sz"))
            sizes.append(Points(size.as_double() / 100));
    return Visible(text) + SizeNote(sizes);
}

void RenderTextBody(pugi::xml_node body, const QString &prefix, QStringList &lines)
{
    for (pugi::xml_node paragraph : body.children("a:p"))
        lines.append(prefix + DrawingParagraphLine(paragraph));
}

void RenderShapes(pugi::xml_node tree, QStringList &lines)
{
    for (pugi::xml_node shape : tree.children()) {
        QString name;
        for (pugi::xml_node properties : shape.children())
            if (std::strncmp(properties.name(), "p:nv", 4) == 0)
                name = Attribute(properties.child("p:cNvPr"), "name");
        if (std::strcmp(shape.name(), "p:sp") == 0) {
            RenderTextBody(shape.child("p:txBody"), name + u" | "_s, lines);
        } else if (std::strcmp(shape.name(), "p:pic") == 0) {
            lines.append(name + u" | [picture]"_s);
        } else if (std::strcmp(shape.name(), "p:graphicFrame") == 0) {
            int row = 0;
            for (pugi::xml_node tr : shape.select_node(".//a:tbl").node().children("a:tr")) {
                ++row;
                int column = 0;
                for (pugi::xml_node tc : tr.children("a:tc"))
                    RenderTextBody(tc.child("a:txBody"), u"%1 r%2c%3 | "_s.arg(name).arg(row).arg(++column),
                                   lines);
            }
        } else if (std::strcmp(shape.name(), "p:grpSp") == 0) {
            RenderShapes(shape, lines);
        }
    }
}

QString RenderPart(const QByteArray &xml)
{
    pugi::xml_document document;
    if (!document.load_buffer(xml.constData(), size_t(xml.size())))
        return u"<not XML>\n"_s;
    QStringList lines;
    if (pugi::xml_node body = WordBody(document))
        RenderWordBlocks(body, {}, lines);
    else
        RenderShapes(document.child("p:sld").child("p:cSld").child("p:spTree"), lines);
    return lines.join(u'\n') + u'\n';
}

// The slides of a deck in the order they are shown.
QList<QByteArray> SlidesInOrder(const ZipEntries &package)
{
    QMap<QByteArray, QByteArray> parts;
    for (const auto &[name, bytes] : package)
        parts.insert(name, bytes);
    pugi::xml_document presentation;
    pugi::xml_document relationships;
    const QByteArray presentationXml = parts.value("ppt/presentation.xml");
    const QByteArray relationshipsXml = parts.value("ppt/_rels/presentation.xml.rels");
    presentation.load_buffer(presentationXml.constData(), size_t(presentationXml.size()));
    relationships.load_buffer(relationshipsXml.constData(), size_t(relationshipsXml.size()));
    QList<QByteArray> slides;
    for (pugi::xml_node slide :
         presentation.child("p:presentation").child("p:sldIdLst").children("p:sldId")) {
        const pugi::xml_node relationship =
            relationships.child("Relationships")
                .find_child_by_attribute("Relationship", "Id", slide.attribute("r:id").value());
        slides.append(parts.value("ppt/" + QByteArray(relationship.attribute("Target").value())));
    }
    return slides;
}

QString TextFile(const QString &path, bool gbk = false)
{
    const QByteArray bytes = ReadAll(path);
    return (gbk ? Gbk::Decode(bytes) : QString::fromUtf8(bytes)).replace(u"\r\n"_s, u"\n"_s);
}

QString PdfText(const QString &path)
{
    QProcess text;
    text.start(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, u"-layout"_s, path, u"-"_s});
    text.waitForFinished(60000);
    return QString::fromUtf8(text.readAllStandardOutput());
}

} // namespace

class TestGolden : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The rendering of each document part, by the name of its golden file.
    QMap<QString, QString> m_rendered;

    void runTool(const QStringList &arguments)
    {
        // Ages as of the cutoff, and "today" (the fill-in dates) fixed, so the texts never change by date.
        const FixedClock clock(QDate(2024, 7, 1));
        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        CliTool tool(outStream, errStream, clock);
        const int status = tool.run(arguments);
        errStream.flush();
        QVERIFY2(status == CliTool::Ok, qPrintable(arguments.join(u' ') + u": "_s + err));
    }

    QString file(const QString &name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString form = file(Person + u".lrm"_s);
        QVERIFY(QFile::copy(Samples + u'/' + Person + u".lrm"_s, form));
        QVERIFY(QFile::copy(Samples + u'/' + Person + u".pic"_s, file(Person + u".pic"_s)));
        QVERIFY(WriteMaterialDocx(file(MaterialFileName(Person) + u'x'), MaterialTexts));
        const QStringList cutoff{u"--cutoff"_s, u"2024-06-30"_s};

        for (const QString &kind : {u"approval"_s, u"report"_s, u"review"_s}) {
            runTool(QStringList{u"doc"_s, kind, u"--out"_s, file(kind + u".docx"_s)} + cutoff +
                    QStringList{form});
            m_rendered.insert(u"word-"_s + kind + u".txt"_s,
                              RenderPart(ZipEntry(file(kind + u".docx"_s), WordDocumentPart)));
        }

        // "K": with the slides of the investigation material.
        runTool(QStringList{u"deck"_s, u"--out"_s, file(u"deck.pptx"_s), u"--folder"_s, m_dir.path()} +
                cutoff + QStringList{Person + u'K'});
        const QList<QByteArray> slides = SlidesInOrder(ReadZip(file(u"deck.pptx"_s)));
        QVERIFY(!slides.isEmpty());
        for (int slide = 0; slide < slides.size(); ++slide)
            m_rendered.insert(u"deck-slide%1.txt"_s.arg(slide + 1, 2, 10, QChar(u'0')),
                              RenderPart(slides.at(slide)));

        runTool(
            QStringList{u"check-report"_s, u"--out"_s, file(u"report.txt"_s), u"--folder"_s, m_dir.path()} +
            cutoff + QStringList{Person});
        m_rendered.insert(u"check-report.txt"_s, TextFile(file(u"report.txt"_s), true));

        runTool(QStringList{u"roster"_s, u"--out"_s, file(u"roster.csv"_s)} + cutoff + QStringList{form});
        m_rendered.insert(u"roster.txt"_s, TextFile(file(u"roster.csv"_s)));

        runTool(QStringList{u"pdf"_s, u"--out"_s, file(u"form.pdf"_s)} + cutoff + QStringList{form});
        m_rendered.insert(u"printed-form.txt"_s, PdfText(file(u"form.pdf"_s)));
    }

    // One row per part made or expected: a part made without an expected file fails, and so does an
    // expected file no part answers (a slide fewer); an update removes the latter.
    void partsReadAsExpected_data()
    {
        QTest::addColumn<QString>("name");
        QStringList names = m_rendered.keys() + QDir(GoldenDir).entryList({u"*.txt"_s}, QDir::Files);
        names.removeDuplicates();
        names.sort();
        for (const QString &name : names)
            QTest::newRow(qPrintable(name)) << name;
    }

    void partsReadAsExpected()
    {
        QFETCH(QString, name);
        const QString golden = GoldenDir + u'/' + name;
        const QByteArray rendered = m_rendered.value(name).toUtf8();
        if (qEnvironmentVariableIsSet("VELMORA_UPDATE_GOLDEN")) {
            QVERIFY(QDir().mkpath(GoldenDir));
            QVERIFY(m_rendered.contains(name) ? WriteAll(golden, rendered) : QFile::remove(golden));
            return;
        }
        QVERIFY2(m_rendered.contains(name), qPrintable(u"no such part was made: "_s + golden));
        if (ReadAll(golden) == rendered)
            return;
        const QString actual = file(u"actual-"_s + name);
        QVERIFY(WriteAll(actual, rendered));
        QProcess diff;
        diff.start(u"diff"_s, {u"-u"_s, u"--label"_s, u"expected/"_s + name, u"--label"_s, u"made/"_s + name,
                               QFileInfo::exists(golden) ? golden : u"/dev/null"_s, actual});
        diff.waitForFinished(30000);
        QFAIL(qPrintable(QString::fromUtf8(diff.readAllStandardOutput()) +
                         u"(after an intended change: VELMORA_UPDATE_GOLDEN=1 rewrites tests/golden)"_s));
    }
};

// Texts are fitted to their boxes by the faces' measures: the faces the documents name resolve through
// the program's aliases on every machine, in a configuration of the test's own that is in place before
// the application first asks fontconfig.
int main(int argc, char *argv[])
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    if (!InstallFontAliases())
        return 1;
    QGuiApplication app(argc, argv);
    TestGolden test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_golden.moc"
