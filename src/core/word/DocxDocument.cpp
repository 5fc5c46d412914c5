#include "word/DocxDocument.h"

#include "ooxml/CellTextFit.h"
#include "ooxml/OfficePackage.h"
#include "ooxml/WordParagraphs.h"
#include "ooxml/XmlEditing.h"

#include <QHash>
#include <QList>

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>

namespace velmora {

using namespace Qt::StringLiterals;

namespace {

constexpr double EmuPerMm = 36000.0;
constexpr double MaxPictureMm = 5000.0;

// The namespaces the picture XML uses; a document written without pictures may lack them.
const XmlNamespace PictureNamespaces[] = {
    {"xmlns:wp", "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"},
    DrawingNamespace,
    {"xmlns:pic", "http://schemas.openxmlformats.org/drawingml/2006/picture"},
    OfficeRelationshipsNamespace,
};

// Word reads properties only in the schema's order: the paragraph properties from the tab stops on,
// and the run properties from the size on.
const char *const ParagraphPropertiesFromTabs[] = {"w:tabs",
                                                   "w:suppressAutoHyphens",
                                                   "w:kinsoku",
                                                   "w:wordWrap",
                                                   "w:overflowPunct",
                                                   "w:topLinePunct",
                                                   "w:autoSpaceDE",
                                                   "w:autoSpaceDN",
                                                   "w:bidi",
                                                   "w:adjustRightInd",
                                                   "w:snapToGrid",
                                                   "w:spacing",
                                                   "w:ind",
                                                   "w:contextualSpacing",
                                                   "w:mirrorIndents",
                                                   "w:suppressOverlap",
                                                   "w:jc",
                                                   "w:textDirection",
                                                   "w:textAlignment",
                                                   "w:textboxTightWrap",
                                                   "w:outlineLvl",
                                                   "w:divId",
                                                   "w:cnfStyle",
                                                   "w:rPr",
                                                   "w:sectPr",
                                                   "w:pPrChange"};
const char *const RunPropertiesFromSize[] = {
    "w:sz",         "w:szCs",      "w:highlight", "w:u",  "w:effect", "w:bdr",  "w:shd",
    "w:fitText",    "w:vertAlign", "w:rtl",       "w:cs", "w:em",     "w:lang", "w:eastAsianLayout",
    "w:specVanish", "w:oMath",     "w:rPrChange"};

// Parts of a container that a removed range must leave, and other bookmarks' ends.
const char *const KeptInRange[] = {"w:pPr",     "w:tcPr",  "w:trPr",     "w:tblPr",         "w:tblGrid",
                                   "w:tblPrEx", "w:sdtPr", "w:sdtEndPr", "w:bookmarkStart", "w:bookmarkEnd"};

// Revision marks of a paragraph mark that have no meaning on a run.
const char *const ParagraphMarkOnly[] = {"w:ins", "w:del", "w:moveFrom", "w:moveTo", "w:rPrChange"};

bool Contains(pugi::xml_node outer, pugi::xml_node inner)
{
    for (inner = inner.parent(); inner; inner = inner.parent())
        if (inner == outer)
            return true;
    return false;
}

void SetText(pugi::xml_node t, const QString &text)
{
    t.text().set(text.toUtf8().constData());
    SetAttribute(t, "xml:space", "preserve");
}

// Removes a w:t and, once it holds nothing but properties, its run.
void RemoveText(pugi::xml_node t)
{
    pugi::xml_node run = t.parent();
    run.remove_child(t);
    for (pugi::xml_node child : run.children())
        if (child.type() == pugi::node_element && !Is(child, "w:rPr"))
            return;
    if (Is(run, "w:r"))
        run.parent().remove_child(run);
}

// Replaces text[at, at + length) of the paragraph; the replacement goes into the w:t where the
// match starts, so it keeps that run's formatting. False when the match crosses a tab or break.
bool ReplaceSpan(const QList<TextPiece> &pieces, qsizetype at, qsizetype length, const QString &replacement)
{
    qsizetype first = 0;
    qsizetype offset = at;
    for (; offset >= pieces.at(first).text.size(); ++first)
        offset -= pieces.at(first).text.size();

    QList<std::pair<qsizetype, qsizetype>> cuts; // piece index, characters taken from it
    for (qsizetype i = first, left = length, from = offset; left > 0; ++i, from = 0) {
        if (!pieces.at(i).node)
            return false;
        const qsizetype take = std::min(left, pieces.at(i).text.size() - from);
        cuts.append({i, take});
        left -= take;
    }
    for (const auto &[index, take] : cuts) {
        QString text = pieces.at(index).text;
        const qsizetype from = index == first ? offset : 0;
        text.remove(from, take);
        if (index == first)
            text.insert(from, replacement);
        if (text.isEmpty())
            RemoveText(pieces.at(index).node);
        else
            SetText(pieces.at(index).node, text);
    }
    return true;
}

pugi::xml_node FindBookmarkStart(pugi::xml_node body, QStringView name)
{
    if (name.isEmpty())
        return {};
    for (pugi::xml_node node = body.first_child(); node; node = NextInOrder(node, body))
        if (Is(node, "w:bookmarkStart") &&
            QString::fromUtf8(node.attribute("w:name").value()).compare(name, Qt::CaseInsensitive) == 0)
            return node;
    return {};
}

bool IsEndOf(pugi::xml_node node, const char *id)
{
    return Is(node, "w:bookmarkEnd") && std::strcmp(node.attribute("w:id").value(), id) == 0;
}

// The bookmark's end after its start. An end outside any paragraph moves into the last paragraph
// before it; without an end (or with only a misplaced one) the bookmark becomes the start's point.
pugi::xml_node BookmarkEnd(pugi::xml_node body, pugi::xml_node start)
{
    const char *id = start.attribute("w:id").value();
    pugi::xml_node paragraph = Ancestor(start, "w:p");
    for (pugi::xml_node node = NextAfter(start, body); node; node = NextInOrder(node, body)) {
        if (Is(node, "w:p")) {
            paragraph = node;
        } else if (IsEndOf(node, id)) {
            if (!Ancestor(node, "w:p"))
                paragraph.append_move(node);
            return node;
        }
    }
    QList<pugi::xml_node> misplaced;
    for (pugi::xml_node node = body.first_child(); node; node = NextInOrder(node, body))
        if (IsEndOf(node, id))
            misplaced.append(node);
    for (pugi::xml_node node : misplaced)
        node.parent().remove_child(node);
    pugi::xml_node end = start.parent().insert_child_after("w:bookmarkEnd", start);
    end.append_attribute("w:id").set_value(id);
    return end;
}

// Copies the run properties that new text at the bookmark takes: those of the text it encloses, else
// of the run beside it, else of the paragraph mark.
void CopyRunProperties(pugi::xml_node body, pugi::xml_node start, pugi::xml_node end,
                       pugi::xml_document &into)
{
    pugi::xml_node run;
    for (pugi::xml_node node = NextAfter(start, body); node && node != end && !run;
         node = NextInOrder(node, body))
        if (Is(node, "w:r"))
            run = node;
    if (!run)
        run = start.previous_sibling("w:r");
    if (!run)
        run = end.next_sibling("w:r");
    if (run) {
        if (pugi::xml_node properties = run.child("w:rPr"))
            into.append_copy(properties);
        return;
    }
    const pugi::xml_node mark = Ancestor(start, "w:p").child("w:pPr").child("w:rPr");
    if (!mark)
        return;
    RemoveChildren(into.append_copy(mark), ParagraphMarkOnly);
}

// Removes everything between the bookmark's start and end except the properties of the containers
// the end lies in, and other bookmarks' markers.
void RemoveBetween(pugi::xml_node body, pugi::xml_node start, pugi::xml_node end)
{
    for (pugi::xml_node node = NextAfter(start, body); node && node != end;) {
        if (Contains(node, end)) {
            node = node.first_child();
            continue;
        }
        const pugi::xml_node next = NextAfter(node, body);
        if (!IsAnyOf(node, KeptInRange))
            node.parent().remove_child(node);
        node = next;
    }
}

// The paragraph the bookmark's start lies in or, outside any, the first after it, which the start
// moves into when the bookmark is filled; null when there is none.
pugi::xml_node StartParagraph(pugi::xml_node body, pugi::xml_node start)
{
    if (const pugi::xml_node paragraph = Ancestor(start, "w:p"))
        return paragraph;
    pugi::xml_node paragraph = NextAfter(start, body);
    while (paragraph && !Is(paragraph, "w:p"))
        paragraph = NextInOrder(paragraph, body);
    return paragraph;
}

// Empties the bookmark, bringing its start into its paragraph (see StartParagraph; there must be one),
// and copies the run properties for its new content into `runProperties`. A bookmark over several
// paragraphs of one container leaves them joined, as deleting the range in Word does.
void ClearBookmark(pugi::xml_node body, pugi::xml_node start, pugi::xml_document &runProperties)
{
    if (!Ancestor(start, "w:p")) {
        pugi::xml_node paragraph = StartParagraph(body, start);
        if (pugi::xml_node properties = paragraph.child("w:pPr"))
            paragraph.insert_move_after(start, properties);
        else
            paragraph.prepend_move(start);
    }
    const pugi::xml_node end = BookmarkEnd(body, start);
    CopyRunProperties(body, start, end, runProperties);
    RemoveBetween(body, start, end);
    pugi::xml_node first = Ancestor(start, "w:p");
    const pugi::xml_node last = Ancestor(end, "w:p");
    if (first != last && first.parent() == last.parent()) {
        for (pugi::xml_node child = last.first_child(); child;) {
            const pugi::xml_node next = child.next_sibling();
            if (!Is(child, "w:pPr"))
                first.append_move(child);
            child = next;
        }
        last.parent().remove_child(last);
    }
}

// Fills a run: tabs become w:tab and vertical tabs w:br, as Word reads them back.
void FillRun(pugi::xml_node run, QStringView text, pugi::xml_node properties)
{
    if (properties)
        run.append_copy(properties);
    qsizetype from = 0;
    for (qsizetype at = 0; at <= text.size(); ++at) {
        const bool special = at < text.size() && (text.at(at) == u'\t' || text.at(at) == u'\v');
        if (at < text.size() && !special)
            continue;
        if (at > from)
            SetText(run.append_child("w:t"), text.mid(from, at - from).toString());
        if (special)
            run.append_child(text.at(at) == u'\t' ? "w:tab" : "w:br");
        from = at + 1;
    }
}

// A copy of the paragraph's properties for a paragraph split off it; the section break stays put.
void CopyParagraphProperties(pugi::xml_node from, pugi::xml_node to)
{
    const pugi::xml_node properties = from.child("w:pPr");
    if (!properties)
        return;
    pugi::xml_node copy = to.append_copy(properties);
    copy.remove_child("w:sectPr");
}

// Puts the lines after the emptied bookmark's start: the first in its paragraph, each further one
// in a new paragraph, the last of which takes the rest of the first, the bookmark's end with it.
// A start inside a run container (a hyperlink, say) cannot split its paragraph: breaks join the lines.
void InsertLines(pugi::xml_node start, QStringList lines, pugi::xml_node runProperties)
{
    pugi::xml_node paragraph = Ancestor(start, "w:p");
    if (start.parent() != paragraph)
        lines = QStringList{lines.join(u'\v')};
    pugi::xml_node last = start;
    if (!lines.first().isEmpty()) {
        last = start.parent().insert_child_after("w:r", start);
        FillRun(last, lines.first(), runProperties);
    }
    if (lines.size() == 1)
        return;
    pugi::xml_node current = paragraph;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        pugi::xml_node next = current.parent().insert_child_after("w:p", current);
        CopyParagraphProperties(paragraph, next);
        if (!lines.at(i).isEmpty())
            FillRun(next.append_child("w:r"), lines.at(i), runProperties);
        current = next;
    }
    while (pugi::xml_node rest = last.next_sibling())
        current.append_move(rest);
}

// The run of a floating picture as Word's ConvertToShape leaves it: in front of the text,
// centred on the column, at the top of the paragraph.
QByteArray PictureRun(unsigned id, const QByteArray &relationship, QSizeF sizeMm, double topMm)
{
    const QString width = QString::number(qRound64(sizeMm.width() * EmuPerMm));
    const QString height = QString::number(qRound64(sizeMm.height() * EmuPerMm));
    const QString xml =
        u"<w:r><w:rPr><w:noProof/></w:rPr><w:drawing>"
        "<wp:anchor distT=\"0\" distB=\"0\" distL=\"114300\" distR=\"114300\" simplePos=\"0\" "
        "relativeHeight=\"%1\""
        " behindDoc=\"0\" locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\">"
        "<wp:simplePos x=\"0\" y=\"0\"/>"
        "<wp:positionH relativeFrom=\"column\"><wp:align>center</wp:align></wp:positionH>"
        "<wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>%6</wp:posOffset></wp:positionV>"
        "<wp:extent cx=\"%2\" cy=\"%3\"/>"
        "<wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/>"
        "<wp:wrapNone/>"
        "<wp:docPr id=\"%4\" name=\"Picture %4\"/>"
        "<wp:cNvGraphicFramePr><a:graphicFrameLocks noChangeAspect=\"1\"/></wp:cNvGraphicFramePr>"
        "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
        "<pic:pic><pic:nvPicPr><pic:cNvPr id=\"0\" name=\"Picture %4\"/><pic:cNvPicPr/></pic:nvPicPr>"
        "<pic:blipFill><a:blip r:embed=\"%5\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>"
        "<pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"%2\" cy=\"%3\"/></a:xfrm>"
        "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr>"
        "</pic:pic></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r>"_s;
    return xml
        .arg(QString::number(251658240u + id), width, height, QString::number(id),
             QString::fromUtf8(relationship), QString::number(qRound64(topMm * EmuPerMm)))
        .toUtf8();
}

// The grid column a table cell starts in.
int GridColumn(pugi::xml_node cell)
{
    int column = 0;
    for (pugi::xml_node before = cell.previous_sibling("w:tc"); before;
         before = before.previous_sibling("w:tc"))
        column += std::max(1, before.child("w:tcPr").child("w:gridSpan").attribute("w:val").as_int());
    return column;
}

// The cell of the row that starts in the grid column, or null.
pugi::xml_node CellAt(pugi::xml_node row, int column)
{
    int at = 0;
    for (pugi::xml_node cell : row.children("w:tc")) {
        if (at == column)
            return cell;
        at += std::max(1, cell.child("w:tcPr").child("w:gridSpan").attribute("w:val").as_int());
    }
    return {};
}

// The height in millimetres of a cell whose rows have fixed heights, over the rows it is merged with;
// 0 when a row may grow.
double FixedCellHeightMm(pugi::xml_node cell)
{
    const int column = GridColumn(cell);
    double twips = 0;
    for (pugi::xml_node row = cell.parent(); row; row = row.next_sibling("w:tr")) {
        const pugi::xml_node rowCell = CellAt(row, column);
        const pugi::xml_node merge = rowCell.child("w:tcPr").child("w:vMerge");
        if (row != cell.parent() && (!merge || std::strcmp(merge.attribute("w:val").value(), "restart") == 0))
            break;
        const pugi::xml_node height = row.child("w:trPr").child("w:trHeight");
        if (std::strcmp(height.attribute("w:hRule").value(), "exact") != 0)
            return 0;
        twips += height.attribute("w:val").as_double();
    }
    return twips * 25.4 / 1440;
}

void CentreParagraph(pugi::xml_node paragraph)
{
    const pugi::xml_node properties = FirstChildOrNew(paragraph, "w:pPr");
    SetAttribute(ChildInOrder(properties, "w:jc", ParagraphPropertiesFromTabs), "w:val", "center");
}

// The template's default size, in half-points, for runs that name none.
constexpr int DefaultHalfPoints = 24;
// Word's default left and right cell margins, in twips, for tables that name none.
constexpr int DefaultCellMargin = 108;
// A fixed row clips at most the descent of its last line: this much overhang still reads whole.
constexpr double OverhangPt = 1.0;

void SetRunSize(pugi::xml_node properties, int halfPoints)
{
    const QByteArray value = QByteArray::number(halfPoints);
    for (const char *name : {"w:sz", "w:szCs"})
        properties.remove_child(name);
    for (const char *name : {"w:sz", "w:szCs"})
        InsertInOrder(properties, name, RunPropertiesFromSize)
            .append_attribute("w:val")
            .set_value(value.constData());
}

int Twips(pugi::xml_node node, int fallback)
{
    const pugi::xml_attribute width = node.attribute("w:w");
    return width ? width.as_int() : fallback;
}

// A table cell's text and the look it has now: the size of its first run and whether its Latin text is
// set in the Song face. A cell of entries (see DocxDocument::hangEntries) is measured by the text after
// each entry's tab, in the column right of its periods.
struct CellText
{
    QStringList lines;
    QList<std::pair<pugi::xml_node, qsizetype>> starts; // of each line: its paragraph, where it starts there
    int halfPoints = DefaultHalfPoints;
    bool latinInSong = false;
    double indentEm = 0; // of a cell of entries: the column the entries' text starts in
};

// The gap after the widest period of a list of entries, in ems.
constexpr double EntryGapEm = 0.5;

bool IsEntry(pugi::xml_node paragraph)
{
    return paragraph.child("w:pPr").child("w:ind").attribute("w:hanging");
}

CellText ReadCell(pugi::xml_node cell)
{
    CellText found;
    pugi::xml_node look; // the properties of the first run, or of the first paragraph mark, that has some
    QStringList periods;
    for (pugi::xml_node paragraph : cell.children("w:p")) {
        const QString text = JoinedText(WordTextPieces(paragraph));
        qsizetype from = 0;
        if (IsEntry(paragraph)) {
            const qsizetype tab = text.indexOf(u'\t');
            if (tab >= 0) {
                periods.append(text.left(tab));
                from = tab + 1;
            }
        }
        for (const QString &line : QStringView(text).mid(from).toString().split(u'\v')) {
            found.lines.append(line);
            found.starts.append({paragraph, from});
            from += line.size() + 1;
        }
        if (!look)
            look = paragraph.child("w:r") ? paragraph.child("w:r").child("w:rPr")
                                          : paragraph.child("w:pPr").child("w:rPr");
    }
    found.halfPoints = look.child("w:sz").attribute("w:val").as_int(DefaultHalfPoints);
    found.latinInSong =
        QString::fromUtf8(look.child("w:rFonts").attribute("w:ascii").value()).contains(u'宋');
    for (const QString &period : std::as_const(periods))
        found.indentEm = std::max(found.indentEm, TextWidthEm(period, found.latinInSong) + EntryGapEm);
    return found;
}

// Sets the entries of a cell (or of any container of paragraphs) to start their text, and its further lines,
// `indentTwips` in: the period stands in the hanging first line, and the tab after it reaches the text's
// column.
void SetEntryIndent(pugi::xml_node cell, int indentTwips)
{
    const QByteArray indent = QByteArray::number(indentTwips);
    for (pugi::xml_node paragraph : cell.children("w:p")) {
        if (!IsEntry(paragraph))
            continue;
        pugi::xml_node properties = paragraph.child("w:pPr");
        properties.remove_child("w:tabs");
        pugi::xml_node stop =
            InsertInOrder(properties, "w:tabs", ParagraphPropertiesFromTabs).append_child("w:tab");
        SetAttribute(stop, "w:val", "left");
        SetAttribute(stop, "w:pos", indent.constData());
        const pugi::xml_node ind = properties.child("w:ind");
        SetAttribute(ind, "w:left", indent.constData());
        SetAttribute(ind, "w:hanging", indent.constData());
    }
}

// Sets every run and paragraph mark of the cell to the size, its lines at the fitted pitch.
void SetCellSize(pugi::xml_node cell, double sizePt)
{
    const int halfPoints = qRound(sizePt * 2);
    const QByteArray line = QByteArray::number(qRound(sizePt * FittedLinePitch * 20));
    for (pugi::xml_node paragraph : cell.children("w:p")) {
        const pugi::xml_node properties = FirstChildOrNew(paragraph, "w:pPr");
        pugi::xml_node spacing = ChildInOrder(properties, "w:spacing", ParagraphPropertiesFromTabs);
        SetAttribute(spacing, "w:line", line.constData());
        SetAttribute(spacing, "w:lineRule", "exact");
        SetRunSize(ChildInOrder(properties, "w:rPr", ParagraphPropertiesFromTabs), halfPoints);
        for (pugi::xml_node node = paragraph.first_child(); node; node = NextInOrder(node, paragraph)) {
            if (Is(node, "w:r"))
                SetRunSize(FirstChildOrNew(node, "w:rPr"), halfPoints);
        }
    }
}

} // namespace

