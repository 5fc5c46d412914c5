/*
 * Collects Word paragraphs and the pieces of their text using the iterative walks of XmlEditing,
 * deciding at each node whether to descend into it or skip its subtree.
 */
#include "ooxml/WordParagraphs.h"

#include <array>
#include <cstring>

namespace velmora {

using namespace Qt::StringLiterals;

pugi::xml_node WordBody(const pugi::xml_document &document)
{
    return document.child("w:document").child("w:body");
}

QList<pugi::xml_node> WordParagraphs(pugi::xml_node root)
{
    QList<pugi::xml_node> found;
    for (pugi::xml_node node = root.first_child(); node;) {
        const bool paragraph = Is(node, "w:p");
        if (paragraph)
            found.append(node);
        // A paragraph's subtree is skipped, so w:p nested inside it, such as those of text boxes,
        // are not listed; a w:txbxContent met outside a paragraph is skipped as well.
        node = paragraph || Is(node, "w:txbxContent") ? NextAfter(node, root) : NextInOrder(node, root);
    }
    return found;
}

QList<TextPiece> WordTextPieces(pugi::xml_node paragraph)
{
    QList<TextPiece> pieces;
    for (pugi::xml_node node = paragraph.first_child(); node;) {
        // Property elements and text boxes are not descended, so their contents add no text; a w:t
        // is taken whole and its children are not visited.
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

} // namespace velmora
