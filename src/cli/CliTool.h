#pragma once

#include "formfile/FormRecord.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

namespace velmora {

class Clock;
struct CommandOptions;
class FormDocument;
class FormSheet;

// The headless tool: one method per command; run() returns the process exit code.
// Output and error streams are handed in, so tests can read them.
class CliTool
{
    // The tool's messages speak the user's language (translations/velmora-cli_zh_CN.ts); English is the
    // source.
    Q_DECLARE_TR_FUNCTIONS(CliTool)

public:
    enum ExitCode { Ok = 0, FileError = 1, UsageError = 2 };

    CliTool(QTextStream &out, QTextStream &err, const Clock &clock);

    // `arguments` without the program name: a command followed by its arguments.
    int run(const QStringList &arguments);

private:
    int show(const QStringList &files);
    int align(const QStringList &files);
    int pdf(const CommandOptions &options);
    int doc(const CommandOptions &options);
    int checkReport(const CommandOptions &options);
    int deck(const CommandOptions &options);
    int roster(const CommandOptions &options);
    int audit(const CommandOptions &options);
    // The commands that write PDF and office documents (pdf, doc, deck, roster) need the GUI and document
    // libraries, which the other commands start much faster without: velmora-cli hands them to
    // velmora-documents (DocumentsHandOff.cpp), which runs them (DocumentCommands.cpp). `arguments` are
    // run()'s.
    int writeDocument(const QString &command, const CommandOptions &options, const QStringList &arguments);
    int wrote(const QString &what, const QStringList &leftOut);
    int usage(const QString &problem);
    bool load(FormDocument &form, const QString &file);

    QTextStream &m_out;
    QTextStream &m_err;
    const Clock &m_clock;
};

// A form's record as one JSON object on one line (ending in a line feed), keys in record order, the
// texts as the editor's cells show them, in UTF-8; "photo" tells whether the form has one.
QByteArray FormAsJson(const RecordSlots &slots, bool hasPhoto);

} // namespace velmora
