#include "print/PrintedForm.h"

#include "formfile/FormDocument.h"
#include "print/BoxFit.h"
#include "print/BoxText.h"
#include "print/PrintTemplate.h"
#include "rules/Ages.h"
#include "text/DateText.h"

namespace velmora {

using namespace Qt::StringLiterals;
using PrintTemplate::Show;

QString PrintedForm::value(QStringView box) const
{
    for (const BoxValue &entry : values) {
        if (entry.box == box)
            return entry.text;
    }
    return {};
}

int PageCountOf(const PrintedForm &form)
{
    return PrintTemplate::PageCount + int(form.resumeContinued.size());
}

QString FillDateText(QDate date)
{
    return u"%1 年 %2 月 %3 日"_s.arg(date.year()).arg(date.month()).arg(date.day());
}

namespace {

// The photo box at the resolution a photo is printed at: a larger photo would only make every PDF
// and every page painted larger, and none is enlarged to it.
QSize PhotoPrintSize()
{
    constexpr double PrintDpi = 300;
    for (const PrintTemplate::Box &box : PrintTemplate::Boxes()) {
        if (box.kind == PrintTemplate::BoxKind::Picture)
            return (box.rect.size() * (PrintDpi / MillimetresPerInch)).toSize();
    }
    return {};
}

// A resume goes on over at most this many pages after page 2; what does not fit them is cut.
constexpr int MostContinuationPages = 4;

// Moves the part of the resume that does not fit page 1 even at the smallest size, whole lines at a
// time, to continuation pages (PrintedForm::resumeContinued).
void ContinueResume(PrintedForm &form)
{
    form.resumeContinued.clear();
    const PrintTemplate::Box &firstBox = *PrintTemplate::BoxNamed(u"Memo39");
    auto value = std::find_if(form.values.begin(), form.values.end(),
                              [&](const BoxValue &entry) { return entry.box == firstBox.name; });
    if (value == form.values.end() || value->text.isEmpty() || FitsBox(value->text, firstBox))
        return;
    const PrintTemplate::Box &continued =
        *std::find_if(PrintTemplate::ContinuationBoxes().begin(), PrintTemplate::ContinuationBoxes().end(),
                      [](const PrintTemplate::Box &box) {
                          return box.name == QLatin1StringView(PrintTemplate::ContinuedResume);
                      });
    // Only the lines that could show on page 1 and the continuation pages at the smallest size are
    // planned: a huge resume costs no more than full pages, and what is beyond them is cut.
    const qsizetype mostLines =
        qsizetype((firstBox.rect.height() + continued.rect.height() * MostContinuationPages) /
                  (SmallestPointSize * MillimetresPerInch / 72)) +
        1;
    QStringList lines;
    const QString &text = value->text;
    for (qsizetype from = 0; from <= text.size() && lines.size() < mostLines;) {
        qsizetype end = from;
        while (end < text.size() && text.at(end) != u'\r' && text.at(end) != u'\n')
            ++end;
        lines.append(text.mid(from, end - from));
        from = end + (text.mid(end, 2) == u"\r\n"_s ? 2 : 1);
    }
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    qsizetype shown = LinesThatFit(lines, firstBox);
    // An entry longer than the whole box is cut as any box's text is.
    if (shown == 0)
        return;
    value->text = QStringList(lines.mid(0, shown)).join(u"\r\n"_s);
    lines.remove(0, shown);
    while (!lines.isEmpty()) {
        shown = form.resumeContinued.size() + 1 == MostContinuationPages
                    ? lines.size()
                    : std::max<qsizetype>(LinesThatFit(lines, continued), 1);
        form.resumeContinued.append(QStringList(lines.mid(0, shown)).join(u"\r\n"_s));
        lines.remove(0, shown);
    }
}

} // namespace

PrintedForm BuildPrintedForm(FormDocument &document, const PrintOptions &options, QDate today)
{
    FormSheet &sheet = document.sheet();
    const QDate reference = AgeReferenceDate(sheet, options.ageCutoffDate, options.useCutoff, today);
    const QString typedFillDate = sheet.text(FieldKey::FillDate);
    const QDate fillDate = typedFillDate.isEmpty() ? today : DateTextToDate(typedFillDate, today);
    sheet.setText(FieldKey::FillDate, EightDigitDate(fillDate));

    PrintedForm form;
    form.documentName = sheet.text(FieldKey::Name);
    for (const PrintTemplate::Box &box : PrintTemplate::Boxes()) {
        if (box.kind != PrintTemplate::BoxKind::Value)
            continue;
        const QString cell =
            box.member < 0 ? sheet.text(box.field) : sheet.text(FamilyCell(box.field, box.member));
        QString text;
        switch (box.show) {
        case Show::Trimmed:
            text = TrimText(cell);
            break;
        case Show::RightTrimmed:
            text = RightTrimText(cell);
            break;
        case Show::AsStored:
            text = cell;
            break;
        case Show::Dotted:
            text = DottedYearMonth(cell);
            break;
        case Show::BirthWithAge:
            text = BirthWithAge(cell, reference, today);
            break;
        case Show::ProposedPost:
            text = options.printProposedPosts ? TrimText(cell) : QString();
            break;
        case Show::SpacedName:
            text = SpacedName(cell);
            break;
        case Show::Age:
            text = AgeText(cell, reference, today);
            break;
        case Show::FillDate:
            text = FillDateText(fillDate);
            break;
        case Show::None:
            break;
        }
        form.values.append({box.name, text});
    }
    // An opaque 32-bit image goes into a PDF as it is, without a conversion and a transparency scan.
    form.photo = PrintedPhoto(document.photo());
    ContinueResume(form);
    return form;
}

QImage PrintedPhoto(const FormPhoto &photo)
{
    return photo.atMost(PhotoPrintSize());
}

} // namespace velmora
