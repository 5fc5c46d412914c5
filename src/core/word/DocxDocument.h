#pragma once

#include "ooxml/EncodedImage.h"
#include "ooxml/OfficeDocument.h"

#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <utility>

namespace velmora {

// A Word document (.docx) held in memory: its bookmarks filled with text or pictures, words
// replaced, and the package written back with every part not touched left as it was. A package
// without word/document.xml and its body is no Word document. Its failures are those of writing one
// of a form's Word documents, which it is made for.
class DocxDocument : public OfficeDocument
{
public:
    DocxDocument();
    ~DocxDocument() override;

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
    // Puts each placeholder's text in place of every paragraph whose whole text, blanks around it
    // aside, is that placeholder (case ignored), also when it is split over several runs. Every
    // placeholder is found before any text is put, so text put in is never searched. Answers the
    // number of paragraphs filled.
    int fillPlaceholders(const QList<std::pair<QString, QString>> &placeholders);
    // Sets the paragraphs the bookmark encloses as a list of entries (a resume): each entry's period
    // stands before a tab in a hanging first line, and its text, with all its further lines, starts in
    // one column right of the widest period (see fitTableCells). Answers the number of paragraphs.
    int hangEntries(QStringView bookmark);

    // How the table rows came out: the cells fitted, the pages the body takes before and after, and
    // the text that made a page's rows grow over it.
    struct TableFit
    {
        int changed = 0;
        int templatePages = 0;
        int pages = 0;
        // Of the first page whose rows grew: the bookmark in the cell whose text needs the most room
        // beyond its row at the floor size; empty when no row grew, or that cell has no bookmark.
        QString overflowing;
    };
    // Fits the text of every table cell whose row has a fixed height into the cell, keeping the rows
    // whole on their pages. Rows whose text does not fit at its size take the room left on their page
    // and the room the page's flexible row (the one holding `flexibleBookmark`) does not need; then
    // the text of all of them is set at the largest size in half-point steps, down to `floorPt`, at
    // which it fits, its lines stacked exactly. Where even the floor needs more than the page holds,
    // the rows grow as far as their text needs, over the page. Each cell's text is measured once, and
    // its lines found in one pass for each size tried.
    TableFit fitTableCells(double floorPt, QStringView flexibleBookmark = {});
    // The body's paragraph texts in order, table cells included, each ending in "\r" as in Word.
    QStringList paragraphs() const;

private:
    Failure attach(OfficePackage *parts) override;

    struct Package;
    std::unique_ptr<Package> m_package;
};

} // namespace velmora
