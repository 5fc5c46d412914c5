#pragma once

#include <QString>

namespace velmora {

// The program's own temporary files and folders, named after the process that makes them, so that
// what a killed process left (a write cut off by kill -9 or a power cut) can be told from what a
// running one is still writing, and removed.

// The temporary file beside `path` that this process writes it through: "NAME.tmp-PPPPPPP-RRRRRRR"
// (the process id and `random`, both of fixed width), NAME shortened where needed so that the whole
// stays within the file-name limit.
QString TemporaryPathFor(const QString &path, quint32 random);
// Removes the temporary files beside `path` that writes of it left and that belong to no running
// process (also those of earlier versions, "NAME.tmp-R", once an hour old).
void RemoveLeftoversOf(const QString &path);
// The same for every file of a folder (only names that tell their process).
void RemoveLeftoversIn(const QString &folder);

} // namespace velmora
