/*
 * Tests the photo pipeline, in which a picture file in any of several formats goes through
 * PhotoCopies::make into three BMP copies of fixed sizes inside a private folder. FormDocument is
 * checked for deleting an earlier photo's copies when a new photo is made. Every slot shares one
 * QTemporaryDir and the temp_pic folder inside it, which initTestCase creates through
 * EnsurePhotoFolder before any other slot runs. Gradient gives smooth pictures, so GIF banding can
 * be measured row by row with RowLuma. FolderMode reads permission bits without following links.
 */
#include "formfile/FormDocument.h"
#include "formfile/GifWriter.h"
#include "formfile/PhotoCopies.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// A smooth picture: banding in its copies would show as steps between neighbouring rows.
QImage Gradient(QSize size)
{
    // RGB32 has no alpha, so every copy starts from an opaque picture.
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    // The end point (width/3, height) tilts the gradient mostly downwards, so neighbouring rows
    // differ in colour and banding would change their average.
    QLinearGradient gradient(0, 0, size.width() / 3.0, size.height());
    gradient.setColorAt(0, QColor(30, 60, 140));
    gradient.setColorAt(0.5, QColor(235, 200, 170));
    gradient.setColorAt(1, QColor(90, 40, 30));
    painter.fillRect(image.rect(), gradient);
    return image;
}

// Averages qGray over one row, which gives a brightness from 0 to 255 that dithering noise within
// the row cancels out of.
double RowLuma(const QImage &image, int y)
{
    double sum = 0;
    for (int x = 0; x < image.width(); ++x)
        sum += qGray(image.pixel(x, y));
    return sum / image.width();
}

int FolderMode(const QString &path)
{
    struct stat info{};
    // lstat reports a symbolic link's own mode rather than its target's; the mask keeps only the
    // permission bits, and -1 means the path could not be examined.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

} // namespace

class TestPhotoCopies : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString folder() const { return m_dir.filePath(u"temp_pic"_s); }
    QString picture(const QString &name, const QImage &image, const char *format)
    {
        const QString path = m_dir.filePath(name);
        image.save(path, format);
        return path;
    }

