/*
 * Starts the editor. It answers --version or --help on standard output and exits; otherwise it
 * builds the application, runs its start-up calls in order, and opens the main window on the
 * arguments given after the program's own name. The settings, prompter and clock are declared
 * before the window, so they are destroyed after it and outlive every use it makes of them.
 */
#include "app/ChineseDesktop.h"
#include "app/Clock.h"
#include "app/FileTypeRegistration.h"
#include "app/FontAliases.h"
#include "app/OldPhotoCopies.h"
#include "app/ProgramIcons.h"
#include "app/SettingsStore.h"
#include "window/MainWindow.h"
#include "window/WidgetPrompter.h"

#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>

using namespace velmora;

int main(int argc, char *argv[])
{
    // --version and --help are answered before the application starts, so they work without a display;
    // a failed parse is left to Qt, which takes options of its own (-platform, -style).
    QCommandLineParser parser;
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOptions({help, version});
    QStringList arguments;
    // The parser takes the first entry as the program's name, so argv[0] is kept in the list.
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    // If both are given, the version line is printed.
    if (parser.parse(arguments) && (parser.isSet(version) || parser.isSet(help))) {
        std::fputs(parser.isSet(version)
                       ? "velmora " VELMORA_VERSION "\n"
                       : "Usage: velmora [FILE.lrm]\n\nThe appointment-form editor; opens the form "
                         "given, or an empty one.\n\n  -h, --help     this text\n"
                         "  -v, --version  the version\n",
                   stdout);
        return 0;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    QApplication::setDesktopFileName(ApplicationId);
    MakeApplicationChinese(app);
    RegisterFileType(QApplication::applicationFilePath());
    InstallFontAliases();
    RemoveOldPhotoCopies();

    SettingsStore settings;
    WidgetPrompter prompter;
    SystemClock clock;
    // mid(1) drops the program's path, so a form named on the command line is the window's first
    // argument.
    MainWindow window(
        {settings, prompter, clock, QApplication::applicationDirPath(), app.arguments().mid(1)});
    QApplication::setWindowIcon(WindowIcon());
    window.show();
    return app.exec();
}
