// Times the form engine's hot paths and prints the median of each.
// Run: build/bench/velmora-bench
#include "app/Clock.h"
#include "app/FormFolder.h"
#include "audit/FormAudit.h"
#include "deck/BasicSummary.h"
#include "deck/CheckReport.h"
#include "deck/CommitteeDeck.h"
#include "formfile/FormDocument.h"
#include "formfile/FormRecord.h"
#include "material/MaterialFile.h"
#include "photo/GifDecoder.h"
#include "photo/GifWriter.h"
#include "print/FormPainter.h"
#include "roster/CadreRoster.h"
#include "rules/Ages.h"
#include "rules/ResumeAlignment.h"
#include "word/WordDocuments.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <tuple>
#include <vector>

using namespace velmora;

using namespace Qt::StringLiterals;

namespace {

// Runs `work` `runs` times (after one warm-up) and prints the median in microseconds.
void Measure(const char *what, int runs, const std::function<void()> &work)
{
    // The untimed first call takes any one-time cost of the work, so the timed runs measure only
    // repeated calls.
    work();
    std::vector<qint64> times;
    times.reserve(runs);
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        // Each run starts its own timer just before `work`, and the reading is taken before
        // `push_back`, so the bookkeeping falls outside every timing.
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed());
    }
    std::sort(times.begin(), times.end());
    // The times are sorted, and the element at index size/2 is the median, the upper middle one
    // for an even count: 20 runs give index 10. Dividing by 1000 turns nanoseconds into
    // microseconds.
    const double median = times[times.size() / 2] / 1000.0;
    // Medians under 1000 us print in microseconds, others in milliseconds: a median of 2,500,000
    // ns is 2500 us and prints as "2.50 ms".
    if (median < 1000)
        std::printf("%-56s median %9.2f us  (%d runs)\n", what, median, runs);
    else
        std::printf("%-56s median %9.2f ms  (%d runs)\n", what, median / 1000.0, runs);
}

// Builds `lines` CRLF-ended lines, one per year from 1980. Each line is either a two-year post or,
// every fifth line, a parenthesised study period, and the result is left unaligned.
QString ResumeOfLines(int lines)
{
    QString resume;
    for (int i = 0; i < lines; ++i) {
        const int year = 1980 + i;
        // i % 5 == 4 picks the 5th, 10th and later lines: 24 lines hold 4 study lines, and 40
        // lines hold 8.
        if (i % 5 == 4)
            resume += u"（其间：%1.09－%2.07在某大学学习）\r\n"_s.arg(year).arg(year + 2);
        else
            resume += u"%1.07--%2.03  某市某局某科科员、副科长\r\n"_s.arg(year).arg(year + 1);
    }
    // FillTypicalForm aligns this text before storing it, while the 40-line measure below times
    // AlignResume on the raw text.
    return resume;
}

// A typical form of about 2 KB.
void FillTypicalForm(FormSheet &sheet)
{
    // Sets the personal, education and post fields, a 24-line resume and five family rows. The
    // same sheet is then written, loaded and printed by the measures in main.
    sheet.setText(FieldKey::Name, u"李明远"_s);
    sheet.setText(FieldKey::Sex, u"男"_s);
    sheet.setText(FieldKey::Birthday, u"197503"_s);
    sheet.setText(FieldKey::Nation, u"汉族"_s);
    sheet.setText(FieldKey::Native, u"江苏南京"_s);
    sheet.setText(FieldKey::Edu1, u"大学"_s);
    sheet.setText(FieldKey::Edu2, u"在职研究生"_s);
    sheet.setText(FieldKey::Edu11, u"南京理工大学机械工程专业"_s);
    sheet.setText(FieldKey::Edu22, u"南京大学公共管理专业"_s);
    // The resume is stored already aligned, so every timed load and write handles aligned text.
    sheet.setText(FieldKey::Resume, AlignResume(ResumeOfLines(24)));
    sheet.setText(FieldKey::Jcqk, u"2019年获市优秀共产党员称号。"_s);
    sheet.setText(FieldKey::Duty, u"某市工业和信息化局副局长"_s);
    sheet.setText(FieldKey::Cbdw, u"中共某市委组织部"_s);
    // The rows 0 to 4 are addressed through FamilyCell with a column key and a row index, and
    // every row gets the same values.
    for (int member = 0; member < 5; ++member) {
        sheet.setText(FamilyCell(FieldKey::FamRel, member), u"儿子"_s);
        sheet.setText(FamilyCell(FieldKey::FamName, member), u"李某某"_s);
        sheet.setText(FamilyCell(FieldKey::FamBirth, member), u"200205"_s);
        sheet.setText(FamilyCell(FieldKey::FamPolit, member), u"共青团员"_s);
        sheet.setText(FamilyCell(FieldKey::FamWork, member), u"某市第一中学学生"_s);
    }
}