struct DocxDocument::Package
{
    explicit Package(OfficePackage &parts) : parts(parts) {}

    OfficePackage &parts;
    pugi::xml_document *document = nullptr; // word/document.xml

    pugi::xml_node body() const { return WordBody(*document); }
    void documentChanged() { parts.changed(WordDocumentPart); }
    Failure load();
};

// Finds the document's body; a failure when the package is no Word document.
Failure DocxDocument::Package::load()
{
    if (!parts.contains(WordDocumentPart))
        return parts.refused(u"the package has no word/document.xml"_s);
    Failure failure;
    document = parts.xml(WordDocumentPart, &failure);
    if (!document)
        return failure;
    return body() ? Failure() : parts.refused(u"word/document.xml holds no document body"_s);
}

DocxDocument::DocxDocument() : OfficeDocument(Failure::WriteWordDocument) {}
DocxDocument::~DocxDocument() = default;

Failure DocxDocument::attach(OfficePackage *parts)
{
    m_package = parts ? std::make_unique<Package>(*parts) : nullptr;
    return m_package ? m_package->load() : Failure();
}

bool DocxDocument::bookmarkExists(QStringView name) const
{
    return m_package && FindBookmarkStart(m_package->body(), name);
}

bool DocxDocument::setBookmarkText(QStringView name, const QString &text)
{
    const pugi::xml_node start = m_package ? FindBookmarkStart(m_package->body(), name) : pugi::xml_node();
    if (!start || !StartParagraph(m_package->body(), start))
        return false;
    pugi::xml_document runProperties;
    ClearBookmark(m_package->body(), start, runProperties);
    InsertLines(start, ParagraphLines(text), runProperties.first_child());
    m_package->documentChanged();
    return true;
}

