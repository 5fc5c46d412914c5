#pragma once

#include "app/Failure.h"
#include "material/DocText.h"
#include "material/InvestigationMaterial.h"

#include <QString>

namespace velmora {

// The path of a person's investigation material in the storage folder; empty when the name could
// lead outside the folder (a path separator or "..") or is too long for a file name.
QString MaterialPath(const QString &storageFolder, const QString &name);

// Reads a person's material by its content, whatever its name says: a Word 97-2003 document, a Word
// 2007 document (.docx), an HTML page or plain text (UTF-8, UTF-16 with its mark, or GBK); the .docx
// of the same name when only that exists. Only a regular file of a bounded size is read. Empty
// extracts when it cannot be read, and `failure` says why (no failure when there is no file at all).
InvestigationMaterial ReadInvestigationMaterial(const QString &path, Failure &failure);

// The paragraphs of a material held in memory (`path` is where it came from, for the .doc reader and
// the messages), or why they cannot be read.
DocTextResult ReadMaterialParagraphs(const QString &path, const QByteArray &bytes);

} // namespace velmora
