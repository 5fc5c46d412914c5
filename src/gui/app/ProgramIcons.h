#pragma once

#include <QIcon>
#include <QString>

namespace velmora {

// The program's own icons, drawn from their SVG sources at build time at the sizes screens at 1×
// and 2× show them (src/CMakeLists.txt): no SVG is parsed, no picture decoded and no icon theme
// looked up at start.

// A toolbar command's icon by name ("align", "save", ...), for a 32-pixel toolbar.
QIcon ToolbarIcon(const QString &name);
// The editor's window icon, at the sizes a window manager asks for.
QIcon WindowIcon();

} // namespace velmora
