#include "TestFiles.h"

#include "formfile/FormDocument.h"
#include "rules/GbkText.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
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
    QString photoFolder() const { return m_dir.filePath(u"private/temp_pic"_s); }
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
        FormDocument form(photoFolder());
        form.sheet().SetUpSheet(FixedClock(QDate(2024, 12, 1)));
        const QString path = copyOfSample(u"李明远"_s, true);
        QVERIFY(!form.LoadFormFile(path));
        QCOMPARE(form.sheet().text(FieldKey::Name), u"李明远"_s);
        QCOMPARE(form.sheet().text(FieldKey::FillDate), u"20241201"_s);
        QCOMPARE(form.currentFormFile(), path);
        QCOMPARE(form.caption(), u"Velmora-->>李明远"_s);
        QCOMPARE(form.title(), u"李明远"_s);
        QVERIFY(form.sheet().hasPhoto());
        QCOMPARE(form.sheet().photo().size(), ThumbSize);
        QCOMPARE(QImage(form.photos().medium()).size(), MediumSize);
        QCOMPARE(QImage(form.photos().large()).size(), LargeSize);
        QCOMPARE(form.photos().source(), PicPathFor(path));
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
        FormDocument form(photoFolder());
        const QString path = copyOfSample(u"李明远"_s, true);
        QVERIFY(!form.LoadFormFile(path));
        const QString large = form.photos().large();

        const FormFileError error = form.LoadFormFile(m_dir.filePath(target));
        QCOMPARE(int(error.code), code);
        QCOMPARE(error.path, m_dir.filePath(target));
        QCOMPARE(form.currentFormFile(), path);
        QCOMPARE(form.sheet().text(FieldKey::Name), u"李明远"_s);
        QVERIFY(form.sheet().hasPhoto());
        QVERIFY(QFile::exists(large));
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
        FormDocument form(photoFolder());
        QVERIFY(!form.LoadFormFile(path));
        QCOMPARE(form.writesBackUnchanged(), unchanged);
    }

    void nextFormWithoutPhotoShowsNone()
    {
        FormDocument form(photoFolder());
        QVERIFY(!form.LoadFormFile(copyOfSample(u"李明远"_s, true)));
        const QString oldLarge = form.photos().large();
        const QString path = copyOfSample(u"王秀兰"_s, false);
        QVERIFY(!form.LoadFormFile(path));
        QVERIFY(!form.sheet().hasPhoto());
        QVERIFY(form.photos().large().isEmpty());
        QVERIFY(!QFile::exists(oldLarge));
        QCOMPARE(form.sheet().text(FamilyCell(FieldKey::FamName, 2)), QString());
        QVERIFY(!form.WriteFormFile(path));
        QVERIFY(!QFile::exists(PicPathFor(path)));
    }

    void saveWritesRecordAndGifPhoto()
    {
        FormDocument form(photoFolder());
        const QString path = copyOfSample(u"李明远"_s, false);
        // A .pic written by another program as a JPEG is rewritten as a GIF.
        QImage(QStringLiteral(VELMORA_SAMPLES_DIR "/李明远.pic")).save(PicPathFor(path), "JPG");
        QVERIFY(!form.LoadFormFile(path));
        QVERIFY(form.sheet().hasPhoto());
        const QString saved = m_dir.filePath(u"saved.lrm"_s);
        QVERIFY(!form.WriteFormFile(saved));
        QCOMPARE(ReadAll(saved), ReadAll(Samples + u"/李明远.lrm"_s));
        QImageReader pic(PicPathFor(saved));
        QCOMPARE(pic.format(), QByteArray("gif"));
        QCOMPARE(pic.size(), LargeSize);
    }

    void failedSaveKeepsTheOldFiles()
    {
        FormDocument form(photoFolder());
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
        FormDocument form(photoFolder());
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

    void brokenPhotoFileGivesNoPhoto()
    {
        FormDocument form(photoFolder());
        const QString path = copyOfSample(u"王秀兰"_s, false);
        QVERIFY(WriteAll(PicPathFor(path), QByteArray("GIF89a\x80\x02garbage", 15)));
        QVERIFY(!form.LoadFormFile(path));
        QCOMPARE(form.sheet().text(FieldKey::Name), u"王秀兰"_s);
        QVERIFY(!form.sheet().hasPhoto());
        QVERIFY(form.photos().large().isEmpty());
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
