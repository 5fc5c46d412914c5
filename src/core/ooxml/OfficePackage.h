#pragma once

#include "ooxml/EncodedImage.h"
#include "ooxml/ZipPackage.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <pugixml.hpp>

#include <map>

namespace velmora {

// An Office Open XML package held in memory for editing: its parts, those of XML parsed when first
// asked for and kept parsed, and written back with every part not changed left as it came.
class OfficePackage
{
public:
    // Reads the whole package at `path` for `task`, the task of every failure the package answers
    // from then on; a failure when the package is refused (see ReadPackage).
    Failure open(const QString &path, Failure::Task task);
    // The file the package came from.
    const QString &path() const { return m_path; }
    // The failure of a package that is no document of the kind wanted; `detail` says why.
    Failure refused(const QString &detail) const;
    // Writes the package to `path`, replacing the file only once fully written; a failure when that
    // failed.
    Failure saveAs(const QString &path);

    // Whether the package has a part of that name.
    bool contains(const QByteArray &name) const;
    // The parsed part; null when it is missing or no well-formed XML (`failure` then says why).
    pugi::xml_document *xml(const QByteArray &name, Failure *failure = nullptr);
    // The parsed part, marked to be written back; a new, empty part when it was missing.
    pugi::xml_document &changed(const QByteArray &name);
    // Takes the part out of the package.
    void remove(const QByteArray &name);

    // The Types element of [Content_Types].xml; null when it is missing or damaged.
    pugi::xml_node types();
    // The Relationships element of the relationships of `part` ("" for the package's own); null when
    // there are none or they are damaged.
    pugi::xml_node relationships(const QByteArray &part);
    // The same, marked to be written back; made when `part` has none; null when they are damaged.
    pugi::xml_node changedRelationships(const QByteArray &part);
    // The part the package's relationship of that type leads to (its main document), or nothing.
    QByteArray relatedPart(const char *type);
    // The parts the package's relationships lead to, directly or through other parts.
    QSet<QByteArray> reachableParts();
    // Adds the image as a new media part in the media folder of `source`'s document (word/media/,
    // ppt/media/), declares its type and relates `source` to it; answers the relationship id. Nothing,
    // and the package left as it was, when the content types or `source`'s relationships are damaged.
    QByteArray addImage(const QByteArray &source, const EncodedImage &image);

private:
    struct XmlPart
    {
        pugi::xml_document xml;
        bool changed = false;
    };

    QString m_path;
    Failure::Task m_task = Failure::WriteFile;
    QList<PackagePart> m_parts;
    std::map<QByteArray, XmlPart> m_xml;
};

} // namespace velmora
