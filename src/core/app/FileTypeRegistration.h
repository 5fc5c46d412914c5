#pragma once

#include <QString>
#include <QStringList>

// Where the files that make .lrm a known type lie below a data folder (~/.local/share, /usr/share).
inline const QString MimePackageFile = QStringLiteral("mime/packages/velmora-lrm.xml");
inline const QString DesktopEntryFile = QStringLiteral("applications/velmora.desktop");
inline const QString ScalableIconFile = QStringLiteral("icons/hicolor/scalable/apps/velmora.svg");

// The shared-mime-info definition of the .lrm type.
QString MimePackage();

// The desktop entry of the editor, started by the Exec value `exec`.
QString DesktopEntry(const QString &exec);

// The Exec value that opens one file with the program at `executablePath`, quoted and escaped after
// the Desktop Entry Specification so that no character of the path can split the command or run anything.
QString DesktopExecLine(const QString &executablePath);

// The system's data folders from XDG_DATA_DIRS (default /usr/local/share and /usr/share).
QStringList SystemDataFolders();

// Registers .lrm files for the current user below `dataHome` (empty: the XDG data folder), silently and
// without running any process while all is up to date; true when the three files are in place and no
// database program that ran failed. Nothing is written when one of `systemFolders` already holds the
// type definition and the desktop entry, as an installed package puts them there.
bool RegisterFileType(const QString &executablePath, const QString &dataHome = {},
                      const QStringList &systemFolders = SystemDataFolders());
