#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <span>

namespace velmora {

// Editing the XML of a package's parts. Walks go without recursion, since a hostile document may nest
// deeper than the stack allows; new elements go where the schema's sequence puts them, since Word and
// PowerPoint refuse a part whose elements stray from it.

// Whether the element has the (qualified) name.
inline bool Is(pugi::xml_node node, const char *name)
{
    return std::strcmp(node.name(), name) == 0;
}

// Whether the element has one of the names.
inline bool IsAnyOf(pugi::xml_node node, const auto &names)
{
    return std::any_of(std::begin(names), std::end(names), [&](const char *name) { return Is(node, name); });
}

// Sets an attribute, adding it when missing.
inline void SetAttribute(pugi::xml_node node, const char *name, const char *value)
{
    pugi::xml_attribute attribute = node.attribute(name);
    (attribute ? attribute : node.append_attribute(name)).set_value(value);
}

// The children of that name, in order.
QList<pugi::xml_node> Elements(pugi::xml_node parent, const char *name);
// The node after `node` and its subtree in document order, staying within `root`.
pugi::xml_node NextAfter(pugi::xml_node node, pugi::xml_node root);
// The node after `node` in document order, its subtree first, staying within `root`.
pugi::xml_node NextInOrder(pugi::xml_node node, pugi::xml_node root);
// Every element under `root`, in document order.
QList<pugi::xml_node> Descendants(pugi::xml_node root);
// The nearest ancestor of that name, or null.
pugi::xml_node Ancestor(pugi::xml_node node, const char *name);
// An id above those of every element of that name under `root`, from 1: ids of drawings and shapes
// must be unique, or Word and PowerPoint repair the file.
unsigned long long UnusedId(pugi::xml_node root, const char *name);

// Removes the children that have one of the names.
inline void RemoveChildren(pugi::xml_node parent, const auto &names)
{
    for (pugi::xml_node child = parent.first_child(); child;) {
        const pugi::xml_node next = child.next_sibling();
        if (IsAnyOf(child, names))
            parent.remove_child(child);
        child = next;
    }
}

// The child of that name, made the first child when missing: the properties of runs and paragraphs
// come first.
pugi::xml_node FirstChildOrNew(pugi::xml_node parent, const char *name);
// Adds an element where `order` puts it among the children. `order` is the schema's sequence of the
// parent's children, from its first element that the caller adds on; children it does not name come
// before those.
pugi::xml_node InsertInOrder(pugi::xml_node parent, const char *name, std::span<const char *const> order);
// The child of that name, added by `order` when missing.
pugi::xml_node ChildInOrder(pugi::xml_node parent, const char *name, std::span<const char *const> order);

// A namespace declared on a part's root element.
struct XmlNamespace
{
    const char *attribute; // "xmlns:a"
    const char *uri;
};
inline constexpr XmlNamespace DrawingNamespace{"xmlns:a",
                                               "http://schemas.openxmlformats.org/drawingml/2006/main"};
inline constexpr XmlNamespace OfficeRelationshipsNamespace{
    "xmlns:r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships"};
// Declares those of the namespaces that the root lacks, so that markup added under it may use them.
void DeclareNamespaces(pugi::xml_node root, std::span<const XmlNamespace> namespaces);

// A stretch of a paragraph's text: the text of the node that holds it (Word's w:t, DrawingML's a:r),
// or a tab, break or field (no node) that no edit of the text may cross.
struct TextPiece
{
    pugi::xml_node node;
    QString text;
};

QString JoinedText(const QList<TextPiece> &pieces);

// The text without the characters XML 1.0 does not admit: control characters, except those in `keep`
// that the caller turns into markup, and U+FFFE and U+FFFF.
QString WithoutControls(QString text, QStringView keep);
// A text's paragraphs as XML can hold them: CR LF, CR or LF ends a paragraph; tabs and vertical tabs
// (line breaks) stay for the caller to turn into markup.
QStringList ParagraphLines(const QString &text);

} // namespace velmora
