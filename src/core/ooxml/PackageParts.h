#pragma once

#include "ooxml/EncodedImage.h"
#include "ooxml/ZipPackage.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <pugixml.hpp>

// What every Office Open XML package shares, whatever its documents: the content types of its parts,
// the relationships between them, and the images they embed (see EncodedImage.h).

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

// Adds the image as a new media part in the media folder of `source`'s document (word/media/, ppt/media/),
// declares its type in `types` and relates `source` to it in `sourceRelationships`; answers the
// relationship id.
QByteArray AddImagePart(QList<PackagePart> &parts, pugi::xml_node types, pugi::xml_node sourceRelationships,
                        const QByteArray &source, const EncodedImage &image);
