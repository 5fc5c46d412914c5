#include "CliTool.h"

#include "app/Clock.h"
#include "app/FormFolder.h"
#include "app/SafeFile.h"
#include "deck/CheckReport.h"
#include "deck/CommitteeDeck.h"
#include "formfile/FormDocument.h"
#include "material/MaterialFile.h"
#include "print/FormPainter.h"
#include "rules/DateText.h"
#include "rules/Ages.h"
#include "rules/ResumeAlignment.h"
#include "word/WordDocuments.h"

#include <QFile>
#include <QFileInfo>

namespace {

using namespace Qt::StringLiterals;

const QString UsageText = uR"(Usage:
  velmora-cli show FILE.lrm          print the form as one JSON object
  velmora-cli align FILE.lrm...      realign the resume of each form and save it
  velmora-cli pdf --out FILE.pdf [--cutoff YYYY-MM-DD] [--prn1] [--prn2] [--align] FILE.lrm...
                                     the printed forms of the files, in order, in one PDF
  velmora-cli deck --out FILE.pptx --cutoff YYYY-MM-DD --folder DIR LINE...
                                     the standing-committee deck of the persons named by the lines
  velmora-cli check-report --cutoff YYYY-MM-DD --folder DIR --out FILE LINE...
                                     the summaries of the persons named by the lines (a form's
                                     base name, optionally followed by K), as a check report
  velmora-cli doc approval|report|review [--cutoff YYYY-MM-DD] [--prn1] [--folder DIR] [--out PATH] FILE.lrm
                                     a Word document of the form, beside it unless --out names one
)"_s;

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

// The options of the commands that print or write documents.
struct CommandOptions
{
    QString cutoff;
    bool useCutoff = false;
    bool printProposedPosts = false;
    bool align = false;
    QString out;
    QString folder;
    QStringList files;
    QString problem; // why the arguments are wrong; empty when they are right
};

// Reads the options in `allowed` ("--cutoff", "--prn1", "--prn2", "--align", "--out", "--folder")
// and the files; the cutoff defaults to `today`.
CommandOptions ParseOptions(const QStringList &arguments, QDate today, const QStringList &allowed)
{
    CommandOptions options;
    options.cutoff = IsoDateText(today);
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (!argument.startsWith(u"--")) {
            options.files.append(argument);
            continue;
        }
        const bool takesValue = argument == u"--cutoff" || argument == u"--out" || argument == u"--folder";
        if (!allowed.contains(argument) || (takesValue && i + 1 >= arguments.size())) {
            options.problem = u"unknown or incomplete option: "_s + argument;
            return options;
        }
        const QString value = takesValue ? arguments[++i] : QString();
        if (argument == u"--cutoff") {
            options.cutoff = value;
            if (!DateFromIsoText(value).isValid())
                options.problem = u"--cutoff takes a date as YYYY-MM-DD: "_s + value;
        } else if (argument == u"--out") {
            options.out = value;
        } else if (argument == u"--folder") {
            options.folder = value;
        } else {
            options.useCutoff = options.useCutoff || argument == u"--prn1";
            options.printProposedPosts = options.printProposedPosts || argument == u"--prn2";
            options.align = options.align || argument == u"--align";
        }
    }
    return options;
}

// The options of a command that works on selection lines (--cutoff, --folder, --out); blank lines are
// dropped as the selection dialog drops them, and the folder, the output and a line are required.
CommandOptions ParseSelectionCommand(const QStringList &arguments, QDate today, const QString &command)
{
    CommandOptions options = ParseOptions(arguments, today, {u"--cutoff"_s, u"--folder"_s, u"--out"_s});
    options.files.removeIf([](const QString &line) { return TrimText(line).isEmpty(); });
    if (options.problem.isEmpty() && (options.out.isEmpty() || options.folder.isEmpty() || options.files.isEmpty()))
        options.problem = command + u" takes --folder DIR, --out FILE and one or more names"_s;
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
    case FormFileError::NoPhotoFolder:
        return u"cannot create the private photo folder: "_s + error.path;
    case FormFileError::WriteFailed:
        return u"cannot write: "_s + error.path + reason;
    case FormFileError::None:
        break;
    }
    return {};
}

} // namespace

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
            value = u'[' + entries.join(u", "_s) + u']';
            break;
        }
        default:
            value = JsonString(sheet.text(field.cell));
        }
        members.append(u"  "_s + JsonString(QString(field.key)) + u": "_s + value);
    }
    return u"{\n"_s + members.join(u",\n"_s) + u"\n}\n"_s;
}

