#include "word/DocxDocument.h"

#include "ooxml/PackageParts.h"
#include "word/CellTextFit.h"

#include <QList>
#include <QSet>

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

const char DocumentPart[] = "word/document.xml";
const char RelationshipsPart[] = "word/_rels/document.xml.rels";

constexpr double EmuPerMm = 36000.0;
constexpr double MaxPictureMm = 5000.0;

// The namespaces the picture XML uses; a document written without pictures may lack them.
const std::pair<const char *, const char *> PictureNamespaces[] = {
    {"xmlns:wp", "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"},
    {"xmlns:a", "http://schemas.openxmlformats.org/drawingml/2006/main"},
    {"xmlns:pic", "http://schemas.openxmlformats.org/drawingml/2006/picture"},
    {"xmlns:r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships"},
};

// Word reads paragraph properties only in the schema's order; these come after w:jc.
const char *const AfterJc[] = {"w:textDirection", "w:textAlignment", "w:textboxTightWrap", "w:outlineLvl",
                               "w:divId", "w:cnfStyle", "w:rPr", "w:sectPr", "w:pPrChange"};

// Parts of a container that a removed range must leave, and other bookmarks' ends.
const char *const KeptInRange[] = {"w:pPr", "w:tcPr", "w:trPr", "w:tblPr", "w:tblGrid", "w:tblPrEx",
                                   "w:sdtPr", "w:sdtEndPr", "w:bookmarkStart", "w:bookmarkEnd"};

// Revision marks of a paragraph mark that have no meaning on a run.
const char *const ParagraphMarkOnly[] = {"w:ins", "w:del", "w:moveFrom", "w:moveTo", "w:rPrChange"};

// The node after `node` and its subtree in document order, staying within `root`.
pugi::xml_node NextAfter(pugi::xml_node node, pugi::xml_node root)
{
    for (; node && node != root; node = node.parent())
        if (pugi::xml_node next = node.next_sibling())
            return next;
    return {};
}

// Walks without recursion: a hostile document may nest deeper than the stack allows.
pugi::xml_node NextInOrder(pugi::xml_node node, pugi::xml_node root)
{
    return node.first_child() ? node.first_child() : NextAfter(node, root);
}

pugi::xml_node Ancestor(pugi::xml_node node, const char *name)
{
    node = node.parent();
    while (node && !Is(node, name))
        node = node.parent();
    return node;
}

bool Contains(pugi::xml_node outer, pugi::xml_node inner)
{
    for (inner = inner.parent(); inner; inner = inner.parent())
        if (inner == outer)
            return true;
    return false;
}

pugi::xml_node Body(const pugi::xml_document &xml)
{
    return xml.child("w:document").child("w:body");
}

// The body's paragraphs in order; those of text boxes belong to stories of their own, as in Word.
QList<pugi::xml_node> BodyParagraphs(pugi::xml_node body)
{
    QList<pugi::xml_node> found;
    for (pugi::xml_node node = body.first_child(); node;) {
        const bool paragraph = Is(node, "w:p");
        if (paragraph)
            found.append(node);
        node = paragraph || Is(node, "w:txbxContent") ? NextAfter(node, body) : NextInOrder(node, body);
    }
    return found;
}

// A stretch of a paragraph's text: the text of one w:t, or a tab or break (no node) that no
// replacement may cross.
struct Piece
{
    pugi::xml_node t;
    QString text;
};

QList<Piece> Pieces(pugi::xml_node paragraph)
{
    QList<Piece> pieces;
    for (pugi::xml_node node = paragraph.first_child(); node;) {
        bool descend = !IsAnyOf(node, std::array{"w:pPr", "w:rPr", "w:txbxContent"});
        if (Is(node, "w:t")) {
            pieces.append({node, QString::fromUtf8(node.text().get())});
            descend = false;
        } else if (Is(node, "w:tab")) {
            pieces.append({{}, u"\t"_s});
        } else if (Is(node, "w:cr")) {
            pieces.append({{}, u"\v"_s});
        } else if (Is(node, "w:br")) {
            const bool page = std::strcmp(node.attribute("w:type").value(), "page") == 0;
            pieces.append({{}, page ? u"\f"_s : u"\v"_s});
        }
        node = descend ? NextInOrder(node, paragraph) : NextAfter(node, paragraph);
    }
    return pieces;
}

