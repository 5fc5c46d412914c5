/*
 * PptxDeck edits a presentation package held by an OfficePackage: attach builds a Package that
 * finds the presentation part and its slides in order, and every other method reaches slides and
 * shapes by 1-based number through it. Each edit changes the pugixml trees in place and then marks
 * the slide part changed, so the package writes the new markup. Shapes are numbered among the
 * shape tree's direct children of the five shape kinds, and text edits work on a paragraph's
 * pieces so that breaks and fields keep their place. copySlideToEnd and deleteSlide also keep the
 * slide-id list, the relationships and the content types in step with the slide list. With no
 * package attached, or with a number out of range, methods return false, 0 or an empty value.
 */
#include "deck/PptxDeck.h"

#include "ooxml/OfficePackage.h"
#include "ooxml/PackageParts.h"
#include "ooxml/XmlEditing.h"

#include <QList>
#include <QSet>

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iterator>

namespace velmora {

using namespace Qt::StringLiterals;

namespace {

// The relationship type that load follows from the package root to find the presentation part.
const char OfficeDocumentRelationship[] =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
// The relationship type and content type copySlideToEnd gives a copy; the content type is used
// only when the source slide has no override of its own.
const char SlideRelationship[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/slide";
const char SlideContentType[] = "application/vnd.openxmlformats-officedocument.presentationml.slide+xml";

// A notes slide or a comment list points back at its one slide; a copy sharing it would leave
// PowerPoint with two owners for one part.
const char *const UnsharedRelationships[] = {
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/notesSlide",
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/comments",
};

// The namespaces new markup uses; a slide written without pictures or colours may lack them.
const XmlNamespace SlideNamespaces[] = {DrawingNamespace, OfficeRelationshipsNamespace};

// DrawingML lengths are in EMU, 12700 to the point; for example, 10 pt is 127000 EMU.
constexpr double EmuPerPoint = 12700.0;
// Far beyond any slide and well inside DrawingML's coordinate range.
constexpr double MaxPoints = 1.0e6;
// Slide ids must lie in [256, 2147483648).
constexpr unsigned long long FirstSlideId = 256;
// The exclusive upper bound: copySlideToEnd gives up when the next free id would reach it.
constexpr unsigned long long EndSlideId = 2147483648ULL;

// PowerPoint refuses a part whose elements stray from the schema's sequence; new elements go in
// by these orders.
const char *const RunPropertyOrder[] = {
    "a:ln",         "a:noFill",         "a:solidFill", "a:gradFill",  "a:blipFill", "a:pattFill",
    "a:grpFill",    "a:effectLst",      "a:effectDag", "a:highlight", "a:uLnTx",    "a:uLn",
    "a:uFillTx",    "a:uFill",          "a:latin",     "a:ea",        "a:cs",       "a:sym",
    "a:hlinkClick", "a:hlinkMouseOver", "a:rtl",       "a:extLst"};
// setLineSpacing places a:lnSpc by this order so that it lands before any spacing, bullet or tab
// elements already there.
const char *const ParagraphPropertyOrder[] = {
    "a:lnSpc",   "a:spcBef",  "a:spcAft",   "a:buClrTx", "a:buClr",  "a:buSzTx",
    "a:buSzPct", "a:buSzPts", "a:buFontTx", "a:buFont",  "a:buNone", "a:buAutoNum",
    "a:buChar",  "a:buBlip",  "a:tabLst",   "a:defRPr",  "a:extLst"};
// Every kind of fill a run can carry; SetFill removes them all so that a run ends with one fill
// only.
const char *const FillNames[] = {"a:noFill",   "a:solidFill", "a:gradFill",
                                 "a:blipFill", "a:pattFill",  "a:grpFill"};
// Only these children of the shape tree are numbered as shapes; the tree's own non-visual and
// group properties are not counted.
const char *const ShapeNames[] = {"p:sp", "p:graphicFrame", "p:pic", "p:cxnSp", "p:grpSp"};

// QColor's "#rrggbb" name without the '#', upper-cased, as DrawingML's srgbClr wants it; for
// example, "#1a2b3c" becomes "1A2B3C". Any alpha is dropped.
QByteArray Hex(QColor colour)
{
    return colour.name(QColor::HexRgb).mid(1).toUpper().toLatin1();
}

void AppendSolidColour(pugi::xml_node parent, QColor colour)
{
    parent.append_child("a:srgbClr").append_attribute("val").set_value(Hex(colour).constData());
}

// The old fill is removed first, because a second fill element would break the schema's sequence.
void SetFill(pugi::xml_node properties, QColor colour)
{
    RemoveChildren(properties, FillNames);
    AppendSolidColour(InsertInOrder(properties, "a:solidFill", RunPropertyOrder), colour);
}

// Rounds to the nearest EMU: 1.5 pt gives 19050.
QByteArray Emu(double points)
{
    return QByteArray::number(std::llround(points * EmuPerPoint));
}

// Rejects NaN, infinities and anything beyond MaxPoints, so that llround in Emu stays within
// range.
bool Coordinate(double points)
{
    return std::isfinite(points) && std::abs(points) <= MaxPoints;
}

// A width or height must also be positive.
bool Extent(double points)
{
    return Coordinate(points) && points > 0;
}

// A null node when the slide lacks any step of this chain; pugixml's child of a null node is null,
// so callers get an empty tree.
pugi::xml_node ShapeTree(const pugi::xml_document &slide)
{
    return slide.child("p:sld").child("p:cSld").child("p:spTree");
}

// Only direct children are taken, so shapes inside a group are not numbered on their own.
QList<pugi::xml_node> Shapes(pugi::xml_node tree)
{
    QList<pugi::xml_node> shapes;
    for (pugi::xml_node child : tree.children())
        if (IsAnyOf(child, ShapeNames))
            shapes.append(child);
    return shapes;
}

// A null node for any shape that is no table, which makes the loops over its rows run zero times.
pugi::xml_node Table(pugi::xml_node shape)
{
    return shape.child("a:graphic").child("a:graphicData").child("a:tbl");
}

// The text bodies of a shape: a text shape's own, or those of a table's cells in reading order.
QList<pugi::xml_node> TextBodies(pugi::xml_node shape)
{
    QList<pugi::xml_node> bodies;
    if (Is(shape, "p:sp") && shape.child("p:txBody"))
        bodies.append(shape.child("p:txBody"));
    for (pugi::xml_node row : Table(shape).children("a:tr"))
        for (pugi::xml_node cell : row.children("a:tc"))
            if (pugi::xml_node body = cell.child("a:txBody"))
                bodies.append(body);
    return bodies;
}

// All paragraphs of a shape in order; for a table, those of every cell, row by row, so paragraph
// numbers run across cells.
QList<pugi::xml_node> Paragraphs(pugi::xml_node shape)
{
    QList<pugi::xml_node> paragraphs;
    for (pugi::xml_node body : TextBodies(shape))
        paragraphs.append(Elements(body, "a:p"));
    return paragraphs;
}

// A graphic frame keeps its transform directly as p:xfrm, a group under p:grpSpPr and the other
// shapes under p:spPr.
pugi::xml_node Transform(pugi::xml_node shape)
{
    if (Is(shape, "p:graphicFrame"))
        return shape.child("p:xfrm");
    return shape.child(Is(shape, "p:grpSp") ? "p:grpSpPr" : "p:spPr").child("a:xfrm");
}

// A minimal text body in schema order (bodyPr, lstStyle, one empty paragraph), inserted before
// `before` when one is given so that a trailing element stays last.
pugi::xml_node NewTextBody(pugi::xml_node parent, const char *name, pugi::xml_node before)
{
    pugi::xml_node body = before ? parent.insert_child_before(name, before) : parent.append_child(name);
    body.append_child("a:bodyPr");
    body.append_child("a:lstStyle");
    body.append_child("a:p");
    return body;
}

// The properties are copied under the name a:rPr, since the source may be a paragraph-end element.
void AppendRun(pugi::xml_node paragraph, const QString &text, pugi::xml_node properties)
{
    pugi::xml_node run = paragraph.append_child("a:r");
    if (properties)
        run.append_copy(properties).set_name("a:rPr");
    run.append_child("a:t").text().set(text.toUtf8().constData());
}

// Replaces the paragraphs of a text body by `text`, each new paragraph and run formatted like the
// first paragraph and its first run (or, without runs, its paragraph end).
void FillTextBody(pugi::xml_node body, const QString &text)
{
    // The kept properties are copied into a separate document, so that they outlive the removal of
    // the paragraphs they came from.
    pugi::xml_document kept;
    const pugi::xml_node first = body.child("a:p");
    const pugi::xml_node paragraphProperties = kept.append_copy(first.child("a:pPr"));
    const pugi::xml_node end = kept.append_copy(first.child("a:endParaRPr"));
    // The first run in any paragraph supplies the run formatting; without one, the first
    // paragraph's end properties serve instead.
    pugi::xml_node run;
    for (pugi::xml_node paragraph : body.children("a:p"))
        if ((run = paragraph.child("a:r")))
            break;
    const pugi::xml_node runProperties = run.child("a:rPr") ? kept.append_copy(run.child("a:rPr")) : end;
    RemoveChildren(body, std::array{"a:p"});
    // Each line becomes a paragraph, and each '\v' inside a line becomes an a:br. For example,
    // "A\vB" gives run A, a break, run B and an end; an empty piece adds no run, so "\v" gives
    // only the break.
    for (const QString &line : ParagraphLines(text)) {
        pugi::xml_node paragraph = body.append_child("a:p");
        if (paragraphProperties)
            paragraph.append_copy(paragraphProperties);
        const QStringList pieces = line.split(u'\v');
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (i > 0) {
                pugi::xml_node lineBreak = paragraph.append_child("a:br");
                if (runProperties)
                    lineBreak.append_copy(runProperties).set_name("a:rPr");
            }
            if (!pieces.at(i).isEmpty())
                AppendRun(paragraph, pieces.at(i), runProperties);
        }
        // The paragraph end keeps the original end formatting when there is one, so that text
        // typed later matches it.
        if (end || runProperties)
            paragraph.append_copy(end ? end : runProperties).set_name("a:endParaRPr");
    }
}

// The pieces of a paragraph's text: each run's (the piece's node), and its line breaks and fields, which
// no match may cross or split.
QList<TextPiece> DrawingTextPieces(pugi::xml_node paragraph)
{
    QList<TextPiece> pieces;
    for (pugi::xml_node child : paragraph.children()) {
        const QString text = QString::fromUtf8(child.child("a:t").text().get());
        if (Is(child, "a:r"))
            pieces.append({child, text});
        else if (Is(child, "a:br"))
            pieces.append({{}, u"\v"_s});
        else if (Is(child, "a:fld"))
            pieces.append({{}, QString(text.size(), QChar::ObjectReplacementCharacter)});
    }
    return pieces;
}

// Splits the run that `position` falls inside, so that a run starts there.
void SplitAt(pugi::xml_node paragraph, qsizetype position)
{
    // Only a run that holds `position` strictly inside it is split: a position on a boundary, or
    // inside a break or field, changes nothing. For example, a run "ABCDE" starting at offset 2
    // and split at 4 becomes "AB" and "CDE", and the copy keeps the run's properties.
    qsizetype offset = 0;
    for (const TextPiece &piece : DrawingTextPieces(paragraph)) {
        if (piece.node && offset < position && position < offset + piece.text.size()) {
            pugi::xml_node second = paragraph.insert_copy_after(piece.node, piece.node);
            piece.node.child("a:t").text().set(piece.text.left(position - offset).toUtf8().constData());
            second.child("a:t").text().set(piece.text.mid(position - offset).toUtf8().constData());
            return;
        }
        offset += piece.text.size();
    }
}

// Both ends are split first, so that the span is made of whole runs; then each non-empty run lying
// wholly inside [at, at + length) is coloured. A field under an end of the span stays uncoloured.
void ColourSpan(pugi::xml_node paragraph, qsizetype at, qsizetype length, QColor colour)
{
    if (length <= 0)
        return;
    SplitAt(paragraph, at);
    SplitAt(paragraph, at + length);
    qsizetype offset = 0;
    for (const TextPiece &piece : DrawingTextPieces(paragraph)) {
        const qsizetype end = offset + piece.text.size();
        if (piece.node && offset >= at && end <= at + length && end > offset)
            SetFill(FirstChildOrNew(piece.node, "a:rPr"), colour);
        offset = end;
    }
}

// The size is written in hundredths of a point (10.5 pt gives "1050"). The same typeface goes to
// both Latin and East Asian text; a:cs is left as it is.
void SetFont(pugi::xml_node properties, const QByteArray &family, double sizePt, bool bold, QColor colour)
{
    SetAttribute(properties, "sz", QByteArray::number(qRound(sizePt * 100)).constData());
    SetAttribute(properties, "b", bold ? "1" : "0");
    SetFill(properties, colour);
    RemoveChildren(properties, std::array{"a:latin", "a:ea"});
    for (const char *name : {"a:latin", "a:ea"})
        InsertInOrder(properties, name, RunPropertyOrder)
            .append_attribute("typeface")
            .set_value(family.constData());
}

// Sets every run, field and paragraph end of the paragraphs to `sizePt`.
void SetTextSize(const auto &paragraphs, double sizePt)
{
    const QByteArray size = QByteArray::number(qRound(sizePt * 100));
    for (pugi::xml_node paragraph : paragraphs) {
        for (pugi::xml_node child : paragraph.children())
            if (IsAnyOf(child, std::array{"a:r", "a:fld"}))
                SetAttribute(FirstChildOrNew(child, "a:rPr"), "sz", size.constData());
        pugi::xml_node end = paragraph.child("a:endParaRPr");
        SetAttribute(end ? end : paragraph.append_child("a:endParaRPr"), "sz", size.constData());
    }
}

} // namespace

// Refers to an OfficePackage that it does not own, and keeps the presentation part's name and the
// slide part names that every slide and shape number is resolved against.
struct PptxDeck::Package
{
    explicit Package(OfficePackage &parts) : parts(parts) {}

