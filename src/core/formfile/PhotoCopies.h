#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// The three fixed-size copies of a form's photo, kept as bitmap files in a private temporary folder
// while the form is on screen. An empty path means that copy does not exist.
inline constexpr QSize ThumbSize{140, 160};  // shown in the sheet's photo area
inline constexpr QSize MediumSize{400, 512}; // documents and the deck
inline constexpr QSize LargeSize{640, 800};  // the printed form and the .pic file

// The private folder "temp_pic" of the photo copies: under the user's runtime folder, or a folder of
// the user's own (mode 0700) in the system's temporary folder.
QString DefaultPhotoFolder();
// Makes sure the folder exists and only its owner can enter it; false when it cannot be.
bool EnsurePhotoFolder(const QString &folder);

// 16 letters drawn at random from A-Z and a-z.
QString RandomLetters();

// The picture at `source` decoded at no more than the size its largest copy needs (reduced-size
// decoding where the format allows), upright, transparency on white; null when it cannot be read.
QImage ReadPhotoSource(const QString &source);
// Writes `picture` stretched to exactly `size` as a bitmap file with a fresh name in `folder` and
// returns the path; the empty text on any failure.
QString MakePhotoCopy(QSize size, const QString &folder, const QImage &picture);

class PhotoCopies
{
public:
    explicit PhotoCopies(QString folder) : m_folder(std::move(folder)) {}
    ~PhotoCopies() { deleteFiles(); }
    PhotoCopies(const PhotoCopies &) = delete;
    PhotoCopies &operator=(const PhotoCopies &) = delete;

    const QString &folder() const { return m_folder; }
    const QString &source() const { return m_source; }
    const QString &thumb() const { return m_thumb; }
    const QString &medium() const { return m_medium; }
    const QString &large() const { return m_large; }

    // Makes the three copies of a new photo from `source`, replacing (and deleting) the current ones.
    // Copies that cannot be made stay empty. Returns the small copy's picture, or a null image.
    QImage make(const QString &source);
    // Deletes the copy files and forgets the photo.
    void deleteFiles();

private:
    QString m_folder;
    QString m_source;
    QString m_thumb;
    QString m_medium;
    QString m_large;
};
