/*
 * Tests that turn form documents into printed forms and check the result at three levels: the text
 * each template box receives, the pixels of pages rendered at 72 or 254 dpi, and PDFs read back
 * with the command-line tools pdfinfo, pdftotext, pdffonts and pdfimages. Each test builds a
 * PrintedForm with BuildPrintedForm from a fresh or sample FormDocument, a PrintOptions value and
 * the fixed day Today. It then reads values from it, renders a page with RenderFormPage, or writes
 * a file with WriteFormsPdf into the temporary folder. Pixel checks measure against the template's
 * own rectangles shifted by PrintTemplate::Origin, so they follow the template rather than fixed
 * coordinates.
 */
#include "TestFiles.h"

#include "formfile/FormDocument.h"
#include "print/FormPainter.h"
#include "print/PrintTemplate.h"
#include "print/PrintedForm.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

using namespace Qt::StringLiterals;

// Registering PrintOptions lets boxValues_data use it as a QTest column.
Q_DECLARE_METATYPE(PrintOptions)

namespace {

// Every age, cutoff and empty fill-in date is measured against this day, which is also the cutoff
// string passed in PrintOptions. So a 1960.05 birth with no age date prints as 64.
const QDate Today(2024, 6, 30);
const QString Samples = QStringLiteral(VELMORA_SAMPLES_DIR);
// Holds page1.png and page2.png, one per template page.
const QString ReferenceDir = QStringLiteral(VELMORA_TEST_DATA_DIR "/print");

using Cells = QList<std::pair<CellRef, QString>>;

// Waits up to 30 seconds and returns only standard output; the exit code and standard error are
// ignored. A tool that cannot start therefore yields an empty string, and the assertions on its
// output fail.
QString Run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// How far two renderings of a page are apart: the share of pixels whose grey differs clearly.
double DifferingShare(const QImage &a, const QImage &b)
{
    // Images of different sizes count as wholly different, and so does a missing reference, which
    // loads as a null image. Either way the share is 1.0, far over the 0.003 limit.
    if (a.size() != b.size())
        return 1.0;
    qint64 differing = 0;
    // A pixel counts only when its grey differs by more than 96 of 255. Anti-aliased edges and
    // slight shading changes are ignored, while a moved or missing stroke counts.
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            differing += qAbs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 96;
    }
    // The cast widens before multiplying so the pixel count of a large page cannot overflow int.
    return double(differing) / (qint64(a.width()) * a.height());
}

// The darkest grey inside an area of a page rendered at 254 dpi, where a millimetre is ten pixels.
int DarkestGrey(const QImage &page, const QRectF &mm)
{
    // Starts at white, so an area that rounds to no pixels reports 255.
    int grey = 255;
    // Both ends are inclusive: an area from 1.0 to 2.0 mm scans pixels 10 through 20. The area
    // must lie inside the page, since pixel() is read without a bounds check here.
    for (int y = qRound(mm.top() * 10); y <= qRound(mm.bottom() * 10); ++y) {
        for (int x = qRound(mm.left() * 10); x <= qRound(mm.right() * 10); ++x)
            grey = qMin(grey, qGray(page.pixel(x, y)));
    }
    return grey;
}

} // namespace

class TestPrintedForm : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Passed to LoadSample and setUpSheet, so anything those read from the clock sees Today.
    FixedClock m_clock{Today};

    // Returns null when the sample cannot be loaded, which most callers check with QVERIFY before
    // using it.
    std::unique_ptr<FormDocument> sample(const QString &name) { return LoadSample(name, m_clock); }

