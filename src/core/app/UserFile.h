#pragma once

#include <QByteArray>
#include <QString>

namespace velmora {

// What became of a file the program keeps in the user's folders.
enum class StoreOutcome { Unchanged, Written, Failed };

// Writes `content` to `path` (creating its folder) unless the file already holds exactly that: rewriting
// it would wake every watcher of the folder and force database updates at each start.
StoreOutcome StoreIfChanged(const QString &path, const QByteArray &content);

} // namespace velmora
