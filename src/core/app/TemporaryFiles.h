#pragma once

#include <QString>

namespace velmora {

// The program's own temporary files and folders, named after the machine and the process that make
// them, so that what a killed process left (a write cut off by kill -9 or a power cut) can be told
// from what a running one is still writing, and removed. Only names of exactly that form, of this
// machine, are ever taken for leftovers: a user's own "NAME.tmp-old" stays.

// The temporary file beside `path` that this process writes it through:
// "NAME.tmp-HHHHHH-PPPPPPP-RRRRRRR" (the machine's mark, the process id and `random`, each of fixed
// width), NAME shortened where needed so that the whole stays within the file-name limit.
QString TemporaryPathFor(const QString &path, quint32 random);
// Removes the temporary files beside `path` that writes of it on this machine left and that belong
// to no running process.
void RemoveLeftoversOf(const QString &path);
// The same for every file of a folder.
void RemoveLeftoversIn(const QString &folder);

} // namespace velmora
