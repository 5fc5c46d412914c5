#include "CliTool.h"
#include "CommandInputs.h"
#include "CommandOptions.h"
#include "FailureMessage.h"

#include "app/Clock.h"
#include "app/FileStamp.h"
#include "app/FormFolder.h"
#include "app/InOrder.h"
#include "app/NativeNames.h"
#include "app/SafeFile.h"
#include "app/TemporaryFiles.h"
#include "audit/FormAudit.h"
#include "deck/CheckReport.h"
#include "formfile/FormDocument.h"
#include "formfile/FormRecord.h"
#include "rules/ResumeAlignment.h"
#include "text/DateText.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>

namespace velmora {

namespace {

using namespace Qt::StringLiterals;

// One entry per command: what `--help` and the usage text show, and the options it takes.
struct CommandSpec
{
    QString name;
    QString synopsis;    // what follows the command name
    const char *summary; // translated where shown
    QStringList options;
};

const QList<CommandSpec> &Commands()
{
    static const QList<CommandSpec> commands = {
        {u"show"_s,
         u"DIR|FILE.lrm..."_s,
         QT_TRANSLATE_NOOP("CliTool", "print each form as one JSON object on a line of its own"),
         {}},
        {u"align"_s,
         u"DIR|FILE.lrm..."_s,
         QT_TRANSLATE_NOOP("CliTool", "realign the resume of each form and save it"),
         {}},
        {u"pdf"_s,
         u"--out FILE.pdf [--cutoff YYYY-MM-DD] [--ages-at-cutoff] [--proposed-posts] [--align] DIR|FILE.lrm..."_s,
         QT_TRANSLATE_NOOP("CliTool", "the printed forms of the files, in order, in one PDF"),
         {u"out"_s, u"cutoff"_s, u"ages-at-cutoff"_s, u"proposed-posts"_s, u"align"_s}},
        {u"deck"_s,
         u"--out FILE.pptx --cutoff YYYY-MM-DD --folder DIR LINE..."_s,
         QT_TRANSLATE_NOOP("CliTool", "the standing-committee deck of the persons named by the lines"),
         {u"out"_s, u"cutoff"_s, u"folder"_s}},
        {u"check-report"_s,
         u"--cutoff YYYY-MM-DD --folder DIR --out FILE LINE..."_s,
         QT_TRANSLATE_NOOP("CliTool", "the summaries of the persons named by the lines (a form's\n"
                                      "base name, optionally followed by K), as a check report"),
         {u"out"_s, u"cutoff"_s, u"folder"_s}},
        {u"doc"_s,
         u"approval|report|review [--cutoff YYYY-MM-DD] [--ages-at-cutoff] [--folder DIR] [--out PATH] FILE.lrm"_s,
         QT_TRANSLATE_NOOP("CliTool", "a Word document of the form, beside it unless --out names one"),
         {u"out"_s, u"cutoff"_s, u"ages-at-cutoff"_s, u"folder"_s}},
        {u"roster"_s,
         u"--out FILE.xlsx|FILE.csv [--cutoff YYYY-MM-DD] DIR|FILE.lrm..."_s,
         QT_TRANSLATE_NOOP("CliTool", "the cadre roster (干部名册) of the forms, one row per form,\n"
                                      "a folder's forms in the file menu's order"),
         {u"out"_s, u"cutoff"_s}},
        {u"audit"_s,
         u"[--cutoff YYYY-MM-DD] [--json] DIR|FILE.lrm..."_s,
         QT_TRANSLATE_NOOP("CliTool", "audits the forms and lists the findings; exit status 1\n"
                                      "when a form has an error"),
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
        {u"out"_s, QCommandLineOption(u"out"_s, CliTool::tr("the file to write"), u"FILE"_s)},
        {u"cutoff"_s,
         QCommandLineOption(u"cutoff"_s, CliTool::tr("the date ages are worked out as of (default: today)"),
                            u"YYYY-MM-DD"_s)},
        {u"folder"_s,
         QCommandLineOption(u"folder"_s, CliTool::tr("the folder of the forms and investigation material"),
                            u"DIR"_s)},
        // --prn1 and --prn2 are the names the editor's settings give these options; they stay accepted.
        {u"ages-at-cutoff"_s,
         QCommandLineOption({u"ages-at-cutoff"_s, u"prn1"_s},
                            CliTool::tr("ages as of --cutoff rather than each form's own age date"))},
        {u"proposed-posts"_s,
         QCommandLineOption({u"proposed-posts"_s, u"prn2"_s}, CliTool::tr("print the proposed posts"))},
        {u"align"_s, QCommandLineOption(u"align"_s, CliTool::tr("realign the resumes before printing"))},
        {u"json"_s, QCommandLineOption(u"json"_s, CliTool::tr("print the findings as one JSON array"))},
    };
    return options.value(name, QCommandLineOption(name));
}

// One line of the usage text: the call, and what it does in a column of its own.
QString UsageLine(const QString &call, const QString &summary)
{
    const QString indent(37, u' ');
    const QString line = u"  velmora-cli "_s + call;
    const QString indented = QString(summary).replace(u"\n"_s, u"\n"_s + indent);
    return line.size() < indent.size() - 1 ? line.leftJustified(indent.size()) + indented + u'\n'
                                           : line + u'\n' + indent + indented + u'\n';
}

QString UsageText()
{
    QString text = CliTool::tr("Usage:") + u'\n';
    for (const CommandSpec &command : Commands())
        text += UsageLine(command.name + u' ' + command.synopsis, CliTool::tr(command.summary));
    return text + UsageLine(u"--version"_s, CliTool::tr("print the version")) +
           UsageLine(u"COMMAND --help"_s, CliTool::tr("how to use one command"));
}

QString CommandHelpText(const CommandSpec &command)
{
    QString text = CliTool::tr("Usage: %1").arg(u"velmora-cli "_s + command.name + u' ' + command.synopsis) +
                   u"\n\n"_s + CliTool::tr(command.summary).replace(u'\n', u' ') + u"\n"_s;
    if (command.options.isEmpty())
        return text;
    text += u'\n' + CliTool::tr("Options:") + u'\n';
    for (const QString &name : command.options) {
        const QCommandLineOption option = CommandOption(name);
        const QString valueName = option.valueName().isEmpty() ? QString() : u' ' + option.valueName();
        // An option's other names (--prn1 for --ages-at-cutoff) are named too.
        const QString names = u"--"_s + option.names().join(u", --"_s);
        text += (u"  "_s + names + valueName).leftJustified(28) + u' ' + option.description() + u'\n';
    }
    return text;
}

// Appends `text` as a JSON string in UTF-8, escaped and encoded in one pass. An unpaired surrogate,
// which no form's GBK text gives, becomes "?" as in QString::toUtf8.
void AppendJsonString(QByteArray &out, QStringView text)
{
    static constexpr char Hex[] = "0123456789abcdef";
    const qsizetype start = out.size();
    // At most six bytes a code unit (a control character's escape), and the quotes.
    out.resize(start + text.size() * 6 + 2);
    char *to = out.data() + start;
    *to++ = '"';
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            if (c >= 0x20 && c != u'"' && c != u'\\') {
                *to++ = char(c);
                continue;
            }
            *to++ = '\\';
            switch (c) {
            case u'"':
            case u'\\':
                *to++ = char(c);
                break;
            case u'\r':
                *to++ = 'r';
                break;
            case u'\n':
                *to++ = 'n';
                break;
            case u'\t':
                *to++ = 't';
                break;
            case u'\b':
                *to++ = 'b';
                break;
            case u'\f':
                *to++ = 'f';
                break;
            default:
                *to++ = 'u';
                *to++ = '0';
                *to++ = '0';
                *to++ = Hex[c >> 4];
                *to++ = Hex[c & 0xF];
            }
        } else if (c < 0x800) {
            *to++ = char(0xC0 | (c >> 6));
            *to++ = char(0x80 | (c & 0x3F));
        } else if (!QChar::isSurrogate(c)) {
            *to++ = char(0xE0 | (c >> 12));
            *to++ = char(0x80 | ((c >> 6) & 0x3F));
            *to++ = char(0x80 | (c & 0x3F));
        } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            const char32_t code = QChar::surrogateToUcs4(c, text[++i].unicode());
            *to++ = char(0xF0 | (code >> 18));
            *to++ = char(0x80 | ((code >> 12) & 0x3F));
            *to++ = char(0x80 | ((code >> 6) & 0x3F));
            *to++ = char(0x80 | (code & 0x3F));
        } else {
            *to++ = '?';
        }
    }
    *to++ = '"';
    out.truncate(to - out.data());
}

