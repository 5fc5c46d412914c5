#include "CliTool.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace velmora {

using namespace Qt::StringLiterals;

namespace {

// The program that writes the documents: beside velmora-cli in the build folder, else where the
// install puts it (VELMORA_DOCUMENTS_FROM_BINDIR, relative to the folder of velmora-cli).
QString DocumentsProgram()
{
    const QString folder = QCoreApplication::applicationDirPath() + u'/';
    const QString beside = folder + u"velmora-documents"_s;
    return QFileInfo::exists(beside) ? beside : folder + QStringLiteral(VELMORA_DOCUMENTS_FROM_BINDIR);
}

} // namespace

int CliTool::writeDocument(const QString &, const CommandOptions &, const QStringList &arguments)
{
    const QString program = DocumentsProgram();
    QList<QByteArray> words{QFile::encodeName(program)};
    for (const QString &argument : arguments)
        words.append(QFile::encodeName(argument));
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    m_out.flush();
    m_err.flush();
    // velmora-documents takes over this process: its output, errors and exit status are the command's.
    execv(argv.front(), argv.data());
    m_err << u"velmora-cli: "_s << tr("cannot start %1").arg(program) << u" ("_s
          << QString::fromLocal8Bit(std::strerror(errno)) << u")\n"_s;
    return FileError;
}

} // namespace velmora