bool DocxDocument::insertPicture(QStringView bookmark, const QImage &bitmap, QSizeF sizeMm)
{
    return insertPicture(bookmark, EncodeImage(bitmap), sizeMm);
}

bool DocxDocument::insertPicture(QStringView bookmark, const EncodedImage &image, QSizeF sizeMm)
{
    const pugi::xml_node start =
        m_package ? FindBookmarkStart(m_package->body(), bookmark) : pugi::xml_node();
    const bool sized = sizeMm.width() > 0 && sizeMm.height() > 0 && sizeMm.width() < MaxPictureMm &&
                       sizeMm.height() < MaxPictureMm;
    if (!start || !sized || !StartParagraph(m_package->body(), start))
        return false;
    const QByteArray id = m_package->parts.addImage(WordDocumentPart, image);
    if (id.isEmpty())
        return false;
    pugi::xml_document runProperties;
    ClearBookmark(m_package->body(), start, runProperties);
    pugi::xml_document run;
    // In a cell of fixed height the picture sits in the middle: its paragraph goes to the cell's top,
    // where every word processor puts it alike.
    double topMm = 0;
    if (const pugi::xml_node cell = Ancestor(start, "w:tc")) {
        topMm = std::max(0.0, (FixedCellHeightMm(cell) - sizeMm.height()) / 2);
        pugi::xml_node properties = cell.child("w:tcPr");
        if (pugi::xml_node alignment = properties.child("w:vAlign"))
            SetAttribute(alignment, "w:val", "top");
    }
    const QByteArray runXml =
        PictureRun(unsigned(UnusedId(*m_package->document, "wp:docPr")), id, sizeMm, topMm);
    run.load_buffer(runXml.constData(), size_t(runXml.size()));
    start.parent().insert_copy_after(run.first_child(), start);
    CentreParagraph(Ancestor(start, "w:p"));
    DeclareNamespaces(m_package->document->child("w:document"), PictureNamespaces);
    m_package->documentChanged();
    return true;
}

