/*
 * Runs the commands that write PDF, Word, deck and roster files: writeDocument picks one by its
 * name. Each command checks its arguments, refuses an output that would replace a file it reads,
 * and then writes. Usage problems and refused outputs return UsageError; read and write failures
 * return FileError. pdf passes every form through one shared FormDocument while later forms are
 * read ahead; doc fills one document from one form; deck builds from selection lines; roster
 * writes its rows as the forms are read. Warnings about photos left out, boxes cut and inputs that
 * could not be read go to the error stream.
 */
#include "CliTool.h"
#include "CommandInputs.h"
#include "CommandOptions.h"
#include "FailureMessage.h"

#include "app/Clock.h"
#include "app/FontAliases.h"
#include "app/FormFolder.h"
#include "app/InOrder.h"
#include "deck/CommitteeDeck.h"
#include "formfile/FormDocument.h"
#include "material/MaterialFile.h"
#include "ooxml/OfficeFiles.h"
#include "print/FormPainter.h"
#include "roster/CadreRoster.h"
#include "rules/Ages.h"
#include "rules/FormChecks.h"
#include "rules/ResumeAlignment.h"
#include "text/DateText.h"
#include "word/WordDocuments.h"

#include <QFileInfo>

namespace velmora {

using namespace Qt::StringLiterals;

namespace {

// How many forms the pdf command reads ahead of the one it paints: enough to keep the other cores
// busy, few enough that their decoded photos (a few MB each) keep memory flat.
constexpr qsizetype PhotosReadAhead = 4;

// Names a form's photo file that what is written goes without.
void NoteUnusedPhoto(QTextStream &err, const UnusedPhoto &photo)
{
    // Nothing is printed when the photo tests false.
    if (!photo)
        return;
    // tooLarge picks the size message, with MaxPhotoSide filling both %1 places; any other unused
    // photo is reported as one that cannot be read.
    err << u"velmora-cli: "_s
        << (photo.tooLarge ? CliTool::tr("the photo is larger than %1 × %1 pixels and is left out: %2")
                                 .arg(QString::number(MaxPhotoSide), photo.file)
                           : CliTool::tr("the photo cannot be read and is left out: %1").arg(photo.file))
        << u'\n';
}

} // namespace

int CliTool::writeDocument(const QString &command, const CommandOptions &options, const QStringList &)
{
    // Any command other than pdf, doc and deck falls through to roster, so the caller may pass
    // only these four names.
    if (command == u"pdf")
        return pdf(options);
    if (command == u"doc")
        return doc(options);
    if (command == u"deck")
        return deck(options);
    return roster(options);
}

int CliTool::pdf(const CommandOptions &parsed)
{
    // Today is read once and passed to every BuildPrintedForm call in the batch.
    const QDate today = m_clock.today();
    const PrintOptions options{parsed.cutoff, parsed.useCutoff, parsed.printProposedPosts};
    const QString &out = parsed.out;
    const bool align = parsed.align;
    // The argument check below uses this expanded list of folders and form files, not
    // parsed.files.
    const QStringList files = FormFilesOf(parsed.files);
    if (out.isEmpty() || files.isEmpty())
        return usage(tr("pdf takes --out FILE.pdf and one or more folders or form files"));
    // The photos are counted among the inputs, because each form's photo is read for printing.
    if (OutputRefused(m_err, out, [&] { return FormInputs(files); }))
        return UsageError;

    // One sheet for the whole batch, so every form prints the same fill-in date. The next forms are
    // read, and their photos decoded, on the other cores while one is painted; each form is painted
    // as soon as it is built, and the PDF is only started once a first form could be read.
    FormDocument form;
    form.sheet().setUpSheet(m_clock);
    std::unique_ptr<FormPdfWriter> writer;
    int written = 0;
    int pages = 0;
    bool failed = false;
    QStringList leftOut;
    // Carries one form's result from the reading lambda to the painting lambda: its path, its read
    // failure and the file's contents.
    struct Read
    {
        QString file;
        Failure failure;
        FormFileContents contents;
    };
    ForEachInOrder(
        files.size(),
        [&](NoState &, qsizetype i) {
            Read read{files[i], {}, {}};
            read.failure = ReadFormFile(read.file, read.contents);
            // The photo is decoded here, on the reading side, only when the read succeeded.
            if (!read.failure)
                PrintedPhoto(read.contents.photo);
            return read;
        },
        [&](const Read &read) {
            const QString &file = read.file;
            // A form that cannot be read is reported and added to leftOut. Returning true goes on
            // with the next form.
            if (read.failure) {
                m_err << u"velmora-cli: "_s << FailureMessage(read.failure) << u'\n';
                leftOut.append(file);
                return true;
            }
            // The shared form takes the contents it was given, so every form is built on the sheet
            // that was set up once above.
            form.takeFormFile(read.contents);
            if (align)
                form.sheet().setText(FieldKey::Resume, AlignResume(form.sheet().text(FieldKey::Resume)));
            const PrintedForm printed = BuildPrintedForm(form, options, today);
            NoteUnusedPhoto(m_err, UnusedPhotoOf(read.contents.picFile, read.contents.photo));
            if (!printed.resumeContinued.isEmpty())
                m_err << u"velmora-cli: "_s
                      << tr("%1: the resume continues on %2 extra page(s) 干部任免审批表（续）")
                             .arg(file, QString::number(printed.resumeContinued.size()))
                      << u'\n';
            for (const PrintTemplate::Box *box : CutBoxes(printed)) {
                // A box for a single field is named by its key alone. A box of a repeated field
                // adds the member's 1-based number, so member 0 of key K prints as K1.
                const QString field = box->member < 0
                                          ? QString(Field(box->field).key)
                                          : Field(box->field).key + QString::number(box->member + 1);
                m_err << u"velmora-cli: "_s
                      << tr("%1: %2 (%3) does not fit its box even at the smallest size and is cut")
                             .arg(file, field, box->name)
                      << u'\n';
            }
            // The writer is made at the first form that could be read, so a batch where no form
            // reads never creates the output. A single form titles the PDF with its document name;
            // a batch uses the batch title.
            if (!writer) {
                const QString title = files.size() == 1 ? printed.documentName : u"干部任免表批量打印"_s;
                writer = std::make_unique<FormPdfWriter>(out, title);
            }
            // When a page cannot be added, failed is set and false is returned to ForEachInOrder.
            // The check after the loop then reports the writer's failure.
            if (!writer->add(printed)) {
                failed = true;
                return false;
            }
            ++written;
            // pages sums PageCountOf over the written forms for the final message.
            pages += PageCountOf(printed);
            return true;
        },
        PhotosReadAhead);
    // No writer means that not one form could be read.
    if (!writer) {
        m_err << u"velmora-cli: "_s << tr("no form could be read; nothing written") << u'\n';
        return FileError;
    }
    // A PDF that lacks a page is not put in place; the old file stays.
    if (failed || !writer->finish()) {
        m_err << u"velmora-cli: "_s << FailureMessage(writer->failure()) << u'\n';
        return FileError;
    }
    // The forms that were left out are passed to wrote together with the counts.
    return wrote(tr("%1 (%2 forms, %3 pages)").arg(out, QString::number(written), QString::number(pages)),
                 leftOut);
}

int CliTool::doc(const CommandOptions &parsed)
{
    // The first argument picks the kind: report maps to Submission, while approval and review map
    // to their own kinds.
    static const QHash<QString, WordDocumentKind> Kinds = {{u"approval"_s, WordDocumentKind::Approval},
                                                           {u"report"_s, WordDocumentKind::Submission},
                                                           {u"review"_s, WordDocumentKind::Review}};
    if (parsed.files.isEmpty() || !Kinds.contains(parsed.files.first()))
        return usage(tr("doc takes approval, report or review and a form file"));
    const WordDocumentKind kind = Kinds.value(parsed.files.first());
    // The office suite that opens the document finds the faces it names.
    InstallFontAliases();
    const QDate today = m_clock.today();
    // What follows must be exactly one form. For example, "doc report a.form" gives the kind
    // Submission and files [a.form].
    const QStringList files = parsed.files.mid(1);
    if (files.size() != 1)
        return usage(tr("doc takes exactly one form file"));

    FormDocument form;
    form.sheet().setUpSheet(m_clock);
    if (!load(form, files.first()))
        return FileError;
    // A document goes out only for a form the editor would let out: the same name and date checks.
    if (const FormCheckResult check = CheckFormDates(form.sheet(), parsed.useCutoff); !check) {
        m_err << u"velmora-cli: "_s << files.first() << u": "_s << RightTrimText(check.message) << u'\n';
        return FileError;
    }
    const WordDocumentSpec &spec = SpecOf(kind);
    // Without --out, the path is derived from the form's absolute path and the spec.
    const QString path = parsed.out.isEmpty()
                             ? DocumentPathFor(QFileInfo(files.first()).absoluteFilePath(), spec)
                             : parsed.out;
    // The material is looked up by the name on the sheet, in --folder or else in the form's own
    // folder.
    const QString storage = parsed.folder.isEmpty() ? QFileInfo(files.first()).absolutePath() : parsed.folder;
    const QString material = MaterialPath(WithTrailingSeparator(storage), form.sheet().text(FieldKey::Name));
    // An empty material path adds no inputs. Otherwise both the path and the same path with x
    // appended are protected.
    const QStringList materials = material.isEmpty() ? QStringList() : QStringList{material, material + u'x'};
    if (OutputRefused(m_err, path, [&] { return FormInputs(files) + materials; }))
        return UsageError;
    // The in-use check comes after the refusal and before any filling, so a file that is open
    // elsewhere stops the command before anything is written.
    if (IsFileInUse(path)) {
        m_err << u"velmora-cli: "_s << tr("the file is open in another program: %1").arg(path) << u'\n';
        return FileError;
    }
    const FormSheet &sheet = form.sheet();
    DocumentFill fill;
    Failure failure;
    // AgeReferenceDate gets the sheet, the cutoff text, its flag and today; today is also passed
    // to the fill on its own.
    if (!FillWordDocument(kind, sheet, AgeReferenceDate(sheet, parsed.cutoff, parsed.useCutoff, today), today,
                          material, fill, failure)) {
        m_err << u"velmora-cli: "_s << FailureMessage(failure) << u'\n';
        return FileError;
    }
    PageOverflow overflow;
    // The medium-size photo goes into the document. When overflow is filled, it is reported below
    // as a warning that leaves the exit code unchanged.
    if (!GenerateWordDocument(spec, fill, path, form.photo().medium(), failure, &overflow)) {
        m_err << u"velmora-cli: "_s << FailureMessage(failure) << u'\n';
        return FileError;
    }
    // The photo note is printed only once the document has been written.
    NoteUnusedPhoto(m_err, UnusedPhotoOf(FindPicFile(files.first()), form.photo()));
    if (overflow)
        m_err << u"velmora-cli: "_s << PagesAddedMessage(sheet, spec, overflow) << u'\n';
    return wrote(path, {});
}

int CliTool::deck(const CommandOptions &options)
{
    const QDate today = m_clock.today();
    // The options are parsed again as a selection command. A non-empty problem, such as no folder,
    // no output or no line, is a usage error.
    const CommandOptions parsed = ParseSelectionCommand(options, u"deck"_s);
    if (!parsed.problem.isEmpty())
        return usage(parsed.problem);
    // The protected inputs are the selected forms with their photos, plus the materials of the
    // lines marked K.
    if (OutputRefused(m_err, parsed.out, [&] {
            return FormInputs(SelectedForms(parsed.folder, parsed.files)) +
                   MaterialInputs(parsed.folder, parsed.files);
        }))
        return UsageError;
    if (IsFileInUse(parsed.out)) {
        m_err << u"velmora-cli: "_s << tr("the file is open in another program: %1").arg(parsed.out) << u'\n';
        return FileError;
    }
    InstallFontAliases();
    FormDocument form;
    form.sheet().setUpSheet(m_clock);
    const QString folder = WithTrailingSeparator(parsed.folder);
    // The same folder, with a trailing separator, serves as both folders of the request, and the
    // cutoff text becomes a date.
    const DeckRequest request{parsed.files, folder, folder, DateFromIsoText(parsed.cutoff), today};
    QStringList leftOut;
    QList<UnreadableMaterial> unreadableMaterials;
    QList<UnusedPhoto> unusedPhotos;
    Failure failure;
    if (!BuildCommitteeDeck(form, request, parsed.out, &leftOut, &unreadableMaterials, failure, {},
                            &unusedPhotos)) {
        m_err << u"velmora-cli: "_s << FailureMessage(failure) << u'\n';
        return FileError;
    }
    // wrote runs first, so the written file is named before any warning. Each unused photo and
    // each unreadable material is reported after it.
    const int status = wrote(parsed.out, leftOut);
    for (const UnusedPhoto &photo : std::as_const(unusedPhotos))
        NoteUnusedPhoto(m_err, photo);
    for (const UnreadableMaterial &material : unreadableMaterials)
        m_err << u"velmora-cli: "_s << FailureMessage(material.failure) << u'\n';
    // Any unreadable material turns the result into FileError, even though the deck was written.
    return unreadableMaterials.isEmpty() ? status : FileError;
}

int CliTool::roster(const CommandOptions &parsed)
{
    if (parsed.out.isEmpty() || parsed.files.isEmpty())
        return usage(tr("roster takes --out FILE.xlsx or FILE.csv and one or more folders or form files"));
    // Only a path that IsListFilePath accepts, an .xlsx or a .csv, may be written.
    if (!IsListFilePath(parsed.out))
        return usage(tr("roster writes an .xlsx or a .csv file: %1").arg(parsed.out));
    const QStringList forms = FormFilesOf(parsed.files);
    // Only the form files count as inputs here, with no photos.
    if (OutputRefused(m_err, parsed.out, [&] { return forms; }))
        return UsageError;
    const QDate cutoff = DateFromIsoText(parsed.cutoff);
    QList<Failure> unread;
    // Row by row: the roster of a whole archive never stands in memory.
    ListFileWriter writer(parsed.out, RosterHead(cutoff));
    ForEachRosterRow(forms, cutoff, m_clock.today(), &unread,
                     [&writer](const QStringList &row) { writer.addRow(row); });
    // The forms that could not be read are reported once all the rows are done.
    for (const Failure &failure : std::as_const(unread))
        m_err << u"velmora-cli: "_s << FailureMessage(failure) << u'\n';
    // A roster of no one would only take the place of the one that is there.
    if (writer.rowCount() == 0) {
        m_err << u"velmora-cli: "_s << tr("no form could be read; nothing written") << u'\n';
        return FileError;
    }
    // finish returns a Failure that tests true when the file could not be put in place.
    if (const Failure failure = writer.finish()) {
        m_err << u"velmora-cli: "_s << FailureMessage(failure) << u'\n';
        return FileError;
    }
    // The count printed is rowCount, which is one row for each form that was read.
    m_out << tr("wrote %1").arg(tr("%1 (%2 forms)").arg(parsed.out, QString::number(writer.rowCount())))
          << u'\n';
    // If some forms could not be read, the exit code is FileError, even though the roster was
    // written from the rest.
    return unread.isEmpty() ? Ok : FileError;
}

} // namespace velmora
