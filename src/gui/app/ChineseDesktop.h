#pragma once

class QApplication;

namespace velmora {

// The program speaks Chinese on any locale: Qt's own dialogs (message box buttons, file and print
// dialogs) take Qt's Chinese translation, dates and numbers the Chinese locale, and menus, dialogs
// and the usage text a sans Chinese UI face. The sheet and the printed form set their Song face
// themselves.
void MakeApplicationChinese(QApplication &app);

} // namespace velmora
