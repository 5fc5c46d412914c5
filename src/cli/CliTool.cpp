#include "CliTool.h"
#include "CommandInputs.h"
#include "CommandOptions.h"

#include "app/Clock.h"
#include "app/FormFolder.h"
#include "app/SafeFile.h"
#include "audit/FormAudit.h"
#include "deck/CheckReport.h"
#include "formfile/FormDocument.h"
#include "formfile/FormRecord.h"
#include "rules/DateText.h"
#include "rules/ResumeAlignment.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <algorithm>

namespace {

using namespace Qt::StringLiterals;

// One entry per command: what `--help` and the usage text show, and the options it takes.
struct CommandSpec
{
    QString name;
    QString synopsis; // what follows the command name
    QString summary;
    QStringList options;
};

const QList<CommandSpec> &Commands()
{
    static const QList<CommandSpec> commands = {
        {u"show"_s, u"FILE.lrm..."_s, u"print each form as one JSON object on a line of its own"_s, {}},
        {u"align"_s, u"FILE.lrm..."_s, u"realign the resume of each form and save it"_s, {}},
        {u"pdf"_s,
         u"--out FILE.pdf [--cutoff YYYY-MM-DD] [--prn1] [--prn2] [--align] FILE.lrm..."_s,
         u"the printed forms of the files, in order, in one PDF"_s,
         {u"out"_s, u"cutoff"_s, u"prn1"_s, u"prn2"_s, u"align"_s}},
        {u"deck"_s,
         u"--out FILE.pptx --cutoff YYYY-MM-DD --folder DIR LINE..."_s,
         u"the standing-committee deck of the persons named by the lines"_s,
         {u"out"_s, u"cutoff"_s, u"folder"_s}},
        {u"check-report"_s,
         u"--cutoff YYYY-MM-DD --folder DIR --out FILE LINE..."_s,
         u"the summaries of the persons named by the lines (a form's\n"
         u"base name, optionally followed by K), as a check report"_s,
         {u"out"_s, u"cutoff"_s, u"folder"_s}},
        {u"doc"_s,
         u"approval|report|review [--cutoff YYYY-MM-DD] [--prn1] [--folder DIR] [--out PATH] FILE.lrm"_s,
         u"a Word document of the form, beside it unless --out names one"_s,
         {u"out"_s, u"cutoff"_s, u"prn1"_s, u"folder"_s}},
        {u"roster"_s,
         u"--out FILE.xlsx|FILE.csv [--cutoff YYYY-MM-DD] DIR|FILE.lrm..."_s,
         u"the cadre roster (干部名册) of the forms, one row per form,\n"
         u"a folder's forms in the file menu's order"_s,
         {u"out"_s, u"cutoff"_s}},
        {u"audit"_s,
         u"[--cutoff YYYY-MM-DD] [--json] DIR|FILE.lrm..."_s,
         u"audits the forms and lists the findings; exit status 1\n"
         u"when a form has an error"_s,
         {u"cutoff"_s, u"json"_s}},
    };
    return commands;
}

const CommandSpec *FindCommand(const QString &name)
{
    for (const CommandSpec &command : Commands())
        if (command.name == name)
            return &command;
    return nullptr;
}

// Every option any command takes, by name; a command picks its own from here.
QCommandLineOption CommandOption(const QString &name)
{
    static const QHash<QString, QCommandLineOption> options = {
        {u"out"_s, QCommandLineOption(u"out"_s, u"the file to write"_s, u"FILE"_s)},
        {u"cutoff"_s,
         QCommandLineOption(u"cutoff"_s, u"the date ages are worked out as of (default: today)"_s,
                            u"YYYY-MM-DD"_s)},
        {u"folder"_s,
         QCommandLineOption(u"folder"_s, u"the folder of the forms and investigation material"_s, u"DIR"_s)},
        {u"prn1"_s,
         QCommandLineOption(u"prn1"_s, u"ages as of --cutoff rather than each form's own age date"_s)},
        {u"prn2"_s, QCommandLineOption(u"prn2"_s, u"print the proposed posts"_s)},
        {u"align"_s, QCommandLineOption(u"align"_s, u"realign the resumes before printing"_s)},
        {u"json"_s, QCommandLineOption(u"json"_s, u"print the findings as one JSON array"_s)},
    };
    return options.value(name, QCommandLineOption(name));
}

QString UsageText()
{
    QString text = u"Usage:\n"_s;
    const QString indent(37, u' ');
    for (const CommandSpec &command : Commands()) {
        const QString line = u"  velmora-cli "_s + command.name + u' ' + command.synopsis;
        const QString summary = QString(command.summary).replace(u"\n"_s, u"\n"_s + indent);
        text += line.size() < indent.size() - 1 ? line.leftJustified(indent.size()) + summary + u'\n'
                                                : line + u'\n' + indent + summary + u'\n';
    }
    return text + u"  velmora-cli --version              print the version\n"
                  u"  velmora-cli COMMAND --help         how to use one command\n"_s;
}

QString CommandHelpText(const CommandSpec &command)
{
    QString text = u"Usage: velmora-cli "_s + command.name + u' ' + command.synopsis + u"\n\n"_s +
                   QString(command.summary).replace(u'\n', u' ') + u"\n"_s;
    if (command.options.isEmpty())
        return text;
    text += u"\nOptions:\n"_s;
    for (const QString &name : command.options) {
        const QCommandLineOption option = CommandOption(name);
        const QString valueName = option.valueName().isEmpty() ? QString() : u' ' + option.valueName();
        text += (u"  --"_s + name + valueName).leftJustified(24) + u' ' + option.description() + u'\n';
    }
    return text;
}

QString JsonString(QStringView text)
{
    QString out = u"\""_s;
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'"': out += u"\\\""; break;
        case u'\\': out += u"\\\\"; break;
        case u'\r': out += u"\\r"; break;
        case u'\n': out += u"\\n"; break;
        case u'\t': out += u"\\t"; break;
        case u'\b': out += u"\\b"; break;
        case u'\f': out += u"\\f"; break;
        default:
            if (c.unicode() < 0x20)
                out += u"\\u"_s + QString::number(c.unicode(), 16).rightJustified(4, u'0');
            else
                out += c;
        }
    }
    return out + u'"';
}