int DocxDocument::fillPlaceholders(const QList<std::pair<QString, QString>> &placeholders)
{
    if (!m_package)
        return 0;
    struct Found
    {
        pugi::xml_node paragraph;
        QString value;
    };
    QList<Found> found;
    for (pugi::xml_node paragraph : WordParagraphs(m_package->body())) {
        const QString text = JoinedText(WordTextPieces(paragraph)).trimmed();
        for (const auto &[placeholder, value] : placeholders) {
            if (!placeholder.isEmpty() && text.compare(placeholder, Qt::CaseInsensitive) == 0) {
                found.append({paragraph, WithoutControls(value, u"\t")});
                break;
            }
        }
    }
    int count = 0;
    for (const Found &at : std::as_const(found)) {
        const QList<TextPiece> pieces = WordTextPieces(at.paragraph);
        const QString text = JoinedText(pieces);
        qsizetype from = 0;
        while (text.at(from).isSpace())
            ++from;
        if (ReplaceSpan(pieces, from, text.trimmed().size(), at.value))
            ++count;
    }
    if (count > 0)
        m_package->documentChanged();
    return count;
}

int DocxDocument::hangEntries(QStringView bookmark)
{
    const pugi::xml_node start =
        m_package ? FindBookmarkStart(m_package->body(), bookmark) : pugi::xml_node();
    if (!start || !Ancestor(start, "w:p"))
        return 0;
    const pugi::xml_node end = BookmarkEnd(m_package->body(), start);
    const pugi::xml_node last = Ancestor(end, "w:p");
    int count = 0;
    for (pugi::xml_node paragraph = Ancestor(start, "w:p"); paragraph;
         paragraph = paragraph.next_sibling("w:p")) {
        const pugi::xml_node properties = FirstChildOrNew(paragraph, "w:pPr");
        const pugi::xml_node ind = ChildInOrder(properties, "w:ind", ParagraphPropertiesFromTabs);
        SetAttribute(ind, "w:left", "0");
        SetAttribute(ind, "w:hanging", "0");
        ++count;
        if (paragraph == last)
            break;
    }
    // Set for the text's size now; fitting the table sets it again for the size it gives the text.
    const pugi::xml_node container = Ancestor(start, "w:p").parent();
    const CellText text = ReadCell(container);
    SetEntryIndent(container, qRound(text.indentEm * text.halfPoints / 2.0 * 20));
    m_package->documentChanged();
    return count;
}

