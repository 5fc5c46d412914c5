#pragma once

#include "ooxml/EncodedImage.h"
#include "ooxml/OfficeDocument.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <Qt>

#include <memory>

namespace velmora {

// A PowerPoint deck (.pptx) held in memory: slides copied, deleted and filled shape by shape, and
// the package written back with every part not touched left as it was. Slides and shapes are
// counted from 1; shapes are the top-level p:sp, p:graphicFrame, p:pic, p:cxnSp and p:grpSp of a
// slide's shape tree in document order. Every call answers false (or 0) for a slide or shape that
// does not exist or cannot take the change, leaving the deck as it was. A package without a
// presentation whose slides are all there is no deck. Its failures are those of writing the
// standing-committee deck, which it is made for.
class PptxDeck : public OfficeDocument
{
public:
    PptxDeck();
    ~PptxDeck() override;

    // The number of slides in presentation order.
    int slideCount() const;
    // Appends a full copy of the slide (same layout, pictures shared, notes left behind); answers the
    // copy's number, 0 on failure.
    int copySlideToEnd(int slide);
    // Takes the slide out of the deck, with the parts only it used.
    bool deleteSlide(int slide);
    // Gives the slide a background of its own: a horizontal linear gradient from `fore` at the left
    // to `back` at the right.
    bool setBackgroundGradient(int slide, QColor fore, QColor back);

    // The number of shapes on the slide.
    int shapeCount(int slide) const;
    // Replaces a text shape's text; CR LF, CR or LF start a new paragraph, each formatted like the
    // first paragraph and its first run.
    bool setText(int slide, int shape, const QString &text);
    // Sets the font of every run and paragraph end of the shape (a table: of all its cells).
    bool setFont(int slide, int shape, const QString &family, double sizePt, bool bold, QColor colour);
    // Sets the size of every run and paragraph end of the shape, keeping their faces and colours.
    bool setFontSize(int slide, int shape, double sizePt);
    // Lets punctuation hang over the margins of every paragraph, or not.
    bool setHangingPunctuation(int slide, int shape, bool on);
    // Sets the line spacing of every paragraph as a multiple of single spacing (1.3 for 130 %).
    bool setLineSpacing(int slide, int shape, double multiple);
    // Aligns every paragraph left, centred, right or justified.
    bool setAlignment(int slide, int shape, Qt::Alignment alignment);
    // The shape's height in points; 0 for a shape that has none.
    double height(int slide, int shape) const;
    // The shape's width in points; 0 for a shape that has none.
    double width(int slide, int shape) const;
    // Moves the shape's left edge, in points.
    bool setLeft(int slide, int shape, double points);
    // Sets the shape's width, in points.
    bool setWidth(int slide, int shape, double points);
    // Colours the first occurrence of `text` (case-sensitive, possibly spread over runs of one
    // paragraph); false when it does not occur.
    bool colourText(int slide, int shape, const QString &text, QColor colour);
    // Colours the first `characters` characters of paragraph `paragraph` after its leading blanks,
    // such as the numbering "一是"; false without that paragraph.
    bool colourParagraphStart(int slide, int shape, int paragraph, int characters, QColor colour);
    // The text of a shape, paragraphs separated by LF and line breaks as "\v"; empty for one without.
    QString text(int slide, int shape) const;
    // Sets paragraph `paragraph`'s left margin and where its first line starts from that margin (a
    // negative `firstLinePt`: a hanging indent), in points.
    bool setParagraphIndent(int slide, int shape, int paragraph, double leftPt, double firstLinePt);
    // Replaces what follows the first occurrence of `marker` in its paragraph by `text`, formatted like
    // the run that followed the marker (the marker's own when none did); false when it does not occur.
    bool setTextAfter(int slide, int shape, const QString &marker, const QString &text);
    // Replaces the text of a table cell; a cell inside a merged region stands for the region, whose
    // top-left cell takes the text. CR LF, CR or LF start a new paragraph.
    bool setCellText(int slide, int shape, int row, int column, const QString &text);
    // The room a table cell (a merged region: the whole region) gives its text inside its margins, in
    // points; empty for a cell that does not exist.
    QSizeF cellTextSize(int slide, int shape, int row, int column) const;
    // Sets the size of the text of a table cell (a merged region: of its top-left cell).
    bool setCellFontSize(int slide, int shape, int row, int column, double sizePt);
    // Embeds the image (as PNG) as a picture at `points` (left, top, width, height) in front of the
    // slide's shapes; false for a null image.
    bool addPicture(int slide, const QImage &bitmap, const QRectF &points);
    // The same with an image already encoded for the package (see EncodeImage).
    bool addPicture(int slide, const EncodedImage &image, const QRectF &points);

private:
    Failure attach(OfficePackage *parts) override;

    struct Package;
    std::unique_ptr<Package> m_package;
};

} // namespace velmora