QString JsonString(QStringView text)
{
    QByteArray out;
    AppendJsonString(out, text);
    return QString::fromUtf8(out);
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
            options.problem = CliTool::tr("--cutoff takes a date as YYYY-MM-DD: %1").arg(options.cutoff);
    }
    if (isSet(u"out"_s))
        options.out = parser.value(u"out"_s);
    if (isSet(u"folder"_s))
        options.folder = parser.value(u"folder"_s);
    options.useCutoff = isSet(u"ages-at-cutoff"_s);
    options.printProposedPosts = isSet(u"proposed-posts"_s);
    options.align = isSet(u"align"_s);
    options.json = isSet(u"json"_s);
    return options;
}

} // namespace

CommandOptions ParseSelectionCommand(CommandOptions options, const QString &command)
{
    options.files.removeIf([](const QString &line) { return TrimText(line).isEmpty(); });
    if (options.problem.isEmpty() &&
        (options.out.isEmpty() || options.folder.isEmpty() || options.files.isEmpty()))
        options.problem = CliTool::tr("%1 takes --folder DIR, --out FILE and one or more names").arg(command);
    return options;
}

// Whether forms have a photo, told from one listing of each of their folders, made up front, rather
// than a look at every spelling of each form's .pic. Once made, it is only read: forms can be looked
// up on several threads at once.
class PhotoIndex
{
public:
    explicit PhotoIndex(const QStringList &formFiles)
    {
        for (const QString &file : formFiles) {
            const QString folder = FolderOf(PicPathFor(file));
            if (m_folders.contains(folder))
                continue;
            QHash<QString, QString> pics;
            for (const QString &name : FileNamesIn(folder, ".pic"))
                pics.insert(name.toLower(), name);
            m_folders.insert(folder, pics);
        }
    }

