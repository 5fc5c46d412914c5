#include "app/Clock.h"
#include "app/FileTypeRegistration.h"
#include "app/MainWindow.h"
#include "app/Prompter.h"
#include "app/SettingsStore.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("velmora"));
    RegisterFileType(QApplication::applicationFilePath());
    // The editor speaks Chinese whatever the desktop's language, so Qt's own buttons and dialogs do too.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    SettingsStore settings;
    WidgetPrompter prompter;
    SystemClock clock;
    MainWindow window({settings, prompter, clock, QApplication::applicationDirPath(), app.arguments().mid(1)});
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/velmora.svg")));
    window.show();
    return app.exec();
}
