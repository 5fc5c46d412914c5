#include "ToolMain.h"

#include "app/OldPhotoCopies.h"

#include <QCoreApplication>

using namespace velmora;

// velmora-cli runs the commands that write no PDF or office document itself, on a core application
// and without loading the GUI and document libraries, so it starts about as fast as any Qt program.
// The others it hands to velmora-documents.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    RemoveOldPhotoCopies();
    return RunCommandLine(argc, argv);
}
