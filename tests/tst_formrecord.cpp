/*
 * Tests the record writer and reader end to end. A sheet becomes a list of record fields
 * (RecordFields), then GBK bytes (FormFileBytes). ParseRecord turns bytes back into slots, and
 * FillSheetFromSlots writes those into a sheet. The anonymous-namespace helpers build records the
 * way another program writes them, pick random field text and list every stored cell. Data-driven
 * cases pin down how separator characters are protected, how encodings are told apart and which
 * fields of foreign records are kept. Random and mutated inputs check that written fields read
 * back unshifted and that damaged input leaves no replacement characters.
 */
#include "RecordVariants.h"
#include "formfile/FormRecord.h"
#include "sheet/FormSheet.h"
#include "text/GbkText.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>

using namespace velmora;

using namespace Qt::StringLiterals;

// The metatype declarations let CellRef and FieldKey serve as QTest data columns and be read back
// with QFETCH.
Q_DECLARE_METATYPE(CellRef)
Q_DECLARE_METATYPE(FieldKey)

namespace {

QByteArray ToGbk(const QString &text)
{
    return Gbk::Encode(text);
}

// A record as another program writes it: the fields quoted and joined, then the line end.
QByteArray RecordOf(const QStringList &fields, QStringView lineEnd = u"\r\n")
{
    // Quotes go only at both ends and between fields, with no escaping. A field holding the
    // separator therefore yields more fields than given: {"a","b"} gives the GBK of "a","b"
    // followed by CRLF.
    return ToGbk(u'"' + fields.join(u"\",\""_s) + u'"' + lineEnd.toString());
}

// Field numbers are 1-based as in the record, so {1, text} fills index 0 and every unnamed field
// stays empty. The count defaults to the writer's width; 12 or 33 builds a short or a long record.
QStringList FieldsWith(std::initializer_list<std::pair<int, QString>> values, int count = RecordFieldCount)
{
    QStringList fields(count);
    for (const auto &[number, text] : values)
        fields[number - 1] = text;
    return fields;
}

// Loads in two steps, slots first and then the sheet, so a test sees exactly what the reader kept.
void Load(FormSheet &sheet, QByteArrayView bytes)
{
    FillSheetFromSlots(ParseRecord(bytes), sheet);
}

// Returns one entry per family row, FamilyRowCount in all, so comparisons also see the trailing
// empty members.
QStringList FamilyColumn(const FormSheet &sheet, FieldKey column)
{
    QStringList entries;
    for (int member = 0; member < SheetLayout::FamilyRowCount; ++member)
        entries.append(sheet.text(FamilyCell(column, member)));
    return entries;
}

// The pieces are the separator and its halves, the at sign used to split family and education
// fields, line ends, a tab, full-width characters and Chinese. Joining them produces the cases the
// writer must protect.
QString RandomText(QRandomGenerator &random)
{
    static const QStringList pieces = {u"\""_s,     u","_s,  u"\",\""_s, u"@"_s,  u" "_s,    u"\r\n"_s,
                                       u"\n"_s,     u"\t"_s, u"张"_s,    u"a"_s,  u"1999"_s, u"\u3000"_s,
                                       u"\u00B7"_s, u"＂"_s, u"\",,"_s,  u",\""_s};
    QString text;
    // bounded(6) gives 0 to 5 pieces, so empty text is one of the outcomes.
    const int count = int(random.bounded(6));
    for (int i = 0; i < count; ++i)
        text += pieces[random.bounded(pieces.size())];
    return text;
}

// Every cell of a stored field, family rows included.
QList<CellRef> StoredCells()
{
    QList<CellRef> cells;
    for (const FieldSpec &field : FieldMap()) {
        // A recordField of 0 marks a field that is not stored in the record.
        if (field.recordField == 0)
            continue;
        // A family column spans FamilyRowCount cells downward from its anchor, one per member.
        const int rows = field.part == RecordPart::FamilyColumn ? SheetLayout::FamilyRowCount : 1;
        for (int member = 0; member < rows; ++member)
            cells.append({field.cell.col, field.cell.row + member});
    }
    return cells;
}

} // namespace