    bool hasPhoto(const QString &formFile) const
    {
        const QString pic = PicPathFor(formFile);
        const QString folder = FolderOf(pic);
        const auto listed = m_folders.constFind(folder);
        if (listed == m_folders.cend())
            return false;
        const QString listedPic = listed->value(pic.sliced(pic.lastIndexOf(u'/') + 1).toLower());
        // What a form's load would take for its photo.
        return !listedPic.isEmpty() && !ReadPhotoFile(folder + u'/' + listedPic).isNull();
    }

private:
    // The folder as the path names it: a folder named in two ways is only listed twice.
    static QString FolderOf(const QString &path)
    {
        const qsizetype slash = path.lastIndexOf(u'/');
        return slash < 0 ? u"."_s : slash == 0 ? u"/"_s : path.first(slash);
    }

    QHash<QString, QHash<QString, QString>> m_folders;
};

QByteArray FormAsJson(const RecordSlots &slots, bool hasPhoto)
{
    // Each field's member name, `"key":`, made once: the keys are plain ASCII names, with nothing
    // to escape.
    static const QList<QByteArray> Names = [] {
        QList<QByteArray> names;
        for (const FieldSpec &field : FieldMap())
            names.append('"' + QByteArray(field.key.data(), field.key.size()) + "\":");
        return names;
    }();
    QByteArray json;
    json.reserve(4096);
    json += '{';
    qsizetype index = -1;
    for (const FieldSpec &field : FieldMap()) {
        ++index;
        if (field.part == RecordPart::NotStored && field.id != FieldKey::Photo)
            continue;
        if (json.size() > 1)
            json += ',';
        json += Names[index];
        if (field.part == RecordPart::NotStored) {
            json += hasPhoto ? "true" : "false";
            continue;
        }
        // The texts the editor's sheet would show: a family column as a list, member by member.
        const bool list = field.part == RecordPart::FamilyColumn;
        if (list)
            json += '[';
        const qsizetype opened = json.size();
        ForEachRecordCell(slots, field, [&json, opened](CellRef, const QString &, QStringView text) {
            if (json.size() > opened)
                json += ',';
            AppendJsonString(json, text);
        });
        if (list)
            json += ']';
    }
    json += "}\n";
    return json;
}

// The audit's findings, written as each form is audited so that memory stays flat however many
// forms there are: one JSON array of objects, or one readable line each and a count at the end.
class FindingsWriter
{
public:
    FindingsWriter(QTextStream &out, bool json) : m_out(out), m_json(json) {}

    void add(const FormAudit &audit)
    {
        ++m_forms;
        m_withFindings += audit.findings.isEmpty() ? 0 : 1;
        for (const AuditFinding &finding : audit.findings) {
            ++(finding.level == AuditLevel::Error ? m_errors : m_hints);
            if (m_json)
                addObject(audit, finding);
            else
                m_out << audit.file << u": "_s << LevelText(finding.level) << u' ' << finding.rule << u' '
                      << FindingPlace(finding) << u": "_s << finding.message << u'\n';
        }
    }

