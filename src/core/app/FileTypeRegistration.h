#pragma once

#include <QString>

// The Exec value that opens one file with the program at `executablePath`, quoted and escaped after
// the Desktop Entry Specification so that no character of the path can split the command or run anything.
QString DesktopExecLine(const QString &executablePath);

// Registers .lrm files for the current user below `dataHome` (empty: the XDG data folder), silently and
// without running any process while all is up to date; true when the three files are in place and no
// database program that ran failed.
bool RegisterFileType(const QString &executablePath, const QString &dataHome = {});
