#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>

namespace velmora {

// The fixed sizes of a photo's copies, one for each use.
inline constexpr QSize ThumbSize{140, 160};  // shown in the sheet's photo area
inline constexpr QSize MediumSize{400, 512}; // documents and the deck
inline constexpr QSize LargeSize{640, 800};  // a chosen photo's .pic file

// A picture file larger than this is no photo (a camera picture is a few MB).
inline constexpr qint64 MaxPhotoFileSize = 64 * 1024 * 1024;
// No photo is wider or taller than this (a camera picture is some 6000 pixels wide); a picture that
// says it is larger is refused before it is decoded, as decoding it would cost seconds and gigabytes.
inline constexpr int MaxPhotoSide = 8000;

// Whether a picture of that size can be a photo.
inline bool FitsPhoto(QSize size)
{
    return size.width() > 0 && size.height() > 0 && size.width() <= MaxPhotoSide &&
           size.height() <= MaxPhotoSide;
}

// The format of picture bytes told by their signature, among the raster formats a photo may come in
// ("bmp", "gif", "jpeg", "png", "tiff", "webp"); empty for anything else. A drawing format such as SVG
// is no photo: it can pull in other files.
QByteArray RasterFormatOf(QByteArrayView bytes);
// The file name suffixes of those formats, for a picture dialog's filter.
QStringList PhotoFileSuffixes();

// The image as opaque 32-bit RGB, transparent areas on white (photos have no use for transparency).
QImage OpaqueOnWhite(const QImage &image);

// A form's photo: the bytes of its picture file, kept as they are, and the copies of fixed size,
// made in memory the first time something shows, prints or embeds them. A photo read from a file
// reads its bytes only then too: lists, reports and audits of many forms only ask whether there is
// one. Copies of a FormPhoto share the bytes and the copies made.
class FormPhoto
{
public:
    // No photo.
    FormPhoto() = default;
    // The photo in the bytes of a picture file; no photo when they are not a raster image.
    explicit FormPhoto(QByteArray bytes);

    bool isNull() const { return !m_data; }
    // The picture file's bytes as they were given, or as its file holds them when first asked; empty
    // when that file can no longer be read.
    QByteArray bytes() const;

    // The copies, each stretched to exactly its size (the picture's proportions are not kept), upright,
    // transparency on white; null when there is no photo or the picture cannot be decoded.
    QImage thumb() const { return copy(ThumbSize); }
    QImage medium() const { return copy(MediumSize); }
    QImage large() const { return copy(LargeSize); }
    // The picture as decoded, reduced on each side separately (never enlarged) to at most `bound`: a
    // copy for a box of that many pixels that stretches it to fill the box.
    QImage atMost(QSize bound) const;
    // Whether the picture is refused for its size (larger than MaxPhotoSide either way): it then has
    // no copies, though its bytes are kept.
    bool isTooLarge() const;
    // Whether the picture decodes, so that it has copies: not when it is damaged or too large.
    bool decodes() const;

private:
    // The decoded picture and the copies made from it (FormPhotoCopies.cpp). What only reads and writes
    // form files never makes a copy, so it runs without the image libraries.
    struct Copies;
    struct Data
    {
        QString file;      // where the bytes are read from when first asked; empty when given
        bool read = false; // whether `bytes` holds them
        QByteArray bytes;
        QByteArray format;
        std::shared_ptr<Copies> copies; // made by the first copy asked for
    };
    friend FormPhoto ReadPhotoFile(const QString &path);
    const QByteArray &readBytes() const;
    Copies &decoded() const;
    QImage copy(QSize size) const;

    std::shared_ptr<Data> m_data;
};

// The photo in the picture file at `path`: no photo when it is not a regular file, larger than
// MaxPhotoFileSize, cannot be read or is not a raster image. Only the file's first bytes are read
// to tell; the rest when the photo's bytes or copies are first asked for.
FormPhoto ReadPhotoFile(const QString &path);

// A form's photo file that shows, prints and goes into documents as no photo, though it is there.
struct UnusedPhoto
{
    QString file;          // empty when there is nothing to say: the photo is used, or there is none
    bool tooLarge = false; // refused for its size; else it cannot be read (another format, damage)

    explicit operator bool() const { return !file.isEmpty(); }
};
// The photo file `picFile` found beside a form (empty when there is none) when `photo`, the photo
// read from it, is not used. It decodes the photo.
UnusedPhoto UnusedPhotoOf(const QString &picFile, const FormPhoto &photo);

} // namespace velmora