    void finish()
    {
        if (m_json)
            m_out << (m_errors + m_hints ? u"\n]\n"_s : u"[]\n"_s);
        else
            m_out << u"共审核 %1 份任免表，%2 份有问题，错误 %3 个，提示 %4 个。\n"_s.arg(m_forms)
                         .arg(m_withFindings)
                         .arg(m_errors)
                         .arg(m_hints);
    }

private:
    void addObject(const FormAudit &audit, const AuditFinding &finding)
    {
        const QString row = finding.row > 0 ? QString::number(finding.row) : u"null"_s;
        const QString member = finding.member.isEmpty() ? u"null"_s : JsonString(finding.member);
        m_out << (m_errors + m_hints == 1 ? u"[\n"_s : u",\n"_s) << u"  {\"file\": "_s
              << JsonString(audit.file) << u", \"field\": "_s << JsonString(QString(Field(finding.field).key))
              << u", \"row\": "_s << row << u", \"rule\": "_s << JsonString(finding.rule)
              << u", \"level\": "_s << JsonString(LevelName(finding.level)) << u", \"message\": "_s
              << JsonString(finding.message) << u", \"fieldText\": "_s << JsonString(FieldText(finding))
              << u", \"member\": "_s << member << u", \"ruleText\": "_s << JsonString(RuleText(finding.rule))
              << u", \"levelText\": "_s << JsonString(LevelText(finding.level)) << u'}';
    }

    QTextStream &m_out;
    bool m_json;
    qsizetype m_forms = 0;
    qsizetype m_withFindings = 0;
    qsizetype m_errors = 0;
    qsizetype m_hints = 0;
};

CliTool::CliTool(QTextStream &out, QTextStream &err, const Clock &clock)
    : m_out(out), m_err(err), m_clock(clock)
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
        return usage(tr("no command given"));
    const QString name = words.takeFirst();
    const CommandSpec *command = FindCommand(name);
    if (!command)
        return usage(tr("unknown command: %1").arg(name));
    const CommandOptions parsed = ParseOptions(*command, words, m_clock.today());
    if (parsed.help) {
        m_out << CommandHelpText(*command);
        return Ok;
    }
    if (!parsed.problem.isEmpty())
        return usage(parsed.problem);

    const QStringList files =
        command->name == u"show" || command->name == u"align" ? FormFilesOf(parsed.files) : parsed.files;
    if (command->name == u"show")
        return parsed.files.isEmpty() ? usage(tr("show takes one or more folders or form files"))
                                      : show(files);
    if (command->name == u"align")
        return parsed.files.isEmpty() ? usage(tr("align takes one or more folders or form files"))
                                      : align(files);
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
    const Failure failure = form.loadFormFile(file);
    if (failure)
        m_err << u"velmora-cli: "_s << FailureMessage(failure) << u'\n';
    return !failure;
}

int CliTool::show(const QStringList &files)
{
    const PhotoIndex photos(files);
    // Each form's JSON is made and encoded on whichever core reads the form; this thread only writes
    // the bytes out in order.
    struct Shown
    {
        Failure failure;
        QByteArray json;
    };
    bool allRead = true;
    QIODevice *const device = m_out.device();
    m_out.flush();
    ForEachInOrder<RecordSlots>(
        files.size(),
        [&](RecordSlots &slots, qsizetype i) -> Shown {
            if (Failure failure = ReadRecordSlots(files[i], slots))
                return {failure, {}};
            return {{}, FormAsJson(slots, photos.hasPhoto(files[i]))};
        },
        [&](const Shown &shown) {
            if (shown.failure) {
                m_err << u"velmora-cli: "_s << FailureMessage(shown.failure) << u'\n';
                allRead = false;
            } else if (device) {
                device->write(shown.json);
            } else {
                m_out << QString::fromUtf8(shown.json);
            }
            return true;
        });
    return allRead ? Ok : FileError;
}

