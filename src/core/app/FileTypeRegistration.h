#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

// The editor's application id: the name of its desktop entry and of its AppStream metadata. example.org
// is reserved for examples, so the id claims no one's domain.
inline const QString ApplicationId = QStringLiteral("org.example.Velmora");

// Where the files that make .lrm a known type lie below a data folder (~/.local/share, /usr/share).
inline const QString MimePackageFile = QStringLiteral("mime/packages/velmora-lrm.xml");
inline const QString DesktopEntryFile = QStringLiteral("applications/org.example.Velmora.desktop");
inline const QString ScalableIconFile = QStringLiteral("icons/hicolor/scalable/apps/velmora.svg");
// The desktop entry of a program that is not installed system-wide (a build folder, a copy in /opt),
// written for the current user under a name of its own, so that it never takes the installed entry's
// place and can be told from it.
inline const QString LocalDesktopEntryFile = QStringLiteral("applications/velmora-local.desktop");
// Where versions before the package had an id kept the per-user entry.
inline const QString OldLocalDesktopEntryFile = QStringLiteral("applications/velmora.desktop");

// The shared-mime-info definition of the .lrm type.
QString MimePackage();

// The desktop entry of the installed editor, started by the Exec value `exec`.
QString DesktopEntry(const QString &exec);

// The per-user desktop entry of the program at `executablePath`: its name in the menu says which
// folder it starts from.
QString LocalDesktopEntry(const QString &executablePath);

// The Exec value that opens one file with the program at `executablePath`, quoted and escaped after
// the Desktop Entry Specification so that no character of the path can split the command or run anything.
QString DesktopExecLine(const QString &executablePath);

// The system's data folders from XDG_DATA_DIRS (default /usr/local/share and /usr/share).
QStringList SystemDataFolders();

// Registers .lrm files for the current user below `dataHome` (empty: the XDG data folder), silently and
// without running any process while all is up to date; true when the three files are in place and no
// database program that ran failed. When one of `systemFolders` already holds the type definition and
// the desktop entry, as an installed package puts them there, nothing is written and a per-user
// registration left from a build folder is removed, so the menu and a double click start the installed
// editor; true when none is left.
bool RegisterFileType(const QString &executablePath, const QString &dataHome = {},
                      const QStringList &systemFolders = SystemDataFolders());

} // namespace velmora