// A 3000 x 4000 photo-like JPEG: smooth gradients with fine noise, as a camera gives.
QString MakeCameraJpeg(const QString &folder)
{
    // Format_RGB32 lets each scan line be read below as QRgb words. The image has 12 million
    // pixels.
    QImage image(3000, 4000, QImage::Format_RGB32);
    QPainter painter(&image);
    // The gradient runs from (0,0) to (1200,4000), so the colour changes mostly down the long
    // side.
    QLinearGradient gradient(0, 0, 1200, 4000);
    gradient.setColorAt(0, QColor(60, 110, 180));
    gradient.setColorAt(0.6, QColor(230, 190, 160));
    gradient.setColorAt(1, QColor(40, 40, 50));
    painter.fillRect(image.rect(), gradient);
    // The painter is ended before the pixels are changed directly through scanLine.
    painter.end();
    // Seed 1 gives the same noise, and so the same JPEG, on every run, which keeps the photo
    // timings comparable.
    QRandomGenerator random(1);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // bounded(9) yields 0 to 8, so n lies in -4 to +4 and is added to all three channels.
            // qBound clamps each channel, so a red of 253 plus 4 stays at 255.
            const int n = int(random.bounded(9)) - 4;
            const QRgb p = line[x];
            line[x] = qRgb(qBound(0, qRed(p) + n, 255), qBound(0, qGreen(p) + n, 255),
                           qBound(0, qBlue(p) + n, 255));
        }
    }
    const QString path = folder + u"/camera.jpg"_s;
    image.save(path, "JPG", 90);
    return path;
}

} // namespace