class TestFormRecord : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // An empty set-up sheet writes 31 quoted fields. Fields 10 and 11 each hold one at sign,
    // joining two empty education parts. Fields 21 to 25 hold seven at signs, one after each of
    // the seven empty members. The fill date set here is not written.
    void emptyFormWritesThirtyOneFields()
    {
        FormSheet sheet;
        sheet.setUpSheet(FixedClock(QDate(2024, 1, 1)));
        const QByteArray expected =
            "\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"@\",\"@\",\"\",\"\",\"\",\"\",\"\","
            "\"\",\"\",\"\",\"\",\"@@@@@@@\",\"@@@@@@@\",\"@@@@@@@\",\"@@@@@@@\",\"@@@@@@@\","
            "\"\",\"\",\"\",\"\",\"\",\"\"\r\n";
        QCOMPARE(FormFileBytes(sheet), expected);
    }

    void writesTheRecordFormat()
    {
        FormSheet sheet;
        // Leading spaces and the trailing line end are dropped, but the ideographic space stays
        // (fields[0]).
        sheet.setText(FieldKey::Name, u"  张三\u3000\r\n"_s);
        // The line break inside Edu1 becomes # and Edu2 follows after an at sign, giving field 10.
        sheet.setText(FieldKey::Edu1, u"大学\r\n学士"_s);
        sheet.setText(FieldKey::Edu2, u"在职研究生"_s);
        // The inner CRLF of the resume is kept, while the trailing LF is dropped.
        sheet.setText(FieldKey::Resume, u"1999.01-2003.05  甲\r\n2003.05-  乙\n"_s);
        sheet.setText(FamilyCell(FieldKey::FamRel, 0), u"妻子"_s);
        // The spaces around a family entry are trimmed; each entry is followed by an at sign, so
        // two members give one at between them and six after.
        sheet.setText(FamilyCell(FieldKey::FamRel, 1), u" 儿子 "_s);
        // This character has no GBK form and is written as a question mark, checked below.
        sheet.setText(FieldKey::Special, u"\u20A9"_s);
        // The fill date is never written into the record.
        sheet.setText(FieldKey::FillDate, u"20240101"_s);

        const QStringList fields = RecordFields(sheet);
        QCOMPARE(fields.size(), RecordFieldCount);
        QCOMPARE(fields[0], u"张三\u3000"_s);
        QCOMPARE(fields[9], u"大学#学士@在职研究生"_s);
        QCOMPARE(fields[10], u"@"_s);
        QCOMPARE(fields[17], u"1999.01-2003.05  甲\r\n2003.05-  乙"_s);
        QCOMPARE(fields[20], u"妻子@儿子@@@@@@"_s);
        QVERIFY(!fields.contains(u"20240101"_s));
        const QByteArray bytes = FormFileBytes(sheet);
        QVERIFY(bytes.startsWith(ToGbk(u"\"张三\u3000\",\""_s)));
        QVERIFY(bytes.contains("\",\"?\",\""));
        // One CRLF sits inside the resume and one ends the record; the name's and education's line
        // ends are gone.
        QCOMPARE(bytes.count("\r\n"), 2);
    }

    // A quote followed by a comma inside a field is stored as a full-width quote. A quote
    // elsewhere stays, except in the last field, where any quote is replaced. A leading comma
    // turns full-width only in the first field. An at sign turns full-width only in fields split
    // on it: Edu1 and family cells.
    void protectsCharactersThatWouldCutTheRecord_data()
    {
        QTest::addColumn<CellRef>("cell");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        const CellRef duty = CellOf(FieldKey::Duty);
        QTest::newRow("separator inside a field") << duty << u"甲\",\"乙"_s << u"甲＂,\"乙"_s;
        QTest::newRow("quote before a comma inside stays")
            << duty << u"被授予\"优秀\",并记功"_s << u"被授予\"优秀\",并记功"_s;
        QTest::newRow("quote and comma at the end") << duty << u"a\","_s << u"a＂,"_s;
        QTest::newRow("quote alone stays") << duty << u"\"引号\""_s << u"\"引号\""_s;
        QTest::newRow("quote in the last field")
            << CellOf(FieldKey::AgeDate) << u"2024\"01"_s << u"2024＂01"_s;
        QTest::newRow("leading comma quote in the first field")
            << CellOf(FieldKey::Name) << u",\"x"_s << u"，\"x"_s;
        QTest::newRow("first field a lone comma") << CellOf(FieldKey::Name) << u","_s << u"，"_s;
        QTest::newRow("leading comma in another field") << CellOf(FieldKey::Sex) << u",\"x"_s << u",\"x"_s;
        QTest::newRow("at in education") << CellOf(FieldKey::Edu1) << u"大学@学士"_s << u"大学＠学士"_s;
        QTest::newRow("at in the second education part stays")
            << CellOf(FieldKey::Edu2) << u"大学@学士"_s << u"大学@学士"_s;
        QTest::newRow("at in a family cell") << FamilyCell(FieldKey::FamWork, 2) << u"a@b"_s << u"a＠b"_s;
        QTest::newRow("at elsewhere stays") << duty << u"a@b"_s << u"a@b"_s;
    }
    // The typed text is written, reloaded and compared. Cbdw must stay empty, which a field
    // shifted by the typed text would break.
    void protectsCharactersThatWouldCutTheRecord()
    {
        QFETCH(CellRef, cell);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        FormSheet sheet;
        sheet.setText(cell, typed);
        FormSheet reread;
        Load(reread, FormFileBytes(sheet));
        QCOMPARE(reread.text(cell), stored);
        QCOMPARE(reread.text(FieldKey::Cbdw), QString());
    }

    // Which encoding a file is in: a byte-order mark, NUL bytes beside the record's ASCII, or Chinese
    // in valid UTF-8 tell a Unicode file; GBK text stays GBK, also where some of its bytes happen to
    // be valid UTF-8.
    void encodingIsTold_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<RecordEncoding>("encoding");
        const QString record = u"\"张三\",\"男\",\"199001\",\"汉族·回族\""_s;
        // VELMORA_SAMPLES_DIR is a path set at build time; the sample is a GBK form.
        const QByteArray sample = ReadAll(QStringLiteral(VELMORA_SAMPLES_DIR "/李明远.lrm"));
        QTest::newRow("GBK sample") << sample << RecordEncoding::Gbk;
        // These GBK bytes also pass as valid UTF-8, yet must still be told as GBK.
        QTest::newRow("GBK as valid UTF-8 by chance") << ToGbk(u"\"中\",\"x\""_s) << RecordEncoding::Gbk;
        // ASCII alone gives no Unicode sign, so it reads as GBK.
        QTest::newRow("ASCII only") << QByteArray("\"Zhang San\",\"M\"") << RecordEncoding::Gbk;
        QTest::newRow("UTF-8") << record.toUtf8() << RecordEncoding::Utf8;
        QTest::newRow("UTF-8 with BOM") << "\xEF\xBB\xBF" + record.toUtf8() << RecordEncoding::Utf8;
        // The same whole form, decoded from GBK and re-encoded as UTF-8.
        QTest::newRow("UTF-8 of a whole form") << Gbk::Decode(sample).toUtf8() << RecordEncoding::Utf8;
        // Utf16Bytes takes a big-endian flag; false gives little-endian.
        QTest::newRow("UTF-16 LE") << Utf16Bytes(record, false) << RecordEncoding::Utf16LittleEndian;
        QTest::newRow("UTF-16 BE") << Utf16Bytes(record, true) << RecordEncoding::Utf16BigEndian;
        QTest::newRow("UTF-16 BE with BOM")
            << "\xFE\xFF" + Utf16Bytes(record, true) << RecordEncoding::Utf16BigEndian;
    }
    // Each input must be told right, accepted by HoldsRecord, parsed without replacement
    // characters in the first field and reported with no loss.
    void encodingIsTold()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(RecordEncoding, encoding);
        QCOMPARE(EncodingOf(bytes), encoding);
        QVERIFY(HoldsRecord(bytes, encoding));
        QVERIFY(!ParseRecord(bytes).value(0).contains(QChar::ReplacementCharacter));
        QCOMPARE(RecordLossOf(bytes), RecordLoss::None);
    }

    // Whatever the writer writes is read back as GBK, also where its bytes would pass for UTF-8 or
    // UTF-16.
    void writtenRecordsReadBackAsGbk_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("a NUL inside") << u"张"_s + QChar(0) + u"三"_s;
        // A name that Gbk::Decode makes from UTF-8 bytes, so its written bytes can look like UTF-8
        // Chinese.
        QTest::newRow("the GBK reading of UTF-8 Chinese") << Gbk::Decode(u"中文名字"_s.toUtf8());
    }
    // The writer's output must be told as GBK and give the name back unchanged.
    void writtenRecordsReadBackAsGbk()
    {
        QFETCH(QString, name);
        FormSheet sheet;
        sheet.setText(FieldKey::Name, name);
        const QByteArray bytes = FormFileBytes(sheet);
        QCOMPARE(EncodingOf(bytes), RecordEncoding::Gbk);
        QCOMPARE(ParseRecord(bytes).value(0), name);
    }

    // Whatever is typed, the reader gets back exactly the fields the writer meant to write.
    void randomFieldsReadBackUnshifted()
    {
        // A fixed seed makes any failing round repeat on every run.
        QRandomGenerator random(20241213);
        const QList<CellRef> cells = StoredCells();
        for (int round = 0; round < 3000; ++round) {
            FormSheet sheet;
            for (CellRef cell : cells)
                sheet.setText(cell, RandomText(random));
            const QStringList written = RecordFields(sheet);
            const QByteArray bytes = FormFileBytes(sheet);
            const RecordSlots slots = ParseRecord(bytes);
            // Equal lists mean no typed text split or merged a field.
            QCOMPARE(slots, written);

            FormSheet reread;
            FillSheetFromSlots(slots, reread);
            // Writing the reloaded sheet gives the same bytes, so a load followed by a save
            // changes nothing.
            QCOMPARE(FormFileBytes(reread), bytes);
        }
    }

    void roundTripKeepsTheForm()
    {
        QFile sample(QStringLiteral(VELMORA_SAMPLES_DIR "/李明远.lrm"));
        QVERIFY(sample.open(QIODevice::ReadOnly));
        const QByteArray bytes = sample.readAll();
        FormSheet sheet;
        Load(sheet, bytes);
        QCOMPARE(sheet.text(FieldKey::Edu2), u"在职研究生"_s);
        QCOMPARE(FamilyColumn(sheet, FieldKey::FamName)[3], u"陈桂芳"_s);
        // The resume's aligning spaces after the line break survive the load.
        QVERIFY(sheet.text(FieldKey::Resume).contains(u"\r\n                (其间："_s)); // as aligned
        // The sample must come back byte for byte.
        QCOMPARE(FormFileBytes(sheet), bytes);
    }

    // The writer turns a line break in education into # (see writesTheRecordFormat), and the
    // reader turns # back into CRLF.
    void educationHashIsALineBreak()
    {
        FormSheet sheet;
        sheet.setText(FieldKey::Edu11, u"甲大学#乙专业"_s);
        FormSheet reread;
        Load(reread, FormFileBytes(sheet));
        QCOMPARE(reread.text(FieldKey::Edu11), u"甲大学\r\n乙专业"_s);
    }

    void readsOtherProgramsRecords_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<FieldKey>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("relations");

        // Seven empty entries, one per family row.
        const QStringList noFamily(7);
        const QStringList threeRelations = {u"妻子"_s, u"儿子"_s, u"女儿"_s, {}, {}, {}, {}};
        // A 12-field record: the missing fields read as empty, so Cbdw is empty.
        QTest::newRow("short record") << RecordOf(FieldsWith({{1, u"张三"_s}, {2, u"男"_s}}, 12))
                                      << FieldKey::Cbdw << QString() << noFamily;
        QTest::newRow("short record keeps its fields")
            << RecordOf(FieldsWith({{1, u"张三"_s}, {12, u"工程师"_s}}, 12)) << FieldKey::Prof << u"工程师"_s
            << noFamily;
        // Family fields without a trailing at sign still split into members.
        QTest::newRow("no trailing at") << RecordOf(FieldsWith({{21, u"妻子@儿子@女儿"_s},
                                                                {22, u"甲@乙@丙"_s},
                                                                {23, u"1@2@3"_s},
                                                                {24, u"a@b@c"_s},
                                                                {25, u"x@y@z"_s}}))
                                        << FieldKey::Name << QString() << threeRelations;
        // Work and other family fields shorter than the relations leave the later members empty;
        // the test checks this on FamWork's last row.
        QTest::newRow("family fields shorter than relations")
            << RecordOf(FieldsWith({{21, u"妻子@儿子@女儿@"_s}, {22, u"甲@"_s}})) << FieldKey::Name
            << QString() << threeRelations;
        QTest::newRow("lf line ends")
            << RecordOf(FieldsWith({{18, u"1999.01-2003.05 甲\n2003.05- 乙"_s}}), u"\n") << FieldKey::Resume
            << u"1999.01-2003.05 甲\r\n2003.05- 乙"_s << noFamily;
        // Field 31 is AgeDate; fields 32 and 33 are ignored.
        QTest::newRow("thirty-three fields")
            << RecordOf(FieldsWith({{31, u"20240101"_s}, {32, u"x"_s}, {33, u"y"_s}}, 33))
            << FieldKey::AgeDate << u"20240101"_s << noFamily;
        QTest::newRow("education without at")
            << RecordOf(FieldsWith({{10, u"大学"_s}})) << FieldKey::Edu1 << u"大学"_s << noFamily;
        // Only the first at sign splits: Edu2 gets everything after it, including later at signs.
        QTest::newRow("in-service part after the first at")
            << RecordOf(FieldsWith({{10, u"大学@硕士@博士"_s}})) << FieldKey::Edu2 << u"硕士@博士"_s
            << noFamily;
        // Fields 13 to 16 have no cell (FieldsOfRecordField(13) is empty in the sheet tests),
        // while field 17 still lands in Special.
        QTest::newRow("fields 13 to 16 are not kept") << RecordOf(FieldsWith({{13, u"x"_s}, {17, u"专长"_s}}))
                                                      << FieldKey::Special << u"专长"_s << noFamily;
        // Without an opening quote, the reader drops one character: "张三" reads as "三".
        QTest::newRow("no opening quote loses one character")
            << ToGbk(u"张三\",\"男\"\r\n"_s) << FieldKey::Name << u"三"_s << noFamily;
        // # becomes a line break only in education fields.
        QTest::newRow("hash outside education stays")
            << RecordOf(FieldsWith({{26, u"甲#乙"_s}})) << FieldKey::Duty << u"甲#乙"_s << noFamily;
    }
    void readsOtherProgramsRecords()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(FieldKey, field);
        QFETCH(QString, text);
        QFETCH(QStringList, relations);
        FormSheet sheet;
        // A previous form in every cell: nothing of it may stay.
        for (CellRef cell : StoredCells())
            sheet.setText(cell, u"旧"_s);
        Load(sheet, bytes);
        QCOMPARE(sheet.text(field), text);
        QCOMPARE(FamilyColumn(sheet, FieldKey::FamRel), relations);
        // When the record has relations, the last FamWork member must still be emptied.
        if (relations != QStringList(7))
            QCOMPARE(FamilyColumn(sheet, FieldKey::FamWork).last(), QString());
        for (CellRef cell : StoredCells())
            QVERIFY(sheet.text(cell) != u"旧"_s);
    }

    // A trailing separator gives a final empty part and empty text gives no parts. maxParts caps
    // the count and drops the rest: "1@2@3@4" with 2 gives 1 and 2.
    void splitAt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("maxParts");
        QTest::addColumn<QStringList>("parts");
        QTest::newRow("empty") << QString() << qsizetype(-1) << QStringList();
        QTest::newRow("two words") << u"a@b@"_s << qsizetype(-1) << QStringList({u"a"_s, u"b"_s, QString()});
        QTest::newRow("no separator") << u"ab"_s << qsizetype(-1) << QStringList({u"ab"_s});
        QTest::newRow("limited") << u"1@2@3@4"_s << qsizetype(2) << QStringList({u"1"_s, u"2"_s});
    }
    void splitAt()
    {
        QFETCH(QString, text);
        QFETCH(qsizetype, maxParts);
        QFETCH(QStringList, parts);
        QStringList got;
        for (QStringView part : SplitAt(text, u"@", maxParts))
            got.append(part.toString());
        QCOMPARE(got, parts);
    }

    void hostileBytesLoadWithoutHarm_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QRandomGenerator random(7);
        // 4096 random bytes from seed 7, the same on every run.
        QByteArray binary(4096, Qt::Uninitialized);
        for (char &b : binary)
            b = char(random.bounded(256));
        QTest::newRow("empty file") << QByteArray() << QString();
        QTest::newRow("no quotes") << QByteArray("just some text\r\nover lines") << QString();
        QTest::newRow("one quote") << QByteArray("\"") << QString();
        // Replacing each of the 30000 commas with "," gives 30000 separators and no text.
        QTest::newRow("only separators") << QByteArray(30000, ',').replace(",", "\",\"") << QString();
        // A record cut off inside a field still yields the name.
        QTest::newRow("truncated") << QByteArray("\"张三\",\"男\",\"19").replace("张三", ToGbk(u"张三"_s))
                                   << u"张三"_s;
        QTest::newRow("invalid gbk") << QByteArray("\"\x81\xFF\x81\",\"x\"") << u"?\uF8F5?"_s;
        QTest::newRow("lone lead byte before the separator") << QByteArray("\"ab\x81\",\"x\"") << u"ab?"_s;
        // The length argument keeps the NUL byte, which must reach the name unchanged.
        QTest::newRow("nul bytes") << QByteArray("\"a\0b\",\"x\"", 9) << QString::fromLatin1("a\0b", 3);
        QTest::newRow("binary") << binary << QString();
        // 5000 fields, far past the 31 used; the first is still read as the name.
        QTest::newRow("thousands of fields") << RecordOf(QStringList(5000, u"x"_s)) << u"x"_s;
        QTest::newRow("thousands of family entries")
            << RecordOf(FieldsWith({{21, QString(100000, u'@')}})) << QString();
        // Three quotes before 50 MiB of 'a': the name reads as a single quote.
        QTest::newRow("50 MB") << QByteArray(50 << 20, 'a').prepend("\"\"\"") << u"\""_s;
    }
    void hostileBytesLoadWithoutHarm()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        FormSheet sheet;
        Load(sheet, bytes);
        // The random bytes give no predictable name, so only the replacement-character check
        // applies to them.
        if (QTest::currentDataTag() != QByteArray("binary"))
            QCOMPARE(sheet.text(FieldKey::Name), name);
        for (CellRef cell : StoredCells())
            QVERIFY(!sheet.text(cell).contains(QChar::ReplacementCharacter));
    }

    // Random damage to a real form: every mutant loads, and the form it gives is written as a
    // record of exactly 31 fields.
    void mutatedSamplesLoad()
    {
        QFile sample(QStringLiteral(VELMORA_SAMPLES_DIR "/李明远.lrm"));
        QVERIFY(sample.open(QIODevice::ReadOnly));
        const QByteArray original = sample.readAll();
        // The empty entry makes some inserts change nothing.
        static const QByteArrayList inserts = {"\"", ",", "\",\"", "@", "#", "\r", "\n", "\x81", "\xFF", ""};
        QRandomGenerator random(42);
        for (int round = 0; round < 2000; ++round) {
            QByteArray mutant = original;
            // 1 to 8 edits per mutant; each either overwrites a byte, inserts a piece, removes a
            // run or truncates.
            const int edits = 1 + int(random.bounded(8));
            // Once truncation empties the mutant, no position is left to edit.
            for (int e = 0; e < edits && !mutant.isEmpty(); ++e) {
                const qsizetype at = random.bounded(mutant.size());
                switch (random.bounded(4)) {
                case 0:
                    mutant[at] = char(random.bounded(256));
                    break;
                case 1:
                    mutant.insert(at, inserts[random.bounded(inserts.size())]);
                    break;
                case 2:
                    // Removes 0 up to all the bytes from at to the end.
                    mutant.remove(at, random.bounded(1 + mutant.size() - at));
                    break;
                default:
                    mutant.truncate(at);
                    break;
                }
            }
            FormSheet sheet;
            Load(sheet, mutant);
            for (CellRef cell : StoredCells())
                QVERIFY(!sheet.text(cell).contains(QChar::ReplacementCharacter));
            const QStringList written = RecordFields(sheet);
            const RecordSlots slots = ParseRecord(FormFileBytes(sheet));
            // Whatever loaded, writing it and parsing again must give back exactly the fields
            // written.
            QCOMPARE(slots, written);
        }
    }
};

// QTEST_APPLESS_MAIN runs the tests without creating an application object.
QTEST_APPLESS_MAIN(TestFormRecord)
#include "tst_formrecord.moc"