CliTool::CliTool(QTextStream &out, QTextStream &err, QString photoFolder, const Clock &clock)
    : m_out(out), m_err(err), m_photoFolder(std::move(photoFolder)), m_clock(clock)
{
}

int CliTool::run(const QStringList &arguments)
{
    if (arguments.isEmpty())
        return usage(u"no command given"_s);
    const QString command = arguments.first();
    const QStringList files = arguments.mid(1);
    if (command == u"show")
        return files.size() == 1 ? show(files) : usage(u"show takes exactly one form file"_s);
    if (command == u"align")
        return files.isEmpty() ? usage(u"align takes one or more form files"_s) : align(files);
    if (command == u"pdf")
        return pdf(arguments.mid(1));
    if (command == u"doc")
        return doc(arguments.mid(1));
    if (command == u"check-report")
        return checkReport(arguments.mid(1));
    if (command == u"deck")
        return deck(arguments.mid(1));
    if (command == u"help" || command == u"--help" || command == u"-h") {
        m_out << UsageText;
        return Ok;
    }
    return usage(u"unknown command: "_s + command);
}

int CliTool::usage(const QString &problem)
{
    m_err << u"velmora-cli: "_s << problem << u"\n"_s << UsageText;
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
    FormDocument form(m_photoFolder);
    if (!load(form, files.first()))
        return FileError;
    m_out << FormAsJson(form);
    return Ok;
}

int CliTool::align(const QStringList &files)
{
    // Every file is read before the first one is written, so a typo writes nothing; a form that would
    // not come back as it was is left alone and named, after the others are written.
    QStringList lossy;
    for (const QString &file : files) {
        FormDocument probe(m_photoFolder);
        if (!load(probe, file))
            return FileError;
        if (!probe.writesBackUnchanged())
            lossy.append(file);
    }
    for (const QString &file : files) {
        if (lossy.contains(file))
            continue;
        FormDocument form(m_photoFolder);
        if (!load(form, file))
            return FileError;
        FormSheet &sheet = form.sheet();
        sheet.setText(FieldKey::Resume, AlignResume(sheet.text(FieldKey::Resume)));
        if (const FormFileError error = form.WriteFormFile(file)) {
            m_err << u"velmora-cli: "_s << FileErrorMessage(error) << u'\n';
            return FileError;
        }
    }
    for (const QString &file : lossy)
        m_err << u"velmora-cli: "_s << FileErrorMessage({FormFileError::LossyRecord, file, {}}) << u'\n';
    return lossy.isEmpty() ? Ok : FileError;
}

int CliTool::pdf(const QStringList &arguments)
{
    const QDate today = m_clock.today();
    const CommandOptions parsed =
        ParseOptions(arguments, today, {u"--out"_s, u"--cutoff"_s, u"--prn1"_s, u"--prn2"_s, u"--align"_s});
    if (!parsed.problem.isEmpty())
        return usage(parsed.problem);
    const PrintOptions options{parsed.cutoff, parsed.useCutoff, parsed.printProposedPosts};
    const QString &out = parsed.out;
    const bool align = parsed.align;
    const QStringList &files = parsed.files;
    if (out.isEmpty() || files.isEmpty())
        return usage(u"pdf takes --out FILE.pdf and one or more form files"_s);

    // One sheet for the whole batch, so every form prints the same fill-in date. Each form is
    // painted as soon as it is built; the PDF is only started once a first form could be read.
    FormDocument form(m_photoFolder);
    form.sheet().SetUpSheet(m_clock);
    std::unique_ptr<FormPdfWriter> writer;
    int written = 0;
    bool failed = false;
    QStringList leftOut;
    for (const QString &file : files) {
        if (!load(form, file)) {
            leftOut.append(file);
            continue;
        }
        if (align)
            form.sheet().setText(FieldKey::Resume, AlignResume(form.sheet().text(FieldKey::Resume)));
        const PrintedForm printed = BuildPrintedForm(form, options, today);
        if (!writer) {
            const QString title = files.size() == 1 ? printed.documentName : u"干部任免表批量打印"_s;
            writer = std::make_unique<FormPdfWriter>(out, title);
        }
        if (!writer->add(printed)) {
            failed = true;
            break;
        }
        ++written;
    }
    if (!writer) {
        m_err << u"velmora-cli: no form could be read; nothing written\n"_s;
        return FileError;
    }
    // A PDF that lacks a page is not put in place; the old file stays.
    if (failed || !writer->finish()) {
        m_err << u"velmora-cli: cannot write: "_s << out << u" ("_s << writer->error() << u")\n"_s;
        return FileError;
    }
    return wrote(u"%1 (%2 forms, %3 pages)"_s.arg(out).arg(written).arg(written * 2), leftOut);
}