namespace {

// A cell of a fixed row, as it is fitted.
struct CellFit
{
    pugi::xml_node cell;
    CellText text;
    double widthPt = 0;
    ColumnText column;    // the text measured in the cell's width
    double marginsPt = 0; // above and below the text
    bool fitsAsIs = true; // at its own size and the word processors' single line pitch
    double sizePt = 0;    // the size the text is set in

    double ownSize() const { return text.halfPoints / 2.0; }

    // The height the cell needs with its text at `sizePt`, or at its own size when that is smaller:
    // at its own size in the word processors' single pitch, below it in the fitted pitch.
    double heightAt(double sizePt) const
    {
        const double size = std::min(sizePt, ownSize());
        const double pitch = size < ownSize() ? FittedLinePitch : SingleLinePitch;
        return column.lineCount(size) * size * pitch + marginsPt - OverhangPt;
    }
};

// A row of fixed height and its cells.
struct RowFit
{
    pugi::xml_node row;
    double heightPt = 0;
    QList<CellFit> cells;
    bool flexible = false; // gives its room to the other rows of its page, and takes the page's room
    int page = 0;

    bool fits() const
    {
        return std::all_of(cells.cbegin(), cells.cend(), [](const CellFit &cell) { return cell.fitsAsIs; });
    }
    double heightAt(double sizePt) const
    {
        double needed = 0;
        for (const CellFit &cell : cells)
            needed = std::max(needed, cell.heightAt(sizePt));
        return needed;
    }
};

RowFit ReadRow(pugi::xml_node row)
{
    RowFit fit;
    fit.row = row;
    fit.heightPt = row.child("w:trPr").child("w:trHeight").attribute("w:val").as_int() / 20.0;
    const pugi::xml_node margins = Ancestor(row, "w:tbl").child("w:tblPr").child("w:tblCellMar");
    for (pugi::xml_node cell : row.children("w:tc")) {
        // A cell merged with the rows below has the height of several rows: it is left as it is.
        if (cell.child("w:tcPr").child("w:vMerge"))
            continue;
        const pugi::xml_node own = cell.child("w:tcPr").child("w:tcMar");
        const auto margin = [&](const char *side, int fallback) {
            return Twips(own.child(side) ? own.child(side) : margins.child(side), fallback);
        };
        CellFit cellFit;
        cellFit.cell = cell;
        cellFit.text = ReadCell(cell);
        cellFit.widthPt = (Twips(cell.child("w:tcPr").child("w:tcW"), 0) -
                           margin("w:left", DefaultCellMargin) - margin("w:right", DefaultCellMargin)) /
                          20.0;
        cellFit.marginsPt = (margin("w:top", 0) + margin("w:bottom", 0)) / 20.0;
        if (cellFit.widthPt <= 0 || cellFit.text.lines.join(QString()).trimmed().isEmpty())
            continue;
        cellFit.column =
            ColumnText(cellFit.text.lines, cellFit.widthPt, cellFit.text.latinInSong, cellFit.text.indentEm);
        const double size = cellFit.ownSize();
        cellFit.fitsAsIs = cellFit.heightAt(size) <= fit.heightPt;
        cellFit.sizePt = size;
        fit.cells.append(cellFit);
    }
    return fit;
}

// The height of a paragraph outside the tables: one line at its largest size, and its spacing.
double ParagraphHeightPt(pugi::xml_node paragraph)
{
    int halfPoints = paragraph.child("w:pPr").child("w:rPr").child("w:sz").attribute("w:val").as_int(0);
    for (pugi::xml_node run : paragraph.children("w:r"))
        halfPoints = std::max(halfPoints, run.child("w:rPr").child("w:sz").attribute("w:val").as_int(0));
    if (halfPoints == 0)
        halfPoints = DefaultHalfPoints;
    const pugi::xml_node spacing = paragraph.child("w:pPr").child("w:spacing");
    return halfPoints / 2.0 * SingleLinePitch +
           (spacing.attribute("w:before").as_int() + spacing.attribute("w:after").as_int()) / 20.0;
}

bool BreaksPage(pugi::xml_node paragraph)
{
    for (pugi::xml_node node = paragraph.first_child(); node; node = NextInOrder(node, paragraph))
        if (Is(node, "w:br") && std::strcmp(node.attribute("w:type").value(), "page") == 0)
            return true;
    return false;
}

// How the body falls on pages: rows whole (they do not split), each on the page where it starts.
// Answers the room each page has left, and the page of each row in `rows`.
QList<double> LayOutPages(pugi::xml_node body, double pagePt, QList<RowFit> &rows)
{
    QHash<const void *, RowFit *> fixed;
    for (RowFit &row : rows)
        fixed.insert(row.row.internal_object(), &row);
    QList<double> room{pagePt};
    const auto place = [&](double height) {
        if (height > room.last() && room.last() < pagePt)
            room.append(pagePt);
        room.last() -= height;
    };
    for (pugi::xml_node block : body.children()) {
        if (Is(block, "w:p")) {
            if (BreaksPage(block))
                room.append(pagePt);
            place(ParagraphHeightPt(block));
        } else if (Is(block, "w:tbl")) {
            for (pugi::xml_node row : block.children("w:tr")) {
                RowFit *fit = fixed.value(row.internal_object());
                place(fit ? fit->heightPt
                          : row.child("w:trPr").child("w:trHeight").attribute("w:val").as_int() / 20.0);
                if (fit)
                    fit->page = int(room.size()) - 1;
            }
        }
    }
    return room;
}

double UsablePagePt(pugi::xml_node body)
{
    const pugi::xml_node section = body.child("w:sectPr");
    const double height = section.child("w:pgSz").attribute("w:h").as_int(16838);
    const pugi::xml_node margins = section.child("w:pgMar");
    return (height - margins.attribute("w:top").as_int(1440) - margins.attribute("w:bottom").as_int(1440)) /
           20.0;
}

// The page's estimate of paragraph heights is rough: this much of its room is never handed out.
constexpr double PageRoomReservePt = 14.0;

// Gives the rows of one page that do not fit the height they need, from the page's room and from its
// flexible row, at the largest size that all of them reach. Answers false when even the floor size
// needs more than the page has; the rows then get what they need at the floor.
bool ShareRoom(QList<RowFit *> rows, double room, double floorPt)
{
    RowFit *flexible = nullptr;
    double budget = std::max(room - PageRoomReservePt, 0.0);
    double largest = floorPt;
    for (RowFit *row : rows) {
        budget += row->heightPt;
        if (row->flexible)
            flexible = row;
        for (const CellFit &cell : row->cells)
            largest = std::max(largest, cell.ownSize());
    }
    // The heights of the rows with their text at `size`, the flexible row's at `flexibleSize`.
    const auto heightsAt = [&](double size, double flexibleSize) {
        QList<double> heights;
        for (const RowFit *row : rows)
            heights.append(row == flexible ? row->heightAt(flexibleSize)
                                           : std::max(row->heightPt, row->heightAt(size)));
        return heights;
    };
    const auto give = [&](const QList<double> &heights) {
        double total = 0;
        for (double height : heights)
            total += height;
        if (total > budget)
            return false;
        for (qsizetype i = 0; i < rows.size(); ++i)
            rows[i]->heightPt = rows[i] == flexible ? heights[i] + budget - total : heights[i];
        return true;
    };
    const double top = std::floor(largest * 2) / 2;
    for (double size = top; size >= floorPt; size -= 0.5) {
        if (!give(heightsAt(size, size)))
            continue;
        // What the flexible row's text does not need at that size lets the others' text grow.
        for (double larger = top; larger > size; larger -= 0.5)
            if (give(heightsAt(larger, size)))
                break;
        return true;
    }
    const QList<double> heights = heightsAt(floorPt, floorPt);
    for (qsizetype i = 0; i < rows.size(); ++i)
        rows[i]->heightPt = std::max(rows[i]->heightPt, heights[i]);
    return false;
}

// The name of the first bookmark that starts inside the node; empty when none does.
QString BookmarkIn(pugi::xml_node node)
{
    for (pugi::xml_node inner = node.first_child(); inner; inner = NextInOrder(inner, node))
        if (Is(inner, "w:bookmarkStart"))
            return QString::fromUtf8(inner.attribute("w:name").value());
    return {};
}

// The bookmark of the cell of the rows whose text at `floorPt` needs the most room beyond its row.
QString LongestCellBookmark(const QList<RowFit *> &rows, double floorPt)
{
    const CellFit *longest = nullptr;
    double most = 0;
    for (const RowFit *row : rows) {
        for (const CellFit &cell : row->cells) {
            if (const double beyond = cell.heightAt(floorPt) - row->heightPt; beyond > most) {
                most = beyond;
                longest = &cell;
            }
        }
    }
    return longest ? BookmarkIn(longest->cell) : QString();
}

void FitCells(RowFit &row, double floorPt, bool grows)
{
    for (CellFit &cell : row.cells) {
        double size = cell.ownSize();
        if (cell.heightAt(size) > row.heightPt) {
            const double fitted = cell.column.fittingSize(row.heightPt - cell.marginsPt + OverhangPt, size,
                                                          floorPt, FittedLinePitch);
            size = fitted > 0 ? fitted : floorPt;
            SetCellSize(cell.cell, size);
            cell.sizePt = size;
        }
        if (cell.text.indentEm > 0)
            SetEntryIndent(cell.cell, qRound(std::min(cell.text.indentEm * size, cell.widthPt / 2) * 20));
    }
    pugi::xml_node height = row.row.child("w:trPr").child("w:trHeight");
    SetAttribute(height, "w:val", QByteArray::number(qRound(row.heightPt * 20)).constData());
    if (grows)
        SetAttribute(height, "w:hRule", "atLeast");
}

// Breaks lines before the characters at `offsets` (ascending) of the paragraph's text, in one pass over it.
void InsertLineBreaks(pugi::xml_node paragraph, const QList<qsizetype> &offsets)
{
    qsizetype start = 0;
    auto offset = offsets.cbegin();
    for (const TextPiece &piece : WordTextPieces(paragraph)) {
        const qsizetype end = start + piece.text.size();
        // A break that falls on a tab or a break of the text is left out.
        for (; offset != offsets.cend() && *offset < end && (*offset < start || !piece.node); ++offset) {
        }
        if (offset == offsets.cend())
            return;
        if (*offset >= end) {
            start = end;
            continue;
        }
        pugi::xml_node run = piece.node.parent();
        pugi::xml_node last = piece.node;
        qsizetype from = 0; // of the piece's text, what is not yet behind a break
        for (; offset != offsets.cend() && *offset < end; ++offset) {
            const qsizetype at = *offset - start;
            if (at == 0) {
                run.insert_child_before("w:br", piece.node);
                continue;
            }
            if (from == 0)
                SetText(piece.node, piece.text.left(at));
            else
                SetText(last = run.insert_child_after("w:t", last), piece.text.sliced(from, at - from));
            last = run.insert_child_after("w:br", last);
            from = at;
        }
        if (from > 0)
            SetText(run.insert_child_after("w:t", last), piece.text.sliced(from));
        start = end;
    }
}

// Breaks the cell's lines between words where the text wraps at its size.
void BreakLines(const CellFit &cell)
{
    QHash<const void *, QList<qsizetype>> breaks; // by paragraph
    for (qsizetype i = 0; i < cell.text.lines.size(); ++i) {
        const auto &[paragraph, from] = cell.text.starts.at(i);
        QList<qsizetype> &offsets = breaks[paragraph.internal_object()];
        for (qsizetype offset : cell.column.lineBreaks(i, cell.sizePt))
            offsets.append(from + offset);
    }
    for (const auto &[paragraph, from] : cell.text.starts) {
        if (const QList<qsizetype> offsets = breaks.take(paragraph.internal_object()); !offsets.isEmpty())
            InsertLineBreaks(paragraph, offsets);
    }
}

} // namespace

