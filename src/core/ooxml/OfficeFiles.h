#pragma once

#include <QString>

namespace velmora {

// The files of the office documents: the embedded templates they are made from, and the written
// documents an office suite may hold open.

// The resource path of the embedded template `name` (a Word template unless `extension` says otherwise).
QString TemplatePath(const QString &name, const QString &extension = QStringLiteral(".docx"));
// Whether an office suite holds the file open: its lock file lies beside it, or the file cannot be
// locked for writing. False when there is no file.
bool IsFileInUse(const QString &path);

} // namespace velmora
