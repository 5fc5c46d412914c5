#pragma once

#include <QString>

namespace velmora {

// Where a system package installs the face aliases; with it in place no user copy is written.
inline constexpr char SystemFontAliasesFile[] = "/usr/share/fontconfig/conf.avail/60-velmora-faces.conf";

// The fontconfig aliases from the face names the documents and the deck use (宋体, 黑体, 楷体, Times
// New Roman, …) to installed faces of the same kind.
QByteArray FontAliases();

// The installed face the aliases give `family` (黑体 → a Hei face); empty when they name none.
QString AliasedFace(const QString &family);

// Puts the aliases into the user's fontconfig folder below `configHome` (empty: the XDG config folder),
// writing only when the file differs, so that office suites opening the documents find Song, Hei and
// Kai faces instead of a fallback. Nothing is written when `systemFile` exists. True when the aliases
// are in place.
bool InstallFontAliases(const QString &configHome = {},
                        const QString &systemFile = QString::fromLatin1(SystemFontAliasesFile));

} // namespace velmora
