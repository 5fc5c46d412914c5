/*
 * Edits the package-wide bookkeeping held in pugixml trees: Default and Override entries of the
 * Types element, and relationship parts with their names, targets and ids. Part names are kept
 * without a leading slash. Folder() and the "/" prefixes turn them into the absolute form that
 * content types and QDir's path arithmetic need.
 */
#include "ooxml/PackageParts.h"

#include <QDir>
#include <QSet>

namespace velmora {

using namespace Qt::StringLiterals;

namespace {

const char RelationshipsNamespace[] = "http://schemas.openxmlformats.org/package/2006/relationships";

QString Folder(const QByteArray &part)
{
    // The folder keeps its trailing slash and gains a leading one: "word/document.xml" gives
    // "/word/", and "" (the package itself) gives "/".
    return u"/"_s + QString::fromUtf8(part.left(part.lastIndexOf('/') + 1));
}

} // namespace

void AddDefaultContentType(pugi::xml_node types, const char *extension, const char *contentType)
{
    pugi::xml_node lastDefault;
    // Extensions compare without case, so an existing "PNG" Default covers "png". A new Default
    // goes after the last Default, or becomes the first child when there is none.
    for (pugi::xml_node entry : types.children("Default")) {
        if (qstricmp(entry.attribute("Extension").value(), extension) == 0)
            return;
        lastDefault = entry;
    }
    pugi::xml_node entry =
        lastDefault ? types.insert_child_after("Default", lastDefault) : types.prepend_child("Default");
    entry.append_attribute("Extension").set_value(extension);
    entry.append_attribute("ContentType").set_value(contentType);
}

pugi::xml_node ContentTypeOverride(pugi::xml_node types, const QByteArray &part)
{
    const QByteArray name = "/" + part;
    for (pugi::xml_node entry : types.children("Override"))
        if (qstricmp(entry.attribute("PartName").value(), name.constData()) == 0)
            return entry;
    return {};
}

void SetContentTypeOverride(pugi::xml_node types, const QByteArray &part, const char *contentType)
{
    pugi::xml_node entry = types.append_child("Override");
    entry.append_attribute("PartName").set_value(("/" + part).constData());
    entry.append_attribute("ContentType").set_value(contentType);
}

QByteArray RelationshipsName(const QByteArray &part)
{
    const qsizetype slash = part.lastIndexOf('/');
    // "word/document.xml" becomes "word/_rels/document.xml.rels". With no slash, slash is -1, so
    // "" becomes "_rels/.rels".
    return part.left(slash + 1) + "_rels/" + part.mid(slash + 1) + ".rels";
}

QByteArray TargetPart(const QByteArray &source, const char *target)
{
    const QString path = QString::fromUtf8(target);
    // A target starting with a slash is absolute, and others are relative to source's folder.
    // Source "word/document.xml" with target "../customXml/item1.xml" cleans to
    // "/customXml/item1.xml", and mid(1) then cuts the leading slash.
    const QString absolute = path.startsWith(u'/') ? path : Folder(source) + path;
    return QDir::cleanPath(absolute).mid(1).toUtf8();
}

QByteArray RelativeTarget(const QByteArray &source, const QByteArray &part)
{
    return QDir(Folder(source)).relativeFilePath(u"/"_s + QString::fromUtf8(part)).toUtf8();
}

pugi::xml_node RelationshipsRoot(pugi::xml_document &relationships)
{
    pugi::xml_node root = relationships.child("Relationships");
    if (!root) {
        root = relationships.append_child("Relationships");
        root.append_attribute("xmlns").set_value(RelationshipsNamespace);
    }
    return root;
}

QByteArray AddRelationship(pugi::xml_node relationships, const char *type, const QByteArray &target)
{
    QSet<QByteArray> ids;
    for (pugi::xml_node relationship : relationships.children("Relationship"))
        ids.insert(relationship.attribute("Id").value());
    QByteArray id;
    // Counting starts at the number of ids plus one and rises until a free id is found: with rId1
    // and rId3 taken, rId3 is tried first and rId4 is answered.
    for (qsizetype number = ids.size() + 1; id.isEmpty() || ids.contains(id); ++number)
        id = "rId" + QByteArray::number(number);
    pugi::xml_node relationship = relationships.append_child("Relationship");
    relationship.append_attribute("Id").set_value(id.constData());
    relationship.append_attribute("Type").set_value(type);
    relationship.append_attribute("Target").set_value(target.constData());
    return id;
}

pugi::xml_node RelationshipById(pugi::xml_node relationships, const char *id)
{
    return relationships.find_child_by_attribute("Relationship", "Id", id);
}

bool IsExternal(pugi::xml_node relationship)
{
    return qstrcmp(relationship.attribute("TargetMode").value(), "External") == 0;
}

} // namespace velmora
