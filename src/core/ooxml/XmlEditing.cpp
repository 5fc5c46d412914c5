/*
 * Implements pugixml tree helpers without recursion. NextInOrder and NextAfter give a preorder
 * walk bounded by a root, which Descendants and UnusedId use. InsertInOrder places new children by
 * their rank in a schema sequence. The text helpers drop characters XML 1.0 cannot hold and split
 * text into paragraph lines.
 */
#include "ooxml/XmlEditing.h"

namespace velmora {

using namespace Qt::StringLiterals;

namespace {

qsizetype Rank(const char *name, std::span<const char *const> order)
{
    const auto found = std::find_if(order.begin(), order.end(),
                                    [&](const char *candidate) { return std::strcmp(candidate, name) == 0; });
    // A name not in the sequence ranks -1, below every listed name.
    return found == order.end() ? -1 : found - order.begin();
}

} // namespace

QList<pugi::xml_node> Elements(pugi::xml_node parent, const char *name)
{
    QList<pugi::xml_node> found;
    for (pugi::xml_node child : parent.children(name))
        found.append(child);
    return found;
}

pugi::xml_node NextAfter(pugi::xml_node node, pugi::xml_node root)
{
    // Climbs until some ancestor below root has a next sibling; reaching root answers null, so the
    // walk never leaves root's subtree.
    for (; node && node != root; node = node.parent())
        if (pugi::xml_node next = node.next_sibling())
            return next;
    return {};
}

pugi::xml_node NextInOrder(pugi::xml_node node, pugi::xml_node root)
{
    return node.first_child() ? node.first_child() : NextAfter(node, root);
}

QList<pugi::xml_node> Descendants(pugi::xml_node root)
{
    QList<pugi::xml_node> found;
    for (pugi::xml_node node = root.first_child(); node; node = NextInOrder(node, root))
        if (node.type() == pugi::node_element)
            found.append(node);
    return found;
}

pugi::xml_node Ancestor(pugi::xml_node node, const char *name)
{
    node = node.parent();
    while (node && !Is(node, name))
        node = node.parent();
    return node;
}

unsigned long long UnusedId(pugi::xml_node root, const char *name)
{
    unsigned long long id = 1;
    for (pugi::xml_node node = root.first_child(); node; node = NextInOrder(node, root))
        if (Is(node, name))
            id = std::max(id, node.attribute("id").as_ullong() + 1);
    return id;
}

pugi::xml_node FirstChildOrNew(pugi::xml_node parent, const char *name)
{
    const pugi::xml_node child = parent.child(name);
    return child ? child : parent.prepend_child(name);
}

pugi::xml_node InsertInOrder(pugi::xml_node parent, const char *name, std::span<const char *const> order)
{
    const qsizetype rank = Rank(name, order);
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element && Rank(child.name(), order) > rank)
            return parent.insert_child_before(name, child);
    return parent.append_child(name);
}

pugi::xml_node ChildInOrder(pugi::xml_node parent, const char *name, std::span<const char *const> order)
{
    const pugi::xml_node child = parent.child(name);
    return child ? child : InsertInOrder(parent, name, order);
}

void DeclareNamespaces(pugi::xml_node root, std::span<const XmlNamespace> namespaces)
{
    for (const XmlNamespace &declared : namespaces)
        if (!root.attribute(declared.attribute))
            root.append_attribute(declared.attribute).set_value(declared.uri);
}

QString JoinedText(const QList<TextPiece> &pieces)
{
    QString text;
    for (const TextPiece &piece : pieces)
        text += piece.text;
    return text;
}

QString WithoutControls(QString text, QStringView keep)
{
    text.removeIf([&](QChar c) {
        return (c.unicode() < 0x20 && !keep.contains(c)) || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF;
    });
    return text;
}

QStringList ParagraphLines(const QString &text)
{
    QString lines = WithoutControls(text, u"\t\v\r\n");
    // CR LF is joined first so that it ends one paragraph, not two: "a\r\nb\rc" gives a, b and c,
    // and a trailing break leaves an empty last line.
    lines.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
    return lines.split(u'\n');
}

} // namespace velmora
