#pragma once

#include <QByteArray>

#include <pugixml.hpp>

namespace velmora {

// What every Office Open XML package shares, whatever its documents: the content types of its parts
// and the relationships between them.

inline constexpr char ContentTypesPart[] = "[Content_Types].xml";
inline constexpr char ImageRelationship[] =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";

// Declares the content type of files ending in `extension` in [Content_Types].xml's Types element.
void AddDefaultContentType(pugi::xml_node types, const char *extension, const char *contentType);
// The Override entry of a part, or null.
pugi::xml_node ContentTypeOverride(pugi::xml_node types, const QByteArray &part);
// Declares the content type of one part.
void SetContentTypeOverride(pugi::xml_node types, const QByteArray &part, const char *contentType);

// The part name of the relationships of `part` ("" for the package's own).
QByteArray RelationshipsName(const QByteArray &part);
// The part a relationship of `source` points at, from the relationship's Target.
QByteArray TargetPart(const QByteArray &source, const char *target);
// How `source`'s relationships spell the way to `part`.
QByteArray RelativeTarget(const QByteArray &source, const QByteArray &part);
// The Relationships element of a relationships part, made when the part is new or empty.
pugi::xml_node RelationshipsRoot(pugi::xml_document &relationships);
// Adds a relationship under an id not yet taken and answers the id.
QByteArray AddRelationship(pugi::xml_node relationships, const char *type, const QByteArray &target);
// The relationship of that id, or null.
pugi::xml_node RelationshipById(pugi::xml_node relationships, const char *id);
// Whether the relationship leads out of the package.
bool IsExternal(pugi::xml_node relationship);

} // namespace velmora
