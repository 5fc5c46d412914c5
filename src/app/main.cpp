#include "app/Clock.h"
#include "app/FileTypeRegistration.h"
#include "app/MainWindow.h"
#include "app/OldPhotoCopies.h"
#include "app/Prompter.h"
#include "app/SettingsStore.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("velmora"));
    RegisterFileType(QApplication::applicationFilePath());
    RemoveOldPhotoCopies();

    SettingsStore settings;
    WidgetPrompter prompter;
    SystemClock clock;
    MainWindow window({settings, prompter, clock, QApplication::applicationDirPath(), app.arguments().mid(1)});
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/velmora.svg")));
    window.show();
    return app.exec();
}