// Reads the options `command` takes and its other arguments; the cutoff defaults to `today`.
CommandOptions ParseOptions(const CommandSpec &command, const QStringList &arguments, QDate today)
{
    QCommandLineParser parser;
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    const QCommandLineOption help(QStringList{u"h"_s, u"help"_s});
    parser.addOption(help);
    for (const QString &name : command.options)
        parser.addOption(CommandOption(name));

    CommandOptions options;
    options.cutoff = IsoDateText(today);
    if (!parser.parse(QStringList{u"velmora-cli "_s + command.name} + arguments)) {
        options.problem = parser.errorText();
        return options;
    }
    options.help = parser.isSet(help);
    options.files = parser.positionalArguments();
    const auto isSet = [&](const QString &name) {
        return command.options.contains(name) && parser.isSet(name);
    };
    if (isSet(u"cutoff"_s)) {
        options.cutoff = parser.value(u"cutoff"_s);
        if (!DateFromIsoText(options.cutoff).isValid())
            options.problem = u"--cutoff takes a date as YYYY-MM-DD: "_s + options.cutoff;
    }
    if (isSet(u"out"_s))
        options.out = parser.value(u"out"_s);
    if (isSet(u"folder"_s))
        options.folder = parser.value(u"folder"_s);
    options.useCutoff = isSet(u"prn1"_s);
    options.printProposedPosts = isSet(u"prn2"_s);
    options.align = isSet(u"align"_s);
    options.json = isSet(u"json"_s);
    return options;
}

QString FileErrorMessage(const FormFileError &error)
{
    const QString reason = error.detail.isEmpty() ? QString() : u" ("_s + error.detail + u')';
    switch (error.code) {
    case FormFileError::Missing:
        return u"no such form file: "_s + error.path;
    case FormFileError::Unreadable:
        return u"cannot read form file: "_s + error.path + reason;
    case FormFileError::NotAFile:
        return u"not a regular file: "_s + error.path;
    case FormFileError::TooLarge:
        return u"far too large for a form file: "_s + error.path;
    case FormFileError::LossyRecord:
        return u"left unchanged: "_s + error.path +
               u" (saving it would change content the reader could not understand: another encoding, "
               u"invalid GBK bytes, more than 31 fields or text after the record)"_s;
    case FormFileError::WriteFailed:
        return u"cannot write: "_s + error.path + reason;
    case FormFileError::None:
        break;
    }
    return {};
}

} // namespace

CommandOptions ParseSelectionCommand(CommandOptions options, const QString &command)
{
    options.files.removeIf([](const QString &line) { return TrimText(line).isEmpty(); });
    if (options.problem.isEmpty() && (options.out.isEmpty() || options.folder.isEmpty() || options.files.isEmpty()))
        options.problem = command + u" takes --folder DIR, --out FILE and one or more names"_s;
    return options;
}

