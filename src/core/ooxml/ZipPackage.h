#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QList>
#include <QString>

#include <pugixml.hpp>

#include <ctime>
#include <optional>

namespace velmora {

// One entry of an Office Open XML package, held in memory.
struct PackagePart
{
    QByteArray name;
    QByteArray bytes;
    bool stored = false; // kept uncompressed, as it came
    time_t mtime = 0;
};

// Reads every entry of the zip at `path` (a regular file or a resource) into `parts`; answers why
// the package is refused (no regular file, damaged, oversized, too many or duplicate entries), or
// nothing.
QString ReadPackage(const QString &path, QList<PackagePart> &parts);
// The same for a zip held in memory.
QString ReadPackageBytes(const QByteArray &bytes, QList<PackagePart> &parts);
// Reads only the entry of that name from a zip held in memory into `part`, refusing it unread when
// it is larger than `maxSize`; `part` stays empty when there is no such entry. Answers why the
// package or the entry is refused, or nothing.
QString ReadPackagePart(const QByteArray &bytes, const char *name, qint64 maxSize,
                        std::optional<QByteArray> &part);
// Writes the parts as a zip to `path`, replacing the file only once fully written; answers why
// that failed, or nothing.
QString WritePackage(const QString &path, const QList<PackagePart> &parts);
// The part of that name, or null.
PackagePart *FindPackagePart(QList<PackagePart> &parts, QByteArrayView name);

// Parses a part with whitespace-only text kept; its declaration is made to say UTF-8, which is how
// PartXmlBytes writes it.
bool ParsePartXml(const QByteArray &bytes, pugi::xml_document &xml, QString *error = nullptr);
// The part's bytes for an XML document, unindented.
QByteArray PartXmlBytes(const pugi::xml_document &xml);

} // namespace velmora
