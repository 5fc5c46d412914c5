/*
 * Tests the .doc paragraph reader, ReadDocParagraphs, on three kinds of input. The first is Word
 * 97 files that LibreOffice converts from HTML fixtures in initTestCase. The second is files built
 * byte by byte here by CompoundFile and BuildDoc. The third is hostile or randomly damaged copies
 * of both. BuildDoc writes a WordDocument stream whose header points into a table stream holding
 * formatting runs and the piece table; Patched then overwrites one header or table field, so each
 * rejection row damages exactly one thing. All files go into one temporary folder under fixed
 * names, so each write replaces the last.
 */
#include "material/DocText.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace velmora;

using namespace Qt::StringLiterals;

namespace {

// The reader's single error text for structural damage; most hostile rows expect it.
const QString Damaged = u"the document is damaged"_s;

// Writes little-endian at a byte offset. The array must already reach that far, which is why
// callers append Zeros before writing.
void Put16(QByteArray &bytes, qsizetype at, quint16 value)
{
    qToLittleEndian(value, bytes.data() + at);
}

void Put32(QByteArray &bytes, qsizetype at, quint32 value)
{
    qToLittleEndian(value, bytes.data() + at);
}

QByteArray Zeros(qsizetype count)
{
    return QByteArray(count, '\0');
}

// Named markers in the allocation table and the directory: the end of a sector chain, and "no
// sibling, child or stream".
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 NoStream = 0xFFFFFFFF;

// A compound file of up to three streams. Each stream is padded to 4096 bytes so that it lives in
// ordinary sectors rather than the mini stream; sector 0 holds the allocation table, sector 1
// the directory.
QByteArray CompoundFile(const QList<std::pair<QString, QByteArray>> &streams)
{
    Q_ASSERT(streams.size() <= 3);
    // The first two entries cover sector 0 (the allocation table itself) and sector 1 (the
    // directory, a chain of one sector). Stream sectors therefore start at 2, and each stream's
    // first sector is the list's size at that moment.
    QList<quint32> fat = {0xFFFFFFFD, EndOfChain};
    QByteArray directory = Zeros(512);
    QByteArray body;
    // Writes one 128-byte directory entry. It holds the UTF-16 name at the start, the name's byte
    // length including a terminator at 64 (for "WordDocument", (12 + 1) * 2 = 26), the type at 66,
    // then the right sibling, the child, the first sector and the stream size.
    const auto entry = [&directory](int index, const QString &name, char type, quint32 child, quint32 right,
                                    quint32 start, quint32 size) {
        const qsizetype at = index * 128;
        for (qsizetype i = 0; i < name.size(); ++i)
            Put16(directory, at + 2 * i, name[i].unicode());
        Put16(directory, at + 64, quint16((name.size() + 1) * 2));
        directory[at + 66] = type;
        directory[at + 67] = 1;
        Put32(directory, at + 68, NoStream);
        Put32(directory, at + 72, right);
        Put32(directory, at + 76, child);
        Put32(directory, at + 116, start);
        Put32(directory, at + 120, size);
    };
    // The root's child is entry 1, and the streams hang from it as a chain of right siblings. With
    // no streams the root has no child, which is the "compound file without streams" row.
    entry(0, u"Root Entry"_s, 5, streams.isEmpty() ? NoStream : 1, NoStream, EndOfChain, 0);
    for (int i = 0; i < streams.size(); ++i) {
        QByteArray data = streams[i].second;
        // A short stream is padded with zeros to 4096 bytes, and that padded length is recorded as
        // its size, so the reader sees the padding as stream content. The second padding only
        // rounds up to whole 512-byte sectors: 4100 bytes keeps size 4100 and occupies 4608.
        data += Zeros(qMax<qsizetype>(0, 4096 - data.size()));
        const quint32 size = quint32(data.size());
        data += Zeros((512 - data.size() % 512) % 512);
        const quint32 start = quint32(fat.size());
        const quint32 sectors = quint32(data.size() / 512);
        // Chains the stream's sectors in order. For 8 sectors starting at 2, entries 2 to 8 each
        // name the next sector and entry 9 ends the chain.
        for (quint32 s = 0; s < sectors; ++s)
            fat.append(s + 1 < sectors ? start + s + 1 : EndOfChain);
        body += data;
        // Siblings chained to the right, in the order of the names' lengths.
        entry(i + 1, streams[i].first, 2, NoStream, i + 1 < streams.size() ? quint32(i + 2) : NoStream, start,
              size);
    }
    // The table must fit its one 512-byte sector of 128 entries. Three 4096-byte streams need 2 +
    // 3 * 8 = 26 entries; unused entries stay 0xFF bytes.
    Q_ASSERT(fat.size() <= 128);
    QByteArray fatSector(512, '\xFF');
    for (int i = 0; i < fat.size(); ++i)
        Put32(fatSector, 4 * i, fat[i]);

    QByteArray header(512, '\xFF');
    // The first 0x4C bytes start as zeros and the rest stays 0xFF. Of the list of allocation-table
    // sectors that begins at 0x4C, only the first entry is set, to sector 0.
    header.replace(0, 0x4C, Zeros(0x4C));
    header.replace(0, 8, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"));
    Put16(header, 0x18, 0x003E);
    Put16(header, 0x1A, 3);
    Put16(header, 0x1C, 0xFFFE);
    Put16(header, 0x1E, 9);
    Put16(header, 0x20, 6);
    Put32(header, 0x2C, 1);
    Put32(header, 0x30, 1);
    Put32(header, 0x38, 4096);
    Put32(header, 0x3C, EndOfChain);
    Put32(header, 0x44, EndOfChain);
    Put32(header, 0x4C, 0);
    // Sectors follow the header in file order: the table is sector 0, the directory sector 1, and
    // stream bodies start at 2.
    return header + fatSector + directory + body;
}

// A run of text stored as one piece: 8-bit Windows-1252 or UTF-16.
struct Piece
{
    QByteArray bytes;
    // compressed marks the 8-bit form. length counts characters, not bytes, so a Wide piece of 3
    // characters holds 6 bytes.
    bool compressed;
    quint32 length;
};

Piece Narrow(const QByteArray &cp1252)
{
    return {cp1252, true, quint32(cp1252.size())};
}

Piece Wide(const QString &text)
{
    // Stores UTF-16 code units little-endian. A character beyond the basic plane therefore adds
    // two to length.
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    qToLittleEndian<char16_t>(text.utf16(), text.size(), bytes.data());
    return {bytes, false, quint32(text.size())};
}

// Where the header of a built document keeps the fields the tests change.
constexpr qsizetype NFibAt = 0x02;
constexpr qsizetype FlagsAt = 0x0A;
constexpr qsizetype CswAt = 0x20;
constexpr qsizetype CslwAt = 0x3E;
constexpr qsizetype CbRgFcLcbAt = 0x98;
// The header's main-text length in characters. Rows that set it below the pieces' total show that
// text past it, such as footnotes, is not returned.
constexpr qsizetype CcpTextAt = 0x4C;
constexpr qsizetype SedAt = 0xCA;
constexpr qsizetype ClxAt = 0x1A2;
// In the table stream: the piece table after two formatting runs, and the section table after it.
constexpr qsizetype ClxStart = 0x10;
// The piece table's start. Two formatting runs of 7 and 6 bytes each (a byte, a 16-bit length of 4
// or 3, then the data) are followed by the entry's marker byte and its 32-bit length, 5 bytes
// more. With ClxStart 0x10 that gives 0x22.
constexpr qsizetype PlcPcdAt = ClxStart + 7 + 6 + 5;

// The two streams of a document built by hand, for what LibreOffice does not write: 8-bit
// pieces, section marks and precisely damaged headers.
struct BuiltDoc
{
    // The WordDocument stream: a 0x400-byte header followed by the pieces' bytes in order.
    QByteArray word;
    // The table stream: zeros up to ClxStart, the runs and the piece table, then a section table
    // when one is asked for.
    QByteArray table;
    qsizetype pieces = 0;

    // BuildDoc sets 0x0200 in the flags, and the reader then takes 1Table. The "0Table" row clears
    // those flags to match a stream of that name, while "no table stream" keeps them, so a lone
    // 0Table is not found.
    QByteArray file(const QString &tableName = u"1Table"_s) const
    {
        return CompoundFile({{tableName, table}, {u"WordDocument"_s, word}});
    }
    // The piece table starts with pieces + 1 32-bit character positions, so position i lies 4 * i
    // bytes in.
    qsizetype cpAt(qsizetype i) const { return PlcPcdAt + 4 * i; }
    // After the positions come 8-byte piece descriptors, each with its 32-bit file offset 2 bytes
    // in. With two pieces, piece 1's offset sits at PlcPcdAt + 12 + 8 + 2.
    qsizetype fcAt(qsizetype i) const { return PlcPcdAt + 4 * (pieces + 1) + 8 * i + 2; }
};

// ccpText replaces the main-text length in the header; the default is the sum of the pieces'
// lengths. sectionEnds adds a section table whose sections end at those character positions.
BuiltDoc BuildDoc(const QList<Piece> &pieces, qint64 ccpText = -1, const QList<quint32> &sectionEnds = {})
{
    BuiltDoc doc;
    doc.pieces = pieces.size();
    doc.word = Zeros(0x400);
    Put16(doc.word, 0x00, 0xA5EC);
    Put16(doc.word, NFibAt, 0x00C1);
    Put16(doc.word, FlagsAt, 0x0200);
    Put16(doc.word, CswAt, 14);
    Put16(doc.word, CslwAt, 22);
    Put16(doc.word, CbRgFcLcbAt, 0x5D);

    QByteArray cps;
    QByteArray pcds;
    quint32 cp = 0;
    for (const Piece &piece : pieces) {
        cps += Zeros(4);
        Put32(cps, cps.size() - 4, cp);
        cp += piece.length;
        // Each piece's offset is where its bytes begin in the WordDocument stream, after the
        // header and the earlier pieces.
        const auto fc = quint32(doc.word.size());
        pcds += Zeros(8);
        // An 8-bit piece records twice its byte offset with 0x40000000 set; a UTF-16 piece records
        // the offset as it is.
        Put32(pcds, pcds.size() - 6, piece.compressed ? (fc * 2) | 0x40000000 : fc);
        doc.word += piece.bytes;
    }
    // The closing position ends the last piece. Pieces of 3 and 3 characters give positions 0, 3
    // and 6.
    cps += Zeros(4);
    Put32(cps, cps.size() - 4, cp);
    Put32(doc.word, CcpTextAt, ccpText < 0 ? cp : quint32(ccpText));

    doc.table = Zeros(ClxStart);
    // The runs and the piece table's marker byte, then a 32-bit length that is immediately set to
    // the size of the positions and descriptors appended after it.
    doc.table += QByteArray("\x01\x04\x00\xAA\xBB\xCC\xDD\x01\x03\x00\xAA\xBB\xCC\x02", 14) + Zeros(4);
    Put32(doc.table, doc.table.size() - 4, quint32(cps.size() + pcds.size()));
    doc.table += cps + pcds;
    // The header records where this block starts in the table stream and how many bytes it spans.
    Put32(doc.word, ClxAt, ClxStart);
    Put32(doc.word, ClxAt + 4, quint32(doc.table.size() - ClxStart));

    // The section table holds sectionEnds.size() + 1 positions, the first left at 0, followed by
    // 12-byte descriptors left zero. The header gets its start and length at SedAt.
    if (!sectionEnds.isEmpty()) {
        const auto sedStart = quint32(doc.table.size());
        doc.table += Zeros(4 * (sectionEnds.size() + 1) + 12 * sectionEnds.size());
        for (int i = 0; i < sectionEnds.size(); ++i)
            Put32(doc.table, sedStart + 4 * (i + 1), sectionEnds[i]);
        Put32(doc.word, SedAt, sedStart);
        Put32(doc.word, SedAt + 4, quint32(doc.table.size() - sedStart));
    }
    return doc;
}

// Takes the document by value, so rows that share a base each patch their own copy. width chooses
// a 1-, 2- or 4-byte write into the table stream or the WordDocument stream.
BuiltDoc Patched(BuiltDoc doc, bool inTable, qsizetype at, quint32 value, int width = 4)
{
    QByteArray &bytes = inTable ? doc.table : doc.word;
    if (width == 1)
        bytes[at] = char(value);
    else if (width == 2)
        Put16(bytes, at, quint16(value));
    else
        Put32(bytes, at, value);
    return doc;
}

// A zip archive as a .docx is, with empty members (whose checksum is zero).
QByteArray ZipArchive()
{
    QByteArray local;
    QByteArray central;
    // Two members named as in a .docx, each with a 30-byte local header and a 46-byte central
    // record. Only the name lengths, the local header's offset and the end record's counts, size
    // and offset are filled in; everything else stays zero.
    for (const QByteArray &name : {QByteArray("[Content_Types].xml"), QByteArray("word/document.xml")}) {
        QByteArray header = QByteArray("PK\x03\x04\x14\x00", 6) + Zeros(24) + name;
        Put16(header, 26, quint16(name.size()));
        QByteArray record = QByteArray("PK\x01\x02\x14\x00\x14\x00", 8) + Zeros(38) + name;
        Put16(record, 28, quint16(name.size()));
        Put32(record, 42, quint32(local.size()));
        local += header;
        central += record;
    }
    QByteArray end = QByteArray("PK\x05\x06", 4) + Zeros(18);
    Put16(end, 8, 2);
    Put16(end, 10, 2);
    Put32(end, 12, quint32(central.size()));
    Put32(end, 16, quint32(local.size()));
    return local + central + end;
}

// Paragraphs as read back: each source line with its paragraph mark.
QStringList Marked(const QStringList &lines)
{
    // The reader returns each paragraph with its closing \r, so expectations are written the same
    // way.
    QStringList paragraphs;
    for (const QString &line : lines)
        paragraphs.append(line + u'\r');
    return paragraphs;
}

QString Html(const QString &body)
{
    return u"<html><head><meta charset=\"utf-8\"></head><body>"_s + body + u"</body></html>"_s;
}

QString HtmlParagraphs(const QStringList &lines)
{
    return Html(u"<p>"_s + lines.join(u"</p><p>"_s) + u"</p>"_s);
}

// The documents LibreOffice writes, by name: the HTML it reads and the paragraphs expected.
struct Fixture
{
    QString name;
    QString html;
    QStringList paragraphs;
};

QList<Fixture> Fixtures()
{
    const QStringList chinese = {u"三、民主推荐情况：共发出推荐票５０张，收回５０张。"_s,
                                 u"四、考察谈话情况：个别谈话１８人，反映良好。"_s, u"考察人：张三　李四"_s};
    QStringList twelve;
    for (int i = 1; i <= 12; ++i)
        twelve.append(u"第"_s + QString::number(i) + u"段"_s);
    const QStringList ascii = {u"Plain ASCII text, line one."_s, u"Line two: 50 votes of 50."_s};
    const QStringList latin = {u"Café crème brûlée"_s, u"Naïve “quotes” — €5 ‰"_s};
    // Each fixture is written as <name>.html, converted to <name>.doc in the test folder, and
    // found again through docPath by this name.
    return {
        {u"chinese"_s, HtmlParagraphs(chinese), Marked(chinese)},
        {u"twelve"_s, HtmlParagraphs(twelve), Marked(twelve)},
        {u"ascii"_s, HtmlParagraphs(ascii), Marked(ascii)},
        {u"latin"_s, HtmlParagraphs(latin), Marked(latin)},
        {u"table"_s,
         Html(u"<p>前言</p><table><tr><td>甲单元</td><td>乙单元</td></tr></table><p>后记</p>"_s),
         // The row ends with a mark of its own.
         {u"前言\r"_s, u"甲单元\r"_s, u"乙单元\r"_s, u"\r"_s, u"后记\r"_s}},
        {u"fields and breaks"_s,
         Html(u"<p>见<a href=\"http://example.com/\">链接文字</a>。</p><p>甲<br>乙</p><p>第一页</p>"
              u"<p style=\"page-break-before: always\">第二页</p>"_s),
         {u"见链接文字。\r"_s, u"甲\v乙\r"_s, u"第一页\r"_s, u"第二页\r"_s}},
    };
}

} // namespace

class TestDocText : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Set only after every fixture has converted; the tests that read LibreOffice files skip while
    // it is false.
    bool m_converted = false;