QString FormAsJson(const FormDocument &form)
{
    const FormSheet &sheet = form.sheet();
    QStringList members;
    for (const FieldSpec &field : FieldMap()) {
        QString value;
        switch (field.part) {
        case RecordPart::NotStored:
            if (field.id != FieldKey::Photo)
                continue;
            value = sheet.hasPhoto() ? u"true"_s : u"false"_s;
            break;
        case RecordPart::FamilyColumn: {
            QStringList entries;
            for (int member = 0; member < SheetLayout::FamilyRowCount; ++member)
                entries.append(JsonString(sheet.text(FamilyCell(field.id, member))));
            value = u'[' + entries.join(u',') + u']';
            break;
        }
        default:
            value = JsonString(sheet.text(field.cell));
        }
        members.append(JsonString(QString(field.key)) + u':' + value);
    }
    return u'{' + members.join(u',') + u"}\n"_s;
}

QString FindingsAsJson(const QList<FormAudit> &audits)
{
    QStringList objects;
    for (const FormAudit &audit : audits) {
        for (const AuditFinding &finding : audit.findings) {
            const QString row = finding.row > 0 ? QString::number(finding.row) : u"null"_s;
            objects.append(u"  {\"file\": "_s + JsonString(audit.file) + u", \"field\": "_s +
                           JsonString(QString(Field(finding.field).key)) + u", \"row\": "_s + row +
                           u", \"rule\": "_s + JsonString(finding.rule) + u", \"level\": "_s +
                           JsonString(LevelName(finding.level)) + u", \"message\": "_s +
                           JsonString(finding.message) + u'}');
        }
    }
    return objects.isEmpty() ? u"[]\n"_s : u"[\n"_s + objects.join(u",\n"_s) + u"\n]\n"_s;
}

QString FindingsAsText(const QList<FormAudit> &audits)
{
    QString text;
    int errors = 0;
    int hints = 0;
    for (const FormAudit &audit : audits) {
        for (const AuditFinding &finding : audit.findings) {
            const QString field = QString(Field(finding.field).key) +
                                  (finding.row > 0 ? u'#' + QString::number(finding.row) : QString());
            text += audit.file + u": "_s + LevelName(finding.level) + u' ' + finding.rule + u' ' + field +
                    u": "_s + finding.message + u'\n';
            ++(finding.level == AuditLevel::Error ? errors : hints);
        }
    }
    return text + u"audited %1 forms: %2 errors, %3 hints\n"_s.arg(audits.size()).arg(errors).arg(hints);
}

CliTool::CliTool(QTextStream &out, QTextStream &err, const Clock &clock) : m_out(out), m_err(err), m_clock(clock)
{
}

int CliTool::run(const QStringList &arguments)
{
    // Everything after the command belongs to the command's own parser.
    QCommandLineParser parser;
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption help(QStringList{u"h"_s, u"help"_s});
    const QCommandLineOption version(QStringList{u"v"_s, u"version"_s});
    parser.addOptions({help, version});
    if (!parser.parse(QStringList{u"velmora-cli"_s} + arguments))
        return usage(parser.errorText());
    if (parser.isSet(version)) {
        m_out << u"velmora-cli "_s << QCoreApplication::applicationVersion() << u'\n';
        return Ok;
    }
    QStringList words = parser.positionalArguments();
    if (parser.isSet(help) || words.value(0) == u"help") {
        const CommandSpec *command = FindCommand(words.value(words.value(0) == u"help" ? 1 : 0));
        m_out << (command ? CommandHelpText(*command) : UsageText());
        return Ok;
    }
    if (words.isEmpty())
        return usage(u"no command given"_s);
    const QString name = words.takeFirst();
    const CommandSpec *command = FindCommand(name);
    if (!command)
        return usage(u"unknown command: "_s + name);
    const CommandOptions parsed = ParseOptions(*command, words, m_clock.today());
    if (parsed.help) {
        m_out << CommandHelpText(*command);
        return Ok;
    }
    if (!parsed.problem.isEmpty())
        return usage(parsed.problem);

    const QStringList &files = parsed.files;
    if (command->name == u"show")
        return files.isEmpty() ? usage(u"show takes one or more form files"_s) : show(files);
    if (command->name == u"align")
        return files.isEmpty() ? usage(u"align takes one or more form files"_s) : align(files);
    if (command->name == u"check-report")
        return checkReport(parsed);
    if (command->name == u"audit")
        return audit(parsed);
    return writeDocument(command->name, parsed, arguments); // pdf, doc, deck and roster
}

