/*
 * Runs the velmora-cli program as a child process and checks its commands end to end: show, align,
 * audit, pdf, doc, deck, roster and check-report, plus help, version, locale and exit statuses.
 * run() starts the program with a chosen locale and its runtime and config directories inside the
 * test's temporary folder, and gathers exit code, stdout and stderr into a Run. copyOfSample() and
 * formWith() prepare forms with their photos in that folder through FormDocument. Tests then
 * compare output, read files back or inspect them with pdftotext or unzip. The expected statuses
 * are 0 for success, 1 when an input was left out or failed, and 2 for usage errors, where nothing
 * is written.
 */
#include "RecordVariants.h"
#include "TestFiles.h"

#include "deck/PptxDeck.h"
#include "formfile/FormDocument.h"
#include "rules/ResumeAlignment.h"
#include "text/GbkText.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

using namespace velmora;

using namespace Qt::StringLiterals;

namespace {

// Folder of the sample forms and photos, fixed at build time.
const QString Samples = QStringLiteral(VELMORA_SAMPLES_DIR);

// `value` in `bytes` bytes, least significant first.
QByteArray LittleEndian(quint32 value, int bytes)
{
    // For example, LittleEndian(8001, 2) gives 0x41 then 0x1F, since 8001 is 0x1F41.
    QByteArray encoded;
    for (int i = 0; i < bytes; ++i)
        encoded.append(char((value >> (8 * i)) & 0xFF));
    return encoded;
}

// The header of a 24-bit BMP of side × side pixels, without its pixels.
QByteArray BmpHeader(quint32 side)
{
    // Only the header is written, so the file claims side × side pixels it does not hold;
    // unusedPhotosAreNamed expects such a photo to be left out.
    return "BM" + LittleEndian(54, 4) + LittleEndian(0, 4) + LittleEndian(54, 4) + LittleEndian(40, 4) +
           LittleEndian(side, 4) + LittleEndian(side, 4) + LittleEndian(1, 2) + LittleEndian(24, 2) +
           QByteArray(24, '\0');
}

// The header of a deflated 16-bit RGB TIFF of side × side pixels, and a few bytes in place of its
// pixels.
QByteArray TiffHeader16(quint32 side)
{
    // Each directory entry is written as tag, type, count and value, twelve bytes in all.
    const struct
    {
        quint16 tag;
        quint16 type; // 3 for 16 bits, 4 for 32
        quint32 count;
        quint32 value;
    } entries[] = {{256, 4, 1, side}, {257, 4, 1, side}, {258, 3, 3, 134},  {259, 3, 1, 8},  {262, 3, 1, 2},
                   {273, 4, 1, 140},  {277, 3, 1, 3},    {278, 4, 1, side}, {279, 4, 1, 16}, {284, 3, 1, 1}};
    // After the byte order mark, the offset 8 puts the directory right after the header, starting
    // with its entry count. 8 + 2 + 10 × 12 = 130 bytes, plus a four-byte zero ending the
    // directory list, give the 134 and 140 below.
    QByteArray bytes = QByteArray("II*\0", 4) + LittleEndian(8, 4) + LittleEndian(std::size(entries), 2);
    for (const auto &entry : entries)
        bytes += LittleEndian(entry.tag, 2) + LittleEndian(entry.type, 2) + LittleEndian(entry.count, 4) +
                 LittleEndian(entry.value, 4);
    // The bits of each sample (at 134), then the pixels (at 140).
    return bytes + LittleEndian(0, 4) + LittleEndian(16, 2) + LittleEndian(16, 2) + LittleEndian(16, 2) +
           QByteArray(16, '\0');
}

// Outcome of one run of the program.
struct Run
{
    // −1 with empty output is what run() returns when the program does not finish in time, a
    // status no test expects.
    int exitCode = -1;
    QByteArray out;
    QString err;
};

} // namespace

class TestCli : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // The tool runs in the C locale, hence in English, unless `locale` names another; `program` may
    // be a shell that runs it.
    Run run(const QStringList &arguments, const QString &platform = {}, const QString &locale = u"C"_s,
            const QString &program = QStringLiteral(VELMORA_CLI_PATH))
    {
        // LANG and LC_ALL are both set so the locale cannot leak in from the surrounding
        // environment. XDG_RUNTIME_DIR and XDG_CONFIG_HOME point into the temporary folder, where
        // docWritesTheDocumentBesideTheForm looks for the fontconfig file.
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"LANG"_s, locale);
        env.insert(u"LC_ALL"_s, locale);
        env.insert(u"XDG_RUNTIME_DIR"_s, m_dir.path());
        env.insert(u"XDG_CONFIG_HOME"_s, m_dir.filePath(u"config"_s));
        // QT_QPA_PLATFORM is set only when a platform is named, for the test of commands that must
        // start none.
        if (!platform.isEmpty())
            env.insert(u"QT_QPA_PLATFORM"_s, platform);
        process.setProcessEnvironment(env);
        process.start(program, arguments);
        // A run over a minute gives a default Run.
        if (!process.waitForFinished(60000))
            return {};
        return {process.exitCode(), process.readAllStandardOutput(),
                QString::fromUtf8(process.readAllStandardError())};
    }

    QString copyOfSample(const QString &name, const QString &as)
    {
        // The .lrm and, when the sample has one, its .pic go under the new name, the photo at the
        // path PicPathFor gives for the copy. Copy results are not checked, and QFile::copy does
        // not overwrite, so an existing target keeps its content.
        const QString target = m_dir.filePath(as + u".lrm"_s);
        QFile::copy(Samples + u'/' + name + u".lrm"_s, target);
        if (QFile::exists(Samples + u'/' + name + u".pic"_s))
            QFile::copy(Samples + u'/' + name + u".pic"_s, PicPathFor(target));
        return target;
    }

    // A copy of 王秀兰's form with one field changed.
    QString formWith(const QString &as, FieldKey field, const QString &text)
    {
        // The changed field is saved the way FormDocument writes forms; load and write results are
        // not checked here.
        const QString path = copyOfSample(u"王秀兰"_s, as);
        FormDocument form;
        form.loadFormFile(path);
        form.sheet().setText(field, text);
        form.writeFormFile(path);
        return path;
    }