    QString docPath(const QString &name) const { return m_dir.filePath(name + u".doc"_s); }

    // Answers an empty path if the file cannot be opened or written in full.
    QString write(const QString &name, const QByteArray &bytes) const
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        return path;
    }

    QByteArray realDoc(const QString &name) const
    {
        QFile file(docPath(name));
        // An empty array when the converted file cannot be opened.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString soffice = QStandardPaths::findExecutable(u"soffice"_s);
        // Without soffice, initTestCase returns with m_converted false, so the dependent tests
        // skip instead of failing.
        if (soffice.isEmpty())
            return;
        // One soffice run converts every fixture to Word 97 format into the test folder.
        QStringList arguments = {u"--headless"_s, u"--convert-to"_s, u"doc:MS Word 97"_s, u"--outdir"_s,
                                 m_dir.path()};
        for (const Fixture &fixture : Fixtures()) {
            const QString html = write(fixture.name + u".html"_s, fixture.html.toUtf8());
            QVERIFY(!html.isEmpty());
            arguments.append(html);
        }
        // A profile of its own, so that a running LibreOffice or a stale profile cannot interfere.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"HOME"_s, m_dir.filePath(u"home"_s));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(soffice, arguments);
        // Up to 180 seconds for the whole batch; any fixture that still has no .doc fails by name
        // below.
        QVERIFY2(process.waitForFinished(180000), "LibreOffice did not finish converting the fixtures");
        for (const Fixture &fixture : Fixtures())
            QVERIFY2(QFile::exists(docPath(fixture.name)), qPrintable(fixture.name));
        m_converted = true;
    }

    void readsLibreOfficeDocuments_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("paragraphs");
        for (const Fixture &fixture : Fixtures())
            QTest::newRow(qPrintable(fixture.name)) << fixture.name << fixture.paragraphs;
    }
    void readsLibreOfficeDocuments()
    {
        if (!m_converted)
            QSKIP("LibreOffice (soffice) is not installed");
        QFETCH(QString, name);
        QFETCH(QStringList, paragraphs);
        const DocTextResult result = ReadDocParagraphs(docPath(name));
        // Comparing the error first puts the reader's message into the failure output when a file
        // is refused.
        QCOMPARE(result.error, QString());
        QVERIFY(result);
        QCOMPARE(result.paragraphs, paragraphs);
    }

    void readsBuiltDocuments_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("paragraphs");
        QTest::newRow("8-bit piece") << BuildDoc({Narrow("Plain text\r")}).file()
                                     << QStringList{u"Plain text\r"_s};
        // Bytes 0x80–0x9F read as Windows-1252 where it defines them (quotes, euro, dash). 0x81,
        // which it leaves undefined, reads as U+0081.
        QTest::newRow("windows-1252 beyond latin-1")
            << BuildDoc({Narrow("\x93q\x94 \x80 \x97 caf\xE9 \x81\r")}).file()
            << QStringList{u"“q” € — café \u0081\r"_s};
        // Pieces of both widths join into one text before it is split into paragraphs. "abc " and
        // "中文\r" make the first paragraph, and "第二" runs on into "def\r".
        QTest::newRow("pieces of both kinds")
            << BuildDoc({Narrow("abc "), Wide(u"中文\r第二"_s), Narrow("def\r")}).file()
            << QStringList{u"abc 中文\r"_s, u"第二def\r"_s};
        QTest::newRow("table named 0Table")
            << Patched(BuildDoc({Wide(u"甲\r"_s)}), false, FlagsAt, 0, 2).file(u"0Table"_s)
            << QStringList{u"甲\r"_s};
        // Between a field's begin mark U+0013 and its separator U+0014 lies the instruction, which
        // is dropped. The result up to the end mark U+0015 is kept.
        QTest::newRow("field instruction dropped")
            << BuildDoc({Wide(u"见\u0013 HYPERLINK \"x\" \u0001\u0014链接\u0015。\r"_s)}).file()
            << QStringList{u"见链接。\r"_s};
        const QString nested =
            u"\u0013 IF \u0013 PAGE \u00141\u0015 = 1 \u0014是\u0013 X \u0014甲\u0015\u0015乙\r"_s;
        // Only results survive nesting. The IF instruction, including the PAGE field, goes; its
        // result "是" stays, as does "甲" from the inner X field and "乙" after it.
        QTest::newRow("nested fields") << BuildDoc({Wide(nested)}).file() << QStringList{u"是甲乙\r"_s};
        QTest::newRow("field without result")
            << BuildDoc({Wide(u"a\u0013 XE \"x\" \u0015b\r"_s)}).file() << QStringList{u"ab\r"_s};
        // Stray end and separator marks are dropped. The field begun before "c" is never ended, so
        // "c\rd" never appears.
        QTest::newRow("unbalanced field marks")
            << BuildDoc({Wide(u"a\u0015\u0014b\r\u0013c\rd"_s)}).file() << QStringList{u"ab\r"_s};
        // \v and \t stay and U+001E becomes a hyphen. The page break, U+001F and the other control
        // marks shown disappear.
        QTest::newRow("control characters")
            << BuildDoc({Wide(u"a\u000Bb\tc\u000C\u0001\u0008\u0002\u0005d\u001Ee\u001Ff\r"_s)}).file()
            << QStringList{u"a\vb\tcd-ef\r"_s};
        // Each cell mark U+0007 ends a paragraph, and the second mark in a row yields the empty
        // row-end paragraph.
        QTest::newRow("cells") << BuildDoc({Wide(u"甲\u0007乙\u0007\u0007"_s)}).file()
                               << QStringList{u"甲\r"_s, u"乙\r"_s, u"\r"_s};
        // Text with no closing mark still gets \r on its last paragraph.
        QTest::newRow("no final mark")
            << BuildDoc({Wide(u"a\rb"_s)}).file() << QStringList{u"a\r"_s, u"b\r"_s};
        // With the main text set to 3 characters, the second piece lies wholly outside it and is
        // not read.
        QTest::newRow("footnotes after the main text")
            << BuildDoc({Wide(u"正文\r"_s), Narrow("note\r")}, 3).file() << QStringList{u"正文\r"_s};
        // The same limit inside one piece cuts the piece's tail.
        QTest::newRow("main text ends inside a piece")
            << BuildDoc({Wide(u"正文\r脚注\r"_s)}, 3).file() << QStringList{u"正文\r"_s};
        QTest::newRow("characters beyond the basic plane")
            << BuildDoc({Wide(u"\U00020000\r"_s)}).file() << QStringList{u"\U00020000\r"_s};
        // The characters are 甲 at 0, a mark at 1, 乙 at 2, a mark at 3, 丙 at 4 and \r at 5. A
        // section ending at 4 makes the mark at 3 a paragraph end; the mark at 1 is only a page
        // break and disappears.
        QTest::newRow("section mark ends a paragraph, page break does not")
            << BuildDoc({Wide(u"甲\u000C乙\u000C丙\r"_s)}, -1, {4, 6}).file()
            << QStringList{u"甲乙\r"_s, u"丙\r"_s};
        // A section-table length of 0xFFFFFFF4 reaches far past the stream. The reader ignores
        // that table instead of refusing the file, so both marks count as page breaks.
        QTest::newRow("damaged section table ignored")
            << Patched(BuildDoc({Wide(u"甲\u000C乙\r"_s)}, -1, {2, 4}), false, SedAt + 4, 0xFFFFFFF4).file()
            << QStringList{u"甲乙\r"_s};
        // A main text of length 0 gives no paragraphs and no error.
        QTest::newRow("empty main text") << BuildDoc({Wide(u"脚注\r"_s)}, 0).file() << QStringList();
    }
    void readsBuiltDocuments()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, paragraphs);
        const DocTextResult result = ReadDocParagraphs(write(u"built.doc"_s, file));
        QCOMPARE(result.error, QString());
        QCOMPARE(result.paragraphs, paragraphs);
    }

    void rejectsHostileFiles_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("error");
        // The base for the damage rows: "abc" (8-bit) and "中文\r" (UTF-16), 3 characters each. Its
        // positions are 0, 3 and 6 and its text length is 6.
        const BuiltDoc doc = BuildDoc({Narrow("abc"), Wide(u"中文\r"_s)});
        // A fixed seed gives the same noise, and so the same rows, on every run.
        QRandomGenerator random(20241213);
        QByteArray noise(20000, Qt::Uninitialized);
        for (char &b : noise)
            b = char(random.bounded(256));
        const QString notWord = u"the file is not a Word 97-2003 document"_s;

        QTest::newRow("empty file") << QByteArray() << u"the file is empty"_s;
        QTest::newRow("text file") << u"三、民主推荐情况\r\n"_s.toUtf8() << notWord;
        QTest::newRow("random bytes") << noise << notWord;
        // Behind a valid compound-file signature, the same noise counts as a damaged file rather
        // than another format.
        QTest::newRow("random bytes after the signature")
            << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") + noise << Damaged;
        QTest::newRow("docx renamed")
            << ZipArchive()
            << u"the file is a Word 2007 or later document (.docx) or another zip archive, not a Word 97-2003 document"_s;
        QTest::newRow("rtf renamed") << QByteArray("{\\rtf1\\ansi hello}")
                                     << u"the file is an RTF document, not a Word 97-2003 document"_s;
        QTest::newRow("office file without WordDocument")
            << CompoundFile({{u"Workbook"_s, QByteArray("\x09\x08")}})
            << u"the file is an Office file but not a Word document"_s;
        // What a damaged allocation table leaves of a .doc's directory: no stream of any kind.
        QTest::newRow("compound file without streams") << CompoundFile({}) << Damaged;
        QTest::newRow("no table stream") << doc.file(u"0Table"_s) << Damaged;
        QTest::newRow("wrong identifier") << Patched(doc, false, 0, 0x1234, 2).file() << notWord;
        QTest::newRow("word 95")
            << Patched(doc, false, NFibAt, 0x0068, 2).file()
            << u"the document was saved by Word 95 or earlier, whose format is not supported"_s;
        QTest::newRow("encrypted") << Patched(doc, false, FlagsAt, 0x0300, 2).file()
                                   << u"the document is encrypted"_s;
        QTest::newRow("header arrays beyond the stream")
            << Patched(doc, false, CswAt, 0xFFFF, 2).file() << Damaged;
        QTest::newRow("header without the piece table field")
            << Patched(doc, false, CbRgFcLcbAt, 33, 2).file() << Damaged;
        // 0x7FFFFFFF is far beyond any text, and 7 is one character more than the pieces' 6.
        QTest::newRow("huge text length") << Patched(doc, false, CcpTextAt, 0x7FFFFFFF).file() << Damaged;
        QTest::newRow("text longer than its pieces") << Patched(doc, false, CcpTextAt, 7).file() << Damaged;
        QTest::newRow("piece table beyond the stream")
            << Patched(doc, false, ClxAt, 0xFFFFFFF0).file() << Damaged;
        QTest::newRow("piece table length beyond the stream")
            << Patched(doc, false, ClxAt + 4, 0xFFFFFFF0).file() << Damaged;
        QTest::newRow("no piece table") << Patched(doc, false, ClxAt + 4, 0).file() << Damaged;
        // ClxStart + 1 is the first formatting run's 16-bit length. 0x7FFF runs past the table,
        // and 0xFFFF is negative when read as signed.
        QTest::newRow("formatting run overruns")
            << Patched(doc, true, ClxStart + 1, 0x7FFF, 2).file() << Damaged;
        QTest::newRow("formatting run of negative length")
            << Patched(doc, true, ClxStart + 1, 0xFFFF, 2).file() << Damaged;
        // PlcPcdAt - 5 is the piece table's marker byte and PlcPcdAt - 4 its length. The real
        // length is 3 * 4 + 2 * 8 = 28; 27 does not divide into positions and descriptors, and 40
        // reaches past the table.
        QTest::newRow("unknown entry instead of the piece table")
            << Patched(doc, true, PlcPcdAt - 5, 0x03, 1).file() << Damaged;
        QTest::newRow("piece table of odd length") << Patched(doc, true, PlcPcdAt - 4, 27).file() << Damaged;
        QTest::newRow("piece table longer than its entry")
            << Patched(doc, true, PlcPcdAt - 4, 40).file() << Damaged;
        // With positions 0, 3 and 6, each of these is refused: a first position of 1, a last
        // position of 2 (decreasing), or 3 (an empty second piece).
        QTest::newRow("first position not zero") << Patched(doc, true, doc.cpAt(0), 1).file() << Damaged;
        QTest::newRow("positions decreasing") << Patched(doc, true, doc.cpAt(2), 2).file() << Damaged;
        QTest::newRow("empty piece") << Patched(doc, true, doc.cpAt(2), 3).file() << Damaged;
        // The stored stream is 4096 bytes, padding included. A 3-character UTF-16 piece at 4094
        // needs 6 bytes and ends at 4100. An 8-bit piece recorded as 8190 starts at 8190 / 2 =
        // 4095 and ends at 4098.
        QTest::newRow("unicode piece beyond the stream")
            << Patched(doc, true, doc.fcAt(1), 0x3FFFFFF0).file() << Damaged;
        QTest::newRow("unicode piece ending beyond the stream")
            << Patched(doc, true, doc.fcAt(1), 4094).file() << Damaged;
        QTest::newRow("8-bit piece beyond the stream")
            << Patched(doc, true, doc.fcAt(0), 0x7FFFFFF0).file() << Damaged;
        QTest::newRow("8-bit piece ending beyond the stream")
            << Patched(doc, true, doc.fcAt(0), 0x40000000 | 8190).file() << Damaged;
    }
    void rejectsHostileFiles()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, error);
        const DocTextResult result = ReadDocParagraphs(write(u"hostile.doc"_s, file));
        QCOMPARE(result.error, error);
        QVERIFY(!result);
        QVERIFY(result.paragraphs.isEmpty());
    }

    // The compound-file library's complaints about a damaged file reach the program's own log, which
    // shows them only when asked, never the terminal straight: the reader names the damage itself.
    void libraryWarningsGoThroughTheProgramsLog()
    {
        QByteArray file = BuildDoc({Narrow("abc")}).file();
        // Finds the root's directory entry by its UTF-16 name. Offset 66 in an entry is its type,
        // where CompoundFile writes 5 for the root.
        const qsizetype root = file.indexOf(QByteArray("R\0o\0o\0t\0 \0E\0n\0t\0r\0y\0", 20));
        QVERIFY(root >= 0);
        file[root + 66] = 1; // a storage, not the root
        // Turns on the category's warnings. ignoreMessage then fails the test if no matching
        // warning arrives, and swallows the one that does.
        QLoggingCategory::setFilterRules(u"velmora.libgsf.warning=true"_s);
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(u"^libgsf:msole: Root directory is not marked"_s));
        ReadDocParagraphs(write(u"root.doc"_s, file));
        // Restores the default rules so later tests log as usual.
        QLoggingCategory::setFilterRules({});
    }

    void missingFileIsReported()
    {
        const DocTextResult result = ReadDocParagraphs(m_dir.filePath(u"none.doc"_s));
        // The prefix is followed by the system's reason, which varies, so only the prefix is
        // compared.
        QVERIFY(result.error.startsWith(u"the file cannot be opened: "_s));
    }

    void rejectsDamagedRealDocuments_data()
    {
        QTest::addColumn<int>("keep");
        // Cut points run from just the signature through the first sectors to a partly kept
        // stream; each row accepts any error text, but no paragraphs.
        for (const int keep : {8, 512, 1024, 1536, 2048, 3000, 4096})
            QTest::addRow("first %d bytes", keep) << keep;
    }
    void rejectsDamagedRealDocuments()
    {
        if (!m_converted)
            QSKIP("LibreOffice (soffice) is not installed");
        QFETCH(int, keep);
        const QByteArray whole = realDoc(u"chinese"_s);
        QVERIFY(whole.size() > keep);
        const DocTextResult result = ReadDocParagraphs(write(u"truncated.doc"_s, whole.left(keep)));
        QVERIFY(!result.error.isEmpty());
        QVERIFY(result.paragraphs.isEmpty());
    }

    void encryptionFlagIsHonoured()
    {
        if (!m_converted)
            QSKIP("LibreOffice (soffice) is not installed");
        QByteArray bytes = realDoc(u"chinese"_s);
        // The WordDocument stream starts on a sector boundary with its identifier; a short stream
        // lives in the mini stream, whose sectors are 64 bytes.
        qsizetype fib = -1;
        // Looks at each 64-byte step after the header for the WordDocument identifier,
        // little-endian, because a short stream may sit in the mini stream.
        for (qsizetype at = 512; at + 12 <= bytes.size() && fib < 0; at += 64) {
            if (bytes.mid(at, 2) == QByteArrayView("\xEC\xA5"))
                fib = at;
        }
        QVERIFY(fib > 0);
        // Byte 0x0B is the high byte of the 16-bit flags at 0x0A. Its bit 0 is the bit that the
        // built "encrypted" row adds by writing 0x0300 instead of 0x0200.
        bytes[fib + 0x0B] = char(bytes[fib + 0x0B] | 0x01);
        const DocTextResult result = ReadDocParagraphs(write(u"encrypted.doc"_s, bytes));
        QCOMPARE(result.error, u"the document is encrypted"_s);
    }

    // Random damage to real and built documents: every copy is read or refused in little time, and
    // what is read keeps the promised shape.
    void mutatedDocumentsAreSafe()
    {
        // The built original combines a field, a cell row, an 8-bit quote and a section ending at
        // 18, so mutations can reach each of these paths.
        QList<QByteArray> originals = {
            BuildDoc({Narrow("abc "), Wide(u"中\u0013 X \u0014文\u0015\r甲\u0007\u0007"_s), Narrow("\x93\r")},
                     -1, {18})
                .file()};
        if (m_converted) {
            originals.append(realDoc(u"chinese"_s));
            originals.append(realDoc(u"table"_s));
        }
        QRandomGenerator random(42);
        QElapsedTimer timer;
        int read = 0;
        // 600 rounds cycle through the originals, with seed 42 so a failing round can be repeated.
        for (int round = 0; round < 600; ++round) {
            QByteArray mutant = originals[round % originals.size()];
            // Half of the copies are damaged only in the first sectors, where the compound file's
            // header and tables and the start of the Word header lie.
            const qsizetype span = round % 2 ? mutant.size() : qMin<qsizetype>(mutant.size(), 2560);
            const int edits = 1 + int(random.bounded(8));
            for (int e = 0; e < edits; ++e) {
                const qsizetype at = random.bounded(span);
                // One edit in three writes 0x00 or 0xFF, values likely to hit markers and limits;
                // the others write a random byte.
                mutant[at] =
                    random.bounded(3) == 0 ? char(0xFF * random.bounded(2)) : char(random.bounded(256));
            }
            // About one copy in ten is also truncated at a random length.
            if (random.bounded(10) == 0)
                mutant.truncate(random.bounded(mutant.size()));
            const QString path = write(u"mutant.doc"_s, mutant);
            timer.start();
            const DocTextResult result = ReadDocParagraphs(path);
            // Each read must finish within 2 seconds, whether it succeeds or is refused.
            QVERIFY2(timer.elapsed() < 2000, qPrintable(u"round "_s + QString::number(round)));
            if (result) {
                ++read;
                for (const QString &paragraph : result.paragraphs)
                    QVERIFY(paragraph.endsWith(u'\r'));
            } else {
                QVERIFY(result.paragraphs.isEmpty());
            }
        }
        // Damage that misses the text must not make the reader refuse everything.
        QVERIFY(read > 0);
    }
};

// Runs with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestDocText)
#include "tst_doctext.moc"