int CliTool::doc(const QStringList &arguments)
{
    static const QHash<QString, WordDocumentKind> Kinds = {{u"approval"_s, WordDocumentKind::Approval},
                                                           {u"report"_s, WordDocumentKind::Submission},
                                                           {u"review"_s, WordDocumentKind::Review}};
    if (arguments.isEmpty() || !Kinds.contains(arguments.first()))
        return usage(u"doc takes approval, report or review and a form file"_s);
    const WordDocumentKind kind = Kinds.value(arguments.first());
    const QDate today = m_clock.today();
    const CommandOptions parsed =
        ParseOptions(arguments.mid(1), today, {u"--cutoff"_s, u"--prn1"_s, u"--folder"_s, u"--out"_s});
    if (!parsed.problem.isEmpty())
        return usage(parsed.problem);
    const QStringList &files = parsed.files;
    if (files.size() != 1)
        return usage(u"doc takes exactly one form file"_s);

    FormDocument form(m_photoFolder);
    form.sheet().SetUpSheet(m_clock);
    if (!load(form, files.first()))
        return FileError;
    const WordDocumentSpec &spec = SpecOf(kind);
    const QString path =
        parsed.out.isEmpty() ? DocumentPathFor(QFileInfo(files.first()).absoluteFilePath(), spec) : parsed.out;
    if (IsFileInUse(path)) {
        m_err << u"velmora-cli: the file is open in another program: "_s << path << u'\n';
        return FileError;
    }
    const FormSheet &sheet = form.sheet();
    DocumentFill fill;
    QString error;
    switch (kind) {
    case WordDocumentKind::Approval:
        fill = ApprovalFill(sheet, AgeReferenceDate(sheet, parsed.cutoff, parsed.useCutoff, today), today);
        break;
    case WordDocumentKind::Submission:
        fill = SubmissionFill(sheet);
        break;
    case WordDocumentKind::Review: {
        const QString storage = parsed.folder.isEmpty() ? QFileInfo(files.first()).absolutePath() : parsed.folder;
        const QString material = MaterialPath(WithTrailingSeparator(storage), sheet.text(FieldKey::Name));
        const InvestigationMaterial extracts = ReadInvestigationMaterial(material, &error);
        if (!error.isEmpty()) {
            m_err << u"velmora-cli: "_s << error << u'\n';
            return FileError;
        }
        fill = ReviewFill(sheet, extracts.recommendation);
        break;
    }
    }
    if (!GenerateWordDocument(spec, fill, path, form.photos().medium(), &error)) {
        m_err << u"velmora-cli: cannot write: "_s << path << u" ("_s << error << u")\n"_s;
        return FileError;
    }
    m_out << u"wrote "_s << path << u'\n';
    return Ok;
}

int CliTool::checkReport(const QStringList &arguments)
{
    const QDate today = m_clock.today();
    const CommandOptions parsed = ParseSelectionCommand(arguments, today, u"check-report"_s);
    if (!parsed.problem.isEmpty())
        return usage(parsed.problem);

    FormDocument form(m_photoFolder);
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

int CliTool::deck(const QStringList &arguments)
{
    const QDate today = m_clock.today();
    const CommandOptions parsed = ParseSelectionCommand(arguments, today, u"deck"_s);
    if (!parsed.problem.isEmpty())
        return usage(parsed.problem);
    if (IsFileInUse(parsed.out)) {
        m_err << u"velmora-cli: the file is open in another program: "_s << parsed.out << u'\n';
        return FileError;
    }
    FormDocument form(m_photoFolder);
    form.sheet().SetUpSheet(m_clock);
    const QString folder = WithTrailingSeparator(parsed.folder);
    const DeckRequest request{parsed.files, folder, folder, DateFromIsoText(parsed.cutoff), today};
    QStringList leftOut;
    QString error;
    if (!BuildCommitteeDeck(form, request, parsed.out, &leftOut, &error)) {
        m_err << u"velmora-cli: cannot make the deck: "_s << parsed.out << u" ("_s << error << u")\n"_s;
        return FileError;
    }
    return wrote(parsed.out, leftOut);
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