int CliTool::align(const QStringList &files)
{
    // Each form is read once. A realigned record goes to a temporary file beside its form; only when
    // every form could be read are they synced together and put in place, so a typo writes nothing
    // and every form is at each moment either the old or the new one. A form that a save would not
    // give back whole is left alone and named, and so is a write that fails; the others go on. A form
    // that someone saved while the run went on is not overwritten with what was read before.
    struct Pending
    {
        QString temporary;
        QString form;
        FileStamp read; // the form file as it was when it was read
        RecordEncoding encoding;
    };
    QList<Pending> pending;
    const auto dropPending = [&pending] {
        for (const Pending &p : pending)
            RemoveFile(p.temporary, Failure::WriteForm);
    };
    QList<Failure> problems;
    // What killed runs left beside the forms goes first, once for each folder.
    QSet<QString> folders;
    for (const QString &file : files) {
        const QString folder = QFileInfo(file).absolutePath();
        if (!folders.contains(folder)) {
            RemoveLeftoversIn(folder);
            folders.insert(folder);
        }
    }
    FormSheet sheet;
    for (const QString &file : files) {
        Failure loss;
        RecordEncoding encoding = RecordEncoding::Gbk;
        // Stamped before the read: a save between the two counts as a change, never the other way.
        const FileStamp stamp = FileStamp::of(file);
        if (const Failure failure = LoadFormRecord(file, sheet, &loss, &encoding)) {
            m_err << u"velmora-cli: "_s << FailureMessage(failure) << u'\n';
            dropPending();
            return FileError;
        }
        if (loss) {
            problems.append(loss);
            continue;
        }
        // Only a file is a photo; the form is aligned all the same.
        if (NativeFileInfo(PicPathFor(file)).isDir())
            m_err << u"velmora-cli: "_s << tr("not a photo (a folder): %1").arg(PicPathFor(file)) << u'\n';
        const QByteArray before = FormFileBytes(sheet);
        sheet.setText(FieldKey::Resume, AlignResume(sheet.text(FieldKey::Resume)));
        const QByteArray after = FormFileBytes(sheet);
        // A form whose resume is aligned already is left exactly as it is.
        if (after == before)
            continue;
        QString temporary;
        if (const Failure failure = WriteBeside(file, after, temporary)) {
            problems.append(failure);
            continue;
        }
        pending.append({temporary, file, stamp, encoding});
    }
    QStringList written;
    written.reserve(pending.size());
    for (const Pending &p : pending)
        written.append(p.temporary);
    if (!SyncFileSystemsOf(written)) {
        dropPending();
        m_err << u"velmora-cli: "_s << tr("cannot sync the forms to disk; none was changed") << u'\n';
        return FileError;
    }
    for (const Pending &p : pending) {
        if (const Failure failure = MoveIntoPlaceUnchanged(p.temporary, p.form, p.read, false)) {
            problems.append(failure);
        } else if (p.encoding != RecordEncoding::Gbk) {
            m_out << tr("converted from %1 to GBK: %2").arg(EncodingName(p.encoding), p.form) << u'\n';
        }
    }
    for (const Failure &problem : problems)
        m_err << u"velmora-cli: "_s << FailureMessage(problem) << u'\n';
    return problems.isEmpty() ? Ok : FileError;
}

int CliTool::checkReport(const CommandOptions &options)
{
    const QDate today = m_clock.today();
    const CommandOptions parsed = ParseSelectionCommand(options, u"check-report"_s);
    if (!parsed.problem.isEmpty())
        return usage(parsed.problem);
    if (OutputRefused(m_err, parsed.out, [&] { return SelectedForms(parsed.folder, parsed.files); }))
        return UsageError;

    QStringList leftOut;
    const QByteArray report =
        BuildContentCheckReport(parsed.folder, parsed.files, DateFromIsoText(parsed.cutoff), today, &leftOut)
            .text;
    if (report.isEmpty()) {
        m_err << u"velmora-cli: "_s
              << tr("no line names a readable form; nothing written: %1").arg(leftOut.join(u", "_s)) << u'\n';
        return FileError;
    }
    if (const Failure failure = WriteWholeFile(parsed.out, report)) {
        m_err << u"velmora-cli: "_s << FailureMessage(failure) << u'\n';
        return FileError;
    }
    return wrote(parsed.out, leftOut);
}

int CliTool::audit(const CommandOptions &parsed)
{
    if (parsed.files.isEmpty())
        return usage(tr("audit takes one or more folders or form files"));
    const QDate cutoff = DateFromIsoText(parsed.cutoff);
    FindingsWriter findings(m_out, parsed.json);
    bool anyUnread = false;
    bool anyError = false;
    AuditEachFormFile(FormFilesOf(parsed.files), cutoff, [&](const FormAudit &audit, const Failure &unread) {
        if (unread) {
            m_err << u"velmora-cli: "_s << FailureMessage(unread) << u'\n';
            anyUnread = true;
            return true;
        }
        anyError = anyError || audit.hasError();
        findings.add(audit);
        return true;
    });
    findings.finish();
    return anyError || anyUnread ? FileError : Ok;
}

// Says what was written, and which lines were left out (then the exit status tells of it).
int CliTool::wrote(const QString &what, const QStringList &leftOut)
{
    m_out << tr("wrote %1").arg(what) << u'\n';
    if (leftOut.isEmpty())
        return Ok;
    m_err << u"velmora-cli: "_s << tr("left out: %1").arg(leftOut.join(u", "_s)) << u'\n';
    return FileError;
}

} // namespace velmora