int main(int argc, char *argv[])
{
    // With no platform chosen, the offscreen one is used so the run needs no display. A platform
    // set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // painting the printed form needs fonts
    // Every file written below goes into this folder, which QTemporaryDir removes when `dir` goes
    // out of scope at the end of main.
    QTemporaryDir dir;
    FormDocument form;
    FillTypicalForm(form.sheet());
    const QString formPath = dir.filePath(u"typical.lrm"_s);
    // A true result from writeFormFile ends the program with code 1, before anything is timed
    // against the file.
    if (form.writeFormFile(formPath))
        return 1;
    std::printf("typical form: %lld bytes\n", static_cast<long long>(QFileInfo(formPath).size()));

    // Each run reloads the same file into the same document, and the result is discarded.
    Measure("read and fill a typical form (loadFormFile)", 20000, [&] { (void)form.loadFormFile(formPath); });
    QFile file(formPath);
    // The bytes are read once outside timing, so the next measure covers parsing and filling with
    // no file access.
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    Measure("  of which parse and fill (no file system)", 20000,
            [&] { FillSheetFromSlots(ParseRecord(bytes), form.sheet()); });
    Measure("build the record bytes of a typical form", 20000, [&] { (void)FormFileBytes(form.sheet()); });
    const QString plainPath = dir.filePath(u"plain.lrm"_s);
    // Each run opens plainPath for writing and writes the record bytes. It is the baseline for the
    // writeFormFile measure that follows.
    Measure("write a typical form (record bytes + plain write)", 5000, [&] {
        QFile out(plainPath);
        out.open(QIODevice::WriteOnly);
        out.write(FormFileBytes(form.sheet()));
    });
    Measure("write a typical form (writeFormFile, atomic)", 2000,
            [&] { (void)form.writeFormFile(formPath); });

    // A clock fixed at 2024-06-30 makes every date the printed form derives the same on each run.
    const FixedClock clock(QDate(2024, 6, 30));
    form.sheet().setUpSheet(clock);
    // Each run builds the printed form afresh and renders pages 0 and 1 at 150 dpi.
    Measure("build the printed form and paint both pages at 150 dpi", 50, [&] {
        const PrintedForm printed = BuildPrintedForm(form, {u"2024-06-30"_s}, clock.today());
        for (int page = 0; page < 2; ++page)
            (void)RenderFormPage(printed, page, 150);
    });

    const QString resume = ResumeOfLines(40);
    Measure("align a 40-line resume", 20000, [&] { (void)AlignResume(resume); });

    // The JPEG is made once, outside any timing.
    const QString jpeg = MakeCameraJpeg(dir.path());
    const FormPhoto camera = ReadPhotoFile(jpeg);
    // Each run constructs a new FormPhoto from the encoded bytes, so the three copies are made
    // starting from those bytes alone.
    Measure("three photo copies from a 3000 x 4000 JPEG", 15, [&] {
        const FormPhoto photo(camera.bytes());
        (void)photo.thumb(), (void)photo.medium(), (void)photo.large();
    });
    const QImage large = camera.large();
    // The GIF labels below say 640 x 800, so a large copy of any other size ends the program with
    // code 1.
    if (large.size() != LargeSize)
        return 1;
    // Each of the three speeds gets its own label, for example "... speed 4", and 10 timed runs.
    for (int speed : {1, 4, 8}) {
        const QByteArray label = "encode the 640 x 800 .pic GIF, speed " + QByteArray::number(speed);
        Measure(label.constData(), 10, [&] { (void)EncodeGif(large, speed); });
    }
    const QString chosenPath = dir.filePath(u"chosen.lrm"_s);
    FormDocument chosen;
    chosen.choosePhoto(jpeg);
    (void)chosen.photo().large();
    // The large copy was taken once before this measure, so each timed save covers the form write
    // with the chosen photo.
    Measure("save a form with a newly chosen photo (encode the .pic GIF)", 10,
            [&] { (void)chosen.writeFormFile(chosenPath); });
    // This document is loaded from the form just saved, so its photo comes from disk. Its saves
    // are the contrast to the newly chosen photo above.
    FormDocument unchanged;
    (void)unchanged.loadFormFile(chosenPath);
    Measure("save a form whose photo did not change", 2000,
            [&] { (void)unchanged.writeFormFile(chosenPath); });

    // The three Word documents of a sample form with its photo.
    FormDocument sample;
    sample.sheet().setUpSheet(clock);
    // A true result from loadFormFile on the bundled sample ends the program with code 1.
    if (sample.loadFormFile(QStringLiteral(VELMORA_SAMPLES_DIR "/李明远.lrm")))
        return 1;
    // The printed form into a PDF: a batch of the sample with its photo, and one form whose rewards
    // and resume are ten megabytes each.
    const PrintedForm printedSample = BuildPrintedForm(sample, {u"2024-06-30"_s, false, true}, clock.today());
    const QString pdfPath = dir.filePath(u"forms.pdf"_s);
    // The writes below go where nothing fails; only their time is measured.
    Failure failure;
    // Each run writes 50 copies into one writer and finishes it, so the timing includes finishing
    // the PDF.
    Measure("print 50 forms with a photo into one PDF", 5, [&] {
        FormPdfWriter writer(pdfPath, u"bench"_s);
        for (int i = 0; i < 50; ++i) {
            PrintedForm copy = printedSample;
            copy.photo = printedSample.photo.copy(); // a photo of its own, as every person has
            writer.add(copy);
        }
        writer.finish();
    });
    // What the pdf command does for each form of a batch: read it, decode its photo, build and plan
    // its printed form, name its cut boxes and paint it; the bundled samples in turn.
    QStringList samples;
    // Collects the full path of every .lrm file in the samples folder.
    for (const QString &name : QDir(QStringLiteral(VELMORA_SAMPLES_DIR)).entryList({u"*.lrm"_s}))
        samples.append(QStringLiteral(VELMORA_SAMPLES_DIR "/") + name);
    // The 60 forms cycle through the samples by i % samples.size(): with 7 samples, form 59 is
    // samples[3].
    Measure("print 60 sample forms as the pdf command does (read to paint)", 5, [&] {
        FormPdfWriter writer(pdfPath, u"bench"_s);
        for (int i = 0; i < 60; ++i) {
            FormDocument form;
            form.sheet().setUpSheet(clock);
            (void)form.loadFormFile(samples.at(i % samples.size()));
            const PrintedForm printed = BuildPrintedForm(form, {u"2024-06-30"_s}, clock.today());
            (void)CutBoxes(printed);
            writer.add(printed);
        }
        writer.finish();
    });
    // The sample photo bytes are read once. A file that cannot be opened gives an empty array.
    const QByteArray pic = [] {
        QFile file(QStringLiteral(VELMORA_SAMPLES_DIR "/李明远.pic"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    Measure("decode the sample's 640 x 800 .pic GIF", 50, [&] { (void)DecodeGif(pic); });
    FormDocument huge;
    huge.sheet().setUpSheet(clock);
    const QString entry = u"1993.09-1997.07  某市某局科员\r\n"_s;
    // The entry is 25 characters, so it is repeated 10,000,000 / 25 = 400,000 times, exactly ten
    // million characters.
    huge.sheet().setText(FieldKey::Resume, entry.repeated(10'000'000 / entry.size()));
    // Ten million copies of a single character.
    huge.sheet().setText(FieldKey::Jcqk, QString(10'000'000, QChar(0x5956)));
    Measure("print a form with two 10 MB fields into a PDF", 5, [&] {
        (void)WriteFormsPdf({BuildPrintedForm(huge, {u"2024-06-30"_s}, clock.today())}, pdfPath, u"bench"_s,
                            failure);
    });

    // The age reference date is computed once. It is shared by the approval fill here and by the
    // long-field fills below.
    const QDate reference = AgeReferenceDate(sample.sheet(), u"2024-06-30"_s, false, clock.today());
    const QList<std::pair<WordDocumentKind, DocumentFill>> fills = {
        {WordDocumentKind::Approval, ApprovalFill(sample.sheet(), reference, clock.today())},
        {WordDocumentKind::Submission, SubmissionFill(sample.sheet())},
        {WordDocumentKind::Review, ReviewFill(sample.sheet(), u"三民主推荐情况:共发出推荐票50张"_s)},
    };
    // Each kind writes to a path whose suffix comes from its spec. Each carries the sample's
    // medium photo, and the fill is built before timing.
    for (const auto &[kind, fill] : fills) {
        const WordDocumentSpec &spec = SpecOf(kind);
        const QString path = dir.filePath(u"doc"_s + spec.suffix);
        // The label is built from the template name converted to Latin-1.
        const QByteArray label =
            "generate " + spec.templateName.toLatin1() + " (template, fill, photo, save)";
        Measure(label.constData(), 20,
                [&] { (void)GenerateWordDocument(spec, fill, path, sample.photo().medium(), failure); });
    }
    // Long fields: each cell is measured once and broken in one pass.
    const QList<std::tuple<const char *, FieldKey, QString>> longFields = {
        {"generate GSB with a name of 128 KB", FieldKey::Name, QString(1 << 16, u'某')},
        {"generate GSB with a resume of one 1 MB line", FieldKey::Resume,
         u"2016.08-  "_s + QString(1 << 19, u'某')},
        {"generate GSB with a resume of 100,000 lines", FieldKey::Resume, entry.repeated(100'000)},
    };
    // Each long field gets a form of its own with only that field set. Its fill is built outside
    // timing, and an empty image stands in for the photo. The sizes are 65,536 characters, 524,288
    // characters after the date, and 100,000 entries of 25 characters.
    for (const auto &[label, field, text] : longFields) {
        FormDocument longForm;
        longForm.sheet().setUpSheet(clock);
        longForm.sheet().setText(field, text);
        const DocumentFill fill = ApprovalFill(longForm.sheet(), reference, clock.today());
        Measure(label, 5, [&] {
            (void)GenerateWordDocument(SpecOf(WordDocumentKind::Approval), fill, dir.filePath(u"long.docx"_s),
                                       QImage(), failure);
        });
    }
    // A material whose examiners' block is 16 MB of line breaks: the deck takes a slide's worth of it.
    const QString examinersFolder = dir.filePath(u"examiners"_s) + u'/';
    // A folder of its own holds one copy of the sample form and its material page.
    QDir().mkpath(examinersFolder);
    QFile::copy(QStringLiteral(VELMORA_SAMPLES_DIR "/李明远.lrm"), examinersFolder + u"李明远.lrm"_s);
    {
        // (4 << 20) - 64 is 4,194,240 "<br>" tags of 4 bytes each, 16,776,960 bytes in all, after
        // one paragraph and the examiners' line.
        QFile page(MaterialPath(examinersFolder, u"李明远"_s));
        page.open(QIODevice::WriteOnly);
        page.write(u"<html><body><p>一、政治素质好。</p><p>考察人：张三"_s.toUtf8());
        page.write(QByteArray("<br>").repeated((4 << 20) - 64));
        page.write("</p></body></html>");
    }
    // The one name carries the trailing K that the people with a material and a photo get in the
    // 100-person deck below.
    const DeckRequest examinersRequest{
        {u"李明远K"_s}, examinersFolder, examinersFolder, clock.today(), clock.today()};
    Measure("the deck of a person with 16 MB of line breaks after 考察人", 5, [&] {
        (void)BuildCommitteeDeck(sample, examinersRequest, dir.filePath(u"deck.pptx"_s), nullptr, nullptr,
                                 failure);
    });

    // Materials made by LibreOffice: a 30-page one, and a typical one for the deck.
    const auto writeHtml = [&](const QString &name, const QStringList &paragraphs) {
        // Writes name.html in dir as UTF-8, one <p> per paragraph, and returns its path.
        QFile page(dir.filePath(name + u".html"_s));
        page.open(QIODevice::WriteOnly);
        page.write("<html><head><meta charset=\"utf-8\"></head><body>");
        for (const QString &paragraph : paragraphs)
            page.write(u"<p>%1</p>"_s.arg(paragraph).toUtf8());
        page.write("</body></html>");
        return page.fileName();
    };
    QStringList longMaterial;
    // 560 numbered paragraphs make the long material.
    for (int i = 0; i < 560; ++i)
        longMaterial.append(
            u"%1、该同志政治立场坚定，工作认真负责，团结同志，群众基础较好，完成了各项任务。"_s.arg(i));
    const QString longHtml = writeHtml(u"张三同志考察材料"_s, longMaterial);
    const QString shortHtml = writeHtml(
        u"typical"_s,
        QStringList{u"一、政治素质好。理想信念坚定。"_s, u"二、工作能力强。善于统筹。"_s,
                    u"三、民主推荐情况：共１２０人参加会议推荐，得推荐票１１０票，得票率９１.７％。"_s,
                    u"四、主要不足：有时急躁。"_s, u"考察人：张三　李四"_s});
    // Both pages are converted headless into Word 97 .doc files in dir. HOME points at a folder
    // inside dir, so the conversion uses a fresh profile.
    QProcess office;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"HOME"_s, dir.filePath(u"office-home"_s));
    office.setProcessEnvironment(env);
    office.start(u"soffice"_s, {u"--headless"_s, u"--convert-to"_s, u"doc:MS Word 97"_s, u"--outdir"_s,
                                dir.path(), longHtml, shortHtml});
    // This is the path where the converted long page is expected, under the name passed.
    const QString material = MaterialPath(dir.path() + u'/', u"张三"_s);
    // The wait is up to 180 s. If the process did not finish or the file is missing, the rest is
    // skipped with code 0, and the timings already printed stand.
    if (!office.waitForFinished(180000) || !QFileInfo::exists(material)) {
        std::printf("materials: skipped, LibreOffice is not installed\n");
        return 0;
    }
    Measure("read a 30-page material .doc", 50, [&] { (void)ReadInvestigationMaterial(material, failure); });

    Measure("build the basic-situation summary of a form", 20000,
            [&] { (void)BuildBasicSummary(sample.sheet(), clock.today(), u"\n"_s, clock.today()); });
    const QString hugeField = QString(500000, u'某'); // 1 MB in GBK
    Measure("wrap a 1 MB field into lines of 30 bytes", 5,
            [&] { (void)WrapLines(hugeField, 30, 10, false); });
    // 20,000 identical paragraphs, each ending in a carriage return.
    QStringList examinerParagraphs(20000, u"考察人：某某\r"_s);
    Measure("the extracts of a material of 20,000 paragraphs naming examiners", 20,
            [&] { (void)ParseInvestigationMaterial(examinerParagraphs); });

    // A folder of 1,000 forms, the first 100 of them in the deck, half of those with a material.
    const QString people = dir.filePath(u"people"_s);
    QDir().mkpath(people);
    QStringList deckLines;
    QStringList reportLines;
    // Every one of the 1,000 persons gets the sample form. Those in the deck are the first 100.
    for (int i = 0; i < 1000; ++i) {
        const QString name = u"干部"_s + QString::number(i);
        QFile::copy(QStringLiteral(VELMORA_SAMPLES_DIR "/李明远.lrm"), people + u'/' + name + u".lrm"_s);
        // i < 100 with an even i gives 50 persons (0, 2, …, 98), each with a photo and a copy of
        // the converted typical material.
        if (i < 100 && i % 2 == 0) {
            QFile::copy(QStringLiteral(VELMORA_SAMPLES_DIR "/李明远.pic"), people + u'/' + name + u".pic"_s);
            QFile::copy(dir.filePath(u"typical.doc"_s), people + u'/' + MaterialFileName(name));
        }
        // Deck lines of those 50 persons end in K, and the odd ones are listed bare.
        if (i < 100)
            deckLines.append(i % 2 == 0 ? name + u'K' : name);
        reportLines.append(name);
    }
    const DeckRequest request{deckLines, people, people + u'/', clock.today(), clock.today()};
    Measure("the deck of 100 persons, 50 with a material and a photo", 5, [&] {
        (void)BuildCommitteeDeck(sample, request, dir.filePath(u"deck.pptx"_s), nullptr, nullptr, failure);
    });
    // The check report covers all 1,000 names.
    Measure("the check report of 1,000 persons", 5, [&] {
        (void)BuildContentCheckReport(people, reportLines, clock.today(), clock.today(), nullptr);
    });

    // The roster and the audit of the same folder, listing included, as velmora-cli runs them.
    QStringList leftOut;
    // Each run lists the folder again through FormFilesOf, so the listing is inside the timing.
    // `leftOut` is passed to every run and never cleared between them.
    Measure("the roster of 1,000 forms as a workbook (.xlsx)", 5, [&] {
        const ListTable roster = BuildRoster(FormFilesOf({people}), clock.today(), clock.today(), &leftOut);
        (void)WriteListFile(roster, dir.filePath(u"roster.xlsx"_s), failure);
    });
    Measure("the roster of 1,000 forms as CSV", 5, [&] {
        const ListTable roster = BuildRoster(FormFilesOf({people}), clock.today(), clock.today(), &leftOut);
        (void)WriteListFile(roster, dir.filePath(u"roster.csv"_s), failure);
    });
    Measure("the audit of 1,000 forms", 5,
            [&] { (void)AuditFormFiles(FormFilesOf({people}), clock.today(), &leftOut); });
    return 0;
}