private Q_SLOTS:
    void showPrintsTheFormAsJson()
    {
        // The test expects one JSON object: the resume keeps its CR LF, famrel is an array of 7,
        // photo is a boolean, filldate is absent, and there are 30 keys in all.
        const Run result = run({u"show"_s, Samples + u"/李明远.lrm"_s});
        QCOMPARE(result.exitCode, 0);
        QJsonParseError error;
        const QJsonObject form = QJsonDocument::fromJson(result.out, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(form.value(u"name"_s).toString(), u"李明远"_s);
        QCOMPARE(form.value(u"edu22"_s).toString(), u"南京大学公共管理专业"_s);
        QVERIFY(form.value(u"resume"_s).toString().contains(u"学习\r\n1997.07"_s));
        QCOMPARE(form.value(u"famrel"_s).toArray().size(), 7);
        QCOMPARE(form.value(u"famrel"_s).toArray().at(1).toString(), u"女儿"_s);
        QCOMPARE(form.value(u"photo"_s).toBool(), true);
        QVERIFY(!form.contains(u"filldate"_s));
        QCOMPARE(form.keys().size(), 30);
        // Keys come in the order of the form file.
        QVERIFY(result.out.indexOf("\"name\"") < result.out.indexOf("\"sex\""));
        QVERIFY(result.out.indexOf("\"cbdw\"") < result.out.indexOf("\"agedate\""));

        // The second sample is expected to show photo false.
        const Run noPhoto = run({u"show"_s, Samples + u"/阿依古丽·买买提.lrm"_s});
        const QJsonObject other = QJsonDocument::fromJson(noPhoto.out).object();
        QCOMPARE(other.value(u"name"_s).toString(), u"阿依古丽·买买提"_s);
        QCOMPARE(other.value(u"photo"_s).toBool(), false);
    }

    // What JSON cannot hold as it is (a quote, a backslash, control characters, line breaks) is
    // escaped, and reads back as the editor shows the form.
    void showEscapesTheText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << u"甲乙丙"_s;
        QTest::newRow("quote and backslash") << u"甲\"乙\\丙\\"_s;
        QTest::newRow("tab and control characters") << u"甲\t乙\u0001丙\u001F丁\b\f"_s;
        QTest::newRow("line breaks") << u"甲\r\n乙\r\n"_s;
    }
    void showEscapesTheText()
    {
        // The expected value is what FormDocument reads back from the file, not the row's raw
        // text, so any change the save makes is on both sides.
        QFETCH(QString, text);
        const QString path = formWith(u"escaped"_s, FieldKey::Resume, text);
        FormDocument form;
        QVERIFY(!form.loadFormFile(path));
        const Run result = run({u"show"_s, path});
        QCOMPARE(result.exitCode, 0);
        QJsonParseError error;
        const QJsonObject shown = QJsonDocument::fromJson(result.out, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(shown.value(u"resume"_s).toString(), form.sheet().text(FieldKey::Resume));
        // Also checks the first character, so the comparison above cannot pass on two empty
        // strings.
        QVERIFY(shown.value(u"resume"_s).toString().startsWith(u"甲"_s));
    }

    // Many files give one JSON object per line, in order; a file that cannot be read is named on
    // stderr and the others are still shown.
    void showTakesManyFiles()
    {
        // The missing file sits second of four, so the test sees that later files are still shown
        // and their order kept.
        const Run result = run({u"show"_s, Samples + u"/王秀兰.lrm"_s, u"/nowhere/丁.lrm"_s,
                                Samples + u"/阿依古丽·买买提.lrm"_s, Samples + u"/李明远.lrm"_s});
        // Status 1 because one file was left out, although three were shown.
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(u"no such form file: /nowhere/丁.lrm"_s), qPrintable(result.err));
        QVERIFY(result.out.endsWith('\n'));
        // Dropping the final newline before splitting keeps an empty last piece out of the count.
        const QList<QByteArray> lines = result.out.chopped(1).split('\n');
        QCOMPARE(lines.size(), 3);
        QStringList names;
        for (const QByteArray &line : lines) {
            QJsonParseError error;
            names.append(QJsonDocument::fromJson(line, &error).object().value(u"name"_s).toString());
            QCOMPARE(error.error, QJsonParseError::NoError);
        }
        QCOMPARE(names, (QStringList{u"王秀兰"_s, u"阿依古丽·买买提"_s, u"李明远"_s}));
        // photo is reported per form: true for the third line, false for the first.
        QVERIFY(QJsonDocument::fromJson(lines.at(2)).object().value(u"photo"_s).toBool());
        QVERIFY(!QJsonDocument::fromJson(lines.at(0)).object().value(u"photo"_s).toBool());
    }

    // The commands that draw nothing start no GUI platform: one that does not exist stops nothing.
    void commandsThatDrawNothingNeedNoGuiPlatform()
    {
        // A platform that does not exist would make the program fail if it started one. show,
        // align and check-report must still exit 0, and the report must be written.
        const QString platform = u"no-such-platform"_s;
        QCOMPARE(run({u"show"_s, Samples + u"/王秀兰.lrm"_s}, platform).exitCode, 0);
        const QString path = copyOfSample(u"王秀兰"_s, u"headless"_s);
        QCOMPARE(run({u"align"_s, path}, platform).exitCode, 0);
        const Run report = run({u"check-report"_s, u"--cutoff"_s, u"2024-06-30"_s, u"--folder"_s, Samples,
                                u"--out"_s, m_dir.filePath(u"headless.txt"_s), u"李明远"_s},
                               platform);
        QCOMPARE(report.exitCode, 0);
        QVERIFY(!ReadAll(m_dir.filePath(u"headless.txt"_s)).isEmpty());
    }

    // The tool speaks Chinese under a Chinese locale and English under any other, a whole message in one
    // language; velmora-documents (roster) too.
    void messagesFollowTheLocale_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("message");
        const QStringList usageError{u"show"_s};
        const QStringList missingFile{u"show"_s, u"/nowhere/absent.lrm"_s};
        // The roster row names one readable form and one missing file, so its message must follow
        // the locale too.
        const QString roster = m_dir.filePath(u"locale.csv"_s);
        const QStringList leftOut{u"roster"_s, u"--out"_s, roster, Samples + u"/王秀兰.lrm"_s,
                                  u"/nowhere/absent.lrm"_s};
        QTest::newRow("usage error, Chinese")
            << usageError << u"zh_CN.UTF-8"_s
            << u"velmora-cli: show 需要一个或多个文件夹或任免表文件\n用法："_s;
        QTest::newRow("usage error, C")
            << usageError << u"C"_s << u"velmora-cli: show takes one or more folders or form files\nUsage:"_s;
        QTest::newRow("missing file, Chinese")
            << missingFile << u"zh_CN.UTF-8"_s << u"velmora-cli: 任免表文件不存在：/nowhere/absent.lrm"_s;
        QTest::newRow("missing file, C")
            << missingFile << u"C"_s << u"velmora-cli: no such form file: /nowhere/absent.lrm"_s;
        QTest::newRow("left out, Chinese")
            << leftOut << u"zh_CN.UTF-8"_s << u"velmora-cli: 任免表文件不存在：/nowhere/absent.lrm"_s;
        QTest::newRow("left out, C") << leftOut << u"C"_s
                                     << u"velmora-cli: no such form file: /nowhere/absent.lrm"_s;
        // The cause in the tool's words; the system's own, English here, only in English.
        const QString nowhere = m_dir.filePath(u"no-folder/report.txt"_s);
        // The output's folder does not exist, so writing fails. The Chinese row expects the tool's
        // own cause ending the line; the C row expects only the start of an English sentence that
        // goes on with the system's words.
        const QStringList unwritable{u"check-report"_s, u"--folder"_s, Samples,
                                     u"--out"_s,        nowhere,       u"王秀兰"_s};
        QTest::newRow("cannot write, Chinese")
            << unwritable << u"zh_CN.UTF-8"_s
            << u"velmora-cli: 无法写入：%1（文件夹不存在）\n"_s.arg(nowhere);
        QTest::newRow("cannot write, C")
            << unwritable << u"C"_s
            << u"velmora-cli: cannot write: %1 (the folder does not exist: "_s.arg(nowhere);
    }

    void messagesFollowTheLocale()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, locale);
        QFETCH(QString, message);
        // Only the locale varies; no platform is set.
        const Run result = run(arguments, {}, locale);
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
        // The tool's own sentences; the English usage text names the roster by its Chinese title.
        QString said = QString::fromUtf8(result.out);
        // All of stdout counts, but only stderr lines the program prefixes with its own name.
        for (const QString &line : result.err.split(u'\n'))
            if (line.startsWith(u"velmora-cli: "_s))
                said += line;
        // Any character in U+4E00–U+9FFF, the CJK Unified Ideographs block, marks the text as
        // Chinese. A zh locale must produce some, any other none.
        const bool chinese = std::any_of(said.cbegin(), said.cend(), [](QChar c) {
            return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF;
        });
        QCOMPARE(chinese, locale.startsWith(u"zh"_s));
    }

    // Loading libraries took most of a short command's time: velmora-cli loads none of those that only
    // the commands writing PDF and office documents need (velmora-documents runs them).
    void toolLoadsNoDocumentLibrary_data()
    {
        QTest::addColumn<QString>("library");
        // Each name ends in a dot so it matches that library's file name but not a longer name
        // that only begins the same way.
        for (const QString &library : {u"libQt6Gui."_s, u"libxlsxwriter."_s, u"libzip."_s, u"libgsf-1."_s,
                                       u"libpugixml."_s, u"libimagequant."_s, u"libgif."_s})
            QTest::newRow(qPrintable(library)) << library;
    }

    void toolLoadsNoDocumentLibrary()
    {
        QFETCH(QString, library);
        // The dynamic loader lists what it loads for the program and stops.
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"LD_TRACE_LOADED_OBJECTS"_s, u"1"_s);
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(VELMORA_CLI_PATH), {});
        QVERIFY(process.waitForFinished(60000));
        const QString loaded = QString::fromUtf8(process.readAllStandardOutput());
        // libQt6Core must appear, so an empty listing cannot pass the check that follows.
        QVERIFY2(loaded.contains(u"libQt6Core."_s), qPrintable(loaded));
        QVERIFY2(!loaded.contains(library), qPrintable(loaded));
    }

    void alignRewritesEachForm()
    {
        // The resume has a full-width dash, a single blank, an empty line and a two-blank indent.
        // align must turn these into a plain dash, two blanks, no empty line and a 17-blank hang.
        const QString path = copyOfSample(u"李明远"_s, u"align"_s);
        FormDocument form;
        QVERIFY(!form.loadFormFile(path));
        form.sheet().setText(FieldKey::Resume, u"1993.09－1997.07 学习\r\n\r\n  副局长"_s);
        QVERIFY(!form.writeFormFile(path));
        // The photo is rewritten as PNG, and its bytes are kept to show align leaves them exactly
        // as they are.
        QFile::remove(PicPathFor(path));
        QImage(Samples + u"/李明远.pic"_s).save(PicPathFor(path), "PNG");
        const QByteArray photo = ReadAll(PicPathFor(path));
        // Aligned already: nothing to do, not even a write.
        const QString aligned = m_dir.filePath(u"aligned.lrm"_s);
        FormDocument other;
        other.sheet().setText(FieldKey::Name, u"赵六"_s);
        // A resume passed through AlignResume before saving leaves align nothing to change; its
        // bytes show that no write happened.
        other.sheet().setText(FieldKey::Resume, AlignResume(u"1998.09-  某县工作"_s));
        QVERIFY(!other.writeFormFile(aligned));
        const QByteArray alignedRecord = ReadAll(aligned);

        const Run result = run({u"align"_s, path, aligned});
        QCOMPARE(result.exitCode, 0);
        QVERIFY(!form.loadFormFile(path));
        QCOMPARE(form.sheet().text(FieldKey::Resume),
                 u"1993.09-1997.07  学习\r\n"_s + QString(17, u' ') + u"副局长"_s);
        // Only the resume changed: the photo keeps its bytes.
        QCOMPARE(ReadAll(PicPathFor(path)), photo);
        QCOMPARE(ReadAll(aligned), alignedRecord);
    }

    // --prn2 is the settings' name of --proposed-posts, still accepted.
    void pdfPrintsTheReadableFormsInOrder_data()
    {
        QTest::addColumn<QString>("proposedPosts");
        QTest::newRow("named") << u"--proposed-posts"_s;
        QTest::newRow("settings name") << u"--prn2"_s;
    }
    void pdfPrintsTheReadableFormsInOrder()
    {
        QFETCH(QString, proposedPosts);
        const QString pdf = m_dir.filePath(u"batch.pdf"_s);
        // Two readable forms around a missing one: the PDF is still written, the missing file is
        // named on stderr with status 1, and stdout reports 2 forms on 4 pages.
        const Run result =
            run({u"pdf"_s, u"--out"_s, pdf, u"--cutoff"_s, u"2024-06-30"_s, proposedPosts,
                 Samples + u"/王秀兰.lrm"_s, u"/nowhere/丙.lrm"_s, Samples + u"/李明远.lrm"_s});
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(u"left out: /nowhere/丙.lrm"_s), qPrintable(result.err));
        QVERIFY(result.out.contains("2 forms, 4 pages"));
        QProcess text;
        // pdftotext writes the PDF's text as UTF-8 to stdout ("-"), so order is checked by
        // position in that text.
        text.start(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
        QVERIFY(text.waitForFinished(30000));
        const QString content = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY(content.indexOf(u"王秀兰"_s) >= 0);
        QVERIFY(content.indexOf(u"王秀兰"_s) < content.indexOf(u"李明远"_s));
        QVERIFY(content.contains(u"某县人民政府副县长"_s)); // the option prints the proposed post

        // A cutoff not in YYYY-MM-DD form is a usage error, status 2.
        const Run bad =
            run({u"pdf"_s, u"--out"_s, pdf, u"--cutoff"_s, u"30.06.2024"_s, Samples + u"/王秀兰.lrm"_s});
        QCOMPARE(bad.exitCode, 2);
    }

    void docWritesTheDocumentBesideTheForm()
    {
        const QString path = copyOfSample(u"李明远"_s, u"文档"_s);
        // Without --out, the document goes beside the form, named from the form's base name, and
        // its path is printed on stdout.
        const Run result = run({u"doc"_s, u"report"_s, path});
        QCOMPARE(result.exitCode, 0);
        const QString document = m_dir.filePath(u"文档_干部任免呈报表.docx"_s);
        QVERIFY2(result.out.contains(document.toUtf8()), result.out.constData());
        QProcess unzip;
        // unzip -p prints one member of the .docx archive; the body must hold a field's text and
        // an anchored drawing.
        unzip.start(u"unzip"_s, {u"-p"_s, document, u"word/document.xml"_s});
        QVERIFY(unzip.waitForFinished(30000));
        const QString xml = QString::fromUtf8(unzip.readAllStandardOutput());
        QVERIFY(xml.contains(u"南京大学公共管理专业"_s));
        QVERIFY(xml.contains(u"<wp:anchor"_s));
        // minutes is not a document doc accepts, so status 2.
        QCOMPARE(run({u"doc"_s, u"minutes"_s, path}).exitCode, 2);
        // The office suite that opens it will find the faces it names.
        QVERIFY(QFile::exists(m_dir.filePath(u"config/fontconfig/conf.d/60-velmora-faces.conf"_s)));
    }

    // One unreadable or missing material costs only that person's material: the deck is written, the
    // material named afterwards, and the exit status tells of it.
    void deckGoesOnPastAnUnreadableMaterial()
    {
        // The selection lines add a trailing K to these names, and the test expects both forms to
        // be found anyway, as the slide count shows.
        copyOfSample(u"李明远"_s, u"甲"_s);
        copyOfSample(u"王秀兰"_s, u"乙"_s);
        // The second person's material has a .doc name but PNG signature bytes followed by zeros.
        // The first person's material does not exist at all.
        const QString material = m_dir.filePath(u"乙同志考察材料.doc"_s);
        QVERIFY(WriteAll(material, QByteArray("\x89PNG\r\n\x1a\n") + QByteArray(4096, '\0')));
        const QString out = m_dir.filePath(u"deck.pptx"_s);
        const Run result = run({u"deck"_s, u"--out"_s, out, u"--cutoff"_s, u"2024-06-30"_s, u"--folder"_s,
                                m_dir.path(), u"甲K"_s, u"乙K"_s});
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.out.contains("wrote"), result.out.constData());
        QVERIFY2(result.err.contains(u"of 乙: "_s + material), qPrintable(result.err));
        QVERIFY2(result.err.contains(u"of 甲: "_s + m_dir.filePath(u"甲同志考察材料.doc"_s) +
                                     u" (the file does not exist)"_s),
                 qPrintable(result.err));
        PptxDeck deck;
        QVERIFY(!deck.open(out));
        // One slide, then three for each of the two people.
        QCOMPARE(deck.slideCount(), 1 + 3 + 3);
    }

    // A line names a form whose extension Windows media spelt in capitals, as the listing shows it.
    void linesFindFormsInAnyCase()
    {
        QDir folder(m_dir.filePath(u"upper"_s));
        QVERIFY(folder.mkpath(u"."_s));
        // The copy's extension is in capitals, while the selection line gives only the base name.
        QVERIFY(QFile::copy(Samples + u"/王秀兰.lrm"_s, folder.filePath(u"王秀兰.LRM"_s)));
        const QString out = m_dir.filePath(u"upper.txt"_s);
        const Run result = run({u"check-report"_s, u"--cutoff"_s, u"2024-06-30"_s, u"--folder"_s,
                                folder.path(), u"--out"_s, out, u"王秀兰"_s});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        // The report is written in GBK, so it is decoded before the search.
        QVERIFY(Gbk::Decode(ReadAll(out)).contains(u"王秀兰，女"_s));
    }

    void checkReportToTheByte()
    {
        const QString out = m_dir.filePath(u"check.txt"_s);
        // A name with a trailing letter, a line of one blank, and a name with no form. Status 1
        // comes from the last, which is named as left out.
        const Run result = run({u"check-report"_s, u"--cutoff"_s, u"2024-06-30"_s, u"--folder"_s, Samples,
                                u"--out"_s, out, u"王秀兰k"_s, u" "_s, u"无此人"_s});
        QCOMPARE(result.exitCode, 1);
        QVERIFY(result.err.contains(u"left out: 无此人"_s));
        // The report's whole expected text: a full-width indent, wrapped lines, the continued
        // opinion indented by ten blanks, a dashed separator, and CR LF throughout. It is compared
        // byte for byte after GBK encoding.
        const QString expected = u"　　王秀兰，女，1982年10月生(41岁)，宁夏\r\n"
                                 u"银川人，2005年6月入党，2004年7月参加工作，\r\n"
                                 u"宁夏大学汉语言文学专业毕业，大学学历。\r\n"
                                 u"现任职务：某县文化和旅游局局长\r\n"
                                 u"任免意见：任某县人民政府副县长，免某县文\r\n"
                                 u"          化和旅游局局长\r\n"
                                 u"-------------------------------------------------\r\n"_s;
        QCOMPARE(ReadAll(out), Gbk::Encode(expected));
    }

    void informationOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("output");
        // VELMORA_VERSION is pasted into the literal at compile time.
        QTest::newRow("version") << QStringList{u"--version"_s} << u"velmora-cli " VELMORA_VERSION "\n"_s;
        QTest::newRow("help") << QStringList{u"--help"_s}
                              << u"velmora-cli check-report --cutoff YYYY-MM-DD"_s;
        QTest::newRow("command help") << QStringList{u"pdf"_s, u"--help"_s}
                                      << u"Usage: velmora-cli pdf --out FILE.pdf [--cutoff YYYY-MM-DD]"_s;
        // -h comes before a file that does not exist: help wins, with status 0 and nothing on
        // stderr.
        QTest::newRow("help before the files")
            << QStringList{u"doc"_s, u"-h"_s, u"/nowhere/甲.lrm"_s} << u"  --folder DIR"_s;
    }
    void informationOptions()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, output);
        const Run result = run(arguments);
        QCOMPARE(result.exitCode, 0);
        QVERIFY2(QString::fromUtf8(result.out).contains(output), result.out.constData());
        QVERIFY(result.err.isEmpty());
    }

    // The audit's exit status tells of errors (not of hints) and of unreadable forms; --json gives the
    // findings as one array.
    void auditFindings_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("rules");
        // PARTY and WORK stand for forms the test function makes with formWith, each with one time
        // field changed.
        QTest::newRow("samples") << QStringList{u"--json"_s, Samples} << 0 << QStringList();
        QTest::newRow("an error") << QStringList{u"--json"_s, u"PARTY"_s} << 1 << QStringList{u"party-age"_s};
        // A hint alone leaves the status at 0.
        QTest::newRow("a hint") << QStringList{u"--json"_s, u"WORK"_s} << 0
                                << QStringList{u"resume-work-start"_s};
        // The unreadable form raises the status to 1, while the readable form's hint is still
        // reported.
        QTest::newRow("an unreadable form") << QStringList{u"--json"_s, u"/nowhere/丁.lrm"_s, u"WORK"_s} << 1
                                            << QStringList{u"resume-work-start"_s};
    }
    void auditFindings()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QStringList, rules);
        // Both forms are written on every row, whether or not the row uses them.
        arguments.replaceInStrings(u"PARTY"_s, formWith(u"party"_s, FieldKey::PartyTime, u"200009"_s));
        arguments.replaceInStrings(u"WORK"_s, formWith(u"work"_s, FieldKey::WorkTime, u"200408"_s));
        const Run result = run(QStringList{u"audit"_s, u"--cutoff"_s, u"2024-06-30"_s} + arguments);
        QCOMPARE(result.exitCode, exitCode);
        QJsonParseError error;
        const QJsonArray findings = QJsonDocument::fromJson(result.out, &error).array();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QStringList found;
        for (const QJsonValue &finding : findings)
            found.append(finding[u"rule"_s].toString());
        QCOMPARE(found, rules);
        if (!findings.isEmpty()) {
            const QJsonObject first = findings.first().toObject();
            // Each finding has ten keys; for these whole-form fields, row and member are null.
            QCOMPARE(first.keys().size(), 10);
            QVERIFY(first[u"file"_s].toString().endsWith(u".lrm"_s));
            QVERIFY(first[u"row"_s].isNull());
            QVERIFY(first[u"member"_s].isNull());
            QVERIFY(first[u"message"_s].toString().contains(u"200"_s));
            // Beside the stable codes, the texts a clerk reads.
            const bool party = rules.first() == u"party-age";
            // Code and text are joined so one comparison checks both, for example "error" followed
            // by its Chinese word.
            QCOMPARE(first[u"level"_s].toString() + first[u"levelText"_s].toString(),
                     party ? u"error错误"_s : u"hint提示"_s);
            QCOMPARE(first[u"field"_s].toString() + first[u"fieldText"_s].toString(),
                     party ? u"partytime入党时间"_s : u"worktime参加工作时间"_s);
            QCOMPARE(first[u"ruleText"_s].toString(), party ? u"入党年龄"_s : u"参加工作时间与简历不符"_s);
        }
        // stderr names the missing file exactly when the arguments include it.
        QCOMPARE(result.err.contains(u"no such form file: /nowhere/丁.lrm"_s),
                 arguments.contains(u"/nowhere/丁.lrm"_s));
    }

    void auditPrintsOneLinePerFinding()
    {
        const QString party = formWith(u"party"_s, FieldKey::PartyTime, u"200009"_s);
        // Without --json each finding is one line of path, level, rule code, field and message.
        // The output ends with a summary counting forms, forms with problems, errors and hints.
        const Run result = run({u"audit"_s, party});
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.out.startsWith((party + u": 错误 party-age 入党时间: 入党时间“200009”"_s).toUtf8()),
                 result.out.constData());
        QVERIFY(result.out.endsWith(u"共审核 1 份任免表，1 份有问题，错误 1 个，提示 0 个。\n"_s.toUtf8()));
    }

    void rosterWritesTheReadableForms()
    {
        const QString csv = m_dir.filePath(u"roster.csv"_s);
        // The samples folder and a missing file: three forms are listed, the missing one named,
        // status 1.
        const Run result = run(
            {u"roster"_s, u"--cutoff"_s, u"2024-06-30"_s, u"--out"_s, csv, Samples, u"/nowhere/丙.lrm"_s});
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(u"no such form file: /nowhere/丙.lrm"_s), qPrintable(result.err));
        QVERIFY(result.out.contains("(3 forms)"));
        const QStringList lines = QString::fromUtf8(ReadAll(csv)).split(u"\r\n"_s);
        QCOMPARE(lines.size(), 5); // header, three forms, and the empty text after the last CR LF
        // A data row starts with its number, then name, sex, ethnicity, birth month and age at the
        // cutoff. Born 1990.04 and measured at 2024-06-30, that age is 34.
        QVERIFY(lines[1].startsWith(u"1,阿依古丽·买买提,女,维吾尔族,1990.04,34,"_s));
        QVERIFY(lines[3].endsWith(u",王秀兰"_s));
    }

    // A file that holds no record is refused by every command that takes forms, named as no form,
    // and nothing is written: an old output stays as it was.
    void filesThatAreNoFormAreRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("show") << QStringList{u"show"_s, u"FORM"_s};
        QTest::newRow("align") << QStringList{u"align"_s, u"FORM"_s};
        QTest::newRow("audit") << QStringList{u"audit"_s, u"FORM"_s};
        QTest::newRow("pdf") << QStringList{u"pdf"_s, u"--out"_s, u"OUT.pdf"_s, u"FORM"_s};
        QTest::newRow("doc") << QStringList{u"doc"_s, u"approval"_s, u"--out"_s, u"OUT.docx"_s, u"FORM"_s};
        QTest::newRow("roster") << QStringList{u"roster"_s, u"--out"_s, u"OUT.csv"_s, u"FORM"_s};
    }
    void filesThatAreNoFormAreRefused()
    {
        QFETCH(QStringList, arguments);
        // Each row gets its own folder, named from its data tag, so rows cannot see each other's
        // files.
        const QString folder = m_dir.filePath(u"noform-"_s + QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(folder));
        const QString form = folder + u"/说明.lrm"_s;
        // A text file given the .lrm extension but holding no record.
        const QByteArray readme = u"# 说明\n把任免表放在这个文件夹里。\n"_s.toUtf8();
        QVERIFY(WriteAll(form, readme));
        QString out;
        // OUT placeholders become paths in the row's folder and are filled beforehand, so the test
        // can see the old output kept.
        for (QString &argument : arguments) {
            if (argument.startsWith(u"OUT"_s))
                argument = out = folder + u'/' + argument;
        }
        if (!out.isEmpty())
            QVERIFY(WriteAll(out, "the old output"));
        arguments.replaceInStrings(u"FORM"_s, form);
        const Run result = run(arguments);
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(u"not a form file: "_s + form), qPrintable(result.err));
        // None of the file's text may reach stdout.
        QVERIFY(!result.out.contains("说明"));
        QCOMPARE(ReadAll(form), readme);
        if (!out.isEmpty())
            QCOMPARE(ReadAll(out), QByteArray("the old output"));
    }

    // A form another tool wrote in UTF-8 reads as it is in every command; align writes it back in GBK
    // and says so.
    void unicodeFormsAreRead()
    {
        const QString gbk = copyOfSample(u"王秀兰"_s, u"gbk"_s);
        const QString utf8 = m_dir.filePath(u"utf8.lrm"_s);
        // The GBK sample decoded and written as UTF-8: the same form in the other encoding.
        QVERIFY(WriteAll(utf8, Gbk::Decode(ReadAll(gbk)).toUtf8()));
        const QJsonObject shown = QJsonDocument::fromJson(run({u"show"_s, utf8}).out).object();
        QCOMPARE(shown.value(u"name"_s).toString(), u"王秀兰"_s);
        const Run audited = run({u"audit"_s, utf8});
        // Audit output must match byte for byte once the file name is swapped.
        QCOMPARE(audited.out, run({u"audit"_s, gbk}).out.replace("gbk.lrm", "utf8.lrm"));

        FormDocument form;
        QVERIFY(!form.loadFormFile(utf8));
        form.sheet().setText(FieldKey::Resume, u"2004.07－2010.03 某县文化局干部"_s);
        // FormFileBytes gives the GBK bytes of the changed form; re-encoding them as UTF-8 makes
        // an unaligned UTF-8 form.
        QVERIFY(WriteAll(utf8, Gbk::Decode(FormFileBytes(form.sheet())).toUtf8()));
        const Run aligned = run({u"align"_s, utf8});
        QCOMPARE(aligned.exitCode, 0);
        QVERIFY2(aligned.out.contains(u"converted from UTF-8 to GBK: "_s.toUtf8() + utf8.toUtf8()),
                 aligned.out.constData());
        QVERIFY(!form.loadFormFile(utf8));
        // After align the form loads as GBK with its resume aligned.
        QCOMPARE(form.loadedEncoding(), RecordEncoding::Gbk);
        QCOMPARE(form.sheet().text(FieldKey::Resume), u"2004.07-2010.03  某县文化局干部"_s);
    }

    void errorsWriteNothing_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("no command") << QStringList() << 2 << u"no command given"_s;
        QTest::newRow("unknown command") << QStringList{u"print"_s} << 2 << u"unknown command: print"_s;
        QTest::newRow("show without file") << QStringList{u"show"_s} << 2 << u"show takes one or more"_s;
        // KEEP becomes a copy of a sample. Every row must print nothing on stdout and leave that
        // copy byte for byte as it was.
        QTest::newRow("unknown option")
            << QStringList{u"pdf"_s, u"--out"_s, u"x.pdf"_s, u"--bogus"_s, u"KEEP"_s} << 2
            << u"Unknown option 'bogus'"_s;
        QTest::newRow("option without value")
            << QStringList{u"pdf"_s, u"KEEP"_s, u"--out"_s} << 2 << u"Missing value after '--out'"_s;
        QTest::newRow("roster without --out")
            << QStringList{u"roster"_s, u"KEEP"_s} << 2 << u"roster takes --out"_s;
        QTest::newRow("roster to a text file")
            << QStringList{u"roster"_s, u"--out"_s, u"KEEP.txt"_s, u"KEEP"_s} << 2
            << u"roster writes an .xlsx or a .csv file"_s;
        QTest::newRow("audit without forms")
            << QStringList{u"audit"_s, u"--json"_s} << 2 << u"audit takes one or more"_s;
        QTest::newRow("audit with a bad cutoff")
            << QStringList{u"audit"_s, u"--cutoff"_s, u"2024/06/30"_s, u"KEEP"_s} << 2
            << u"--cutoff takes a date as YYYY-MM-DD"_s;
        const QString formOrPhoto = u"names a form or photo file"_s;
        // An --out that is the input itself, or ends in a form or photo extension in any case
        // (.LRM, .lrm, .Pic), is a usage error.
        QTest::newRow("pdf over the form it prints")
            << QStringList{u"pdf"_s, u"--out"_s, u"KEEP"_s, u"KEEP"_s} << 2 << formOrPhoto;
        QTest::newRow("pdf over another form, in capitals")
            << QStringList{u"pdf"_s, u"--out"_s, u"KEEP-other.LRM"_s, u"KEEP"_s} << 2 << formOrPhoto;
        QTest::newRow("doc over a form")
            << QStringList{u"doc"_s, u"approval"_s, u"--out"_s, u"KEEP-x.lrm"_s, u"KEEP"_s} << 2
            << formOrPhoto;
        QTest::newRow("check report over a photo")
            << QStringList{u"check-report"_s, u"--cutoff"_s, u"2024-06-30"_s, u"--folder"_s,
                           u"KEEP-folder"_s,  u"--out"_s,    u"KEEP.Pic"_s,   u"kept"_s}
            << 2 << formOrPhoto;
        // A missing input is status 1, not a usage error.
        QTest::newRow("missing file")
            << QStringList{u"show"_s, u"/nowhere/甲.lrm"_s} << 1 << u"no such form file: /nowhere/甲.lrm"_s;
        QTest::newRow("align with a missing file") << QStringList{u"align"_s, u"KEEP"_s, u"/nowhere/乙.lrm"_s}
                                                   << 1 << u"no such form file: /nowhere/乙.lrm"_s;
    }
    void errorsWriteNothing()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const QString kept = copyOfSample(u"王秀兰"_s, u"kept"_s);
        const QByteArray before = ReadAll(kept);
        arguments.replaceInStrings(u"KEEP"_s, kept);
        const Run result = run(arguments);
        QCOMPARE(result.exitCode, exitCode);
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
        QVERIFY(result.out.isEmpty());
        QCOMPARE(ReadAll(kept), before);
    }

    // Forms in other programs' formatting are aligned like our own, and nothing else in them changes.
    void alignTakesFormsOfOtherPrograms_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Index 17 of the sample fields gets a resume text with a full-width dash and single
        // blanks, so align has something to change in every variant.
        QStringList fields = SampleFields();
        fields[17] = u"2004.07－2010.03 某县文化局干部\r\n2010.03- 某县文化局局长"_s;
        for (const RecordVariant &variant : FormattingVariants(fields))
            QTest::newRow(variant.name.constData()) << variant.bytes;
    }
    void alignTakesFormsOfOtherPrograms()
    {
        QFETCH(QByteArray, bytes);
        const QString path = m_dir.filePath(u"variant.lrm"_s);
        QVERIFY(WriteAll(path, bytes));
        FormDocument form;
        QVERIFY(!form.loadFormFile(path));
        // The resume is found among the stored texts by its trimmed text and replaced by the
        // trimmed aligned text, so every other field must come back unchanged.
        QStringList expected = StoredTexts(form.sheet());
        const QString resume = AlignResume(form.sheet().text(FieldKey::Resume));
        expected.replace(expected.indexOf(TrimText(form.sheet().text(FieldKey::Resume))), TrimText(resume));

        const Run result = run({u"align"_s, path});
        // stderr must be empty for each variant.
        QVERIFY2(result.err.isEmpty(), qPrintable(result.err));
        QCOMPARE(result.exitCode, 0);
        QVERIFY(!form.loadFormFile(path));
        QCOMPARE(form.sheet().text(FieldKey::Resume), TrimText(resume));
        QCOMPARE(StoredTexts(form.sheet()), expected);
    }

    // A form that a save would not give back whole is left alone and named with the cause; the others
    // are aligned, and the exit status tells of the one left.
    void alignNamesWhatASaveWouldLose_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("cause");
        // The words each loss cause's message must contain.
        const QHash<int, QString> causes{{Failure::NotGbkText, u"not GBK text"_s},
                                         {Failure::TextAfterRecord, u"more text after the record"_s},
                                         {Failure::UnclosedRecord, u"no closing quote"_s}};
        for (const LossVariant &variant : LossVariants(SampleFields()))
            QTest::newRow(variant.name.constData()) << variant.bytes << causes.value(variant.cause);
    }
    void alignNamesWhatASaveWouldLose()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, cause);
        const QString good = copyOfSample(u"王秀兰"_s, u"good"_s);
        FormDocument form;
        QVERIFY(!form.loadFormFile(good));
        form.sheet().setText(FieldKey::Resume, u"2004.07－2010.03 某县文化局干部"_s);
        QVERIFY(!form.writeFormFile(good));
        const QString odd = m_dir.filePath(u"odd.lrm"_s);
        QVERIFY(WriteAll(odd, bytes));

        // The odd file comes first, so the test sees that the good one is still aligned after the
        // odd one is refused.
        const Run result = run({u"align"_s, odd, good});
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(u"left unchanged: "_s + odd), qPrintable(result.err));
        QVERIFY2(result.err.contains(cause), qPrintable(result.err));
        // The refused file keeps its exact bytes.
        QCOMPARE(ReadAll(odd), bytes);
        QVERIFY(!form.loadFormFile(good));
        QCOMPARE(form.sheet().text(FieldKey::Resume), u"2004.07-2010.03  某县文化局干部"_s);
    }

    // align rewrites the record only: a photo this program cannot show stays byte for byte.
    void alignKeepsEveryPhoto_data()
    {
        QTest::addColumn<QByteArray>("pic");
        // Photos in formats the program may not show, and a GIF with its last byte cut off.
        QTest::newRow("PCX") << QByteArray("\x0A\x05\x01\x08\0\0\0\0\x7F\x02\x1F\x03pcx", 15);
        QTest::newRow("TGA") << QByteArray("\0\0\x02\0\0\0\0\0\0\0\0\0\x80\x02\x20\x03\x18\0", 18);
        QTest::newRow("SVG") << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
        QTest::newRow("random bytes") << QByteArray("\x13\x9A\xFF\x00\x42 not a picture", 19);
        QTest::newRow("GIF without trailer") << ReadAll(Samples + u"/李明远.pic"_s).chopped(1);
    }
    void alignKeepsEveryPhoto()
    {
        QFETCH(QByteArray, pic);
        // formWith leaves the resume unaligned so align has a record to rewrite while the photo is
        // replaced by the row's bytes.
        const QString path = formWith(u"photo"_s, FieldKey::Resume, u"2004.07－2010.03 某县文化局干部"_s);
        QVERIFY(WriteAll(PicPathFor(path), pic));
        const Run result = run({u"align"_s, path});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(ReadAll(PicPathFor(path)), pic);
        FormDocument form;
        QVERIFY(!form.loadFormFile(path));
        QCOMPARE(form.sheet().text(FieldKey::Resume), u"2004.07-2010.03  某县文化局干部"_s);
    }

    // doc lets out only a form that the editor would: the same checks, the same messages.
    void docChecksTheFormFirst_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // Each row empties or spoils one field, and the message must contain that field's label.
        QTest::newRow("no name") << int(FieldKey::Name) << QString() << u"姓名"_s;
        QTest::newRow("birthday not a date") << int(FieldKey::Birthday) << u"1970.01"_s << u"出生年月"_s;
    }
    void docChecksTheFormFirst()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        // The field number goes into the file name so rows use distinct forms.
        const QString path = formWith(u"checked-"_s + QString::number(field), FieldKey(field), text);
        const QString out = m_dir.filePath(u"checked.docx"_s);
        const Run result = run({u"doc"_s, u"approval"_s, u"--out"_s, out, path});
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
        // A refused form leaves no output file behind.
        QVERIFY(!QFile::exists(out));
    }

    void pipesAndFoldersAreNoForms()
    {
        const QString pipe = m_dir.filePath(u"pipe.lrm"_s);
        // A FIFO named like a form; opening it for reading would block until a writer came, so
        // show and align must refuse it.
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        for (const QString &command : {u"show"_s, u"align"_s}) {
            const Run result = run({command, pipe});
            QCOMPARE(result.exitCode, 1);
            QVERIFY2(result.err.contains(u"not a regular file: "_s + pipe), qPrintable(result.err));
        }
        // A pipe in the photo's place is no photo.
        const QString form = copyOfSample(u"王秀兰"_s, u"pipe-photo"_s);
        // A FIFO in the photo's place: show still exits 0 and reports photo false.
        QCOMPARE(::mkfifo(QFile::encodeName(PicPathFor(form)).constData(), 0600), 0);
        const Run shown = run({u"show"_s, form});
        QCOMPARE(shown.exitCode, 0);
        QVERIFY(shown.out.contains("\"photo\":false"));
    }

    // An output is never one of the files read, under whatever name it is given.
    void outputNeverReplacesAnInput_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("roster over a form named .csv") << u"roster"_s;
        QTest::newRow("pdf over a hard link of the form") << u"pdf"_s;
        QTest::newRow("pdf over a link to the form") << u"pdf link"_s;
        QTest::newRow("check-report over a hard link of the form") << u"check-report"_s;
    }
    void outputNeverReplacesAnInput()
    {
        QFETCH(QString, command);
        const QString form = copyOfSample(u"王秀兰"_s, u"input-"_s + command);
        // Three ways to make the output and an input one file: the form renamed to .csv and read
        // under that name, a hard link named .pdf, and a symbolic link named .pdf. Each name has
        // an extension the command accepts for output.
        QString out = form + u".csv"_s;
        if (command == u"roster")
            QVERIFY(QFile::rename(form, out));
        else if (command == u"pdf" || command == u"check-report")
            QCOMPARE(::link(QFile::encodeName(form).constData(),
                            QFile::encodeName(out = form + u".pdf"_s).constData()),
                     0);
        else
            QVERIFY(QFile::link(form, out = form + u"-link.pdf"_s));
        const QString input = command == u"roster" ? out : form;
        const QByteArray before = ReadAll(input);
        // check-report selects the form by its base name from the folder; the others are given the
        // file itself.
        const QStringList inputs = command == u"check-report"
                                       ? QStringList{u"--folder"_s, m_dir.path(), u"--cutoff"_s,
                                                     u"2024-06-30"_s, QFileInfo(form).baseName()}
                                       : QStringList{input};
        // section(u' ', 0, 0) keeps the first word, turning the "pdf link" row into pdf.
        const Run result = run(QStringList{command.section(u' ', 0, 0), u"--out"_s, out} + inputs);
        QCOMPARE(result.exitCode, 2);
        QVERIFY2(result.err.contains(u"nothing written"_s), qPrintable(result.err));
        QCOMPARE(ReadAll(input), before);
    }

    // A form that is a link to a file outside its folder is no form of the folder; named on the
    // command line it is read.
    void linksOutOfTheFolderAreNoForms()
    {
        const QString folder = m_dir.filePath(u"linked"_s);
        QVERIFY(QDir().mkpath(folder));
        const QString outside = copyOfSample(u"王秀兰"_s, u"outside"_s);
        // One link points outside the folder, the other to a real form inside it.
        QVERIFY(QFile::link(outside, folder + u"/外.lrm"_s));
        QVERIFY(QFile::link(copyOfSample(u"李明远"_s, u"linked/real"_s), folder + u"/内.lrm"_s));
        const QString roster = m_dir.filePath(u"linked.csv"_s);
        QCOMPARE(run({u"roster"_s, u"--out"_s, roster, folder}).exitCode, 0);
        const QString listed = QString::fromUtf8(ReadAll(roster));
        // The inside form appears twice, as itself and through its link; the outside form not at
        // all.
        QVERIFY2(!listed.contains(u"王秀兰"_s) && listed.count(u"李明远"_s) == 2, qPrintable(listed));
        const Run report = run({u"check-report"_s, u"--cutoff"_s, u"2024-06-30"_s, u"--folder"_s, folder,
                                u"--out"_s, folder + u"/report.txt"_s, u"外"_s});
        QCOMPARE(report.exitCode, 1);
        QVERIFY2(report.err.contains(u"no line names a readable form"_s), qPrintable(report.err));
        // Named on the command line, the outside link is read.
        QCOMPARE(run({u"show"_s, folder + u"/外.lrm"_s}).exitCode, 0);
    }

    // A folder unpacked from a Chinese Windows archive: its GBK-named forms are shown, audited, listed
    // and aligned under their own bytes; a name in neither encoding is passed over.
    void gbkNamedFormsOfAFolder()
    {
        // Files go in under raw byte names through WriteNative.
        const NativeTemporaryDir archive;
        const QString folder = archive.path();
        const QByteArray native = QFile::encodeName(folder) + '/';
        // Raw GBK bytes for a name, used directly as file names.
        const QByteArray zhangSan = Gbk::Encode(u"张三");
        FormDocument form;
        QVERIFY(!form.loadFormFile(Samples + u"/李明远.lrm"_s));
        form.sheet().setText(FieldKey::Resume, u"1993.09－1997.07 学习\r\n\r\n  副局长"_s);
        QVERIFY(!form.writeFormFile(m_dir.filePath(u"unaligned.lrm"_s)));
        const QByteArray photo = ReadAll(Samples + u"/李明远.pic"_s);
        // An unaligned form under the GBK name, with its photo spelt .PIC in capitals.
        QVERIFY(WriteNative(native + zhangSan + ".lrm", ReadAll(m_dir.filePath(u"unaligned.lrm"_s))));
        QVERIFY(WriteNative(native + zhangSan + ".PIC", photo));
        QVERIFY(QFile::copy(Samples + u"/阿依古丽·买买提.lrm"_s, folder + u"/阿依古丽.lrm"_s));
        QVERIFY(WriteNative(native + "\xd5\x20\xff.lrm", ReadAll(Samples + u"/王秀兰.lrm"_s)));
        // The raw entry names before any command, compared after align to show no file was renamed
        // or added.
        const QList<QByteArray> names = EntryNames(folder);

        // The folder, and the files a shell pattern gives in their GBK bytes (there the name in
        // neither encoding stands for no file).
        const Run shown = run({u"show"_s, folder});
        QCOMPARE(shown.exitCode, 0);
        // /bin/sh expands the pattern to the files' raw bytes and execs the tool with them; $0 is
        // the tool, $1 the folder.
        const Run globbed =
            run({u"-c"_s, u"exec \"$0\" show \"$1\"/*.lrm"_s, QStringLiteral(VELMORA_CLI_PATH), folder}, {},
                u"C"_s, u"/bin/sh"_s);
        // Status 1 because the pattern also passes the third name, while both forms are still
        // shown.
        QCOMPARE(globbed.exitCode, 1);
        for (const Run &result : {shown, globbed}) {
            QStringList forms;
            for (const QByteArray &line : result.out.trimmed().split('\n')) {
                const QJsonObject shownForm = QJsonDocument::fromJson(line).object();
                forms.append(shownForm[u"name"_s].toString() +
                             (shownForm[u"photo"_s].toBool() ? u" with a photo"_s : QString()));
            }
            forms.sort();
            // The GBK-named form shows with its capitalised .PIC photo.
            QCOMPARE(forms, QStringList({u"李明远 with a photo"_s, u"阿依古丽·买买提"_s}));
        }

        const Run audited = run({u"audit"_s, u"--cutoff"_s, u"2024-06-30"_s, folder});
        QVERIFY2(audited.err.isEmpty(), qPrintable(audited.err));
        QVERIFY2(audited.out.contains(u"共审核 2 份任免表"_s.toUtf8()), audited.out.constData());

        // Through velmora-documents too: the roster names the file by its text.
        const QString roster = m_dir.filePath(u"archive.csv"_s);
        QCOMPARE(run({u"roster"_s, u"--out"_s, roster, folder}).exitCode, 0);
        QVERIFY2(QString::fromUtf8(ReadAll(roster)).contains(u"张三"_s), ReadAll(roster).constData());

        const Run aligned = run({u"align"_s, folder});
        QVERIFY2(aligned.exitCode == 0, qPrintable(aligned.err));
        QCOMPARE(EntryNames(folder), names);
        QVERIFY(!form.loadFormFile(folder + u"/张三.lrm"_s));
        QCOMPARE(form.sheet().text(FieldKey::Resume),
                 u"1993.09-1997.07  学习\r\n"_s + QString(17, u' ') + u"副局长"_s);
        // align left the photo under the GBK name untouched.
        QCOMPARE(ReadNative(native + zhangSan + ".PIC"), photo);
    }

    // A folder unpacked from a Chinese Windows archive whose own name is GBK bytes, given by a shell
    // pattern in those bytes: every command reads its forms and their photos, and writes in it.
    void formsOfAGbkNamedFolder_data()
    {
        QTest::addColumn<QString>("command"); // for the shell: $1 the archive, $2 the output's stem
        QTest::newRow("show the folder") << u"show \"$1\"/*"_s;
        QTest::newRow("show a form") << u"show \"$1\"/*/one.lrm"_s;
        QTest::newRow("audit") << u"audit --cutoff 2024-06-30 \"$1\"/*"_s;
        QTest::newRow("roster") << u"roster --out \"$2.csv\" \"$1\"/*"_s;
        QTest::newRow("pdf") << u"pdf --out \"$2.pdf\" \"$1\"/*"_s;
        QTest::newRow("doc") << u"doc approval --out \"$2.docx\" \"$1\"/*/one.lrm"_s;
        QTest::newRow("doc beside the form") << u"doc approval \"$1\"/*/one.lrm"_s;
        QTest::newRow("deck") << u"deck --cutoff 2024-06-30 --out \"$2.pptx\" --folder \"$1\"/* one"_s;
        QTest::newRow("check-report")
            << u"check-report --cutoff 2024-06-30 --out \"$2.txt\" --folder \"$1\"/* one"_s;
    }
    void formsOfAGbkNamedFolder()
    {
        QFETCH(QString, command);
        const NativeTemporaryDir archive;
        // The folder's own name is raw GBK bytes, created with mkdir on those bytes.
        const QByteArray folder = QFile::encodeName(archive.path()) + '/' + Gbk::Encode(u"张三") + '/';
        QCOMPARE(::mkdir(folder.constData(), 0700), 0);
        QVERIFY(WriteNative(folder + "one.lrm", ReadAll(Samples + u"/李明远.lrm"_s)));
        QVERIFY(WriteNative(folder + "one.pic", ReadAll(Samples + u"/李明远.pic"_s)));
        // $0 is the tool, $1 the archive, and $2 an output stem in the test's temporary folder
        // named after the row.
        const Run result =
            run({u"-c"_s, u"exec \"$0\" "_s + command, QStringLiteral(VELMORA_CLI_PATH), archive.path(),
                 m_dir.filePath(u"gbk-folder-"_s + QString::fromUtf8(QTest::currentDataTag()))},
                {}, u"C"_s, u"/bin/sh"_s);
        // Every command must succeed with nothing on stderr.
        QVERIFY2(result.exitCode == 0 && result.err.isEmpty(), qPrintable(result.err));
        if (command.startsWith(u"show"))
            QVERIFY2(result.out.contains("\"photo\":true"), result.out.constData());
    }

    // A photo file that gives no photo is named wherever the form goes out without it; an ordinary
    // photo, or none, goes without a word.
    void unusedPhotosAreNamed_data()
    {
        QTest::addColumn<QByteArray>("pic"); // null for a form without a photo file
        QTest::addColumn<QString>("message");
        const QString unreadable = u"the photo cannot be read and is left out: "_s;
        // A real PNG made on the spot; with the sample GIF it gives the rows whose photo is used
        // silently.
        QImage png(300, 400, QImage::Format_RGB32);
        png.fill(Qt::darkCyan);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        png.save(&buffer, "PNG");
        QTest::newRow("GIF") << ReadAll(Samples + u"/李明远.pic"_s) << QString();
        QTest::newRow("PNG") << buffer.data() << QString();
        // A null QByteArray means no .pic is written, unlike the empty row, which writes an empty
        // file.
        QTest::newRow("no photo file") << QByteArray() << QString();
        QTest::newRow("PCX") << QByteArray("\x0A\x05\x01\x08", 4) + QByteArray(124, '\0') << unreadable;
        QTest::newRow("SVG") << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"/>") << unreadable;
        QTest::newRow("HEIC") << QByteArray("\0\0\0\x18"
                                            "ftypheic",
                                            12) +
                                     QByteArray(64, '\0')
                              << unreadable;
        QTest::newRow("empty") << QByteArray("") << unreadable;
        // A header claiming far more pixels than the file holds.
        QTest::newRow("BMP header of 65000 x 65000") << BmpHeader(65000) << unreadable;
        QTest::newRow("16-bit TIFF of 7999 x 7999") << TiffHeader16(7999) << unreadable;
        // 8001 wide by 10 high: one side over 8000 is enough for the size message.
        QTest::newRow("GIF of 8001 x 10")
            << "GIF89a" + LittleEndian(8001, 2) + LittleEndian(10, 2) + QByteArray("\0\0\0;", 4)
            << u"the photo is larger than 8000 × 8000 pixels and is left out: "_s;
    }
    void unusedPhotosAreNamed()
    {
        QFETCH(QByteArray, pic);
        QFETCH(QString, message);
        const QString folder = m_dir.filePath(u"photo "_s + QString::fromUtf8(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(folder));
        const QString form = folder + u"/张三.lrm"_s;
        QVERIFY(QFile::copy(Samples + u"/李明远.lrm"_s, form));
        if (!pic.isNull())
            QVERIFY(WriteAll(PicPathFor(form), pic));
        // pdf, doc and deck must each exit 0 and print exactly that message with the photo's path,
        // or nothing.
        const QString expected =
            message.isEmpty() ? QString() : u"velmora-cli: "_s + message + PicPathFor(form) + u'\n';
        const QList<QStringList> commands{
            {u"pdf"_s, u"--out"_s, folder + u"/out.pdf"_s, form},
            {u"doc"_s, u"approval"_s, u"--out"_s, folder + u"/out.docx"_s, form},
            {u"deck"_s, u"--cutoff"_s, u"2024-06-30"_s, u"--folder"_s, folder, u"--out"_s,
             folder + u"/out.pptx"_s, u"张三"_s}};
        for (const QStringList &command : commands) {
            const Run result = run(command);
            QCOMPARE(result.exitCode, 0);
            QCOMPARE(result.err, expected);
        }
    }

    // A name of any length is cut short where a message names it.
    void longNamesAreCutInMessages()
    {
        const QString folder = m_dir.filePath(u"long names"_s);
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::copy(Samples + u"/王秀兰.lrm"_s, folder + u"/one.lrm"_s));
        // The second line is 65536 x characters and names no form; the left-out message shows its
        // first 60 and an ellipsis.
        const Run result = run({u"deck"_s, u"--cutoff"_s, u"2024-06-30"_s, u"--folder"_s, folder, u"--out"_s,
                                folder + u"/deck.pptx"_s, u"one"_s, QString(65536, u'x')});
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.err, u"velmora-cli: left out: "_s + QString(60, u'x') + u"…\n"_s);
    }

    // A line never reaches outside the folder, and without one readable form nothing is written.
    void selectionLinesStayInTheFolder_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("out");
        QTest::newRow("check report") << u"check-report"_s << u"report.txt"_s;
        QTest::newRow("deck") << u"deck"_s << u"deck.pptx"_s;
    }
    void selectionLinesStayInTheFolder()
    {
        QFETCH(QString, command);
        QFETCH(QString, out);
        const QString folder = m_dir.filePath(u"chosen"_s);
        QVERIFY(QDir().mkpath(folder + u"/inner"_s));
        const QByteArray sample = ReadAll(Samples + u"/王秀兰.lrm"_s);
        // One form just outside the folder and one in a subfolder; no line given may select
        // either.
        QVERIFY(WriteAll(m_dir.filePath(u"secret.lrm"_s), sample));
        QVERIFY(WriteAll(folder + u"/inner/nested.lrm"_s, sample));
        const QString target = folder + u'/' + out;
        // Old content in the output shows whether anything was written.
        QVERIFY(WriteAll(target, "old"));
        const Run result = run({command, u"--cutoff"_s, u"2024-06-30"_s, u"--folder"_s, folder, u"--out"_s,
                                target, u"../secret"_s, u"inner/nested"_s, u"..K"_s});
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(u"no line names a readable form"_s), qPrintable(result.err));
        QCOMPARE(ReadAll(target), QByteArray("old"));
    }

    // On a full disk every command fails and leaves the old files exactly as they were. A small
    // file system of its own needs a mount namespace; without one the test is skipped.
    void fullDiskKeepsTheOldFiles()
    {
        const QString disk = m_dir.filePath(u"disk"_s);
        const QString kept = m_dir.filePath(u"kept"_s);
        const QString source = m_dir.filePath(u"source"_s);
        QVERIFY(QDir().mkpath(disk) && QDir().mkpath(kept) && QDir().mkpath(source));
        // A form whose resume align has to rewrite (the bundled samples are saved aligned).
        FormDocument unaligned;
        QVERIFY(!unaligned.loadFormFile(Samples + u"/李明远.lrm"_s));
        unaligned.sheet().setText(FieldKey::Resume, u"1993.09－1997.07 学习"_s);
        QVERIFY(!unaligned.writeFormFile(source + u"/李明远.lrm"_s));
        const QString cli = QStringLiteral(VELMORA_CLI_PATH);
        // Run by unshare -rm as root in its own user and mount namespace, the script mounts a 2
        // MiB tmpfs on the disk folder, exiting quietly if it cannot. It copies the form and photo
        // in, fills each output with "old", marks the mount, and fills the disk with dd. It then
        // runs every command, records their statuses, and copies the files and a listing to the
        // kept folder outside the tmpfs.
        const QString script = uR"(
set -u
mount -t tmpfs -o size=2m tmpfs "$1" || exit 0
cd "$1"
cp "$3/李明远.lrm" form.lrm && cp "$3/李明远.pic" form.pic
for f in out.pdf report.txt deck.pptx doc.docx; do printf old > $f; done
echo mounted > "$2/mounted"
dd if=/dev/zero of=fill bs=4096 2>/dev/null
"$4" align form.lrm; echo "align $?" >> "$2/status"
"$4" pdf --out out.pdf form.lrm; echo "pdf $?" >> "$2/status"
"$4" check-report --cutoff 2024-06-30 --folder . --out report.txt form; echo "check-report $?" >> "$2/status"
"$4" deck --cutoff 2024-06-30 --folder . --out deck.pptx form; echo "deck $?" >> "$2/status"
"$4" doc approval --out doc.docx form.lrm; echo "doc $?" >> "$2/status"
cp form.lrm form.pic out.pdf report.txt deck.pptx doc.docx "$2/"
ls -a > "$2/listing"
)"_s;
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"XDG_RUNTIME_DIR"_s, m_dir.path());
        process.setProcessEnvironment(env);
        // After the script: $0 is sh, $1 the mount point, $2 the folder for results, $3 the source
        // form's folder, $4 the tool.
        process.start(u"unshare"_s, {u"-rm"_s, u"sh"_s, u"-c"_s, script, u"sh"_s, disk, kept, source, cli});
        QVERIFY(process.waitForFinished(120000));
        // Without the mounted marker the tmpfs could not be mounted.
        if (!QFile::exists(kept + u"/mounted"_s))
            QSKIP("no mount namespace for a small file system here");
        const QStringList status =
            QString::fromUtf8(ReadAll(kept + u"/status"_s)).split(u'\n', Qt::SkipEmptyParts);
        // Five commands, each expected to exit with status 1.
        QCOMPARE(status.size(), 5);
        for (const QString &line : status)
            QVERIFY2(line.endsWith(u" 1"_s), qPrintable(line));
        QCOMPARE(ReadAll(kept + u"/form.lrm"_s), ReadAll(source + u"/李明远.lrm"_s));
        QCOMPARE(ReadAll(kept + u"/form.pic"_s), ReadAll(source + u"/李明远.pic"_s));
        for (const QString &file : {u"out.pdf"_s, u"report.txt"_s, u"deck.pptx"_s, u"doc.docx"_s})
            QCOMPARE(ReadAll(kept + u'/' + file), QByteArray("old"));
        // No temporary file is left behind.
        QVERIFY2(!ReadAll(kept + u"/listing"_s).contains(".tmp-"), ReadAll(kept + u"/listing"_s).constData());
    }
};

QTEST_MAIN(TestCli)
#include "tst_cli.moc"
