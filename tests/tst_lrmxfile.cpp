/*
 * Tests the .lrmx reader and writer. ReadLrmx and ReadLrmxFile fill an LrmxForm, FillSheetFromLrmx
 * shows it on a FormSheet, LrmxFormOfSheet takes the sheet back with the read form as its base,
 * and LrmxBytes writes it out. Files are built from an ordered list of element names and raw inner
 * XML (Filled, With, Lrmx). ValueOf reads values back by short names, and ChildNames lists the
 * top-level elements of written output to check their order. The refusal cases check the failure's
 * task, code, path and detail text, and that the form is left as it was.
 */
#include "TestFiles.h"

#include "formfile/FormDocument.h"
#include "formfile/LrmxFile.h"
#include "sheet/FormSheet.h"
#include "text/GbkText.h"

#include <QBuffer>
#include <QImage>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

using namespace Qt::StringLiterals;

namespace {

// The folders come from compile definitions of the build.
const QString Samples = QStringLiteral(VELMORA_SAMPLES_DIR);
const QString LrmxData = QStringLiteral(VELMORA_TEST_DATA_DIR) + u"/lrmx"_s;

using Children = QList<std::pair<QString, QString>>; // element name, the XML inside it
using Values = QMap<QString, QString>;               // what a value is called (see ValueOf), its text

// A small real picture, as a photo file holds one.
QByteArray PngPhoto()
{
    // A real encoded image, so that the sheet can show it; its byte count is the "photo" value the
    // round-trip rows expect.
    QImage image(30, 40, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 60));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

// Builds the members in order. The birth text is "19" followed by 5000 + i padded to four digits,
// so member 1 reads "195001", which the row "every element filled" expects at "fambirth:0".
QString Family(int members)
{
    QString xml;
    for (int i = 1; i <= members; ++i) {
        xml +=
            u"<Item><ChengWei>称谓%1</ChengWei><XingMing>成员%1</XingMing><ChuShengRiQi>19%2</ChuShengRiQi>"
            u"<ZhengZhiMianMao>群众</ZhengZhiMianMao><GongZuoDanWeiJiZhiWu>某单位%1</GongZuoDanWeiJiZhiWu></Item>"_s
                .arg(i)
                .arg(5000 + i, 4, 10, QChar(u'0'));
    }
    return xml;
}

// Every element of a form, filled, in the usual order.
Children Filled()
{
    // The list order is the usual order that the write tests expect. The first value holds an
    // escaped ampersand, read back as a plain '&', and the photo is the base64 of PngPhoto.
    return {
        {u"XingMing"_s, u"张&amp;三"_s},
        {u"XingBie"_s, u"男"_s},
        {u"ChuShengNianYue"_s, u"197503"_s},
        {u"MinZu"_s, u"汉族"_s},
        {u"JiGuan"_s, u"江苏南京"_s},
        {u"ChuShengDi"_s, u"江苏苏州"_s},
        {u"RuDangShiJian"_s, u"199806"_s},
        {u"CanJiaGongZuoShiJian"_s, u"199707"_s},
        {u"JianKangZhuangKuang"_s, u"健康"_s},
        {u"ZhuanYeJiShuZhiWu"_s, u"高级工程师"_s},
        {u"ShuXiZhuanYeYouHeZhuanChang"_s, u"机械制造"_s},
        {u"QuanRiZhiJiaoYu_XueLi"_s, u"大学"_s},
        {u"QuanRiZhiJiaoYu_XueWei"_s, u"工学学士"_s},
        {u"QuanRiZhiJiaoYu_XueLi_BiYeYuanXiaoXi"_s, u"南京理工大学机械工程专业"_s},
        {u"QuanRiZhiJiaoYu_XueWei_BiYeYuanXiaoXi"_s, u"南京理工大学"_s},
        {u"ZaiZhiJiaoYu_XueLi"_s, u"在职研究生"_s},
        {u"ZaiZhiJiaoYu_XueWei"_s, u"管理学硕士"_s},
        {u"ZaiZhiJiaoYu_XueLi_BiYeYuanXiaoXi"_s, u"南京大学公共管理专业"_s},
        {u"ZaiZhiJiaoYu_XueWei_BiYeYuanXiaoXi"_s, u"南京大学"_s},
        {u"XianRenZhiWu"_s, u"某局副局长"_s},
        {u"NiRenZhiWu"_s, u"某委员会副主任"_s},
        {u"NiMianZhiWu"_s, u"某局副局长"_s},
        {u"JianLi"_s, u"1993.09-1997.07  南京理工大学学习\r\n1997.07-         某厂技术员"_s},
        {u"JiangChengQingKuang"_s, u"无"_s},
        {u"NianDuKaoHeJieGuo"_s, u"称职"_s},
        {u"RenMianLiYou"_s, u"工作需要。"_s},
        {u"JiaTingChengYuan"_s, Family(2)},
        {u"ChengBaoDanWei"_s, u"中共某市委组织部"_s},
        {u"JiSuanNianLingShiJian"_s, u"20241201"_s},
        {u"TianBiaoShiJian"_s, u"20241130"_s},
        {u"TianBiaoRen"_s, u"王芳"_s},
        {u"ShenFenZheng"_s, u"32010219750315001X"_s},
        {u"ZhaoPian"_s, QString::fromLatin1(PngPhoto().toBase64())},
        {u"Version"_s, u"3.2.1.16"_s},
    };
}

// Replaces the inner XML of every element of that name; without such an element the list comes
// back unchanged.
Children With(Children children, const QString &name, const QString &inner)
{
    for (auto &[element, text] : children) {
        if (element == name)
            text = inner;
    }
    return children;
}

// Inner XML is inserted as given, so it must already be escaped. Indented output puts each element
// on its own line after two spaces with CR LF ends, and unindented output has no line ends at all.
QByteArray Lrmx(const Children &children, bool indented = true)
{
    const QString lineEnd = indented ? u"\r\n"_s : QString();
    QString xml = u"<?xml version=\"1.0\" encoding=\"utf-8\"?>"_s + lineEnd + u"<Person>"_s + lineEnd;
    for (const auto &[name, inner] : children)
        xml += (indented ? u"  "_s : QString()) + u"<%1>%2</%1>"_s.arg(name, inner) + lineEnd;
    return (xml + u"</Person>"_s + lineEnd).toUtf8();
}

// A value of a form by what it is called: a field key ("name", "edu1"), a family column key and a
// member ("famname:1"), or "idNumber", "filler", "version", "photo" (its size), "members".
QString ValueOf(const LrmxForm &form, const QString &called)
{
    // The fixed names are checked first; anything else is a field key, with ":n" selecting family
    // member n counted from 0. An unknown key gives a marker text so that a comparison fails
    // readably, and a member past the family's size gives empty.
    if (called == u"idNumber")
        return form.idNumber;
    if (called == u"filler")
        return form.filler;
    if (called == u"version")
        return form.version;
    if (called == u"photo")
        return QString::number(form.photo.size());
    if (called == u"members")
        return QString::number(form.family.size());
    const QStringList parts = called.split(u':');
    const FieldSpec *spec = FieldByKey(parts[0]);
    if (!spec)
        return u"(no such value)"_s;
    if (parts.size() == 2) {
        const int member = parts[1].toInt();
        return member < form.family.size() ? form.family[member].text(spec->id) : QString();
    }
    return form.text(spec->id);
}

// Scans the tags after <Person>, raising the depth on each opening tag that is not self-closing
// and lowering it on each closing tag. Names are recorded only at depth 0, cut at the first blank
// and stripped of '/'. For "<Person><A/><B>x</B></Person>" it gives A and B.
QStringList ChildNames(const QByteArray &lrmx)
{
    QStringList names;
    const QString text = QString::fromUtf8(lrmx);
    const qsizetype start = text.indexOf(u"<Person>"_s);
    int depth = 0;
    for (qsizetype at = text.indexOf(u'<', start + 1); at >= 0; at = text.indexOf(u'<', at + 1)) {
        const bool closing = text[at + 1] == u'/';
        const qsizetype end = text.indexOf(u'>', at);
        const bool empty = text[end - 1] == u'/';
        if (closing) {
            --depth;
            continue;
        }
        if (depth == 0)
            names.append(text.sliced(at + 1, end - at - 1).section(u' ', 0, 0).remove(u'/'));
        if (!empty)
            ++depth;
    }
    return names;
}

} // namespace

class TestLrmxFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Read, taken into the sheet and out again, written and read again: every value stays, the
    // second file is the first, and the sheet shows what the file holds.
    void roundTrips_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<Values>("expected");
        // ValueOf reports the photo as its byte count, so the expected value is PngPhoto's size.
        const QString photoSize = QString::number(PngPhoto().size());
        // edu1 and edu2 join the two education texts with CR LF, and edu11 and edu22 join the two
        // school texts; "famname:1" is the second member.
        QTest::newRow("every element filled")
            << Lrmx(Filled())
            << Values{{u"name"_s, u"张&三"_s},
                      {u"birthplace"_s, u"江苏苏州"_s},
                      {u"edu1"_s, u"大学\r\n工学学士"_s},
                      {u"edu11"_s, u"南京理工大学机械工程专业\r\n南京理工大学"_s},
                      {u"edu2"_s, u"在职研究生\r\n管理学硕士"_s},
                      {u"edu22"_s, u"南京大学公共管理专业\r\n南京大学"_s},
                      {u"resume"_s, u"1993.09-1997.07  南京理工大学学习\r\n1997.07-         某厂技术员"_s},
                      {u"filldate"_s, u"20241130"_s},
                      {u"agedate"_s, u"20241201"_s},
                      {u"famname:1"_s, u"成员2"_s},
                      {u"fambirth:0"_s, u"195001"_s},
                      {u"idNumber"_s, u"32010219750315001X"_s},
                      {u"filler"_s, u"王芳"_s},
                      {u"version"_s, u"3.2.1.16"_s},
                      {u"photo"_s, photoSize}};
        // Three ways of being empty: NiRenZhiWu as a start and end tag, JianLi holding only CR LF
        // and blanks, and NiMianZhiWu as a self-closing tag. Each reads as empty, while
        // XianRenZhiWu keeps its text.
        QByteArray threeWays = Lrmx(With(With(Filled(), u"NiRenZhiWu"_s, {}), u"JianLi"_s, u"\r\n    "_s));
        threeWays.replace("<NiMianZhiWu>某局副局长</NiMianZhiWu>", "<NiMianZhiWu/>");
        QTest::newRow("empty elements written three ways")
            << threeWays
            << Values{{u"dutyto"_s, {}}, {u"dutyoff"_s, {}}, {u"resume"_s, {}}, {u"duty"_s, u"某局副局长"_s}};
        QTest::newRow("no photo") << Lrmx(With(Filled(), u"ZhaoPian"_s, {})) << Values{{u"photo"_s, u"0"_s}};
        Children unknown = Filled();
        // Nested markup and an escape inside an element the reader does not know must not disturb
        // the known values.
        unknown.insert(3, {u"BeiZhu"_s, u"<Yi>一</Yi>备&lt;注"_s});
        QTest::newRow("an unknown element") << Lrmx(unknown) << Values{{u"nation"_s, u"汉族"_s}};
        Children blank = Filled();
        // An unknown element whose content is only character references, blanks and an empty
        // element.
        blank.insert(1, {u"BeiZhu"_s, u"<X>&#13;</X>&#32;<Y/>"_s});
        QTest::newRow("blank references in an unknown element") << Lrmx(blank) << Values{{u"sex"_s, u"男"_s}};
        Children reversed = Filled();
        std::reverse(reversed.begin(), reversed.end());
        QTest::newRow("elements in another order") << Lrmx(reversed) << Values{{u"sex"_s, u"男"_s}};
        // mid(20, 5) keeps the elements from NiRenZhiWu through NianDuKaoHeJieGuo, so XingMing is
        // absent and the name reads empty.
        QTest::newRow("elements missing")
            << Lrmx(Filled().mid(20, 5)) << Values{{u"name"_s, {}}, {u"dutyto"_s, u"某委员会副主任"_s}};
        QTest::newRow("byte-order mark")
            << "\xEF\xBB\xBF" + Lrmx(Filled()) << Values{{u"name"_s, u"张&三"_s}};
        // Element 22 is JianLi; the CR LF inside its value survives even when the file itself has
        // no line ends.
        QTest::newRow("unindented") << Lrmx(Filled(), false) << Values{{u"resume"_s, Filled()[22].second}};
        // Seven and nine members are all read, and member index 6 or 8 is the last.
        QTest::newRow("family of seven") << Lrmx(With(Filled(), u"JiaTingChengYuan"_s, Family(7)))
                                         << Values{{u"members"_s, u"7"_s}, {u"famwork:6"_s, u"某单位7"_s}};
        QTest::newRow("family of nine") << Lrmx(With(Filled(), u"JiaTingChengYuan"_s, Family(9)))
                                        << Values{{u"members"_s, u"9"_s}, {u"famname:8"_s, u"成员9"_s}};
        QTest::newRow("member lacking elements")
            << Lrmx(With(Filled(), u"JiaTingChengYuan"_s, u"<Item><XingMing>甲</XingMing></Item><Item/>"_s))
            << Values{{u"members"_s, u"1"_s}, {u"famname:0"_s, u"甲"_s}, {u"famrel:0"_s, {}}};
        // Hexadecimal and decimal references and the five predefined entities resolve, while CDATA
        // content stays literal.
        QTest::newRow("character references and CDATA")
            << Lrmx(With(With(Filled(), u"XingMing"_s, u"&#x674E;&#26126;&lt;&gt;&quot;&apos;"_s), u"MinZu"_s,
                         u"<![CDATA[<汉族>]]>"_s))
            << Values{{u"name"_s, u"李明<>\"'"_s}, {u"nation"_s, u"<汉族>"_s}};
        // The whole file is GBK bytes and its declaration names GB2312, so the value can only come
        // out right if the reader follows the declaration.
        QByteArray gbk = Gbk::Encode(QString::fromUtf8(Lrmx(Filled())));
        gbk.replace("encoding=\"utf-8\"", "encoding=\"GB2312\"");
        QTest::newRow("declared GB2312") << gbk << Values{{u"ndkh"_s, u"称职"_s}};
        // The byte-order mark marks UTF-16 little-endian while the declaration still says utf-8,
        // and reading must still succeed.
        QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        QTest::newRow("UTF-16") << QByteArray(utf16(QString::fromUtf8(Lrmx(Filled()))))
                                << Values{{u"cbdw"_s, u"中共某市委组织部"_s}};
        // With the XueLi element empty, edu1 still begins with the CR LF that joins the two parts.
        QTest::newRow("only the 学位")
            << Lrmx(With(Filled(), u"QuanRiZhiJiaoYu_XueLi"_s, {})) << Values{{u"edu1"_s, u"\r\n工学学士"_s}};
    }
    void roundTrips()
    {
        QFETCH(QByteArray, file);
        QFETCH(Values, expected);
        LrmxForm read;
        const Failure failure = ReadLrmx(file, u"a.lrmx"_s, read);
        // A Failure that tests false is a success, as every call here uses it.
        QVERIFY2(!failure, qPrintable(failure.detail));
        for (const auto &[called, value] : expected.asKeyValueRange())
            QCOMPARE(ValueOf(read, called), value);

        FormSheet sheet;
        FillSheetFromLrmx(read, sheet);
        QCOMPARE(sheet.text(FieldKey::Name), read.text(FieldKey::Name));
        QCOMPARE(sheet.text(FamilyCell(FieldKey::FamName, 1)), ValueOf(read, u"famname:1"_s));
        QCOMPARE(sheet.hasPhoto(), !read.photo.isEmpty());
        // With the read form as the base, taking the sheet back must give the same form, unknown
        // elements and order included.
        const LrmxForm taken = LrmxFormOfSheet(sheet, read);
        QCOMPARE(taken, read);

        const QByteArray written = LrmxBytes(taken);
        LrmxForm again;
        QVERIFY(!ReadLrmx(written, u"b.lrmx"_s, again));
        QCOMPARE(again, read);
        // Writing the reread form gives the same bytes, so the output stops changing after one
        // pass.
        QCOMPARE(LrmxBytes(again), written);
    }

    // A file is written as the format has it: the declaration, the elements in the order they were
    // read, the unknown ones in their places, every known one also when empty, CR LF line ends.
    void writesTheFileInItsOrder_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("order");
        QStringList usual;
        for (const auto &[name, inner] : Filled())
            usual.append(name);
        QTest::newRow("usual order") << Lrmx(Filled()) << usual;
        QStringList reversed = usual;
        std::reverse(reversed.begin(), reversed.end());
        Children reversedChildren = Filled();
        std::reverse(reversedChildren.begin(), reversedChildren.end());
        QTest::newRow("another order") << Lrmx(reversedChildren) << reversed;
        Children unknown = Filled();
        unknown.insert(3, {u"BeiZhu"_s, u"备注"_s});
        // A second XingMing at the end is kept as its own element and is written there.
        unknown.append({u"XingMing"_s, u"又一个"_s});
        QStringList withUnknown = usual;
        withUnknown.insert(3, u"BeiZhu"_s);
        withUnknown.append(u"XingMing"_s);
        QTest::newRow("unknown and repeated elements") << Lrmx(unknown) << withUnknown;
        QStringList fromMinZu = usual;
        // QList::move takes MinZu from index 3 to the end, in the expected names and in the file
        // alike.
        fromMinZu.move(3, usual.size() - 1);
        Children late = Filled();
        late.move(3, late.size() - 1);
        QTest::newRow("one moved to the end") << Lrmx(late) << fromMinZu;
        // A file holding only Version still gets every known element written, in the usual order.
        QTest::newRow("all but one missing") << Lrmx({{u"Version"_s, u"1"_s}}) << usual;
    }
    void writesTheFileInItsOrder()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, order);
        LrmxForm form;
        QVERIFY(!ReadLrmx(file, u"a.lrmx"_s, form));
        const QByteArray written = LrmxBytes(form);
        QVERIFY(written.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Person>\r\n"));
        QVERIFY(written.endsWith("</Person>\r\n"));
        // Every line feed comes after a carriage return, and no line is blank.
        QVERIFY(!written.contains("\n\n") && written.count('\n') == written.count("\r\n"));
        QCOMPARE(ChildNames(written), order);
    }

    // A form that did not come from a .lrmx file is written with every element, empty ones as a start
    // and an end tag, the family's members in the sheet's rows.
    void writesANewForm()
    {
        FormSheet sheet;
        sheet.setText(FieldKey::Name, u"李四"_s);
        sheet.setText(FieldKey::Edu1, u"大学\r\n学士"_s);
        sheet.setText(FamilyCell(FieldKey::FamRel, 1), u"女儿"_s);
        // An empty base form stands for a form that was not read from a file.
        const QByteArray written = LrmxBytes(LrmxFormOfSheet(sheet, {}));
        QVERIFY(written.contains("\r\n  <XingMing>李四</XingMing>\r\n  <XingBie></XingBie>\r\n"));
        QVERIFY(written.contains("<QuanRiZhiJiaoYu_XueLi>大学</QuanRiZhiJiaoYu_XueLi>\r\n"
                                 "  <QuanRiZhiJiaoYu_XueWei>学士</QuanRiZhiJiaoYu_XueWei>"));
        // Family row 1 is filled, so two Item elements are written, and the first, for row 0, has
        // empty child elements.
        QVERIFY(written.contains("<JiaTingChengYuan>\r\n    <Item>\r\n      <ChengWei></ChengWei>"));
        QCOMPARE(written.count("<Item>"), 2);
        QVERIFY(written.contains("<ZhaoPian></ZhaoPian>\r\n  <Version></Version>\r\n</Person>\r\n"));
        QStringList usual;
        for (const auto &[name, inner] : Filled())
            usual.append(name);
        QCOMPARE(ChildNames(written), usual);
    }

    // The photo's base64 text goes back as it was while the photo stays; another photo is written anew,
    // and a form whose photo the sheet cannot show keeps it.
    void keepsThePhotoText()
    {
        const QByteArray photo = PngPhoto();
        QByteArray wrapped = photo.toBase64();
        // Breaks the base64 every 76 characters; the step is 78 because each insertion adds two
        // characters.
        for (qsizetype at = 76; at < wrapped.size(); at += 78)
            wrapped.insert(at, "\r\n");
        LrmxForm read;
        QVERIFY(
            !ReadLrmx(Lrmx(With(Filled(), u"ZhaoPian"_s, QString::fromLatin1(wrapped))), u"a.lrmx"_s, read));
        // The line breaks in the base64 are ignored when it is decoded.
        QCOMPARE(read.photo, photo);
        FormSheet sheet;
        FillSheetFromLrmx(read, sheet);
        // With the photo unchanged, the wrapped text goes back exactly as it was read.
        QVERIFY(LrmxBytes(LrmxFormOfSheet(sheet, read)).contains(wrapped));

        QImage other(10, 10, QImage::Format_RGB32);
        other.fill(Qt::blue);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        other.save(&buffer, "JPEG");
        sheet.setPhoto(FormPhoto(buffer.data()));
        const LrmxForm changed = LrmxFormOfSheet(sheet, read);
        QCOMPARE(changed.photo, buffer.data());
        // A new photo is written as one unbroken run of base64.
        QVERIFY(LrmxBytes(changed).contains("<ZhaoPian>" + buffer.data().toBase64() + "</ZhaoPian>"));
        sheet.clearPhoto();
        QVERIFY(LrmxFormOfSheet(sheet, read).photo.isEmpty());

        LrmxForm notAPicture;
        // Valid base64 whose bytes are not an image: the read succeeds and the sheet shows no
        // photo, yet LrmxFormOfSheet still takes the bytes from the base form.
        QVERIFY(!ReadLrmx(Lrmx(With(Filled(), u"ZhaoPian"_s, u"bm90IGEgcGljdHVyZQ=="_s)), u"a.lrmx"_s,
                          notAPicture));
        FillSheetFromLrmx(notAPicture, sheet);
        QVERIFY(!sheet.hasPhoto());
        QCOMPARE(LrmxFormOfSheet(sheet, notAPicture).photo, QByteArray("not a picture"));
    }

    // The .lrmx twin of a sample form fills the sheet as the .lrm and its photo do.
    void twinOfTheSample()
    {
        FormSheet fromLrm;
        QVERIFY(!LoadFormRecord(Samples + u"/李明远.lrm"_s, fromLrm));
        LrmxForm twin;
        const Failure failure = ReadLrmxFile(LrmxData + u"/李明远.lrmx"_s, twin);
        QVERIFY2(!failure, qPrintable(failure.detail));
        FormSheet fromLrmx;
        FillSheetFromLrmx(twin, fromLrmx);
        // Only fields that have a record field in the .lrm are compared, and family columns are
        // compared on every sheet row.
        for (const FieldSpec &spec : FieldMap()) {
            if (spec.recordField == 0)
                continue;
            const int rows = spec.part == RecordPart::FamilyColumn ? SheetLayout::FamilyRowCount : 1;
            for (int row = 0; row < rows; ++row) {
                const CellRef cell = rows == 1 ? spec.cell : FamilyCell(spec.id, row);
                // The field key names the mismatch in the failure message.
                QVERIFY2(fromLrmx.text(cell) == fromLrm.text(cell), spec.key.data());
            }
        }
        QCOMPARE(fromLrmx.photo().bytes(), ReadAll(Samples + u"/李明远.pic"_s));
        QCOMPARE(fromLrmx.text(FieldKey::FillDate), u"20241201"_s);
        QCOMPARE(twin.idNumber, u"32010219750315001X"_s);
    }

    // Each hostile or broken file is refused, for its reason, and leaves the form as it was.
    void refusesBadFiles_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("cause");
        QTest::addColumn<QString>("detail");
        // Wraps the content in the declaration and a Person root.
        const auto person = [](const QByteArray &inside) {
            return "<?xml version=\"1.0\" encoding=\"utf-8\"?><Person>" + inside + "</Person>";
        };
        // One byte over MaxFormFileSize is refused by size, whatever the content.
        QTest::newRow("over the size bound")
            << QByteArray(MaxFormFileSize + 1, ' ') << int(Failure::TooLarge) << u"larger than"_s;
        // A file with a document type declaration is refused, whether its entities are internal or
        // external.
        QTest::newRow("entity expansion") << "<?xml version=\"1.0\"?><!DOCTYPE Person [<!ENTITY a "
                                             "\"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
                                             "<Person><XingMing>&b;</XingMing></Person>"_ba
                                          << int(Failure::Unreadable) << u"document type"_s;
        QTest::newRow("external entity")
            << "<!DOCTYPE Person [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><Person><XingMing>&e;</XingMing></Person>"_ba
            << int(Failure::Unreadable) << u"document type"_s;
        // Only the predefined entities are known.
        QTest::newRow("undeclared entity")
            << person("<XingMing>&nbsp;</XingMing>") << int(Failure::Unreadable) << u"entity &nbsp;"_s;
        QTest::newRow("bare ampersand")
            << person("<XingMing>A & B</XingMing>") << int(Failure::Unreadable) << u"\"&\""_s;
        QTest::newRow("reference to NUL") << person("<XingMing>&#0;</XingMing>") << int(Failure::Unreadable)
                                          << u"character XML does not allow"_s;
        QTest::newRow("control character")
            << person("<XingMing>\x01</XingMing>") << int(Failure::Unreadable) << u"control character"_s;
        QTest::newRow("root not Person")
            << "<Form><XingMing>x</XingMing></Form>"_ba << int(Failure::NotAForm) << u"<Form>"_s;
        QTest::newRow("no XML at all") << "\"张三\",\"男\""_ba << int(Failure::NotAForm) << u"no element"_s;
        QTest::newRow("not well-formed")
            << person("<XingMing>x</XingBie>") << int(Failure::Unreadable) << u"well-formed"_s;
        // Bytes that are not UTF-8, in a file whose declaration says utf-8.
        QTest::newRow("not UTF-8") << person("<XingMing>\xD5\xC5</XingMing>") << int(Failure::Unreadable)
                                   << u"UTF-8"_s;
        QTest::newRow("damaged GBK") << "<?xml version=\"1.0\" encoding=\"GBK\"?><Person>\x81\x20</Person>"_ba
                                     << int(Failure::Unreadable) << u"GBK"_s;
        // The detail names the encoding in lower case.
        QTest::newRow("other encoding") << "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><Person/>"_ba
                                        << int(Failure::Unreadable) << u"shift_jis"_s;
        QTest::newRow("damaged UTF-16")
            << "\xFF\xFE<\0P\0\x00\xD8>\0"_ba << int(Failure::Unreadable) << u"UTF-16"_s;
        QTest::newRow("invalid base64")
            << person("<ZhaoPian>iVBOR*w0KGgo=</ZhaoPian>") << int(Failure::Unreadable) << u"base64"_s;
        // Forty levels of nesting are refused as nested too deep.
        QTest::newRow("deep nesting")
            << person(QByteArray("<a>").repeated(40) + QByteArray("</a>").repeated(40))
            << int(Failure::Unreadable) << u"nested"_s;
        // Ten thousand members are refused for their number.
        QTest::newRow("ten thousand members")
            << person("<JiaTingChengYuan>" +
                      QByteArray("<Item><XingMing>x</XingMing></Item>").repeated(10000) +
                      "</JiaTingChengYuan>")
            << int(Failure::TooLarge) << u"family members"_s;
        // So are 101 members, while nine were read in the round-trip rows.
        QTest::newRow("101 family members")
            << person("<JiaTingChengYuan>" + QByteArray("<Item><XingMing>x</XingMing></Item>").repeated(101) +
                      "</JiaTingChengYuan>")
            << int(Failure::TooLarge) << u"family members"_s;
        // 2100 unknown elements, each with a child, are refused as too many.
        QTest::newRow("many unknown elements") << person(QByteArray("<a><b/></a>").repeated(2100))
                                               << int(Failure::TooLarge) << u"does not know"_s;
        QTest::newRow("a million tags")
            << person(QByteArray("<a/>").repeated(1000000)) << int(Failure::TooLarge) << u"tags"_s;
    }
    void refusesBadFiles()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, cause);
        QFETCH(QString, detail);
        LrmxForm form;
        // The form is first filled from a good file, so a failed read can be shown to leave it
        // untouched rather than cleared.
        QVERIFY(!ReadLrmx(Lrmx(Filled()), u"good.lrmx"_s, form));
        const LrmxForm before = form;
        const Failure failure = ReadLrmx(file, u"bad.lrmx"_s, form);
        QCOMPARE(failure.task, Failure::ReadForm);
        QCOMPARE(int(failure.code), cause);
        QCOMPARE(failure.path, u"bad.lrmx"_s);
        QVERIFY2(failure.detail.contains(detail), qPrintable(failure.detail));
        QVERIFY(form == before);
    }

    // Reading from a path fails as the .lrm reader does for a missing file or a folder.
    void readsFiles()
    {
        QTemporaryDir dir;
        LrmxForm form;
        // A missing path and a folder fail with the same codes that the .lrm reader uses.
        QCOMPARE(ReadLrmxFile(dir.filePath(u"none.lrmx"_s), form).code, Failure::Missing);
        QCOMPARE(ReadLrmxFile(dir.path(), form).code, Failure::NotAFile);
        const QString path = dir.filePath(u"a.lrmx"_s);
        QVERIFY(WriteAll(path, Lrmx(Filled())));
        QVERIFY(!ReadLrmxFile(path, form));
        QCOMPARE(form.text(FieldKey::Sex), u"男"_s);
    }
};

QTEST_MAIN(TestLrmxFile)
#include "tst_lrmxfile.moc"
