#include "ToolMain.h"

#include "CliTool.h"

#include "app/Clock.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

int RunCommandLine()
{
    QCoreApplication::setApplicationName(QStringLiteral("velmora-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);
    SystemClock clock;
    CliTool tool(out, err, clock);
    return tool.run(QCoreApplication::arguments().mid(1));
}
