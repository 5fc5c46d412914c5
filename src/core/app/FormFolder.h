#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

// The separator that ends a folder path in the "path" setting.
QChar FolderSeparator();
// The folder with its trailing separator.
QString WithTrailingSeparator(const QString &folder);
// The user's desktop folder with its trailing separator, made when missing; reports and decks go there.
QString DesktopFolder();
// The form files (*.lrm, any case) of a folder as full paths, in the order of their file names under
// Chinese collation (pinyin order); only regular files (or links to them that lie inside the folder)
// are listed. A missing folder gives none.
QStringList ListFormFiles(const QString &folder);
// Whether the file at `path`, named as a file of `folder`, stays inside it: it is no link, or the file
// it leads to (every link followed) lies inside the folder.
bool IsInsideFolder(const QString &path, const QString &folder);
// Whether the folder holds a form file, found without listing and sorting all of them.
bool HasFormFiles(const QString &folder);
// The regular file (or link to one) at `path` with its extension spelt in any case ("A.LRM" for
// "A.lrm", as Windows media give them), the spelling given first; empty when there is none.
QString FindFileInAnyCase(const QString &path);
// The form file of base name `name` in `folder`, found as the folder's listing finds it (the
// extension in any case); the path with ".lrm" when there is none, so that a message names it.
QString FormFileNamed(const QString &folder, const QString &name);
// The form files named on a command line: a folder stands for its form files in the order above,
// anything else for itself.
QStringList FormFilesOf(const QStringList &paths);

} // namespace velmora
