#pragma once

#include "ooxml/EncodedImage.h"

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>

// A Word document (.docx) held in memory: its bookmarks filled with text or pictures, words
// replaced, and the package written back with every part not touched left as it was.
class DocxDocument
{
public:
    DocxDocument();
    ~DocxDocument();
    DocxDocument(const DocxDocument &) = delete;
    DocxDocument &operator=(const DocxDocument &) = delete;

    // Reads the whole package; false (see errorString) for a missing file, a damaged or oversized
    // package, or one without word/document.xml.
    bool open(const QString &path);
    // Why the last open or save failed.
    QString errorString() const;

    // Whether the body has a bookmark of that name (case ignored, as in Word).
    bool bookmarkExists(QStringView name) const;
    // Puts `text` in place of what the bookmark encloses; line breaks start new paragraphs. The
    // bookmark then encloses the new text, so filling again replaces it. False without such a bookmark.
    bool setBookmarkText(QStringView name, const QString &text);
    // Embeds the image at the bookmark as a picture of `sizeMm`, floating in front of the text and
    // centred on the column. False when the bookmark is missing or the image is null.
    bool insertPicture(QStringView bookmark, const QImage &bitmap, QSizeF sizeMm);
    // The same with an image already encoded for the package (see EncodeImage).
    bool insertPicture(QStringView bookmark, const EncodedImage &image, QSizeF sizeMm);
    // Replaces `word` wherever it stands as a whole word (ASCII letters and digits make up words,
    // case ignored), also when it is split over several runs. Answers the number of replacements.
    int replaceWholeWord(const QString &word, const QString &replacement);
    // Fits the text of every table cell whose row has a fixed height into the cell: text that does not
    // fit at its size is set at the largest size in half-point steps, down to `floorPt`, at which it
    // fits, with its lines stacked exactly; where it does not fit even at the floor, its row may grow.
    // Answers the number of cells changed.
    int fitTableCells(double floorPt);
    // The body's paragraph texts in order, table cells included, each ending in "\r" as in Word.
    QStringList paragraphs() const;

    // Writes the package back to the file it came from, replacing it only once fully written.
    bool save();
    // Writes the package to `path` the same way; the deck or document keeps its origin.
    bool saveAs(const QString &path);
    // Forgets the document and its changes.
    void close();

private:
    struct Package;
    std::unique_ptr<Package> m_package;
    QString m_error;
};
