#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

// A command's options and arguments as its parser read them.
struct CommandOptions
{
    QString cutoff;
    bool useCutoff = false;
    bool printProposedPosts = false;
    bool align = false;
    bool json = false;
    bool help = false;
    QString out;
    QString folder;
    QStringList files; // the arguments that are no options, in order
    QString problem;   // why the arguments are wrong; empty when they are right
};

// The options of a command that works on selection lines (--cutoff, --folder, --out); blank lines are
// dropped as the selection dialog drops them, and the folder, the output and a line are required.
CommandOptions ParseSelectionCommand(CommandOptions options, const QString &command);

} // namespace velmora
