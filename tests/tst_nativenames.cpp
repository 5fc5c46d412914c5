#include "TestFiles.h"

#include "app/FileStamp.h"
#include "app/FormFolder.h"
#include "app/NativeNames.h"
#include "formfile/FormDocument.h"
#include "text/GbkText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace velmora;

using namespace Qt::StringLiterals;

namespace {

const QString Samples = QStringLiteral(VELMORA_SAMPLES_DIR);

// 张三 as a Chinese Windows archive names it once unpacked here.
const QByteArray ZhangSan = "\xd5\xc5\xc8\xfd";

} // namespace

// Forms whose file names are GBK bytes: listed under their GBK text, read and written under their own
// bytes.
class TestNativeNames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decodesEntryNames_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("ASCII") << QByteArray("Form 1.lrm") << u"Form 1.lrm"_s;
        QTest::newRow("UTF-8") << u"张三.lrm"_s.toUtf8() << u"张三.lrm"_s;
        QTest::newRow("GBK") << ZhangSan + ".lrm" << u"张三.lrm"_s;
        QTest::newRow("GBK with a middle dot")
            << Gbk::Encode(u"阿依古丽·买买提.PIC") << u"阿依古丽·买买提.PIC"_s;
        QTest::newRow("neither") << QByteArray("\xd5\x20\xff.lrm") << QString();
        QTest::newRow("a GBK pair cut short") << QByteArray("\xd5\xc5\xc8.lrm") << QString();
    }
    void decodesEntryNames()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, text);
        QCOMPARE(DecodedFileName(name), text);
    }

    // A folder unpacked from a Windows archive beside forms named here: the GBK form is listed,
    // loaded with its photo and saved under the same bytes, its photo beside it under its encoding.
    void gbkNamedFormsAreReadAndWritten_data()
    {
        QTest::addColumn<QByteArray>("photo"); // the photo's extension; empty for a form without one
        QTest::newRow("photo") << QByteArray(".pic");
        QTest::newRow("photo in upper case") << QByteArray(".PIC");
        QTest::newRow("no photo, one chosen") << QByteArray();
    }
    void gbkNamedFormsAreReadAndWritten()
    {
        QFETCH(QByteArray, photo);
        NativeTemporaryDir dir;
        const QByteArray folder = QFile::encodeName(dir.path()) + '/';
        const QByteArray record = ReadAll(Samples + u"/王秀兰.lrm"_s);
        const QByteArray picture = ReadAll(Samples + u"/李明远.pic"_s);
        QVERIFY(WriteNative(folder + ZhangSan + ".lrm", record));
        if (!photo.isEmpty())
            QVERIFY(WriteNative(folder + ZhangSan + photo, picture));
        QVERIFY(QFile::copy(Samples + u"/李明远.lrm"_s, dir.filePath(u"李四.lrm"_s)));
        // A GBK name whose text a UTF-8 name has too: the UTF-8 file is the form of that name.
        QVERIFY(WriteNative(folder + Gbk::Encode(u"王五.lrm"), "not this one"));
        QVERIFY(QFile::copy(Samples + u"/王秀兰.lrm"_s, dir.filePath(u"王五.lrm"_s)));
        // A name in neither encoding is left out.
        QVERIFY(WriteNative(folder + "\xd5\x20\xff.lrm", record));

        const QString form = dir.filePath(u"张三.lrm"_s);
        QCOMPARE(ListFormFiles(dir.path()),
                 QStringList({dir.filePath(u"李四.lrm"_s), dir.filePath(u"王五.lrm"_s), form}));
        QVERIFY(HasFormFiles(dir.path()));
        QCOMPARE(FormFileNamed(dir.path(), u"张三"_s), form);
        QCOMPARE(FindPicFile(form),
                 photo.isEmpty() ? QString() : dir.filePath(u"张三"_s + QString::fromLatin1(photo)));
        const FileStamp stamp = FileStamp::of(form);
        QVERIFY(stamp.exists);
        QCOMPARE(stamp.size, record.size());
        QCOMPARE(NativeFileInfo(form).lastModified(), stamp.modified);
        FormSheet sheet;
        QVERIFY(!LoadFormRecord(dir.filePath(u"王五.lrm"_s), sheet));
        QCOMPARE(sheet.text(FieldKey::Name), u"王秀兰"_s);

        FormDocument document;
        QVERIFY(!document.loadFormFile(form));
        QCOMPARE(document.sheet().text(FieldKey::Name), u"王秀兰"_s);
        QCOMPARE(TitleFor(document.currentFormFile()), u"张三"_s);
        QCOMPARE(document.sheet().hasPhoto(), !photo.isEmpty());
        if (photo.isEmpty())
            QVERIFY(document.choosePhoto(Samples + u"/李明远.pic"_s));
        else
            QCOMPARE(document.photo().bytes(), picture);
        document.sheet().setText(FieldKey::Name, u"张三"_s);
        // The same edit saved under a name of this system gives the bytes expected.
        const QString control = dir.filePath(u"control/对照.lrm"_s);
        QVERIFY(QDir().mkpath(dir.filePath(u"control"_s)));
        QVERIFY(!document.writeFormFile(control));

        QList<QByteArray> names = EntryNames(dir.path());
        if (photo.isEmpty()) {
            names.append(ZhangSan + ".pic");
            std::sort(names.begin(), names.end());
        }
        QVERIFY(!document.writeFormFile(form));
        QCOMPARE(EntryNames(dir.path()), names);
        QCOMPARE(ReadNative(folder + ZhangSan + ".lrm"), ReadAll(control));
        QCOMPARE(ReadNative(folder + ZhangSan + (photo.isEmpty() ? QByteArray(".pic") : photo)),
                 photo.isEmpty() ? ReadAll(PicPathFor(control)) : picture);
        QVERIFY(FileStamp::of(form) != stamp);
        // The other forms are as they were.
        QCOMPARE(ReadNative(folder + Gbk::Encode(u"王五.lrm")), QByteArray("not this one"));
        QCOMPARE(ReadNative(folder + "\xd5\x20\xff.lrm"), record);
    }

    // A folder of a Windows archive whose own name is GBK bytes: a path through it reads as its GBK
    // text, and under that text its forms are listed and read with their photos.
    void gbkNamedFolder()
    {
        NativeTemporaryDir dir;
        const QByteArray folder = QFile::encodeName(dir.path()) + '/' + ZhangSan + '/';
        QCOMPARE(::mkdir(folder.constData(), 0700), 0);
        QVERIFY(WriteNative(folder + "ok.lrm", ReadAll(Samples + u"/王秀兰.lrm"_s)));
        QVERIFY(WriteNative(folder + "ok.PIC", ReadAll(Samples + u"/李明远.pic"_s)));
        QVERIFY(WriteNative(folder + ZhangSan + ".lrm", ReadAll(Samples + u"/李明远.lrm"_s)));
        const QString text = dir.filePath(u"张三"_s);
        QCOMPARE(DecodedPath(folder + "ok.lrm"), text + u"/ok.lrm"_s);
        QCOMPARE(NativePath(text + u"/张三.lrm"_s), folder + ZhangSan + ".lrm");
        QCOMPARE(ListFormFiles(text), QStringList({text + u"/张三.lrm"_s, text + u"/ok.lrm"_s}));
        QCOMPARE(FindPicFile(text + u"/ok.lrm"_s), text + u"/ok.PIC"_s);
        FormDocument document;
        QVERIFY(!document.loadFormFile(text + u"/ok.lrm"_s));
        QCOMPARE(document.sheet().text(FieldKey::Name), u"王秀兰"_s);
        QCOMPARE(document.photo().bytes(), ReadAll(Samples + u"/李明远.pic"_s));
    }

    // A GBK-named link is a form of the folder only when it leads inside it, and a save writes the
    // file it leads to.
    void gbkNamedLinks()
    {
        NativeTemporaryDir dir;
        const QByteArray folder = QFile::encodeName(dir.path()) + "/forms/";
        QVERIFY(QDir(dir.path()).mkpath(u"forms"_s));
        const QByteArray record = ReadAll(Samples + u"/王秀兰.lrm"_s);
        QVERIFY(WriteNative(folder + "real.lrm", record));
        QVERIFY(WriteNative(folder + "../outside.lrm", record));
        QCOMPARE(::symlink("real.lrm", (folder + ZhangSan + ".lrm").constData()), 0);
        QCOMPARE(::symlink((folder + "../outside.lrm").constData(),
                           (folder + Gbk::Encode(u"李四.lrm")).constData()),
                 0);
        const QString forms = dir.filePath(u"forms"_s);
        QCOMPARE(ListFormFiles(forms), QStringList({forms + u"/张三.lrm"_s, forms + u"/real.lrm"_s}));
        QVERIFY(IsInsideFolder(forms + u"/张三.lrm"_s, forms));
        QVERIFY(!IsInsideFolder(forms + u"/李四.lrm"_s, forms));

        FormDocument document;
        QVERIFY(!document.loadFormFile(forms + u"/张三.lrm"_s));
        document.sheet().setText(FieldKey::Name, u"张三"_s);
        QVERIFY(!document.writeFormFile(forms + u"/张三.lrm"_s));
        char target[64] = {};
        QCOMPARE(::readlink((folder + ZhangSan + ".lrm").constData(), target, sizeof target - 1), 8);
        QCOMPARE(QByteArray(target), QByteArray("real.lrm"));
        QVERIFY(!LoadFormRecord(forms + u"/real.lrm"_s, document.sheet()));
        QCOMPARE(document.sheet().text(FieldKey::Name), u"张三"_s);
    }

    // A file that cannot be opened or removed answers why, for the task the caller names, in a cause
    // the front ends word; a pipe in a file's place is refused without blocking.
    void failuresNameTheirCause_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<Failure::Cause>("openCause");
        QTest::addColumn<Failure::Cause>("removeCause");
        QTest::newRow("GBK-named file") << QByteArray("file") << Failure::None << Failure::None;
        QTest::newRow("nothing") << QByteArray() << Failure::Missing << Failure::WriteFailed;
        QTest::newRow("folder") << QByteArray("folder") << Failure::NotAFile << Failure::NotAFile;
        QTest::newRow("pipe") << QByteArray("pipe") << Failure::NotAFile << Failure::None;
    }
    void failuresNameTheirCause()
    {
        QFETCH(QByteArray, entry);
        QFETCH(Failure::Cause, openCause);
        QFETCH(Failure::Cause, removeCause);
        NativeTemporaryDir dir;
        const QByteArray native = QFile::encodeName(dir.path()) + '/' + ZhangSan + ".pic";
        if (entry == "file")
            QVERIFY(WriteNative(native, "photo"));
        else if (entry == "folder")
            QCOMPARE(::mkdir(native.constData(), 0700), 0);
        else if (entry == "pipe")
            QCOMPARE(::mkfifo(native.constData(), 0600), 0);
        const QString path = dir.filePath(u"张三.pic"_s);

        QFile file;
        const Failure opened = OpenToRead(file, path, Failure::ReadForm);
        QCOMPARE(opened.code, openCause);
        QCOMPARE(file.isOpen(), openCause == Failure::None);
        if (opened) {
            QCOMPARE(opened.task, Failure::ReadForm);
            QCOMPARE(opened.path, path);
        } else {
            QCOMPARE(file.readAll(), QByteArray("photo"));
        }
        file.close();

        const Failure removed = RemoveFile(path, Failure::WriteForm);
        QCOMPARE(removed.code, removeCause);
        if (removed) {
            QCOMPARE(removed.task, Failure::WriteForm);
            QCOMPARE(removed.path, path);
            QVERIFY(!removed.detail.isEmpty());
        } else {
            QVERIFY(EntryNames(dir.path()).isEmpty());
        }
    }

    // Leaving a GBK form without its photo removes the photo under its own bytes.
    void photoOfAGbkFormIsRemoved()
    {
        NativeTemporaryDir dir;
        const QByteArray folder = QFile::encodeName(dir.path()) + '/';
        QVERIFY(WriteNative(folder + ZhangSan + ".lrm", ReadAll(Samples + u"/王秀兰.lrm"_s)));
        QVERIFY(WriteNative(folder + ZhangSan + ".PIC", ReadAll(Samples + u"/李明远.pic"_s)));
        FormDocument document;
        QVERIFY(!document.loadFormFile(Samples + u"/王秀兰.lrm"_s));
        QVERIFY(!document.writeFormFile(dir.filePath(u"张三.lrm"_s)));
        QCOMPARE(EntryNames(dir.path()), QList<QByteArray>{ZhangSan + ".lrm"});
    }
};

QTEST_GUILESS_MAIN(TestNativeNames)
#include "tst_nativenames.moc"