QString JoinedText(const QList<Piece> &pieces)
{
    QString text;
    for (const Piece &piece : pieces)
        text += piece.text;
    return text;
}

// XML 1.0 admits no other control characters; `keep` names those the caller turns into markup.
QString WithoutControls(QString text, QStringView keep)
{
    text.removeIf([&](QChar c) {
        return (c.unicode() < 0x20 && !keep.contains(c)) || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF;
    });
    return text;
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

bool IsAsciiWordCharacter(QChar c)
{
    return c.unicode() < 0x80 && c.isLetterOrNumber();
}

qsizetype FindWholeWord(const QString &text, const QString &word, qsizetype from)
{
    for (qsizetype at = text.indexOf(word, from, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(word, at + 1, Qt::CaseInsensitive)) {
        const qsizetype end = at + word.size();
        if ((at == 0 || !IsAsciiWordCharacter(text.at(at - 1)))
            && (end == text.size() || !IsAsciiWordCharacter(text.at(end))))
            return at;
    }
    return -1;
}

// Replaces text[at, at + length) of the paragraph; the replacement goes into the w:t where the
// match starts, so it keeps that run's formatting. False when the match crosses a tab or break.
bool ReplaceSpan(const QList<Piece> &pieces, qsizetype at, qsizetype length, const QString &replacement)
{
    qsizetype first = 0;
    qsizetype offset = at;
    for (; offset >= pieces.at(first).text.size(); ++first)
        offset -= pieces.at(first).text.size();

    QList<std::pair<qsizetype, qsizetype>> cuts; // piece index, characters taken from it
    for (qsizetype i = first, left = length, from = offset; left > 0; ++i, from = 0) {
        if (!pieces.at(i).t)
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
            RemoveText(pieces.at(index).t);
        else
            SetText(pieces.at(index).t, text);
    }
    return true;
}

pugi::xml_node FindBookmarkStart(pugi::xml_node body, QStringView name)
{
    if (name.isEmpty())
        return {};
    for (pugi::xml_node node = body.first_child(); node; node = NextInOrder(node, body))
        if (Is(node, "w:bookmarkStart")
            && QString::fromUtf8(node.attribute("w:name").value()).compare(name, Qt::CaseInsensitive) == 0)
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
void CopyRunProperties(pugi::xml_node body, pugi::xml_node start, pugi::xml_node end, pugi::xml_document &into)
{
    pugi::xml_node run;
    for (pugi::xml_node node = NextAfter(start, body); node && node != end && !run; node = NextInOrder(node, body))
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
    pugi::xml_node copy = into.append_copy(mark);
    for (pugi::xml_node child = copy.first_child(); child;) {
        const pugi::xml_node next = child.next_sibling();
        if (IsAnyOf(child, ParagraphMarkOnly))
            copy.remove_child(child);
        child = next;
    }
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

// Empties the bookmark, bringing its start into a paragraph, and copies the run properties for
// its new content into `runProperties`. A bookmark over several paragraphs of one container leaves
// them joined, as deleting the range in Word does. False when the start has no paragraph to go to.
bool ClearBookmark(pugi::xml_node body, pugi::xml_node start, pugi::xml_document &runProperties)
{
    if (!Ancestor(start, "w:p")) {
        pugi::xml_node paragraph = NextAfter(start, body);
        while (paragraph && !Is(paragraph, "w:p"))
            paragraph = NextInOrder(paragraph, body);
        if (!paragraph)
            return false;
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
    return true;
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

QStringList Lines(const QString &text)
{
    QString lines = WithoutControls(text, u"\t\v\r\n");
    lines.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
    return lines.split(u'\n');
}

// Drawing object ids must be unique in the document, or Word reports it as damaged.
unsigned UnusedDrawingId(const pugi::xml_document &xml)
{
    unsigned highest = 0;
    for (pugi::xml_node node = xml.first_child(); node; node = NextInOrder(node, xml))
        if (Is(node, "wp:docPr"))
            highest = std::max(highest, node.attribute("id").as_uint());
    return highest + 1;
}

// The run of a floating picture as Word's ConvertToShape leaves it: in front of the text,
// centred on the column, at the top of the paragraph.
QByteArray PictureRun(unsigned id, const QByteArray &relationship, QSizeF sizeMm, double topMm)
{
    const QString width = QString::number(qRound64(sizeMm.width() * EmuPerMm));
    const QString height = QString::number(qRound64(sizeMm.height() * EmuPerMm));
    const QString xml =
        u"<w:r><w:rPr><w:noProof/></w:rPr><w:drawing>"
        "<wp:anchor distT=\"0\" distB=\"0\" distL=\"114300\" distR=\"114300\" simplePos=\"0\" relativeHeight=\"%1\""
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
    pugi::xml_node properties = paragraph.child("w:pPr");
    if (!properties)
        properties = paragraph.prepend_child("w:pPr");
    pugi::xml_node jc = properties.child("w:jc");
    if (!jc) {
        pugi::xml_node before = properties.first_child();
        while (before && !IsAnyOf(before, AfterJc))
            before = before.next_sibling();
        jc = before ? properties.insert_child_before("w:jc", before) : properties.append_child("w:jc");
    }
    SetAttribute(jc, "w:val", "center");
}

void DeclarePictureNamespaces(pugi::xml_node root)
{
    for (const auto &[attribute, uri] : PictureNamespaces)
        if (!root.attribute(attribute))
            root.append_attribute(attribute).set_value(uri);
}

// The template's default size, in half-points, for runs that name none.
constexpr int DefaultHalfPoints = 24;
// Word's default left and right cell margins, in twips, for tables that name none.
constexpr int DefaultCellMargin = 108;
// A fixed row clips at most the descent of its last line: this much overhang still reads whole.
constexpr double OverhangPt = 1.0;

// Run properties that follow the size in the schema's order.
const char *const AfterSize[] = {"w:highlight",  "w:u",       "w:effect",    "w:bdr",
                                 "w:shd",        "w:fitText", "w:vertAlign", "w:rtl",
                                 "w:cs",         "w:em",      "w:lang",      "w:eastAsianLayout",
                                 "w:specVanish", "w:oMath",   "w:rPrChange"};
// Paragraph properties that follow the spacing in the schema's order.
const char *const AfterSpacing[] = {"w:ind",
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

// Adds an element before the first child named in `following`, or last.
pugi::xml_node InsertBefore(pugi::xml_node parent, const char *name, const auto &following)
{
    pugi::xml_node before = parent.first_child();
    while (before && !IsAnyOf(before, following))
        before = before.next_sibling();
    return before ? parent.insert_child_before(name, before) : parent.append_child(name);
}

// The child, made in its place in the schema's order when missing.
pugi::xml_node ChildOrNew(pugi::xml_node parent, const char *name, const auto &following)
{
    const pugi::xml_node child = parent.child(name);
    return child ? child : InsertBefore(parent, name, following);
}

// The child, made the first one when missing (the properties of runs and paragraphs come first).
pugi::xml_node FirstChildOrPrepend(pugi::xml_node parent, const char *name)
{
    const pugi::xml_node child = parent.child(name);
    return child ? child : parent.prepend_child(name);
}

void SetRunSize(pugi::xml_node properties, int halfPoints)
{
    const QByteArray value = QByteArray::number(halfPoints);
    for (const char *name : {"w:sz", "w:szCs"})
        properties.remove_child(name);
    for (const char *name : {"w:sz", "w:szCs"})
        InsertBefore(properties, name, AfterSize).append_attribute("w:val").set_value(value.constData());
}

int Twips(pugi::xml_node node, int fallback)
{
    const pugi::xml_attribute width = node.attribute("w:w");
    return width ? width.as_int() : fallback;
}

// A table cell's text and the look it has now: the size of its first run and whether its Latin text is
// set in the Song face.
struct CellText
{
    QStringList lines;
    int halfPoints = DefaultHalfPoints;
    bool latinInSong = false;
};

CellText ReadCell(pugi::xml_node cell)
{
    CellText found;
    pugi::xml_node look; // the properties of the first run, or of the first paragraph mark, that has some
    for (pugi::xml_node paragraph : cell.children("w:p")) {
        QString text = JoinedText(Pieces(paragraph));
        text.replace(u'\t', u"    "_s);
        found.lines.append(text.split(u'\v'));
        if (!look)
            look = paragraph.child("w:r") ? paragraph.child("w:r").child("w:rPr")
                                          : paragraph.child("w:pPr").child("w:rPr");
    }
    found.halfPoints = look.child("w:sz").attribute("w:val").as_int(DefaultHalfPoints);
    found.latinInSong =
        QString::fromUtf8(look.child("w:rFonts").attribute("w:ascii").value()).contains(u'宋');
    return found;
}

// Sets every run and paragraph mark of the cell to the size, its lines at the fitted pitch.
void SetCellSize(pugi::xml_node cell, double sizePt)
{
    const int halfPoints = qRound(sizePt * 2);
    const QByteArray line = QByteArray::number(qRound(sizePt * FittedLinePitch * 20));
    for (pugi::xml_node paragraph : cell.children("w:p")) {
        const pugi::xml_node properties = FirstChildOrPrepend(paragraph, "w:pPr");
        pugi::xml_node spacing = ChildOrNew(properties, "w:spacing", AfterSpacing);
        SetAttribute(spacing, "w:line", line.constData());
        SetAttribute(spacing, "w:lineRule", "exact");
        SetRunSize(ChildOrNew(properties, "w:rPr", std::array{"w:sectPr", "w:pPrChange"}), halfPoints);
        for (pugi::xml_node node = paragraph.first_child(); node; node = NextInOrder(node, paragraph)) {
            if (Is(node, "w:r"))
                SetRunSize(FirstChildOrPrepend(node, "w:rPr"), halfPoints);
        }
    }
}

} // namespace

struct DocxDocument::Package
{
    QString path;
    QList<PackagePart> parts;
    pugi::xml_document document;
    bool documentChanged = false;

    pugi::xml_node body() const { return Body(document); }
};

DocxDocument::DocxDocument() = default;
DocxDocument::~DocxDocument() = default;

bool DocxDocument::open(const QString &path)
{
    close();
    auto package = std::make_unique<Package>();
    QString reason = ReadPackage(path, package->parts);
    const PackagePart *mainPart = reason.isEmpty() ? FindPackagePart(package->parts, DocumentPart) : nullptr;
    if (reason.isEmpty() && !mainPart)
        reason = u"the package has no word/document.xml"_s;
    if (mainPart && !ParsePartXml(mainPart->bytes, package->document, &reason))
        reason = u"word/document.xml: "_s + reason;
    if (mainPart && reason.isEmpty() && !package->body())
        reason = u"word/document.xml holds no document body"_s;
    if (!reason.isEmpty()) {
        m_error = path + u": "_s + reason;
        return false;
    }
    package->path = path;
    m_package = std::move(package);
    m_error.clear();
    return true;
}

QString DocxDocument::errorString() const
{
    return m_error;
}

bool DocxDocument::bookmarkExists(QStringView name) const
{
    return m_package && FindBookmarkStart(m_package->body(), name);
}

bool DocxDocument::setBookmarkText(QStringView name, const QString &text)
{
    const pugi::xml_node start = m_package ? FindBookmarkStart(m_package->body(), name) : pugi::xml_node();
    pugi::xml_document runProperties;
    if (!start || !ClearBookmark(m_package->body(), start, runProperties))
        return false;
    InsertLines(start, Lines(text), runProperties.first_child());
    m_package->documentChanged = true;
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
    if (!start || !sized)
        return false;
    const PackagePart *typesPart = FindPackagePart(m_package->parts, ContentTypesPart);
    pugi::xml_document types;
    if (!typesPart || !ParsePartXml(typesPart->bytes, types) || !types.child("Types"))
        return false;
    const PackagePart *relationshipsPart = FindPackagePart(m_package->parts, RelationshipsPart);
    pugi::xml_document relationships;
    if (relationshipsPart && !ParsePartXml(relationshipsPart->bytes, relationships))
        return false;
    pugi::xml_document runProperties;
    if (image.bytes.isEmpty() || !ClearBookmark(m_package->body(), start, runProperties))
        return false;

    const QByteArray id = AddImagePart(m_package->parts, types.child("Types"),
                                       RelationshipsRoot(relationships), DocumentPart, image);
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
    const QByteArray runXml = PictureRun(UnusedDrawingId(m_package->document), id, sizeMm, topMm);
    run.load_buffer(runXml.constData(), size_t(runXml.size()));
    start.parent().insert_copy_after(run.first_child(), start);
    CentreParagraph(Ancestor(start, "w:p"));
    DeclarePictureNamespaces(m_package->document.child("w:document"));

    // Found again: adding the image part may have moved the parts.
    FindPackagePart(m_package->parts, ContentTypesPart)->bytes = PartXmlBytes(types);
    if (PackagePart *part = FindPackagePart(m_package->parts, RelationshipsPart))
        part->bytes = PartXmlBytes(relationships);
    else
        m_package->parts.append({RelationshipsPart, PartXmlBytes(relationships)});
    m_package->documentChanged = true;
    return true;
}

int DocxDocument::replaceWholeWord(const QString &word, const QString &replacement)
{
    if (!m_package || word.isEmpty())
        return 0;
    const QString clean = WithoutControls(replacement, u"\t\r\n");
    int count = 0;
    for (pugi::xml_node paragraph : BodyParagraphs(m_package->body())) {
        for (qsizetype from = 0;;) {
            const QList<Piece> pieces = Pieces(paragraph);
            const qsizetype at = FindWholeWord(JoinedText(pieces), word, from);
            if (at < 0)
                break;
            if (ReplaceSpan(pieces, at, word.size(), clean)) {
                ++count;
                from = at + clean.size();
            } else {
                from = at + 1;
            }
        }
    }
    if (count > 0)
        m_package->documentChanged = true;
    return count;
}

int DocxDocument::fitTableCells(double floorPt)
{
    if (!m_package)
        return 0;
    const pugi::xml_node body = m_package->body();
    int changed = 0;
    for (pugi::xml_node node = body.first_child(); node; node = NextInOrder(node, body)) {
        const pugi::xml_node height = node.child("w:trPr").child("w:trHeight");
        if (!Is(node, "w:tr") || std::strcmp(height.attribute("w:hRule").value(), "exact") != 0)
            continue;
        const pugi::xml_node margins = Ancestor(node, "w:tbl").child("w:tblPr").child("w:tblCellMar");
        bool overflows = false;
        for (pugi::xml_node cell : node.children("w:tc")) {
            const pugi::xml_node own = cell.child("w:tcPr").child("w:tcMar");
            // A cell merged with the rows below has the height of several rows: it is left as it is.
            if (cell.child("w:tcPr").child("w:vMerge"))
                continue;
            const auto margin = [&](const char *side, int fallback) {
                return Twips(own.child(side) ? own.child(side) : margins.child(side), fallback);
            };
            const double widthPt =
                (Twips(cell.child("w:tcPr").child("w:tcW"), 0) - margin("w:left", DefaultCellMargin) -
                 margin("w:right", DefaultCellMargin)) /
                20.0;
            const double heightPt =
                (height.attribute("w:val").as_int() - margin("w:top", 0) - margin("w:bottom", 0)) / 20.0 +
                OverhangPt;
            const CellText text = ReadCell(cell);
            if (widthPt <= 0 || text.lines.join(QString()).trimmed().isEmpty())
                continue;
            const double sizePt = text.halfPoints / 2.0;
            if (WrappedLineCount(text.lines, widthPt, sizePt, text.latinInSong) * sizePt * SingleLinePitch <=
                heightPt)
                continue;
            const double fitted = FittingSize(text.lines, QSizeF(widthPt, heightPt), sizePt, floorPt,
                                              FittedLinePitch, text.latinInSong);
            SetCellSize(cell, fitted > 0 ? fitted : floorPt);
            overflows = overflows || fitted <= 0;
            ++changed;
        }
        // Below the floor the text stays readable and the row grows instead.
        if (overflows)
            SetAttribute(height, "w:hRule", "atLeast");
    }
    if (changed > 0)
        m_package->documentChanged = true;
    return changed;
}

QStringList DocxDocument::paragraphs() const
{
    QStringList texts;
    if (!m_package)
        return texts;
    for (pugi::xml_node paragraph : BodyParagraphs(m_package->body()))
        texts.append(JoinedText(Pieces(paragraph)) + u'\r');
    return texts;
}

bool DocxDocument::save()
{
    return saveAs(m_package ? m_package->path : QString());
}

bool DocxDocument::saveAs(const QString &path)
{
    if (!m_package) {
        m_error = u"no document is open"_s;
        return false;
    }
    if (m_package->documentChanged)
        FindPackagePart(m_package->parts, DocumentPart)->bytes = PartXmlBytes(m_package->document);
    m_package->documentChanged = false;
    const QString reason = WritePackage(path, m_package->parts);
    if (!reason.isEmpty()) {
        m_error = path + u": "_s + reason;
        return false;
    }
    m_error.clear();
    return true;
}

void DocxDocument::close()
{
    m_package.reset();
}
