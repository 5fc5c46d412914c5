#include "CliTool.h"

#include "app/Clock.h"
#include "formfile/PhotoCopies.h"

#include <QGuiApplication>
#include <cstdio>

namespace {

QtMessageHandler StandardHandler = nullptr;

// The offscreen platform complains about a runtime folder the tool never uses.
void QuietMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    if (StandardHandler)
        StandardHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

} // namespace

int main(int argc, char *argv[])
{
    // Printing needs fonts, hence a GUI application, but the tool never shows a window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    StandardHandler = qInstallMessageHandler(QuietMessages);
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("velmora-cli"));
    QGuiApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);
    SystemClock clock;
    CliTool tool(out, err, DefaultPhotoFolder(), clock);
    return tool.run(app.arguments().mid(1));
}
