#include "ToolMain.h"

#include "CliTool.h"
#include "FailureMessage.h"

#include "app/Clock.h"
#include "app/NativeNames.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTextStream>
#include <QTranslator>
#include <cstdio>

namespace velmora {

int RunCommandLine(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("velmora-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);
    // Under a Chinese locale the tool speaks Chinese, Qt's own messages (those of the option parser)
    // included; otherwise English, the language its messages are written in.
    QTranslator toolTexts;
    QTranslator qtTexts;
    if (SpeaksChinese()) {
        if (toolTexts.load(QStringLiteral(":/translations/velmora-cli_zh_CN.qm")))
            QCoreApplication::installTranslator(&toolTexts);
        if (qtTexts.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(&qtTexts);
    }
    SystemClock clock;
    CliTool tool(out, err, clock);
    // A shell pattern over a folder of a Windows archive gives file names in GBK, which the
    // application's arguments would spoil (as UTF-8, they are not).
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(DecodedPath(argv[i]));
    return tool.run(arguments);
}

} // namespace velmora
