#pragma once

#include <QString>
#include <QStringList>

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
// The form files named on a command line: a folder stands for its form files in the order above,
// anything else for itself.
QStringList FormFilesOf(const QStringList &paths);