private Q_SLOTS:
    // Runs once before the other slots, so every test finds the shared folder already in place.
    void initTestCase() { QVERIFY(EnsurePhotoFolder(folder())); }

    void copiesHaveTheirFixedSizes_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QSize>("size");
        QTest::newRow("portrait jpeg") << u"portrait.jpg"_s << QByteArray("JPG") << QSize(3000, 4000);
        QTest::newRow("square png") << u"square.png"_s << QByteArray("PNG") << QSize(500, 500);
        QTest::newRow("small bmp") << u"small.bmp"_s << QByteArray("BMP") << QSize(60, 80);
        QTest::newRow("tiff") << u"photo.tif"_s << QByteArray("TIFF") << QSize(800, 1000);
        QTest::newRow("webp") << u"photo.webp"_s << QByteArray("WEBP") << QSize(800, 1000);
        // An empty format sends the picture through EncodeGif instead of QImage::save.
        QTest::newRow("gif") << u"photo.gif"_s << QByteArray() << QSize(640, 800);
    }
    void copiesHaveTheirFixedSizes()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, format);
        QFETCH(QSize, size);
        QString path = m_dir.filePath(file);
        if (format.isEmpty()) {
            QFile gif(path);
            QVERIFY(gif.open(QIODevice::WriteOnly));
            gif.write(EncodeGif(Gradient(size)));
        } else {
            QVERIFY2(Gradient(size).save(path, format.constData()), format.constData());
        }
        PhotoCopies copies(folder());
        // make returns the thumb image; the three copies are read back from disk to check that the
        // files themselves have the fixed sizes.
        const QImage thumb = copies.make(path);
        QCOMPARE(thumb.size(), ThumbSize);
        QCOMPARE(QImage(copies.thumb()).size(), ThumbSize);
        QCOMPARE(QImage(copies.medium()).size(), MediumSize);
        QCOMPARE(QImage(copies.large()).size(), LargeSize);
        QCOMPARE(QImageReader(copies.large()).format(), QByteArray("bmp"));
        // The thumb's file name is sixteen letters, then "~ph" with one to four hex digits, then
        // "_140_160.bmp".
        static const QRegularExpression name(u"^[A-Za-z]{16}~ph[0-9A-F]{1,4}_140_160\\.bmp$"_s);
        QVERIFY2(name.match(QFileInfo(copies.thumb()).fileName()).hasMatch(), qPrintable(copies.thumb()));
    }

    void transparencyBecomesWhite()
    {
        QImage clear(100, 100, QImage::Format_ARGB32);
        // A fully transparent picture has no colour of its own, so any pixel of the thumb shows
        // what transparency was flattened onto.
        clear.fill(Qt::transparent);
        PhotoCopies copies(folder());
        const QImage thumb = copies.make(picture(u"clear.png"_s, clear, "PNG"));
        QCOMPARE(thumb.pixelColor(70, 80), QColor(Qt::white));
    }

    void unreadablePictureGivesNoPhoto()
    {
        const QString path = m_dir.filePath(u"notes.jpg"_s);
        QFile notes(path);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("this is not a picture");
        notes.close();
        PhotoCopies copies(folder());
        // A file with a picture's extension but no picture inside yields a null image, leaves all
        // three copy paths empty and still records the source path.
        QVERIFY(copies.make(path).isNull());
        QVERIFY(copies.thumb().isEmpty() && copies.medium().isEmpty() && copies.large().isEmpty());
        QCOMPARE(copies.source(), path);
        QVERIFY(copies.make(m_dir.filePath(u"missing.png"_s)).isNull());
    }

    void secondPhotoReplacesTheFirst()
    {
        FormDocument form(folder());
        QVERIFY(form.MakePhotoCopies(picture(u"first.png"_s, Gradient({300, 400}), "PNG")));
        const QStringList first = {form.photos().thumb(), form.photos().medium(), form.photos().large()};
        QVERIFY(form.MakePhotoCopies(picture(u"second.png"_s, Gradient({200, 200}), "PNG")));
        for (const QString &copy : first)
            QVERIFY(!QFile::exists(copy));
        QVERIFY(QFile::exists(form.photos().large()));
        QVERIFY(form.sheet().hasPhoto());
    }

    void photoFolderIsPrivate()
    {
        const QString base = m_dir.filePath(u"shared"_s);
        QVERIFY(QDir().mkpath(base));
        // Sets every permission flag, so the parent is open to all users; the new folder must not
        // inherit that.
        QFile::setPermissions(base, QFileDevice::Permissions(0x7777));
        const QString fresh = base + u"/temp_pic"_s;
        QVERIFY(EnsurePhotoFolder(fresh));
        QCOMPARE(FolderMode(fresh), 0700);

        const QString loose = m_dir.filePath(u"loose"_s);
        QVERIFY(QDir().mkpath(loose));
        ::chmod(QFile::encodeName(loose).constData(), 0777);
        QVERIFY(EnsurePhotoFolder(loose));
        QCOMPARE(FolderMode(loose), 0700);

        const QString link = m_dir.filePath(u"link"_s);
        QVERIFY(QFile::link(m_dir.path(), link));
        // A symbolic link is refused as the photo folder even though it points at a real
        // directory.
        QVERIFY(!EnsurePhotoFolder(link));

        QVERIFY(DefaultPhotoFolder().endsWith(u"/temp_pic"_s));
        // The default folder is named temp_pic but does not sit directly in the system temp
        // directory.
        QVERIFY(!DefaultPhotoFolder().startsWith(QDir::tempPath() + u"/temp_pic"_s));
    }

    void gifKeepsSmoothColours()
    {
        const QImage source = Gradient(LargeSize);
        const QByteArray gif = EncodeGif(source);
        QVERIFY(!gif.isEmpty());
        QImage decoded = QImage::fromData(gif, "GIF").convertToFormat(QImage::Format_RGB32);
        QCOMPARE(decoded.size(), LargeSize);
        // Dithering keeps each row's brightness where it was: no steps of banding.
        double worst = 0;
        for (int y = 0; y < source.height(); ++y)
            worst = qMax(worst, qAbs(RowLuma(decoded, y) - RowLuma(source, y)));
        // Each row's average brightness may drift by less than two gray levels out of 255.
        QVERIFY2(worst < 2.0, qPrintable(QString::number(worst)));
    }
};

QTEST_MAIN(TestPhotoCopies)
#include "tst_photocopies.moc"
