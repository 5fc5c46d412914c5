#include "TestFiles.h"

#include "formfile/FormDocument.h"
#include "rules/GbkText.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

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
    void loadsAFormWithItsPhoto()
    {
        FormDocument form;
        form.sheet().SetUpSheet(FixedClock(QDate(2024, 12, 1)));
        const QString path = copyOfSample(u"李明远"_s, true);
        QVERIFY(!form.LoadFormFile(path));
        QCOMPARE(form.sheet().text(FieldKey::Name), u"李明远"_s);
        QCOMPARE(form.sheet().text(FieldKey::FillDate), u"20241201"_s);
        QCOMPARE(form.currentFormFile(), path);
        QCOMPARE(form.caption(), u"Velmora-->>李明远"_s);
        QCOMPARE(form.title(), u"李明远"_s);
        QVERIFY(form.sheet().hasPhoto());
        QCOMPARE(form.photo().bytes(), ReadAll(Samples + u"/李明远.pic"_s));
        QCOMPARE(form.photo().thumb().size(), ThumbSize);
        QCOMPARE(form.photo().medium().size(), MediumSize);
        QCOMPARE(form.photo().large().size(), LargeSize);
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
        QVERIFY(!document.LoadFormFile(path));
        QVERIFY(document.sheet().hasPhoto());
        // A save keeps the file's spelling rather than adding a second photo beside it.
        QVERIFY(!document.WriteFormFile(path));
        QCOMPARE(QDir(m_dir.path()).entryList({QFileInfo(path).completeBaseName() + u".*"_s}, QDir::Files).size(), 2);
        QCOMPARE(ReadAll(m_dir.filePath(pic)), ReadAll(Samples + u"/李明远.pic"_s));
    }

    void failedLoadLeavesTheFormAsItWas_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("code");
        QTest::newRow("missing file") << u"nobody.lrm"_s << int(FormFileError::Missing);
        QTest::newRow("a folder") << u"folder.lrm"_s << int(FormFileError::NotAFile);
        // Neither blocks nor is read without end.
        QTest::newRow("a pipe") << u"pipe.lrm"_s << int(FormFileError::NotAFile);
        QTest::newRow("an endless device") << u"zero.lrm"_s << int(FormFileError::NotAFile);
        QTest::newRow("far too large") << u"huge.lrm"_s << int(FormFileError::TooLarge);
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
        QVERIFY(!form.LoadFormFile(path));

        const FormFileError error = form.LoadFormFile(m_dir.filePath(target));
        QCOMPARE(int(error.code), code);
        QCOMPARE(error.path, m_dir.filePath(target));
        QCOMPARE(form.currentFormFile(), path);
        QCOMPARE(form.sheet().text(FieldKey::Name), u"李明远"_s);
        QVERIFY(form.sheet().hasPhoto());
        QCOMPARE(form.photo().thumb().size(), ThumbSize);
    }

    // Each sample comes back byte for byte; a record with more than it can keep does not.
    void knowsWhetherASaveGivesTheFileBack_data()
    {
        QTest::addColumn<QString>("sample");
        QTest::addColumn<QByteArray>("appended");
        QTest::addColumn<bool>("unchanged");
        for (const QString &sample : {u"李明远"_s, u"王秀兰"_s, u"阿依古丽·买买提"_s})
            QTest::newRow(qPrintable(sample)) << sample << QByteArray() << true;
        QTest::newRow("text after the record") << u"王秀兰"_s << QByteArray("more\r\n") << false;
        QTest::newRow("a blank line after the record") << u"王秀兰"_s << QByteArray("\r\n") << false;
    }
    void knowsWhetherASaveGivesTheFileBack()
    {
        QFETCH(QString, sample);
        QFETCH(QByteArray, appended);
        QFETCH(bool, unchanged);
        const QString path = copyOfSample(sample, false);
        QVERIFY(WriteAll(path, ReadAll(path) + appended));
        FormDocument form;
        QVERIFY(!form.LoadFormFile(path));
        QCOMPARE(form.writesBackUnchanged(), unchanged);
    }

    void nextFormWithoutPhotoShowsNone()
    {
        FormDocument form;
        QVERIFY(!form.LoadFormFile(copyOfSample(u"李明远"_s, true)));
        const QString path = copyOfSample(u"王秀兰"_s, false);
        QVERIFY(!form.LoadFormFile(path));
        QVERIFY(!form.sheet().hasPhoto());
        QVERIFY(form.photo().large().isNull());
        QCOMPARE(form.sheet().text(FamilyCell(FieldKey::FamName, 2)), QString());
        QVERIFY(!form.WriteFormFile(path));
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
        QVERIFY(!form.LoadFormFile(path));
        QVERIFY(form.sheet().hasPhoto());
        (void)form.photo().large(); // printed or shown in between
        const QString saved = m_dir.filePath(u"saved.lrm"_s);
        QVERIFY(!form.WriteFormFile(saved));
        QVERIFY(!form.WriteFormFile(path));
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
        QVERIFY(!form.LoadFormFile(copyOfSample(u"王秀兰"_s, false)));
        const QString base = QFileInfo(pic).completeBaseName();
        const QString target = m_dir.filePath(base + u".lrm"_s);
        QVERIFY(QFile::copy(Samples + u"/李明远.lrm"_s, target));
        QVERIFY(QFile::copy(Samples + u"/李明远.pic"_s, m_dir.filePath(pic)));
        QVERIFY(!form.WriteFormFile(target));
        QVERIFY(FindPicFile(target).isEmpty());
        QVERIFY(!form.LoadFormFile(target));
        QCOMPARE(form.sheet().text(FieldKey::Name), u"王秀兰"_s);
        QVERIFY(!form.sheet().hasPhoto());

        // A record that cannot be written leaves the old photo where it was.
        const QString locked = m_dir.filePath(base + u"/x.lrm"_s);
        QVERIFY(QDir().mkpath(m_dir.filePath(base)));
        QVERIFY(QFile::copy(Samples + u"/李明远.pic"_s, PicPathFor(locked)));
        QVERIFY(QDir().mkpath(locked)); // a folder where the record should go
        QCOMPARE(form.WriteFormFile(locked).code, FormFileError::WriteFailed);
        QVERIFY(QFileInfo::exists(PicPathFor(locked)));
    }

    void failedSaveKeepsTheOldFiles()
    {
        FormDocument form;
        QVERIFY(!form.LoadFormFile(copyOfSample(u"李明远"_s, true)));
        const QString target = m_dir.filePath(u"other.lrm"_s);
        QVERIFY(WriteAll(target, "\"old\"\r\n"));
        // The photo cannot be written where a folder stands: nothing may be replaced.
        QVERIFY(QDir(m_dir.path()).mkpath(u"other.pic"_s));
        const FormFileError error = form.WriteFormFile(target);
        QCOMPARE(error.code, FormFileError::WriteFailed);
        QCOMPARE(error.path, PicPathFor(target));
        QCOMPARE(ReadAll(target), QByteArray("\"old\"\r\n"));

        const FormFileError noFolder = form.WriteFormFile(m_dir.filePath(u"missing/x.lrm"_s));
        QCOMPARE(noFolder.code, FormFileError::WriteFailed);
        QCOMPARE(noFolder.path, m_dir.filePath(u"missing/x.lrm"_s));
    }

    void loadReadsExactlyTheFile()
    {
        FormDocument form;
        QVERIFY(!form.LoadFormFile(copyOfSample(u"李明远"_s, false)));
        const QString shortRecord = m_dir.filePath(u"short.lrm"_s);
        QVERIFY(WriteAll(shortRecord, Gbk::Encode(u"\"赵六\",\"男\",\"198001\"\n"_s)));
        QVERIFY(!form.LoadFormFile(shortRecord));
        QCOMPARE(form.sheet().text(FieldKey::Name), u"赵六"_s);
        QCOMPARE(form.sheet().text(FieldKey::Birthday), u"198001"_s);
        QVERIFY(form.sheet().isEmpty(FieldKey::Resume));
        QVERIFY(form.sheet().isEmpty(FieldKey::Edu2));
        QVERIFY(form.sheet().isEmpty(FamilyCell(FieldKey::FamRel, 0)));
    }

    // A damaged photo shows and prints as none, and a save keeps its bytes: nothing is lost.
    void brokenPhotoFileShowsNoPhoto()
    {
        FormDocument form;
        const QString path = copyOfSample(u"王秀兰"_s, false);
        const QByteArray damaged("GIF89a\x80\x02garbage", 15);
        QVERIFY(WriteAll(PicPathFor(path), damaged));
        QVERIFY(!form.LoadFormFile(path));
        QCOMPARE(form.sheet().text(FieldKey::Name), u"王秀兰"_s);
        QVERIFY(form.photo().thumb().isNull());
        QVERIFY(form.photo().large().isNull());
        QVERIFY(!form.WriteFormFile(path));
        QCOMPARE(ReadAll(PicPathFor(path)), damaged);
    }

    // A drawing named .pic is no photo: it could pull other files of the computer into the form.
    void drawingIsNoPhoto()
    {
        FormDocument form;
        const QString path = copyOfSample(u"王秀兰"_s, false);
        QVERIFY(WriteAll(PicPathFor(path), "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"640\" height=\"800\">"
                                            "<image href=\"李明远.pic\" width=\"640\" height=\"800\"/></svg>"));
        QVERIFY(QFile::copy(Samples + u"/李明远.pic"_s, m_dir.filePath(u"李明远.pic"_s)));
        QVERIFY(!form.LoadFormFile(path));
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