    OfficePackage &parts;
    QByteArray presentation;
    QList<QByteArray> slides; // part names in presentation order

    pugi::xml_node presentationRoot() { return parts.xml(presentation)->child("p:presentation"); }
    // Slide numbers start at 1; nullptr for any number outside the list.
    pugi::xml_document *slide(int number)
    {
        return number >= 1 && number <= slides.size() ? parts.xml(slides.at(number - 1)) : nullptr;
    }
    // The shape list is rebuilt on each call, so a number always follows the slide's current
    // children; a null node when out of range.
    pugi::xml_node shape(int slideNumber, int number)
    {
        const pugi::xml_document *xml = slide(slideNumber);
        const QList<pugi::xml_node> shapes = xml ? Shapes(ShapeTree(*xml)) : QList<pugi::xml_node>();
        return number >= 1 && number <= shapes.size() ? shapes.at(number - 1) : pugi::xml_node();
    }
    // The caller must pass a valid slide number; slides.at is not range-checked here.
    void slideChanged(int number) { parts.changed(slides.at(number - 1)); }

    Failure load();
};

// Finds the presentation and its slides; a failure when the package is no presentation.
Failure PptxDeck::Package::load()
{
    if (!parts.types())
        return parts.refused(u"the package has no content types"_s);
    presentation = parts.relatedPart(OfficeDocumentRelationship);
    pugi::xml_document *presentationXml = presentation.isEmpty() ? nullptr : parts.xml(presentation);
    if (!presentationXml || !presentationXml->child("p:presentation"))
        return parts.refused(u"the package holds no presentation"_s);
    DeclareNamespaces(presentationXml->child("p:presentation"), SlideNamespaces);
    const pugi::xml_node relationships = parts.relationships(presentation);
    const pugi::xml_node list = presentationXml->child("p:presentation").child("p:sldIdLst");
    for (pugi::xml_node id : list.children("p:sldId")) {
        const pugi::xml_node relationship = RelationshipById(relationships, id.attribute("r:id").value());
        const QByteArray part = TargetPart(presentation, relationship.attribute("Target").value());
        pugi::xml_document *slideXml = relationship && !IsExternal(relationship) ? parts.xml(part) : nullptr;
        // A part listed twice would make an edit to one slide number show on another, so a
        // duplicate is refused as damaged.
        if (!slideXml || !ShapeTree(*slideXml) || slides.contains(part))
            return parts.refused(u"slide %1 is missing or damaged"_s.arg(slides.size() + 1));
        DeclareNamespaces(slideXml->child("p:sld"), SlideNamespaces);
        slides.append(part);
    }
    return {};
}

PptxDeck::PptxDeck() : OfficeDocument(Failure::WriteDeck) {}
PptxDeck::~PptxDeck() = default;

// A null package detaches and succeeds; attaching replaces any earlier Package.
Failure PptxDeck::attach(OfficePackage *parts)
{
    m_package = parts ? std::make_unique<Package>(*parts) : nullptr;
    return m_package ? m_package->load() : Failure();
}

int PptxDeck::slideCount() const
{
    return m_package ? int(m_package->slides.size()) : 0;
}

// Appends a copy of slide `slide` and returns the new slide's number, or 0 when there is no such
// slide or no free slide id.
int PptxDeck::copySlideToEnd(int slide)
{
    const pugi::xml_document *source = m_package ? m_package->slide(slide) : nullptr;
    if (!source)
        return 0;
    Package &package = *m_package;
    const QByteArray sourceName = package.slides.at(slide - 1);
    pugi::xml_node list = package.presentationRoot().child("p:sldIdLst");
    // The new id is one past the largest id in the list, and at least 256; for example, ids 256
    // and 300 give 301.
    unsigned long long id = FirstSlideId;
    for (pugi::xml_node entry : list.children("p:sldId"))
        id = std::max(id, entry.attribute("id").as_ullong() + 1);
    // This check comes before any part is touched, so giving up here leaves the package unchanged.
    if (id >= EndSlideId)
        return 0;
    // The folder part of the source name, with its slash: "ppt/slides/slide3.xml" gives
    // "ppt/slides/".
    const QByteArray folder = sourceName.left(sourceName.lastIndexOf('/') + 1);
    // Names start at one past the slide count and skip any taken by a part or by a relationships
    // part, so no existing part is overwritten.
    QByteArray name;
    for (qsizetype number = package.slides.size() + 1;
         name.isEmpty() || package.parts.contains(name) || package.parts.contains(RelationshipsName(name));
         ++number)
        name = folder + "slide" + QByteArray::number(number) + ".xml";

    package.parts.changed(name).reset(*source);
    // The copy keeps the source's relationships, so layouts and images are shared with it; only
    // the types that must belong to one slide are dropped.
    if (const pugi::xml_document *relationships = package.parts.xml(RelationshipsName(sourceName))) {
        pugi::xml_document &copy = package.parts.changed(RelationshipsName(name));
        copy.reset(*relationships);
        for (pugi::xml_node relationship : Elements(copy.child("Relationships"), "Relationship"))
            if (std::any_of(std::begin(UnsharedRelationships), std::end(UnsharedRelationships),
                            [&](const char *type) {
                                return std::strcmp(relationship.attribute("Type").value(), type) == 0;
                            }))
                copy.child("Relationships").remove_child(relationship);
    }
    // The copy takes the source's content type when it has an override, so that a slide of another
    // slide type stays that type.
    const pugi::xml_node sourceType = ContentTypeOverride(package.parts.types(), sourceName);
    SetContentTypeOverride(package.parts.types(), name,
                           sourceType ? sourceType.attribute("ContentType").value() : SlideContentType);
    package.parts.changed(ContentTypesPart);
    // The new entry's r:id is the relationship just added from the presentation part, so load and
    // deleteSlide can follow it back to the copy.
    const QByteArray relationship =
        AddRelationship(package.parts.changedRelationships(package.presentation), SlideRelationship,
                        RelativeTarget(package.presentation, name));
    pugi::xml_node entry = list.append_child("p:sldId");
    entry.append_attribute("id").set_value(id);
    entry.append_attribute("r:id").set_value(relationship.constData());
    package.parts.changed(package.presentation);
    package.slides.append(name);
    return int(package.slides.size());
}

// Removes slide `slide` with its list entry, every reference to it in the presentation, and each
// part that nothing reaches any longer. False when there is no such slide.
bool PptxDeck::deleteSlide(int slide)
{
    if (!m_package || !m_package->slide(slide))
        return false;
    Package &package = *m_package;
    // Parts reachable before the change are compared with those reachable after; only the
    // difference is deleted, so a layout or image that another slide still uses stays.
    const QSet<QByteArray> before = package.parts.reachableParts();
    const QByteArray name = package.slides.takeAt(slide - 1);
    const pugi::xml_node root = package.presentationRoot();
    pugi::xml_node relationships = package.parts.changedRelationships(package.presentation);
    QByteArray relationshipId;
    QByteArray slideId;
    for (pugi::xml_node entry : root.child("p:sldIdLst").children("p:sldId")) {
        const pugi::xml_node relationship = RelationshipById(relationships, entry.attribute("r:id").value());
        // The entry is found by the part its relationship targets, since the slide list holds part
        // names and not ids.
        if (TargetPart(package.presentation, relationship.attribute("Target").value()) == name) {
            relationshipId = entry.attribute("r:id").value();
            slideId = entry.attribute("id").value();
            relationships.remove_child(relationship);
            break;
        }
    }
    // The slide's entry goes with every other reference to it, such as those of custom shows and
    // sections, which would make PowerPoint repair the file. Later nodes go first, so that no node
    // is removed after its ancestor.
    QList<pugi::xml_node> references = Descendants(root);
    std::reverse(references.begin(), references.end());
    for (pugi::xml_node node : references) {
        const bool byRelationship =
            !relationshipId.isEmpty() && relationshipId == node.attribute("r:id").value();
        // Matched on the local name under any prefix, so that sldId elements in extension
        // namespaces are removed as well as p:sldId.
        const char *local = std::strchr(node.name(), ':');
        const bool bySlideId = local && std::strcmp(local, ":sldId") == 0 && !slideId.isEmpty() &&
                               slideId == node.attribute("id").value();
        if (byRelationship || bySlideId)
            node.parent().remove_child(node);
    }
    package.parts.changed(package.presentation);
    const QSet<QByteArray> after = package.parts.reachableParts();
    // For example, the slide's own notes slide becomes unreachable here and goes, together with
    // its relationships part and content-type override.
    for (const QByteArray &gone : before) {
        if (after.contains(gone))
            continue;
        package.parts.remove(gone);
        package.parts.remove(RelationshipsName(gone));
        if (pugi::xml_node entry = ContentTypeOverride(package.parts.types(), gone))
            package.parts.types().remove_child(entry);
    }
    package.parts.changed(ContentTypesPart);
    return true;
}

// Replaces the slide's background with a two-stop linear gradient, `fore` at position 0 and `back`
// at 100000, at angle 0. False when there is no such slide or either colour is invalid.
bool PptxDeck::setBackgroundGradient(int slide, QColor fore, QColor back)
{
    pugi::xml_document *xml = m_package ? m_package->slide(slide) : nullptr;
    if (!xml || !fore.isValid() || !back.isValid())
        return false;
    pugi::xml_node common = xml->child("p:sld").child("p:cSld");
    common.remove_child("p:bg");
    // p:bg is prepended because it must come before the shape tree in p:cSld.
    pugi::xml_node properties = common.prepend_child("p:bg").append_child("p:bgPr");
    pugi::xml_node gradient = properties.append_child("a:gradFill");
    gradient.append_attribute("rotWithShape").set_value("1");
    pugi::xml_node stops = gradient.append_child("a:gsLst");
    for (const auto &[position, colour] : {std::pair{"0", fore}, std::pair{"100000", back}}) {
        pugi::xml_node stop = stops.append_child("a:gs");
        stop.append_attribute("pos").set_value(position);
        AppendSolidColour(stop, colour);
    }
    pugi::xml_node linear = gradient.append_child("a:lin");
    linear.append_attribute("ang").set_value("0");
    linear.append_attribute("scaled").set_value("0");
    // The background properties need an effect element after their fill.
    properties.append_child("a:effectLst");
    m_package->slideChanged(slide);
    return true;
}

int PptxDeck::shapeCount(int slide) const
{
    const pugi::xml_document *xml = m_package ? m_package->slide(slide) : nullptr;
    return xml ? int(Shapes(ShapeTree(*xml)).size()) : 0;
}

// Only a text shape (p:sp) takes text; a new body goes before p:extLst, which must stay last.
bool PptxDeck::setText(int slide, int shape, const QString &text)
{
    const pugi::xml_node node = m_package ? m_package->shape(slide, shape) : pugi::xml_node();
    if (!Is(node, "p:sp"))
        return false;
    pugi::xml_node body = node.child("p:txBody");
    if (!body)
        body = NewTextBody(node, "p:txBody", node.child("p:extLst"));
    FillTextBody(body, text);
    m_package->slideChanged(slide);
    return true;
}

// Sets the typeface, size, weight and colour of every run, field and paragraph end in the shape,
// table cells included. False for a shape without paragraphs, a blank family, a size outside 1 to
// 4000 pt or an invalid colour.
bool PptxDeck::setFont(int slide, int shape, const QString &family, double sizePt, bool bold, QColor colour)
{
    const pugi::xml_node node = m_package ? m_package->shape(slide, shape) : pugi::xml_node();
    const QList<pugi::xml_node> paragraphs = Paragraphs(node);
    // DrawingML sizes run from 1 to 4000 points.
    if (paragraphs.isEmpty() || family.trimmed().isEmpty() || !(sizePt >= 1 && sizePt <= 4000) ||
        !colour.isValid())
        return false;
    const QByteArray name = family.toUtf8();
    for (pugi::xml_node paragraph : paragraphs) {
        for (pugi::xml_node child : paragraph.children())
            if (IsAnyOf(child, std::array{"a:r", "a:fld"}))
                SetFont(FirstChildOrNew(child, "a:rPr"), name, sizePt, bold, colour);
        pugi::xml_node end = paragraph.child("a:endParaRPr");
        SetFont(end ? end : paragraph.append_child("a:endParaRPr"), name, sizePt, bold, colour);
    }
    m_package->slideChanged(slide);
    return true;
}

// The same size bounds as setFont; each run, field and paragraph end is set by SetTextSize.
bool PptxDeck::setFontSize(int slide, int shape, double sizePt)
{
    const pugi::xml_node node = m_package ? m_package->shape(slide, shape) : pugi::xml_node();
    const QList<pugi::xml_node> paragraphs = Paragraphs(node);
    if (paragraphs.isEmpty() || !(sizePt >= 1 && sizePt <= 4000))
        return false;
    SetTextSize(paragraphs, sizePt);
    m_package->slideChanged(slide);
    return true;
}

// False, with nothing marked changed, when the shape has no paragraphs.
bool PptxDeck::setHangingPunctuation(int slide, int shape, bool on)
{
    const QList<pugi::xml_node> paragraphs =
        m_package ? Paragraphs(m_package->shape(slide, shape)) : QList<pugi::xml_node>();
    for (pugi::xml_node paragraph : paragraphs)
        SetAttribute(FirstChildOrNew(paragraph, "a:pPr"), "hangingPunct", on ? "1" : "0");
    if (!paragraphs.isEmpty())
        m_package->slideChanged(slide);
    return !paragraphs.isEmpty();
}

// The multiple becomes thousandths of a percent, so 1.5 is written as spcPct 150000. The old
// a:lnSpc is removed first, so that each paragraph holds one.
bool PptxDeck::setLineSpacing(int slide, int shape, double multiple)
{
    const QList<pugi::xml_node> paragraphs =
        m_package ? Paragraphs(m_package->shape(slide, shape)) : QList<pugi::xml_node>();
    // Percentages of DrawingML run up to 13200 %.
    if (paragraphs.isEmpty() || !(multiple > 0 && multiple <= 132))
        return false;
    const QByteArray value = QByteArray::number(std::llround(multiple * 100000));
    for (pugi::xml_node paragraph : paragraphs) {
        pugi::xml_node properties = FirstChildOrNew(paragraph, "a:pPr");
        properties.remove_child("a:lnSpc");
        InsertInOrder(properties, "a:lnSpc", ParagraphPropertyOrder)
            .append_child("a:spcPct")
            .append_attribute("val")
            .set_value(value.constData());
    }
    m_package->slideChanged(slide);
    return true;
}

// Only the horizontal bits are read. A mixed value such as AlignLeft | AlignRight, or no
// horizontal bit at all, matches no case and gives false before anything changes.
bool PptxDeck::setAlignment(int slide, int shape, Qt::Alignment alignment)
{
    const QList<pugi::xml_node> paragraphs =
        m_package ? Paragraphs(m_package->shape(slide, shape)) : QList<pugi::xml_node>();
    const char *value = nullptr;
    switch ((alignment & Qt::AlignHorizontal_Mask).toInt()) {
    case Qt::AlignLeft:
        value = "l";
        break;
    case Qt::AlignHCenter:
        value = "ctr";
        break;
    case Qt::AlignRight:
        value = "r";
        break;
    case Qt::AlignJustify:
        value = "just";
        break;
    default:
        return false;
    }
    for (pugi::xml_node paragraph : paragraphs)
        SetAttribute(FirstChildOrNew(paragraph, "a:pPr"), "algn", value);
    if (!paragraphs.isEmpty())
        m_package->slideChanged(slide);
    return !paragraphs.isEmpty();
}

// Read from the transform's extent in EMU: cy 1270000 gives 100 pt. The value is 0 when the shape
// or its extent is missing.
double PptxDeck::height(int slide, int shape) const
{
    const pugi::xml_node extent =
        m_package ? Transform(m_package->shape(slide, shape)).child("a:ext") : pugi::xml_node();
    return extent.attribute("cy").as_llong() / EmuPerPoint;
}

double PptxDeck::width(int slide, int shape) const
{
    const pugi::xml_node extent =
        m_package ? Transform(m_package->shape(slide, shape)).child("a:ext") : pugi::xml_node();
    return extent.attribute("cx").as_llong() / EmuPerPoint;
}

// Moves only the shape's x offset; y and the size are kept.
bool PptxDeck::setLeft(int slide, int shape, double points)
{
    const pugi::xml_node offset =
        m_package ? Transform(m_package->shape(slide, shape)).child("a:off") : pugi::xml_node();
    if (!offset || !Coordinate(points))
        return false;
    SetAttribute(offset, "x", Emu(points).constData());
    m_package->slideChanged(slide);
    return true;
}

// Unlike addPicture, a width of 0 is accepted here.
bool PptxDeck::setWidth(int slide, int shape, double points)
{
    const pugi::xml_node extent =
        m_package ? Transform(m_package->shape(slide, shape)).child("a:ext") : pugi::xml_node();
    if (!extent || !Coordinate(points) || points < 0)
        return false;
    SetAttribute(extent, "cx", Emu(points).constData());
    m_package->slideChanged(slide);
    return true;
}

// Colours the first occurrence of `text`, found in the first paragraph of the shape that holds it;
// later occurrences stay as they are.
bool PptxDeck::colourText(int slide, int shape, const QString &text, QColor colour)
{
    if (!m_package || text.isEmpty() || !colour.isValid())
        return false;
    for (pugi::xml_node paragraph : Paragraphs(m_package->shape(slide, shape))) {
        const qsizetype at = JoinedText(DrawingTextPieces(paragraph)).indexOf(text);
        if (at >= 0) {
            ColourSpan(paragraph, at, text.size(), colour);
            m_package->slideChanged(slide);
            return true;
        }
    }
    return false;
}

// Colours the first `characters` code units of paragraph `paragraph` after its leading whitespace.
// For "  AB" with 1, start is 2 and end is 3. A count of 0 colours nothing but still returns true.
bool PptxDeck::colourParagraphStart(int slide, int shape, int paragraph, int characters, QColor colour)
{
    const QList<pugi::xml_node> paragraphs =
        m_package ? Paragraphs(m_package->shape(slide, shape)) : QList<pugi::xml_node>();
    if (paragraph < 1 || paragraph > paragraphs.size() || characters < 0 || !colour.isValid())
        return false;
    const pugi::xml_node node = paragraphs.at(paragraph - 1);
    const QString text = JoinedText(DrawingTextPieces(node));
    qsizetype start = 0;
    while (start < text.size() && text.at(start).isSpace())
        ++start;
    // When the span would end on a high surrogate, end moves one further so that the pair stays
    // whole.
    qsizetype end = std::min(text.size(), start + characters);
    // A character outside the BMP is two code units; colouring half of it would split it.
    if (end > start && end < text.size() && text.at(end - 1).isHighSurrogate())
        ++end;
    ColourSpan(node, start, end - start, colour);
    m_package->slideChanged(slide);
    return true;
}

// Paragraphs are joined with '\n'; breaks appear as '\v' and fields as replacement characters, as
// DrawingTextPieces gives them.
QString PptxDeck::text(int slide, int shape) const
{
    QStringList paragraphs;
    if (m_package)
        for (pugi::xml_node paragraph : Paragraphs(m_package->shape(slide, shape)))
            paragraphs.append(JoinedText(DrawingTextPieces(paragraph)));
    return paragraphs.join(u'\n');
}

// The left margin must not be negative, but the first-line indent may be, which gives a hanging
// first line.
bool PptxDeck::setParagraphIndent(int slide, int shape, int paragraph, double leftPt, double firstLinePt)
{
    const QList<pugi::xml_node> paragraphs =
        m_package ? Paragraphs(m_package->shape(slide, shape)) : QList<pugi::xml_node>();
    if (paragraph < 1 || paragraph > paragraphs.size() || !Coordinate(leftPt) || leftPt < 0 ||
        !Coordinate(firstLinePt))
        return false;
    const pugi::xml_node properties = FirstChildOrNew(paragraphs.at(paragraph - 1), "a:pPr");
    SetAttribute(properties, "marL", Emu(leftPt).constData());
    SetAttribute(properties, "indent", Emu(firstLinePt).constData());
    m_package->slideChanged(slide);
    return true;
}

// In the first paragraph holding `marker`, replaces everything after it with `text` in one run.
// The text goes into the first run after the marker when there is one, otherwise into a copy of
// the last run before the marker's end.
bool PptxDeck::setTextAfter(int slide, int shape, const QString &marker, const QString &text)
{
    if (!m_package || marker.isEmpty())
        return false;
    for (pugi::xml_node paragraph : Paragraphs(m_package->shape(slide, shape))) {
        const qsizetype at = JoinedText(DrawingTextPieces(paragraph)).indexOf(marker);
        if (at < 0)
            continue;
        const qsizetype end = at + marker.size();
        // The split makes a run boundary fall exactly at the marker's end, so the loop below can
        // tell the marker's runs from those that follow.
        SplitAt(paragraph, end);
        pugi::xml_node markerRun;
        QList<pugi::xml_node> following;
        qsizetype offset = 0;
        for (pugi::xml_node child : paragraph.children()) {
            if (!IsAnyOf(child, std::array{"a:r", "a:br", "a:fld"}))
                continue;
            if (offset >= end)
                following.append(child);
            else if (Is(child, "a:r"))
                markerRun = child;
            // The offsets are counted as DrawingTextPieces counts them: a break as one character
            // and a field by its text length.
            offset += Is(child, "a:br") ? 1 : QString::fromUtf8(child.child("a:t").text().get()).size();
        }
        const auto run =
            std::find_if(following.begin(), following.end(), [](pugi::xml_node n) { return Is(n, "a:r"); });
        const pugi::xml_node target =
            run != following.end() ? *run : paragraph.insert_copy_after(markerRun, markerRun);
        // No target when nothing follows and no run lies before the end, for example when the
        // marker lies only in fields.
        if (!target)
            return false;
        for (pugi::xml_node node : following)
            if (node != target)
                paragraph.remove_child(node);
        // One run holds no paragraph or line break.
        const QString oneLine = ParagraphLines(text).join(u' ').replace(u'\v', u' ');
        target.child("a:t").text().set(oneLine.toUtf8().constData());
        m_package->slideChanged(slide);
        return true;
    }
    return false;
}

namespace {

// A table cell as the deck's calls address it: the start of the merged region it lies in, the
// region's first row and column (from 1) and its spans.
struct TableCell
{
    pugi::xml_node cell;
    qsizetype row = 0;
    qsizetype column = 0;
    qsizetype rowSpan = 1;
    qsizetype columnSpan = 1;
};

// Resolves (row, column), both from 1, to the cell whose merged region covers it. A continuation
// cell (hMerge or vMerge) is traced upwards and leftwards to the nearest non-merged cell whose
// rowSpan and gridSpan reach the position. For example, with row 1's first cell spanning two
// columns, (1, 2) resolves to (1, 1). When no such start is found, the continuation cell itself is
// returned.
TableCell CellOf(pugi::xml_node table, int row, int column)
{
    const QList<pugi::xml_node> rows = Elements(table, "a:tr");
    if (row < 1 || row > rows.size() || column < 1)
        return {};
    QList<QList<pugi::xml_node>> cells;
    for (qsizetype r = 0; r < row; ++r)
        cells.append(Elements(rows.at(r), "a:tc"));
    if (column > cells.last().size())
        return {};
    TableCell found{cells.last().at(column - 1), row, column};
    const auto merged = [](pugi::xml_node node) {
        return node.attribute("hMerge").as_bool() || node.attribute("vMerge").as_bool();
    };
    // The nearest region start above and to the left whose spans reach the cell.
    for (qsizetype r = row; merged(found.cell) && r >= 1; --r) {
        for (qsizetype c = std::min<qsizetype>(column, cells.at(r - 1).size()); c >= 1; --c) {
            const pugi::xml_node start = cells.at(r - 1).at(c - 1);
            const qint64 rowSpan = std::max(1, start.attribute("rowSpan").as_int());
            const qint64 columnSpan = std::max(1, start.attribute("gridSpan").as_int());
            if (!merged(start) && r + rowSpan > row && c + columnSpan > column) {
                found = {start, r, c};
                break;
            }
        }
    }
    found.rowSpan = std::max(1, found.cell.attribute("rowSpan").as_int());
    found.columnSpan = std::max(1, found.cell.attribute("gridSpan").as_int());
    return found;
}

} // namespace

// A new text body goes before the cell's first child, because a:txBody must come before a:tcPr in
// a cell.
bool PptxDeck::setCellText(int slide, int shape, int row, int column, const QString &text)
{
    const pugi::xml_node table = m_package ? Table(m_package->shape(slide, shape)) : pugi::xml_node();
    const pugi::xml_node cell = CellOf(table, row, column).cell;
    if (!cell)
        return false;
    pugi::xml_node body = cell.child("a:txBody");
    if (!body)
        body = NewTextBody(cell, "a:txBody", cell.first_child());
    FillTextBody(body, text);
    m_package->slideChanged(slide);
    return true;
}

// The text area of a cell's merged region in points: the grid column widths and row heights across
// its spans, less its margins. Missing margins count as 91440 EMU left and right and 45720 top and
// bottom. For example, one column 1270000 EMU wide gives (1270000 − 182880) / 12700 = 85.6 pt. A
// negative result becomes 0, and an empty size means no such cell.
QSizeF PptxDeck::cellTextSize(int slide, int shape, int row, int column) const
{
    const pugi::xml_node table = m_package ? Table(m_package->shape(slide, shape)) : pugi::xml_node();
    const TableCell cell = CellOf(table, row, column);
    if (!cell.cell)
        return {};
    const QList<pugi::xml_node> columns = Elements(table.child("a:tblGrid"), "a:gridCol");
    const QList<pugi::xml_node> rows = Elements(table, "a:tr");
    double width = 0;
    for (qsizetype c = cell.column; c < cell.column + cell.columnSpan && c <= columns.size(); ++c)
        width += columns.at(c - 1).attribute("w").as_llong();
    double height = 0;
    for (qsizetype r = cell.row; r < cell.row + cell.rowSpan && r <= rows.size(); ++r)
        height += rows.at(r - 1).attribute("h").as_llong();
    const pugi::xml_node properties = cell.cell.child("a:tcPr");
    width -= properties.attribute("marL").as_llong(91440) + properties.attribute("marR").as_llong(91440);
    height -= properties.attribute("marT").as_llong(45720) + properties.attribute("marB").as_llong(45720);
    return QSizeF(std::max(width, 0.0) / EmuPerPoint, std::max(height, 0.0) / EmuPerPoint);
}

// Only a cell that already has a text body is resized; a cell without one gives false.
bool PptxDeck::setCellFontSize(int slide, int shape, int row, int column, double sizePt)
{
    const pugi::xml_node table = m_package ? Table(m_package->shape(slide, shape)) : pugi::xml_node();
    const pugi::xml_node body = CellOf(table, row, column).cell.child("a:txBody");
    if (!body || !(sizePt >= 1 && sizePt <= 4000))
        return false;
    SetTextSize(body.children("a:p"), sizePt);
    m_package->slideChanged(slide);
    return true;
}

// Encodes the bitmap and places it as the encoded overload does.
bool PptxDeck::addPicture(int slide, const QImage &bitmap, const QRectF &points)
{
    return addPicture(slide, EncodeImage(bitmap), points);
}

// Adds the image to the slide's parts, then appends a p:pic with a fresh cNvPr id, a locked aspect
// ratio and the image stretched over `points`. False for an invalid slide, a non-finite or
// out-of-range position, a width or height that is not positive, or an image the package could not
// add.
bool PptxDeck::addPicture(int slide, const EncodedImage &image, const QRectF &points)
{
    pugi::xml_document *xml = m_package ? m_package->slide(slide) : nullptr;
    if (!xml || !Coordinate(points.left()) || !Coordinate(points.top()) || !Extent(points.width()) ||
        !Extent(points.height()))
        return false;
    const QByteArray relationship = m_package->parts.addImage(m_package->slides.at(slide - 1), image);
    if (relationship.isEmpty())
        return false;
    const unsigned long long id = UnusedId(*xml, "p:cNvPr");
    pugi::xml_node tree = ShapeTree(*xml);
    const pugi::xml_node after = tree.child("p:extLst");
    // The picture goes before p:extLst when there is one, since the extension list must stay last
    // in the shape tree.
    pugi::xml_node picture = after ? tree.insert_child_before("p:pic", after) : tree.append_child("p:pic");
    pugi::xml_node names = picture.append_child("p:nvPicPr");
    pugi::xml_node common = names.append_child("p:cNvPr");
    common.append_attribute("id").set_value(id);
    common.append_attribute("name").set_value(("Picture " + QByteArray::number(id)).constData());
    names.append_child("p:cNvPicPr")
        .append_child("a:picLocks")
        .append_attribute("noChangeAspect")
        .set_value("1");
    names.append_child("p:nvPr");
    pugi::xml_node fill = picture.append_child("p:blipFill");
    fill.append_child("a:blip").append_attribute("r:embed").set_value(relationship.constData());
    fill.append_child("a:stretch").append_child("a:fillRect");
    pugi::xml_node properties = picture.append_child("p:spPr");
    pugi::xml_node transform = properties.append_child("a:xfrm");
    pugi::xml_node offset = transform.append_child("a:off");
    offset.append_attribute("x").set_value(Emu(points.left()).constData());
    offset.append_attribute("y").set_value(Emu(points.top()).constData());
    pugi::xml_node extent = transform.append_child("a:ext");
    extent.append_attribute("cx").set_value(Emu(points.width()).constData());
    extent.append_attribute("cy").set_value(Emu(points.height()).constData());
    pugi::xml_node geometry = properties.append_child("a:prstGeom");
    geometry.append_attribute("prst").set_value("rect");
    geometry.append_child("a:avLst");
    m_package->slideChanged(slide);
    return true;
}

} // namespace velmora
