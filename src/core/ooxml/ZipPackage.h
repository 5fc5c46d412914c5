#pragma once

#include "app/Failure.h"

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

// Reads every entry of the zip at `path` (a regular file or a resource) into `parts`. A failure of
// `task` when the package is refused: no file, no regular file, too large, or unreadable, damaged,
// with an oversized entry, too many or duplicate entries (the library's words in the detail).
Failure ReadPackage(const QString &path, QList<PackagePart> &parts, Failure::Task task);
// The same for a zip held in memory, read from the file at `path` (none for bytes of no file).
Failure ReadPackageBytes(const QByteArray &bytes, QList<PackagePart> &parts, Failure::Task task,
                         const QString &path = {});
// Reads only the entry of that name from a zip held in memory into `part`, refusing it unread when
// it is larger than `maxSize`; `part` stays empty when there is no such entry. A failure of `task`
// when the package or the entry is refused; `path` as for ReadPackageBytes.
Failure ReadPackagePart(const QByteArray &bytes, const char *name, qint64 maxSize,
                        std::optional<QByteArray> &part, Failure::Task task, const QString &path = {});
// The parts as zip bytes, built in memory; empty with libzip's words in `error` when that failed.
QByteArray PackageBytes(const QList<PackagePart> &parts, QString &error);
// Writes the parts as a zip to `path`, replacing the file only once fully written; a failure of
// `task` when that failed (see WriteFailure).
Failure WritePackage(const QString &path, const QList<PackagePart> &parts, Failure::Task task);
// The part of that name, or null.
PackagePart *FindPackagePart(QList<PackagePart> &parts, QByteArrayView name);

// Parses a part with whitespace-only text kept; its declaration is made to say UTF-8, which is how
// PartXmlBytes writes it. A failure of `task` when the part is no well-formed XML; `path` as for
// ReadPackageBytes.
Failure ParsePartXml(const QByteArray &bytes, pugi::xml_document &xml, Failure::Task task,
                     const QString &path = {});
// The part's bytes for an XML document, unindented.
QByteArray PartXmlBytes(const pugi::xml_document &xml);

} // namespace velmora
