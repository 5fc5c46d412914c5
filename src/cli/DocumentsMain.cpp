#include "ToolMain.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <cstring>
#include <memory>

using namespace velmora;

namespace {

QtMessageHandler StandardHandler = nullptr;

// The offscreen platform complains about a runtime folder the tool never uses.
void QuietMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    // Qt's image readers warn in their own words of a picture they refuse ("Rejecting image as it
    // exceeds the current allocation limit", libjpeg's "Corrupt JPEG data"); the tool names such a
    // photo in its own.
    if (context.category && QByteArrayView(context.category).startsWith("qt.gui.imageio"))
        return;
    if (StandardHandler)
        StandardHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

// Whether the command lays out text (the printed form, the documents, the deck): only those need
// fonts, hence a GUI application. The roster starts faster on a core application.
bool CommandDraws(int argc, char *argv[])
{
    if (argc < 2)
        return false;
    for (const char *command : {"pdf", "doc", "deck"})
        if (std::strcmp(argv[1], command) == 0)
            return true;
    return false;
}

} // namespace

// velmora-documents runs the commands of velmora-cli that write PDF and office documents (pdf, doc, deck,
// roster), started by velmora-cli in its place with the same arguments.
int main(int argc, char *argv[])
{
    StandardHandler = qInstallMessageHandler(QuietMessages);
    std::unique_ptr<QCoreApplication> app;
    if (CommandDraws(argc, argv)) {
        // The tool never shows a window.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    return RunCommandLine(argc, argv);
}