DocxDocument::TableFit DocxDocument::fitTableCells(double floorPt, QStringView flexibleBookmark)
{
    TableFit result;
    if (!m_package)
        return result;
    const pugi::xml_node body = m_package->body();
    const pugi::xml_node flexibleStart = FindBookmarkStart(body, flexibleBookmark);
    const pugi::xml_node flexibleRow = flexibleStart ? Ancestor(flexibleStart, "w:tr") : pugi::xml_node();
    QList<RowFit> rows;
    for (pugi::xml_node node = body.first_child(); node; node = NextInOrder(node, body)) {
        const pugi::xml_node height = node.child("w:trPr").child("w:trHeight");
        if (!Is(node, "w:tr") || std::strcmp(height.attribute("w:hRule").value(), "exact") != 0)
            continue;
        rows.append(ReadRow(node));
        rows.last().flexible = node == flexibleRow;
    }
    const double pagePt = UsablePagePt(body);
    const QList<double> room = LayOutPages(body, pagePt, rows);
    result.templatePages = int(room.size());
    for (int page = 0; page < room.size(); ++page) {
        QList<RowFit *> onPage;
        bool tight = false;
        for (RowFit &row : rows) {
            if (row.page != page || (row.fits() && !row.flexible))
                continue;
            onPage.append(&row);
            tight = tight || !row.fits();
        }
        if (onPage.isEmpty())
            continue;
        const QString longest = tight ? LongestCellBookmark(onPage, floorPt) : QString();
        const bool shared = !tight || ShareRoom(onPage, room.at(page), floorPt);
        if (!shared && result.overflowing.isEmpty())
            result.overflowing = longest;
        for (RowFit *row : std::as_const(onPage)) {
            FitCells(*row, floorPt, !shared);
            result.changed += int(row->cells.size());
        }
    }
    for (const RowFit &row : std::as_const(rows))
        for (const CellFit &cell : row.cells)
            BreakLines(cell);
    result.pages = int(LayOutPages(body, pagePt, rows).size());
    if (!rows.isEmpty())
        m_package->documentChanged();
    return result;
}

QStringList DocxDocument::paragraphs() const
{
    QStringList texts;
    if (!m_package)
        return texts;
    for (pugi::xml_node paragraph : WordParagraphs(m_package->body()))
        texts.append(JoinedText(WordTextPieces(paragraph)) + u'\r');
    return texts;
}

} // namespace velmora