private Q_SLOTS:
    void boxValues_data()
    {
        QTest::addColumn<Cells>("cells");
        QTest::addColumn<PrintOptions>("options");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        // The first field is the cutoff date. The rows show that the second field makes ages use
        // that cutoff even when the form has its own age date. The third field makes the proposed
        // post print.
        const PrintOptions plain{u"2024-06-30"_s};
        const PrintOptions withCutoff{u"2024-06-30"_s, true};
        const PrintOptions withPosts{u"2024-06-30"_s, false, true};
        const CellRef birthday = CellOf(FieldKey::Birthday), agedate = CellOf(FieldKey::AgeDate);
        const CellRef famBirth = FamilyCell(FieldKey::FamBirth, 2),
                      famName = FamilyCell(FieldKey::FamName, 2);
        const CellRef fill = CellOf(FieldKey::FillDate), dutyTo = CellOf(FieldKey::DutyTo);

        // Age 49: January 2010 comes before May, so the 50th year is not yet complete. The dotted
        // month and the bracketed age are separated by CRLF.
        QTest::newRow("age as of the form's own date")
            << Cells{{birthday, u"196005"_s}, {agedate, u"20100101"_s}} << plain << u"Memo6"_s
            << u"1960.05\r\n( 49 岁)"_s;
        // 1982.12 to 2010.01 gives 27 full years for the family row numbered 2.
        QTest::newRow("family age as of the form's own date")
            << Cells{{famBirth, u"198212"_s}, {agedate, u"20100101"_s}} << plain << u"Memo76"_s << u"27"_s;
        QTest::newRow("prn1 takes the cutoff") << Cells{{birthday, u"196005"_s}, {agedate, u"20100101"_s}}
                                               << withCutoff << u"Memo6"_s << u"1960.05\r\n( 64 岁)"_s;
        QTest::newRow("no age date takes the cutoff")
            << Cells{{birthday, u"196005"_s}} << plain << u"Memo6"_s << u"1960.05\r\n( 64 岁)"_s;
        QTest::newRow("blank birth date") << Cells{{birthday, u"  "_s}} << plain << u"Memo6"_s << u"  "_s;
        // Born in the cutoff month gives an age of zero, which prints as an empty box.
        QTest::newRow("born in the reference month")
            << Cells{{famBirth, u"202406"_s}} << plain << u"Memo76"_s << QString();
        // Without the third option the box stays empty. With it, the post prints with its
        // surrounding spaces trimmed.
        QTest::newRow("proposed post without prn2")
            << Cells{{dutyTo, u"副县长"_s}} << plain << u"Memo35"_s << QString();
        QTest::newRow("proposed post with prn2")
            << Cells{{dutyTo, u" 副县长 "_s}} << withPosts << u"Memo35"_s << u"副县长"_s;
        // An empty fill-in date takes Today, written with spaced year, month and day. A six-digit
        // year and month takes day 1.
        QTest::newRow("empty fill-in date is today")
            << Cells{{fill, QString()}} << plain << u"Memo107"_s << u"2024 年 6 月 30 日"_s;
        QTest::newRow("six-digit fill-in date")
            << Cells{{fill, u"201905"_s}} << plain << u"Memo107"_s << u"2019 年 5 月 1 日"_s;
        // A two-character name is padded with two spaces between its characters; a three-character
        // name prints unchanged.
        QTest::newRow("two-character family name")
            << Cells{{famName, u"张三"_s}} << plain << u"Memo69"_s << u"张  三"_s;
        QTest::newRow("three-character family name")
            << Cells{{famName, u"张三丰"_s}} << plain << u"Memo69"_s << u"张三丰"_s;
        QTest::newRow("party date dotted")
            << Cells{{CellOf(FieldKey::PartyTime), u"199806"_s}} << plain << u"Memo14"_s << u"1998.06"_s;
        // Trailing spaces and line breaks go, but leading spaces stay, unlike the resume below,
        // which prints exactly as stored.
        QTest::newRow("rewards right-trimmed")
            << Cells{{CellOf(FieldKey::Jcqk), u"  无 \r\n"_s}} << plain << u"Memo43"_s << u"  无"_s;
        QTest::newRow("resume as stored") << Cells{{CellOf(FieldKey::Resume), u" a\r\nb\r\n"_s}} << plain
                                          << u"Memo39"_s << u" a\r\nb\r\n"_s;
    }
    void boxValues()
    {
        QFETCH(Cells, cells);
        QFETCH(PrintOptions, options);
        QFETCH(QString, box);
        QFETCH(QString, text);
        FormDocument form;
        // The sheet is set up with the fixed clock before any cell is written.
        form.sheet().setUpSheet(m_clock);
        for (const auto &[cell, value] : cells)
            form.sheet().setText(cell, value);
        const PrintedForm printed = BuildPrintedForm(form, options, Today);
        // Checking the box name first makes a name missing from the template fail here, instead of
        // being compared as text.
        QVERIFY(PrintTemplate::BoxNamed(box));
        QCOMPARE(printed.value(box), text);
    }

    void fillDateIsRewrittenAsEightDigits()
    {
        FormDocument form;
        form.sheet().setText(FieldKey::FillDate, u"201905"_s);
        // Building the printed form also writes back into the document: 201905 becomes 20190501,
        // and an empty date becomes 20240630.
        BuildPrintedForm(form, {u"2024-06-30"_s}, Today);
        QCOMPARE(form.sheet().text(FieldKey::FillDate), u"20190501"_s);
        form.sheet().setText(FieldKey::FillDate, QString());
        BuildPrintedForm(form, {u"2024-06-30"_s}, Today);
        QCOMPARE(form.sheet().text(FieldKey::FillDate), u"20240630"_s);
    }

    void photoOnlyWhenTheFormHasOne()
    {
        auto form = sample(u"李明远"_s);
        QVERIFY(form);
        QVERIFY(!BuildPrintedForm(*form, {u"2024-06-30"_s}, Today).photo.isNull());
        // loadFormFile returns a value that is false on success. Reloading the same document must
        // drop the earlier form's photo rather than keep it.
        QVERIFY(!form->loadFormFile(Samples + u"/王秀兰.lrm"_s));
        QVERIFY(BuildPrintedForm(*form, {u"2024-06-30"_s}, Today).photo.isNull());
    }

    // Both pages of a sample form look as they did when the reference images were made.
    void pagesMatchTheReferences()
    {
        auto form = sample(u"李明远"_s);
        QVERIFY(form);
        // The third option is set so the proposed post appears on the pages compared.
        const PrintedForm printed = BuildPrintedForm(*form, {u"2024-06-30"_s, false, true}, Today);
        for (int page = 0; page < PrintTemplate::PageCount; ++page) {
            const QImage rendered = RenderFormPage(printed, page, 72);
            const QString reference = ReferenceDir + u"/page"_s + QString::number(page + 1) + u".png"_s;
            // With the variable set, the reference is overwritten before the comparison, so that
            // run passes by construction and only regenerates the images.
            if (qEnvironmentVariableIsSet("VELMORA_UPDATE_REFERENCES"))
                rendered.save(reference);
            const double share =
                DifferingShare(rendered, QImage(reference).convertToFormat(QImage::Format_RGB32));
            // At most 0.3 % of a page's pixels may differ clearly.
            QVERIFY2(share < 0.003,
                     qPrintable(u"page %1 differs in %2 of its pixels"_s.arg(page + 1).arg(share)));
        }
    }

    // At 254 dpi a millimetre is ten pixels: the table's heavy outline lies where the template puts it.
    void tableOutlineLiesOnTheTemplate()
    {
        auto form = sample(u"王秀兰"_s);
        const PrintedForm printed = BuildPrintedForm(*form, {u"2024-06-30"_s}, Today);
        for (int page = 0; page < PrintTemplate::PageCount; ++page) {
            // 254 dpi is 10 pixels per millimetre, because 254 / 25.4 = 10, so millimetres map
            // directly to pixel indices.
            const QImage image = RenderFormPage(printed, page, 254);
            const QRectF table = PrintTemplate::TableRect(page).translated(PrintTemplate::Origin);
            const auto dark = [&](double xMm, double yMm) {
                return qGray(image.pixel(qRound(xMm * 10), qRound(yMm * 10))) < 80;
            };
            // Probes sit 3 mm off the table's centre, along each outline edge.
            const double midX = table.center().x() + 3, midY = table.center().y() + 3;
            QVERIFY(dark(table.left(), midY) && dark(table.right(), midY));
            QVERIFY(dark(midX, table.top()) && dark(midX, table.bottom()));
            // One millimetre outside each edge must be light. This fails if the outline is shifted
            // or spreads outward by that much.
            QVERIFY(!dark(table.left() - 1, midY) && !dark(table.right() + 1, midY));
            QVERIFY(!dark(midX, table.top() - 1) && !dark(midX, table.bottom() + 1));
        }
    }

    // 审批机关意见 reads down two columns: 批 and 机 stand in the left one, under 审.
    void approvalLabelKeepsItsColumns()
    {
        auto form = sample(u"李明远"_s);
        const QImage page = RenderFormPage(BuildPrintedForm(*form, {u"2024-06-30"_s}, Today), 1, 254);
        const QRectF label = PrintTemplate::BoxNamed(u"Memo55")->rect.translated(PrintTemplate::Origin);
        // 3.5 mm above and below the label's centre covers its two middle lines.
        const double top = label.center().y() - 3.5,
                     bottom = label.center().y() + 3.5; // the two middle lines
        const double middle = label.center().x();
        // The left half, kept 0.6 mm inside the border and 0.2 mm clear of the centre, must hold
        // ink. The right half of those lines must stay near white.
        QVERIFY(DarkestGrey(page, QRectF(QPointF(label.left() + 0.6, top), QPointF(middle - 0.2, bottom))) <
                80);
        QVERIFY(DarkestGrey(page, QRectF(QPointF(middle + 0.2, top), QPointF(label.right() - 0.6, bottom))) >
                200);
    }

    // The spread-out submitting unit runs from one margin to the other, clear of both borders.
    void spreadUnitKeepsItsMargins()
    {
        auto form = sample(u"李明远"_s);
        const QImage page = RenderFormPage(BuildPrintedForm(*form, {u"2024-06-30"_s}, Today), 1, 254);
        const QRectF unit = PrintTemplate::BoxNamed(u"Memo57")->rect.translated(PrintTemplate::Origin);
        // The band from 2 to 17 mm below the top holds the unit's text rows.
        const double top = unit.top() + 2,
                     bottom = unit.top() + 17; // the text's rows, above the fill-in date
        const auto darkest = [&](double from, double to) {
            return DarkestGrey(page, QRectF(QPointF(from, top), QPointF(to, bottom)));
        };
        // Ink between 1.1 and 5 mm from each side shows the text reaches both margins. The strips
        // 0.4 to 0.9 mm from the borders must stay blank, so the text never touches them.
        QVERIFY(darkest(unit.left() + 1.1, unit.left() + 5) < 80);
        QVERIFY(darkest(unit.right() - 5, unit.right() - 1.1) < 80);
        QVERIFY(darkest(unit.left() + 0.4, unit.left() + 0.9) > 200);
        QVERIFY(darkest(unit.right() - 0.9, unit.right() - 0.4) > 200);
    }

    void pdfHasTwoSearchablePagesPerForm()
    {
        auto first = sample(u"李明远"_s);
        const PrintedForm one = BuildPrintedForm(*first, {u"2024-06-30"_s}, Today);
        // The second sample is loaded into the same document after `one` was built, so `one` must
        // keep the first form's content on its own.
        QVERIFY(!first->loadFormFile(Samples + u"/阿依古丽·买买提.lrm"_s));
        const PrintedForm two = BuildPrintedForm(*first, {u"2024-06-30"_s}, Today);
        const QString pdf = m_dir.filePath(u"forms.pdf"_s);
        Failure failure;
        QVERIFY2(WriteFormsPdf({one, two}, pdf, u"干部任免表批量打印"_s, failure),
                 qPrintable(failure.detail));

        const QString info = Run(u"pdfinfo"_s, {pdf});
        // Two forms of two pages each make four pages.
        QVERIFY2(info.contains(QRegularExpression(u"Pages:\\s+4\\n"_s)), qPrintable(info));
        // Accepts A4 whichever way the page size is rounded in the output.
        QVERIFY(info.contains(u"595 x 842 pts (A4)"_s) || info.contains(u"595.276 x 841.89"_s));
        const QString text = Run(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
        // The names, the heading and the formatted date must be extractable as text. The long name
        // is checked in two parts in case it wraps across lines.
        for (const QString &expected : {u"干部任免审批表"_s, u"李明远"_s, u"阿依古丽·"_s, u"买买提"_s,
                                        u"南京理工大学机械工程专业"_s, u"2024 年 6 月 30 日"_s})
            QVERIFY2(text.contains(expected), qPrintable(expected));
        // mid(2) skips pdffonts' two heading lines. Each remaining font row must contain a
        // standalone "yes", and at least one font must be listed.
        const QStringList fonts = Run(u"pdffonts"_s, {pdf}).split(u'\n', Qt::SkipEmptyParts).mid(2);
        QVERIFY(!fonts.isEmpty());
        for (const QString &font : fonts)
            QVERIFY2(font.contains(u" yes "_s), qPrintable(font));
    }

    // A resume too long for page 1 at the smallest size goes on, whole entries at a time, on pages
    // headed "干部任免审批表（续）" and the person's name; words stay whole on every line.
    // The PDF carries the photo at its own size, or the photo box's at 300 dpi (397 x 494) when it is
    // larger, each side on its own: never enlarged, the box still filled by the page's stretch.
    void pdfPhotoIsNeverEnlarged_data()
    {
        QTest::addColumn<QSize>("photo");
        QTest::addColumn<QSize>("embedded");
        QTest::newRow("small") << QSize(100, 125) << QSize(100, 125);
        QTest::newRow("large") << QSize(1200, 1500) << QSize(397, 494);
        // Each side is capped on its own: a width of 900 drops to 397 while the height of 300
        // stays.
        QTest::newRow("wide") << QSize(900, 300) << QSize(397, 300);
    }
    void pdfPhotoIsNeverEnlarged()
    {
        QFETCH(QSize, photo);
        QFETCH(QSize, embedded);
        const QString path = m_dir.filePath(u"photo.lrm"_s);
        // QFile::copy does not overwrite, and every data row reuses this path, so the previous
        // row's copy is removed first.
        QFile::remove(path);
        QVERIFY(QFile::copy(Samples + u"/王秀兰.lrm"_s, path));
        QImage picture(photo, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        // The photo is saved under the name PicPathFor gives the record, before the record is
        // loaded, so loading picks it up.
        QVERIFY(picture.save(PicPathFor(path), "PNG"));
        FormDocument form;
        QVERIFY(!form.loadFormFile(path));
        const QString pdf = m_dir.filePath(u"photo.pdf"_s);
        Failure failure;
        QVERIFY(WriteFormsPdf({BuildPrintedForm(form, {u"2024-06-30"_s}, Today)}, pdf, u"王秀兰"_s, failure));
        // "page num type width height ..." under two heading lines, one line for the one image.
        const QStringList images =
            Run(u"pdfimages"_s, {u"-list"_s, pdf}).split(u'\n', Qt::SkipEmptyParts).mid(2);
        QCOMPARE(images.size(), 1);
        const QStringList columns = images.first().split(u' ', Qt::SkipEmptyParts);
        // Columns 3 and 4 of the image row are its width and height in pixels.
        QCOMPARE(QSize(columns.value(3).toInt(), columns.value(4).toInt()), embedded);
    }

    void longResumeContinues_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("pages");
        // 50 entries still fit in page 1's resume box, giving two pages; 70 need one continuation
        // page.
        QTest::newRow("fits page 1") << 50 << 2;
        QTest::newRow("seventy entries") << 70 << 3;
    }
    void longResumeContinues()
    {
        QFETCH(int, entries);
        QFETCH(int, pages);
        auto form = sample(u"阿依古丽·买买提"_s);
        QVERIFY(form);
        QStringList resume;
        // The loop makes entries − 1 entries with distinct years, and the closing line brings the
        // total to `entries`.
        for (int entry = 1; entry < entries; ++entry)
            resume.append(
                u"%1.03-%2.09  某市某局某科科员、副科长、科长，乌鲁木齐市某县挂职董事长（教授级高级工程师）"_s
                    .arg(1900 + entry)
                    .arg(1901 + entry));
        resume.append(u"2024.03-          某市工业和信息化局党组成员、副局长"_s);
        form->sheet().setText(FieldKey::Resume, resume.join(u"\r\n"_s));
        const PrintedForm printed = BuildPrintedForm(*form, {u"2024-06-30"_s}, Today);
        QCOMPARE(PageCountOf(printed), pages);
        // An empty result means no box had text cut off.
        QVERIFY(CutBoxes(printed).isEmpty());
        const QString pdf = m_dir.filePath(u"long.pdf"_s);
        Failure failure;
        QVERIFY(WriteFormsPdf({printed}, pdf, u"阿依古丽·买买提"_s, failure));
        QVERIFY(Run(u"pdfinfo"_s, {pdf}).contains(QRegularExpression(u"Pages:\\s+%1\\n"_s.arg(pages))));
        // -f with the page count extracts only the last page, and -l 1 below extracts only the
        // first.
        const QString last =
            Run(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, u"-f"_s, QString::number(pages), pdf, u"-"_s});
        const QString firstAndLast =
            Run(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, u"-l"_s, u"1"_s, pdf, u"-"_s}) + last;
        // The closing entry must appear on the first or the last page, wherever the split falls.
        QVERIFY2(firstAndLast.contains(u"党组成员、副局长"_s), qPrintable(last));
        // No entry is lost between the pages.
        QCOMPARE(
            Run(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s}).remove(u'\n').count(u"挂职董事长"_s),
            entries - 1);
        // Only continuation pages carry the continued heading and the person's name.
        if (pages > 2) {
            QVERIFY(last.contains(u"干部任免审批表（续）"_s));
            QVERIFY(QString(last).remove(u'\n').contains(u"阿依古丽·买买提"_s));
        }
        // None of these line-broken fragments may appear, so these words are never split across
        // lines and no line starts with the middle dot.
        for (const QString &split : {u"乌鲁\n木齐"_s, u"董\n事长"_s, u"教\n授"_s, u"\n·"_s})
            QVERIFY2(!firstAndLast.contains(split), qPrintable(split));
    }

    // A field of ten megabytes prints what its box can show, at the smallest size, and the rest of
    // the form as usual.
    void hugeFieldsAreBounded()
    {
        auto form = sample(u"王秀兰"_s);
        QVERIFY(form);
        const QString entry = u"1993.09-1997.07  某市某局科员\r\n"_s;
        // The entry is repeated until the resume reaches about ten million characters.
        form->sheet().setText(FieldKey::Resume, entry.repeated(10'000'000 / entry.size()));
        // Ten million copies of one character fill the rewards box.
        form->sheet().setText(FieldKey::Jcqk, QString(10'000'000, QChar(0x5956)));
        const PrintedForm printed = BuildPrintedForm(*form, {u"2024-06-30"_s}, Today);
        const QString pdf = m_dir.filePath(u"huge.pdf"_s);
        Failure failure;
        QVERIFY2(WriteFormsPdf({printed}, pdf, u"王秀兰"_s, failure), qPrintable(failure.detail));

        // The resume goes on over four more pages and is cut there; the rewards are cut in their box.
        QCOMPARE(printed.resumeContinued.size(), 4);
        // The form's two pages plus four continuation pages make six.
        QVERIFY(Run(u"pdfinfo"_s, {pdf}).contains(QRegularExpression(u"Pages:\\s+6\\n"_s)));
        // The PDF stays under a megabyte, so only what the boxes show is written.
        QVERIFY(QFileInfo(pdf).size() < 1'000'000);
        QStringList cut;
        for (const PrintTemplate::Box *box : CutBoxes(printed))
            cut.append(box->name);
        // Exactly two boxes report cut text, in this order.
        QCOMPARE(cut, (QStringList{u"Memo43"_s, QString::fromLatin1(PrintTemplate::ContinuedResume)}));
        const QString page1 = Run(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, u"-l"_s, u"1"_s, pdf, u"-"_s});
        const QString page2 = Run(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, u"-f"_s, u"2"_s, pdf, u"-"_s});
        const qsizetype entries = page1.count(u"某市某局科员"_s);
        const qsizetype rewards = page2.count(QChar(0x5956));
        // Bounds rather than exact counts let the page fill vary with font metrics, while showing
        // that both boxes are full but cut.
        QVERIFY2(entries > 20 && entries < 200, qPrintable(QString::number(entries)));
        QVERIFY2(rewards > 500 && rewards < 5000, qPrintable(QString::number(rewards)));
        for (const QString &expected : {u"王秀兰"_s, u"工作单位及职务"_s, u"2024 年 6 月 30 日"_s})
            QVERIFY2((page1 + page2).contains(expected), qPrintable(expected));
    }

    void unwritablePdfIsReported()
    {
        // The parent folder does not exist, so even an empty list of forms must fail before
        // anything is written.
        const QString path = m_dir.filePath(u"missing/x.pdf"_s);
        Failure failure;
        QVERIFY(!WriteFormsPdf({}, path, {}, failure));
        QCOMPARE(failure.code, Failure::NoFolder);
        QCOMPARE(failure.path, path);
    }
};

// Builds the application object and runs every private slot in declaration order.
QTEST_MAIN(TestPrintedForm)
#include "tst_printedform.moc"