int CliTool::usage(const QString &problem)
{
    m_err << u"velmora-cli: "_s << problem << u"\n"_s << UsageText();
    return UsageError;
}

bool CliTool::load(FormDocument &form, const QString &file)
{
    const FormFileError error = form.LoadFormFile(file);
    if (error)
        m_err << u"velmora-cli: "_s << FileErrorMessage(error) << u'\n';
    return !error;
}

int CliTool::show(const QStringList &files)
{
    FormDocument form;
    bool allRead = true;
    for (const QString &file : files) {
        if (load(form, file))
            m_out << FormAsJson(form);
        else
            allRead = false;
    }
    return allRead ? Ok : FileError;
}

int CliTool::align(const QStringList &files)
{
    // Every file is read before the first one is written, so a typo writes nothing; a form that would
    // not come back as it was is left alone and named, after the others are written.
    QStringList lossy;
    for (const QString &file : files) {
        FormDocument probe;
        if (!load(probe, file))
            return FileError;
        if (!probe.writesBackUnchanged())
            lossy.append(file);
    }
    FormDocument form;
    for (const QString &file : files) {
        if (lossy.contains(file))
            continue;
        if (!load(form, file))
            return FileError;
        FormSheet &sheet = form.sheet();
        const QByteArray before = FormFileBytes(sheet);
        sheet.setText(FieldKey::Resume, AlignResume(sheet.text(FieldKey::Resume)));
        // A form whose resume is aligned already is left exactly as it is.
        if (FormFileBytes(sheet) == before)
            continue;
        if (const FormFileError error = form.WriteFormFile(file)) {
            m_err << u"velmora-cli: "_s << FileErrorMessage(error) << u'\n';
            return FileError;
        }
    }
    for (const QString &file : lossy)
        m_err << u"velmora-cli: "_s << FileErrorMessage({FormFileError::LossyRecord, file, {}}) << u'\n';
    return lossy.isEmpty() ? Ok : FileError;
}

int CliTool::checkReport(const CommandOptions &options)
{
    const QDate today = m_clock.today();
    const CommandOptions parsed = ParseSelectionCommand(options, u"check-report"_s);
    if (!parsed.problem.isEmpty())
        return usage(parsed.problem);
    if (OutputRefused(m_err, parsed.out, SelectionInputs(parsed.folder, parsed.folder, parsed.files)))
        return UsageError;

    FormDocument form;
    form.sheet().SetUpSheet(m_clock);
    QStringList leftOut;
    const QByteArray report = BuildContentCheckReport(form, parsed.folder, parsed.files, DateFromIsoText(parsed.cutoff),
                                                      today, &leftOut);
    if (report.isEmpty()) {
        m_err << u"velmora-cli: no line names a readable form; nothing written: "_s << leftOut.join(u", "_s)
              << u'\n';
        return FileError;
    }
    if (const QString reason = WriteWholeFile(parsed.out, report); !reason.isEmpty()) {
        m_err << u"velmora-cli: cannot write: "_s << parsed.out << u" ("_s << reason << u")\n"_s;
        return FileError;
    }
    return wrote(parsed.out, leftOut);
}

int CliTool::audit(const CommandOptions &parsed)
{
    if (parsed.files.isEmpty())
        return usage(u"audit takes one or more folders or form files"_s);
    QStringList leftOut;
    const QList<FormAudit> audits =
        AuditFormFiles(FormFilesOf(parsed.files), DateFromIsoText(parsed.cutoff), &leftOut);
    m_out << (parsed.json ? FindingsAsJson(audits) : FindingsAsText(audits));
    if (!leftOut.isEmpty())
        m_err << u"velmora-cli: left out: "_s << leftOut.join(u", "_s) << u'\n';
    const bool anyError =
        std::any_of(audits.begin(), audits.end(), [](const FormAudit &a) { return a.hasError(); });
    return anyError || !leftOut.isEmpty() ? FileError : Ok;
}

// Says what was written, and which lines were left out (then the exit status tells of it).
int CliTool::wrote(const QString &what, const QStringList &leftOut)
{
    m_out << u"wrote "_s << what << u'\n';
    if (leftOut.isEmpty())
        return Ok;
    m_err << u"velmora-cli: left out: "_s << leftOut.join(u", "_s) << u'\n';
    return FileError;
}
