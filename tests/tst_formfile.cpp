#include "RecordVariants.h"
#include "TestFiles.h"

#include "formfile/FormDocument.h"
#include "text/GbkText.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace velmora;

using namespace Qt::StringLiterals;

namespace {

const QString Samples = QStringLiteral(VELMORA_SAMPLES_DIR);

} // namespace

class TestFormFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString copyOfSample(const QString &name, bool withPhoto)
    {
        const QString target = m_dir.filePath(name + u".lrm"_s);
        QFile::remove(target);
        QFile::remove(PicPathFor(target));
        QFile::copy(Samples + u'/' + name + u".lrm"_s, target);
        if (withPhoto)
            QFile::copy(Samples + u'/' + name + u".pic"_s, PicPathFor(target));
        return target;
    }

private Q_SLOTS:
    // The photo goes by the form file's name without its extension, whatever the folders are called.
    void picFileBesideTheForm_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("pic");
        QTest::newRow("plain") << u"/archive/李明远.lrm"_s << u"/archive/李明远.pic"_s;
        QTest::newRow("upper case") << u"A.LRM"_s << u"A.pic"_s;
        QTest::newRow("dots in the name") << u"a.b.lrm"_s << u"a.b.pic"_s;
        QTest::newRow("dot in a folder only") << u"dir.x/a"_s << u"dir.x/a.pic"_s;
        QTest::newRow("ends in a dot") << u"a."_s << u"a..pic"_s;
        QTest::newRow("only an extension") << u"/x/.lrm"_s << u"/x/.pic"_s;
    }
    void picFileBesideTheForm()
    {
        QFETCH(QString, form);
        QFETCH(QString, pic);
        QCOMPARE(PicPathFor(form), pic);
    }

    void loadsAFormWithItsPhoto()
    {
        FormDocument form;
        form.sheet().setUpSheet(FixedClock(QDate(2024, 12, 1)));
        const QString path = copyOfSample(u"李明远"_s, true);
        QVERIFY(!form.loadFormFile(path));
        QCOMPARE(form.sheet().text(FieldKey::Name), u"李明远"_s);
        QCOMPARE(form.sheet().text(FieldKey::FillDate), u"20241201"_s);
        QCOMPARE(form.currentFormFile(), path);
        QVERIFY(form.sheet().hasPhoto());
        QCOMPARE(form.photo().bytes(), ReadAll(Samples + u"/李明远.pic"_s));
        QCOMPARE(form.photo().thumb().size(), ThumbSize);
        QCOMPARE(form.photo().medium().size(), MediumSize);
        QCOMPARE(form.photo().large().size(), LargeSize);
    }

    // Loading a form only looks at the start of its .pic: the bytes are read when the photo is first
    // shown or saved, so a .pic replaced in between gives the new picture.
    void photoBytesAreReadWhenFirstAsked()
    {
        const QString path = copyOfSample(u"李明远"_s, true);
        FormDocument form;
        QVERIFY(!form.loadFormFile(path));
        QVERIFY(form.sheet().hasPhoto());
        QImage replacement(100, 125, QImage::Format_RGB32);
        replacement.fill(Qt::darkCyan);
        QVERIFY(replacement.save(PicPathFor(path), "PNG"));
        const QByteArray bytes = ReadAll(PicPathFor(path));
        QCOMPARE(form.photo().bytes(), bytes);
        QCOMPARE(form.photo().atMost(QSize(1000, 1000)).size(), replacement.size());
        const QString other = m_dir.filePath(u"另存.lrm"_s);
        QVERIFY(!form.writeFormFile(other));
        QCOMPARE(ReadAll(PicPathFor(other)), bytes);
        QFile::remove(other);
        QFile::remove(PicPathFor(other));
    }

    // Forms from Windows media spell the extensions in capitals.
    void findsThePhotoInAnyCase_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("pic");
        QTest::newRow("both in capitals") << u"A.LRM"_s << u"A.PIC"_s;
        QTest::newRow("photo in capitals") << u"b.lrm"_s << u"b.PIC"_s;
        QTest::newRow("mixed") << u"c.Lrm"_s << u"c.pIc"_s;
    }
    void findsThePhotoInAnyCase()
    {
        QFETCH(QString, form);
        QFETCH(QString, pic);
        const QString path = m_dir.filePath(form);
        QVERIFY(QFile::copy(Samples + u"/李明远.lrm"_s, path));
        QVERIFY(QFile::copy(Samples + u"/李明远.pic"_s, m_dir.filePath(pic)));
        QCOMPARE(FindPicFile(path), m_dir.filePath(pic));
        FormDocument document;
        QVERIFY(!document.loadFormFile(path));
        QVERIFY(document.sheet().hasPhoto());
        // A save keeps the file's spelling rather than adding a second photo beside it.
        QVERIFY(!document.writeFormFile(path));
        QCOMPARE(
            QDir(m_dir.path()).entryList({QFileInfo(path).completeBaseName() + u".*"_s}, QDir::Files).size(),
            2);
        QCOMPARE(ReadAll(m_dir.filePath(pic)), ReadAll(Samples + u"/李明远.pic"_s));
    }

    void failedLoadLeavesTheFormAsItWas_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("code");
        QTest::newRow("missing file") << u"nobody.lrm"_s << int(Failure::Missing);
        QTest::newRow("a folder") << u"folder.lrm"_s << int(Failure::NotAFile);
        // Neither blocks nor is read without end.
        QTest::newRow("a pipe") << u"pipe.lrm"_s << int(Failure::NotAFile);
        QTest::newRow("an endless device") << u"zero.lrm"_s << int(Failure::NotAFile);
        QTest::newRow("far too large") << u"huge.lrm"_s << int(Failure::TooLarge);
    }
    void failedLoadLeavesTheFormAsItWas()
    {
        QFETCH(QString, target);
        QFETCH(int, code);
        QDir(m_dir.path()).mkpath(u"folder.lrm"_s);
        ::mkfifo(QFile::encodeName(m_dir.filePath(u"pipe.lrm"_s)).constData(), 0600);
        QFile::link(u"/dev/zero"_s, m_dir.filePath(u"zero.lrm"_s));
        QFile huge(m_dir.filePath(u"huge.lrm"_s));
        QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(MaxFormFileSize + 1));
        huge.close();
        FormDocument form;
        const QString path = copyOfSample(u"李明远"_s, true);
        QVERIFY(!form.loadFormFile(path));

        const Failure error = form.loadFormFile(m_dir.filePath(target));
        QCOMPARE(int(error.code), code);
        QCOMPARE(error.path, m_dir.filePath(target));
        QCOMPARE(form.currentFormFile(), path);
        QCOMPARE(form.sheet().text(FieldKey::Name), u"李明远"_s);
        QVERIFY(form.sheet().hasPhoto());
        QCOMPARE(form.photo().thumb().size(), ThumbSize);
    }

    // Forms in other programs' formatting are no loss: a save writes the same form, fields without a
    // cell as they were read.
    void formattingIsNoLoss_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        for (const RecordVariant &variant : FormattingVariants(SampleFields()))
            QTest::newRow(variant.name.constData()) << variant.bytes;
    }
    void formattingIsNoLoss()
    {
        QFETCH(QByteArray, bytes);
        const QString path = m_dir.filePath(u"variant.lrm"_s);
        QVERIFY(WriteAll(path, bytes));
        const QStringList read = FileFields(path);
        FormDocument form;
        QVERIFY(!form.loadFormFile(path));
        QVERIFY(!form.saveLoss());
        const QStringList texts = StoredTexts(form.sheet());
        QVERIFY(!form.writeFormFile(path));
        QVERIFY(!form.loadFormFile(path));
        QCOMPARE(StoredTexts(form.sheet()), texts);
        const QStringList written = FileFields(path);
        QCOMPARE(written.size(), qMax(31, read.size()));
        for (int i = 12; i < read.size(); i = i == 15 ? 31 : i + 1)
            QCOMPARE(written[i], read[i]);
    }

    // A form written by another tool in UTF-8 or UTF-16 reads as the same form; it loses nothing and
    // is saved as GBK.
    void otherEncodingsAreReadAndSavedAsGbk_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<RecordEncoding>("encoding");
        for (const EncodingVariant &variant : EncodingVariants(SampleFields()))
            QTest::newRow(variant.name.constData()) << variant.bytes << variant.encoding;
    }
    void otherEncodingsAreReadAndSavedAsGbk()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(RecordEncoding, encoding);
        FormDocument sample;
        QVERIFY(!sample.loadFormFile(QStringLiteral(VELMORA_SAMPLES_DIR "/王秀兰.lrm")));
        const QString path = m_dir.filePath(u"unicode.lrm"_s);
        QVERIFY(WriteAll(path, bytes));
        FormDocument form;
        QVERIFY(!form.loadFormFile(path));
        QCOMPARE(form.loadedEncoding(), encoding);
        QVERIFY(!form.saveLoss());
        QCOMPARE(StoredTexts(form.sheet()), StoredTexts(sample.sheet()));
        QVERIFY(!form.writeFormFile(path));
        QCOMPARE(ReadAll(path), FormFileBytes(sample.sheet()));
    }

    // A file that holds no record at all is no form: it is refused, not shown with junk in its fields.
    void filesThatHoldNoRecordAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("a README") << QByteArray("# 说明\n\n把任免表放在这个文件夹里，\"照片\"放在旁边。\n");
        QTest::newRow("a photo renamed") << ReadAll(QStringLiteral(VELMORA_SAMPLES_DIR "/李明远.pic"));
        QTest::newRow("UTF-16 text") << Utf16Bytes(u"\uFEFF只是一段文字"_s, false);
        QByteArray binary(4096, Qt::Uninitialized);
        QRandomGenerator random(31);
        for (char &b : binary)
            b = char(random.bounded(256));
        QTest::newRow("binary bytes") << binary.replace("\",\"", "\",.");
    }
    void filesThatHoldNoRecordAreRefused()
    {
        QFETCH(QByteArray, bytes);
        const QString path = m_dir.filePath(u"notaform.lrm"_s);
        QVERIFY(WriteAll(path, bytes));
        FormDocument form;
        QVERIFY(!form.loadFormFile(QStringLiteral(VELMORA_SAMPLES_DIR "/王秀兰.lrm")));
        const Failure failure = form.loadFormFile(path);
        QCOMPARE(failure.code, Failure::NotAForm);
        QCOMPARE(failure.path, path);
        QCOMPARE(form.sheet().text(FieldKey::Name), u"王秀兰"_s);
        FormSheet sheet;
        QCOMPARE(LoadFormRecord(path, sheet).code, Failure::NotAForm);
        RecordSlots slots;
        QCOMPARE(ReadRecordSlots(path, slots).code, Failure::NotAForm);
    }

    // Only what a save would really lose is named, by its cause.
    void namesTheLossOfASave_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("cause");
        for (const LossVariant &variant : LossVariants(SampleFields()))
            QTest::newRow(variant.name.constData()) << variant.bytes << int(variant.cause);
    }
    void namesTheLossOfASave()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, cause);
        const QString path = m_dir.filePath(u"lossy.lrm"_s);
        QVERIFY(WriteAll(path, bytes));
        FormDocument form;
        QVERIFY(!form.loadFormFile(path));
        QCOMPARE(int(form.saveLoss().code), cause);
        QCOMPARE(form.saveLoss().path, path);
    }

    // A quote that another program left in a field is kept as it is, in full width only where the
    // national editor would end the field at it (the last field ends at its first quote).
    void quotesInFieldsAreKept()
    {
        QStringList fields = SampleFields();
        fields[18] = u"获\"优秀\",奖"_s;
        fields[30] = u"2024\"1231"_s;
        const QString path = m_dir.filePath(u"quotes.lrm"_s);
        QVERIFY(WriteAll(path, JoinedRecord(fields)));
        FormDocument form;
        QVERIFY(!form.loadFormFile(path));
        QVERIFY(!form.saveLoss());
        QCOMPARE(form.sheet().text(FieldKey::AgeDate), u"2024\"1231"_s);
        QVERIFY(!form.writeFormFile(path));
        QVERIFY(!form.loadFormFile(path));
        QCOMPARE(form.sheet().text(FieldKey::Jcqk), u"获\"优秀\",奖"_s);
        QCOMPARE(form.sheet().text(FieldKey::AgeDate), u"2024\uFF021231"_s);
    }

    void nextFormWithoutPhotoShowsNone()
    {
        FormDocument form;
        QVERIFY(!form.loadFormFile(copyOfSample(u"李明远"_s, true)));
        const QString path = copyOfSample(u"王秀兰"_s, false);
        QVERIFY(!form.loadFormFile(path));
        QVERIFY(!form.sheet().hasPhoto());
        QVERIFY(form.photo().large().isNull());
        QCOMPARE(form.sheet().text(FamilyCell(FieldKey::FamName, 2)), QString());
        QVERIFY(!form.writeFormFile(path));
        QVERIFY(!QFile::exists(PicPathFor(path)));
    }

    // A photo that did not change is saved as the very bytes it was loaded from: decoding and
    // quantizing it again would cost time and, save after save, the photo's quality.
    void saveKeepsThePhotoBytes_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("gif of our own") << QByteArray();
        QTest::newRow("jpeg of another program") << QByteArray("JPG");
        QTest::newRow("png") << QByteArray("PNG");
    }
    void saveKeepsThePhotoBytes()
    {
        QFETCH(QByteArray, format);
        FormDocument form;
        const QString path = copyOfSample(u"李明远"_s, true);
        if (!format.isEmpty())
            QVERIFY(QImage(Samples + u"/李明远.pic"_s).save(PicPathFor(path), format.constData()));
        const QByteArray pic = ReadAll(PicPathFor(path));
        QVERIFY(!form.loadFormFile(path));
        QVERIFY(form.sheet().hasPhoto());
        (void)form.photo().large(); // printed or shown in between
        const QString saved = m_dir.filePath(u"saved.lrm"_s);
        QVERIFY(!form.writeFormFile(saved));
        QVERIFY(!form.writeFormFile(path));
        QCOMPARE(ReadAll(saved), ReadAll(Samples + u"/李明远.lrm"_s));
        QCOMPARE(ReadAll(PicPathFor(saved)), pic);
        QCOMPARE(ReadAll(PicPathFor(path)), pic);
    }

    // Saving a form without a photo over another form's files leaves no photo to come back with it.
    void saveWithoutPhotoRemovesTheOldPic_data()
    {
        QTest::addColumn<QString>("pic");
        QTest::newRow("lower case") << u"lower.pic"_s;
        QTest::newRow("upper case") << u"upper.PIC"_s;
    }
    void saveWithoutPhotoRemovesTheOldPic()
    {
        QFETCH(QString, pic);
        FormDocument form;
        QVERIFY(!form.loadFormFile(copyOfSample(u"王秀兰"_s, false)));
        const QString base = QFileInfo(pic).completeBaseName();
        const QString target = m_dir.filePath(base + u".lrm"_s);
        QVERIFY(QFile::copy(Samples + u"/李明远.lrm"_s, target));
        QVERIFY(QFile::copy(Samples + u"/李明远.pic"_s, m_dir.filePath(pic)));
        QVERIFY(!form.writeFormFile(target));
        QVERIFY(FindPicFile(target).isEmpty());
        QVERIFY(!form.loadFormFile(target));
        QCOMPARE(form.sheet().text(FieldKey::Name), u"王秀兰"_s);
        QVERIFY(!form.sheet().hasPhoto());

        // A record that cannot be written leaves the old photo where it was.
        const QString locked = m_dir.filePath(base + u"/x.lrm"_s);
        QVERIFY(QDir().mkpath(m_dir.filePath(base)));
        QVERIFY(QFile::copy(Samples + u"/李明远.pic"_s, PicPathFor(locked)));
        QVERIFY(QDir().mkpath(locked)); // a folder where the record should go
        QCOMPARE(form.writeFormFile(locked).code, Failure::NotAFile);
        QVERIFY(QFileInfo::exists(PicPathFor(locked)));
    }

    void failedSaveKeepsTheOldFiles()
    {
        FormDocument form;
        const QString loaded = copyOfSample(u"李明远"_s, true);
        QVERIFY(!form.loadFormFile(loaded));
        const QString target = m_dir.filePath(u"other.lrm"_s);
        QVERIFY(WriteAll(target, "\"old\"\r\n"));
        // The photo cannot be written where a folder stands: nothing may be replaced.
        QVERIFY(QDir(m_dir.path()).mkpath(u"other.pic"_s));
        const Failure error = form.writeFormFile(target);
        QCOMPARE(error.task, Failure::WriteForm);
        QCOMPARE(error.code, Failure::NotAFile);
        QCOMPARE(error.path, PicPathFor(target));
        QCOMPARE(ReadAll(target), QByteArray("\"old\"\r\n"));

        const Failure noFolder = form.writeFormFile(m_dir.filePath(u"missing/x.lrm"_s));
        QCOMPARE(noFolder.code, Failure::NoFolder);
        QCOMPARE(noFolder.path, m_dir.filePath(u"missing/x.lrm"_s));

        // The photo the form came with has gone since: the save names it and writes nothing.
        QVERIFY(QFile::remove(PicPathFor(loaded)));
        const QString third = m_dir.filePath(u"third.lrm"_s);
        const Failure photoGone = form.writeFormFile(third);
        QCOMPARE(photoGone.task, Failure::WriteForm);
        QCOMPARE(photoGone.code, Failure::Missing);
        QCOMPARE(photoGone.path, PicPathFor(loaded));
        QVERIFY(!QFileInfo::exists(third));
    }

    void loadReadsExactlyTheFile()
    {
        FormDocument form;
        QVERIFY(!form.loadFormFile(copyOfSample(u"李明远"_s, false)));
        const QString shortRecord = m_dir.filePath(u"short.lrm"_s);
        QVERIFY(WriteAll(shortRecord, Gbk::Encode(u"\"赵六\",\"男\",\"198001\"\n"_s)));
        QVERIFY(!form.loadFormFile(shortRecord));
        QCOMPARE(form.sheet().text(FieldKey::Name), u"赵六"_s);
        QCOMPARE(form.sheet().text(FieldKey::Birthday), u"198001"_s);
        QVERIFY(form.sheet().isEmpty(FieldKey::Resume));
        QVERIFY(form.sheet().isEmpty(FieldKey::Edu2));
        QVERIFY(form.sheet().isEmpty(FamilyCell(FieldKey::FamRel, 0)));
    }

    // A .pic this program cannot show is still the form's photo: every save keeps it byte for byte,
    // where it is and when the form is saved under another name.
    void undecodablePhotoIsKept_data()
    {
        QTest::addColumn<QByteArray>("pic");
        QTest::addColumn<qint64>("size"); // a sparse file of that size instead, when not 0
        QTest::newRow("PCX") << QByteArray("\x0A\x05\x01\x08\0\0\0\0\x7F\x02\x1F\x03pcx body", 20)
                             << qint64(0);
        QTest::newRow("TGA") << QByteArray("\0\0\x02\0\0\0\0\0\0\0\0\0\x80\x02\x20\x03\x18\0tga", 21)
                             << qint64(0);
        QTest::newRow("SVG") << QByteArray(
                                    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"80\"/>")
                             << qint64(0);
        QTest::newRow("damaged GIF") << QByteArray("GIF89a\x80\x02garbage", 15) << qint64(0);
        QTest::newRow("random bytes") << QByteArray("\x13\x9A\xFF\x00\x42 not a picture", 19) << qint64(0);
        QTest::newRow("over the size cap") << QByteArray() << MaxPhotoFileSize + 1;
    }
    void undecodablePhotoIsKept()
    {
        QFETCH(QByteArray, pic);
        QFETCH(qint64, size);
        const QString path = copyOfSample(u"王秀兰"_s, false);
        QFile file(PicPathFor(path));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(pic) == pic.size() &&
                (!size || file.resize(size)));
        file.close();
        const QByteArray bytes = ReadAll(PicPathFor(path));
        FormDocument form;
        QVERIFY(!form.loadFormFile(path));
        QCOMPARE(form.sheet().text(FieldKey::Name), u"王秀兰"_s);
        QVERIFY(form.photo().thumb().isNull());
        form.sheet().setText(FieldKey::Jcqk, u"有改动"_s);
        QVERIFY(!form.writeFormFile(path));
        QCOMPARE(ReadAll(PicPathFor(path)), bytes);
        const QString other = m_dir.filePath(u"另存.lrm"_s);
        QVERIFY(!form.writeFormFile(other));
        QCOMPARE(ReadAll(PicPathFor(other)), bytes);
        QFile::remove(other);
        QFile::remove(PicPathFor(other));
    }

    // Only a new form loses the photo of the file it is saved over.
    void newFormSavedOverAFormHasNoPhoto()
    {
        const QString path = copyOfSample(u"李明远"_s, true);
        FormDocument form;
        QVERIFY(!form.loadFormFile(path));
        form.clearForm();
        form.sheet().setText(FieldKey::Name, u"新人"_s);
        QVERIFY(!form.writeFormFile(path));
        QVERIFY(FindPicFile(path).isEmpty());
    }

    // A picture that cannot be read leaves the photo the form had.
    void unreadablePictureKeepsThePhoto()
    {
        const QString path = copyOfSample(u"李明远"_s, true);
        FormDocument form;
        QVERIFY(!form.loadFormFile(path));
        const QString picture = m_dir.filePath(u"photo.tga"_s);
        QVERIFY(WriteAll(picture, QByteArray("\0\0\x02\0\0\0\0\0\0\0\0\0\x80\x02\x20\x03\x18\0", 18)));
        QVERIFY(!form.choosePhoto(picture));
        QCOMPARE(form.photo().bytes(), ReadAll(Samples + u"/李明远.pic"_s));
        QVERIFY(!form.writeFormFile(path));
        QCOMPARE(ReadAll(PicPathFor(path)), ReadAll(Samples + u"/李明远.pic"_s));
        QFile::remove(PicPathFor(path));
    }

    // A drawing named .pic is no photo: it could pull other files of the computer into the form.
    void drawingIsNoPhoto()
    {
        FormDocument form;
        const QString path = copyOfSample(u"王秀兰"_s, false);
        QVERIFY(WriteAll(PicPathFor(path),
                         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"640\" height=\"800\">"
                         "<image href=\"李明远.pic\" width=\"640\" height=\"800\"/></svg>"));
        QVERIFY(QFile::copy(Samples + u"/李明远.pic"_s, m_dir.filePath(u"李明远.pic"_s)));
        QVERIFY(!form.loadFormFile(path));
        QVERIFY(!form.sheet().hasPhoto());
        QVERIFY(form.photo().large().isNull());
    }

    void picPath_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("pic");
        QTest::newRow("plain") << u"/a/张三.lrm"_s << u"/a/张三.pic"_s;
        QTest::newRow("dots in the name") << u"/a/张.三.lrm"_s << u"/a/张.三.pic"_s;
        QTest::newRow("no extension") << u"/a/张三"_s << u"/a/张三.pic"_s;
    }
    void picPath()
    {
        QFETCH(QString, form);
        QFETCH(QString, pic);
        QCOMPARE(PicPathFor(form), pic);
    }
};

QTEST_MAIN(TestFormFile)
#include "tst_formfile.moc"
