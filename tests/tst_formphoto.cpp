#include "TestFiles.h"

#include "app/OldPhotoCopies.h"
#include "formfile/FormDocument.h"
#include "photo/FormPhoto.h"
#include "photo/GifDecoder.h"
#include "photo/GifWriter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <gif_lib.h>

#include <functional>

using namespace velmora;

using namespace Qt::StringLiterals;

namespace {

// A smooth picture: banding in its copies would show as steps between neighbouring rows.
QImage Gradient(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width() / 3.0, size.height());
    gradient.setColorAt(0, QColor(30, 60, 140));
    gradient.setColorAt(0.5, QColor(235, 200, 170));
    gradient.setColorAt(1, QColor(90, 40, 30));
    painter.fillRect(image.rect(), gradient);
    return image;
}

QByteArray Encoded(const QImage &image, const char *format)
{
    if (qstrcmp(format, "GIF") == 0)
        return EncodeGif(image);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return buffer.data();
}

double RowLuma(const QImage &image, int y)
{
    double sum = 0;
    for (int x = 0; x < image.width(); ++x)
        sum += qGray(image.pixel(x, y));
    return sum / image.width();
}

// A GIF written by giflib: a screen of `screen` pixels with one picture in `frame` whose pixels take
// the indices `index(x, y)` of a map of 2^`bits` colours, its rows interlaced or in order.
QByteArray GiflibGif(QSize screen, QRect frame, int bits, bool interlaced,
                     const std::function<int(int x, int y)> &index)
{
    QByteArray bytes;
    int error = 0;
    GifFileType *gif = EGifOpen(
        &bytes,
        [](GifFileType *file, const GifByteType *data, int size) {
            static_cast<QByteArray *>(file->UserData)->append(reinterpret_cast<const char *>(data), size);
            return size;
        },
        &error);
    const int count = 1 << bits;
    std::vector<GifColorType> colours(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        colours[size_t(i)] = {GifByteType(i * 256 / count), GifByteType(255 - i * 256 / count),
                              GifByteType(i * 128 / count)};
    ColorMapObject *map = GifMakeMapObject(count, colours.data());
    EGifPutScreenDesc(gif, screen.width(), screen.height(), bits, 0, map);
    EGifPutImageDesc(gif, frame.left(), frame.top(), frame.width(), frame.height(), interlaced, nullptr);
    std::vector<int> order;
    for (const auto &[start, step] : {std::pair{0, 8}, std::pair{4, 8}, std::pair{2, 4}, std::pair{1, 2}})
        for (int row = start; interlaced && row < frame.height(); row += step)
            order.push_back(row);
    for (int row = 0; !interlaced && row < frame.height(); ++row)
        order.push_back(row);
    std::vector<GifPixelType> line(static_cast<size_t>(frame.width()));
    for (int row : order) {
        for (int x = 0; x < frame.width(); ++x)
            line[size_t(x)] = GifPixelType(index(x, row));
        EGifPutLine(gif, line.data(), frame.width());
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return bytes;
}

// A picture with a colour per row and a smaller frame placed inside the screen, as other programs
// write them.
QByteArray RowColoursGif(bool interlaced)
{
    return GiflibGif({7, 13}, QRect(2, 3, 4, 9), 4, interlaced, [](int, int row) { return row + 1; });
}

// Noise in 2^`bits` colours: no run repeats, so the code table fills and starts again many times.
QByteArray NoiseGif(int bits)
{
    QRandomGenerator random(bits);
    return GiflibGif({300, 200}, QRect(0, 0, 300, 200), bits, false,
                     [&](int, int) { return int(random.bounded(1u << bits)); });
}

QByteArray Le16(int value)
{
    return QByteArray(1, char(value & 0xFF)) + char((value >> 8) & 0xFF);
}

// The start of a two-colour GIF of that screen whose first picture has that size: the header and the
// first descriptor, with data that a size check must never get to.
QByteArray GifHead(QSize screen, QSize frame)
{
    return "GIF89a" + Le16(screen.width()) + Le16(screen.height()) +
           QByteArray("\x80\0\0\0\0\0\xFF\xFF\xFF", 9) + "," + Le16(0) + Le16(0) + Le16(frame.width()) +
           Le16(frame.height()) + QByteArray("\0\2\2\x4C\x01\0;", 7);
}

// A BMP header of that size and nothing after it.
QByteArray BmpHead(QSize size)
{
    QByteArray bytes = Encoded(Gradient({2, 2}), "BMP");
    const qint32 width = size.width(), height = size.height();
    bytes.replace(18, 4, reinterpret_cast<const char *>(&width), 4);
    bytes.replace(22, 4, reinterpret_cast<const char *>(&height), 4);
    return bytes;
}

// A PNG chunk with its length and checksum.
QByteArray PngChunk(const QByteArray &type, const QByteArray &data)
{
    const auto bigEndian = [](quint32 value) {
        QByteArray bytes;
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes += char((value >> shift) & 0xFF);
        return bytes;
    };
    quint32 crc = 0xFFFFFFFF;
    for (const char byte : type + data) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return bigEndian(quint32(data.size())) + type + data + bigEndian(crc ^ 0xFFFFFFFF);
}

// A PNG header of that size and no pixels.
QByteArray PngHead(QSize size)
{
    QByteArray header;
    for (const quint32 side : {quint32(size.width()), quint32(size.height())})
        for (int shift = 24; shift >= 0; shift -= 8)
            header += char((side >> shift) & 0xFF);
    header += QByteArray("\x08\x02\0\0\0", 5);
    return QByteArray("\x89PNG\r\n\x1A\n", 8) + PngChunk("IHDR", header) + PngChunk("IDAT", {}) +
           PngChunk("IEND", {});
}

} // namespace

class TestFormPhoto : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString picture(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        WriteAll(path, bytes);
        return path;
    }

private Q_SLOTS:
    void copiesHaveTheirFixedSizes_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QSize>("size");
        QTest::newRow("portrait jpeg") << QByteArray("JPG") << QSize(3000, 4000);
        QTest::newRow("square png") << QByteArray("PNG") << QSize(500, 500);
        QTest::newRow("small bmp") << QByteArray("BMP") << QSize(60, 80);
        QTest::newRow("tiff") << QByteArray("TIFF") << QSize(800, 1000);
        QTest::newRow("webp") << QByteArray("WEBP") << QSize(800, 1000);
        QTest::newRow("gif") << QByteArray("GIF") << QSize(640, 800);
    }
    void copiesHaveTheirFixedSizes()
    {
        QFETCH(QByteArray, format);
        QFETCH(QSize, size);
        const QByteArray bytes = Encoded(Gradient(size), format.constData());
        QVERIFY(!bytes.isEmpty());
        const FormPhoto photo(bytes);
        QVERIFY(!photo.isNull());
        QCOMPARE(photo.bytes(), bytes);
        QCOMPARE(photo.thumb().size(), ThumbSize);
        QCOMPARE(photo.medium().size(), MediumSize);
        QCOMPARE(photo.large().size(), LargeSize);
    }

    void copiesAreMadeOnceAndShared()
    {
        const FormPhoto photo(Encoded(Gradient({300, 400}), "PNG"));
        const FormPhoto shared = photo;
        const qint64 thumb = photo.thumb().cacheKey();
        QCOMPARE(shared.thumb().cacheKey(), thumb);
        QCOMPARE(photo.large().cacheKey(), shared.large().cacheKey());
    }

    void transparencyBecomesWhite()
    {
        QImage clear(100, 100, QImage::Format_ARGB32);
        clear.fill(Qt::transparent);
        QCOMPARE(FormPhoto(Encoded(clear, "PNG")).thumb().pixelColor(70, 80), QColor(Qt::white));
    }

    // Only the signature of a raster format makes a photo; a drawing can pull in other files.
    void rasterFormatsOnly_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("gif") << Encoded(Gradient({8, 8}), "GIF") << QByteArray("gif");
        QTest::newRow("jpeg") << Encoded(Gradient({8, 8}), "JPG") << QByteArray("jpeg");
        QTest::newRow("png") << Encoded(Gradient({8, 8}), "PNG") << QByteArray("png");
        QTest::newRow("bmp") << Encoded(Gradient({8, 8}), "BMP") << QByteArray("bmp");
        QTest::newRow("tiff") << Encoded(Gradient({8, 8}), "TIFF") << QByteArray("tiff");
        QTest::newRow("webp") << Encoded(Gradient({8, 8}), "WEBP") << QByteArray("webp");
        QTest::newRow("svg") << QByteArray(
                                    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"640\" height=\"800\">"
                                    "<image href=\"file:///etc/passwd\" width=\"640\" height=\"800\"/></svg>")
                             << QByteArray();
        QTest::newRow("svg with an xml declaration")
            << QByteArray("<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\"/>")
            << QByteArray();
        QTest::newRow("text") << QByteArray("this is not a picture") << QByteArray();
        QTest::newRow("empty") << QByteArray() << QByteArray();
        QTest::newRow("bmp signature alone") << QByteArray("BM") << QByteArray();
    }
    void rasterFormatsOnly()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, format);
        QCOMPARE(RasterFormatOf(bytes), format);
        QCOMPARE(FormPhoto(bytes).isNull(), format.isEmpty());
    }

    void unreadablePictureGivesNoPhoto()
    {
        QVERIFY(ReadPhotoFile(picture(u"notes.jpg"_s, "this is not a picture")).isNull());
        QVERIFY(ReadPhotoFile(m_dir.filePath(u"missing.png"_s)).isNull());
        QVERIFY(ReadPhotoFile(m_dir.path()).isNull());
        // A damaged picture keeps its bytes, but there is nothing to show.
        const FormPhoto damaged =
            ReadPhotoFile(picture(u"damaged.gif"_s, QByteArray("GIF89a\x80\x02garbage", 15)));
        QVERIFY(!damaged.isNull());
        QVERIFY(damaged.thumb().isNull() && damaged.medium().isNull() && damaged.large().isNull());
    }

    void choosingAPhoto()
    {
        FormDocument form;
        QVERIFY(form.choosePhoto(picture(u"first.png"_s, Encoded(Gradient({300, 400}), "PNG"))));
        const QByteArray second = Encoded(Gradient({200, 200}), "PNG");
        QVERIFY(form.choosePhoto(picture(u"second.png"_s, second)));
        QVERIFY(form.sheet().hasPhoto());
        QCOMPARE(form.photo().bytes(), second);

        // A chosen photo is saved as a GIF of the large copy.
        const QString path = m_dir.filePath(u"chosen.lrm"_s);
        QVERIFY(!form.writeFormFile(path));
        const FormPhoto saved(ReadAll(PicPathFor(path)));
        QCOMPARE(RasterFormatOf(saved.bytes()), QByteArray("gif"));
        QCOMPARE(saved.large().size(), LargeSize);
        // The GIF's 256 colours come close to the picture's own.
        const QColor inGif = saved.large().pixelColor(320, 400);
        const QColor chosen = form.photo().large().pixelColor(320, 400);
        QVERIFY(qAbs(inGif.red() - chosen.red()) + qAbs(inGif.green() - chosen.green()) +
                    qAbs(inGif.blue() - chosen.blue()) <
                30);

        // A drawing is no photo: the form keeps the one it had.
        QVERIFY(!form.choosePhoto(picture(u"drawing.svg"_s, "<svg xmlns=\"http://www.w3.org/2000/svg\"/>")));
        QCOMPARE(form.photo().bytes(), second);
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
        QVERIFY2(worst < 2.0, qPrintable(QString::number(worst)));
    }

    // The .pic is decoded by giflib: pixel for pixel what Qt's own reader gives, interlaced or not.
    void gifDecodesAsQtDoes_data()
    {
        QTest::addColumn<QByteArray>("gif");
        QTest::addColumn<QRect>("frame"); // where the picture's pixels are; the rest of the screen is white
        const QByteArray photo = ReadAll(QStringLiteral(VELMORA_SAMPLES_DIR "/李明远.pic"));
        QTest::newRow("sample photo") << photo << QRect(QPoint(0, 0), QImage::fromData(photo).size());
        QTest::newRow("rows in order, frame inside") << RowColoursGif(false) << QRect(2, 3, 4, 9);
        QTest::newRow("interlaced") << RowColoursGif(true) << QRect(2, 3, 4, 9);
        QTest::newRow("noise in 4 colours") << NoiseGif(2) << QRect(0, 0, 300, 200);
        QTest::newRow("noise in 256 colours") << NoiseGif(8) << QRect(0, 0, 300, 200);
        // Long runs make long strings, and a run's next string is the one being made.
        QTest::newRow("one colour") << GiflibGif({640, 400}, QRect(0, 0, 640, 400), 2, false, [](int, int) {
            return 1;
        }) << QRect(0, 0, 640, 400);
        QTest::newRow("runs of every length")
            << GiflibGif({500, 300}, QRect(0, 0, 500, 300), 8, false,
                         [](int x, int y) { return (x / (1 + y % 40)) % 3; })
            << QRect(0, 0, 500, 300);
        QTest::newRow("damaged") << photo.first(400) << QRect();
    }
    void gifDecodesAsQtDoes()
    {
        QFETCH(QByteArray, gif);
        QFETCH(QRect, frame);
        const QImage ours = DecodeGif(gif).picture;
        const QImage qt = QImage::fromData(gif, "GIF");
        if (frame.isNull()) {
            QVERIFY(ours.isNull() || ours.size() == qt.size());
            return;
        }
        QCOMPARE(ours.size(), qt.size());
        QCOMPARE(ours.copy(frame), OpaqueOnWhite(qt).copy(frame));
        for (int y = 0; y < ours.height(); ++y)
            for (int x = 0; x < ours.width(); ++x)
                QVERIFY(frame.contains(x, y) || ours.pixel(x, y) == qRgb(255, 255, 255));
    }

    // A picture larger than any photo is refused from its header, before a pixel is decoded; its bytes
    // stay with the form, so saving it does not lose the file.
    void pictureLargerThanAPhotoIsRefusedUndecoded_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("tooLarge");
        QTest::newRow("GIF screen 30000 x 30000") << GifHead({30000, 30000}, {30000, 30000}) << true;
        QTest::newRow("GIF screen 8001 wide") << GifHead({8001, 10}, {10, 10}) << true;
        QTest::newRow("GIF first picture beyond a small screen") << GifHead({10, 10}, {16384, 16384}) << true;
        QTest::newRow("PNG 30000 x 30000") << PngHead({30000, 30000}) << true;
        QTest::newRow("BMP 8001 tall") << BmpHead({10, 8001}) << true;
        QTest::newRow("BMP 8000 x 8000 is a photo") << BmpHead({8000, 8000}) << false;
    }
    void pictureLargerThanAPhotoIsRefusedUndecoded()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, tooLarge);
        const FormPhoto photo(bytes);
        QVERIFY(!photo.isNull());
        QCOMPARE(photo.isTooLarge(), tooLarge);
        if (tooLarge)
            QVERIFY(photo.thumb().isNull() && photo.large().isNull());
        QCOMPARE(photo.bytes(), bytes);
    }

    // Only a GIF's first picture is read: what follows it, however large or damaged, costs nothing.
    void onlyTheFirstGifPictureIsRead()
    {
        QByteArray gif = RowColoursGif(false);
        gif.chop(1); // the trailer
        gif += GifHead({16384, 16384}, {16384, 16384}).sliced(19);
        const QImage picture = DecodeGif(gif).picture;
        QCOMPARE(picture.size(), QSize(7, 13));
        QCOMPARE(picture.copy(2, 3, 4, 9), DecodeGif(RowColoursGif(false)).picture.copy(2, 3, 4, 9));
    }

    // A GIF screen larger than the copies need is decoded at the size they need, its rows and columns
    // picked from the screen's, so that its copies come out as from the whole picture.
    void largeGifIsDecodedAtTheSizeTheCopiesNeed()
    {
        // Larger than the copies need, yet under the size at which libimagequant switches to the low-memory
        // path whose row buffers it never frees.
        const QImage whole = Gradient({1400, 1700});
        const QByteArray gif = EncodeGif(whole);
        QCOMPARE(DecodeGif(gif, LargeSize * 2).picture.size(), LargeSize * 2);
        const QImage large = FormPhoto(gif).large();
        const QImage expected = OpaqueOnWhite(QImage::fromData(gif, "GIF"))
                                    .scaled(LargeSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        for (const QPoint at : {QPoint(10, 10), QPoint(320, 400), QPoint(630, 790), QPoint(100, 700)}) {
            const QColor got = large.pixelColor(at);
            const QColor want = expected.pixelColor(at);
            QVERIFY2(qAbs(got.red() - want.red()) + qAbs(got.green() - want.green()) +
                             qAbs(got.blue() - want.blue()) <
                         30,
                     qPrintable(u"%1,%2"_s.arg(at.x()).arg(at.y())));
        }
    }

    // A GIF that giflib gives up on but Qt's reader opens still shows and prints.
    void gifsQtOpensShow_data()
    {
        QTest::addColumn<QByteArray>("gif");
        const QByteArray photo = ReadAll(QStringLiteral(VELMORA_SAMPLES_DIR "/李明远.pic"));
        QTest::newRow("without its trailer") << photo.chopped(1);
        QTest::newRow("its last picture cut short") << photo.chopped(200);
    }
    void gifsQtOpensShow()
    {
        QFETCH(QByteArray, gif);
        QVERIFY(!QImage::fromData(gif, "GIF").isNull());
        const FormPhoto photo(gif);
        QCOMPARE(photo.large().size(), LargeSize);
        QVERIFY(!photo.isTooLarge());
    }

    // Copies that earlier versions left in their temporary folder are removed, nothing else.
    void oldPhotoCopiesAreRemoved()
    {
        const QString base = m_dir.filePath(u"velmora-1000"_s);
        const QString old = base + u"/temp_pic"_s;
        QVERIFY(QDir().mkpath(old));
        for (const QString &name :
             {u"AbCdEfGhIjKlMnOp~ph1F2A_140_160.bmp"_s, u"QrStUvWxYzAbCdEf~phBEEF_640_800.bmp"_s})
            QVERIFY(WriteAll(old + u'/' + name, "BM"));
        RemoveOldPhotoCopies({old});
        QVERIFY(!QFileInfo::exists(old));
        QVERIFY(!QFileInfo::exists(base));

        QVERIFY(QDir().mkpath(old));
        QVERIFY(WriteAll(old + u"/AbCdEfGhIjKlMnOp~ph1_400_512.bmp"_s, "BM"));
        QVERIFY(WriteAll(old + u"/notes.txt"_s, "mine"));
        const QString elsewhere = m_dir.filePath(u"elsewhere"_s);
        QVERIFY(QDir().mkpath(elsewhere));
        QVERIFY(WriteAll(elsewhere + u"/AbCdEfGhIjKlMnOp~ph2_140_160.bmp"_s, "BM"));
        const QString link = m_dir.filePath(u"link"_s);
        QVERIFY(QFile::link(elsewhere, link));
        RemoveOldPhotoCopies({old, link});
        QVERIFY(!QFileInfo::exists(old + u"/AbCdEfGhIjKlMnOp~ph1_400_512.bmp"_s));
        QCOMPARE(ReadAll(old + u"/notes.txt"_s), QByteArray("mine"));
        QVERIFY(QFileInfo::exists(elsewhere + u"/AbCdEfGhIjKlMnOp~ph2_140_160.bmp"_s));
    }
};

QTEST_MAIN(TestFormPhoto)
#include "tst_formphoto.moc"
