#include "print/PrintedForm.h"

#include "formfile/FormDocument.h"
#include "print/FormPainter.h"
#include "print/PrintTemplate.h"
#include "rules/Ages.h"
#include "text/DateText.h"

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
    constexpr double MillimetresPerInch = 25.4;
    for (const PrintTemplate::Box &box : PrintTemplate::Boxes()) {
        if (box.kind == PrintTemplate::BoxKind::Picture)
            return (box.rect.size() * (PrintDpi / MillimetresPerInch)).toSize();
    }
    return {};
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
        const QString cell = box.member < 0 ? sheet.text(box.field) : sheet.text(FamilyCell(box.field, box.member));
        QString text;
        switch (box.show) {
        case Show::Trimmed: text = TrimText(cell); break;
        case Show::RightTrimmed: text = RightTrimText(cell); break;
        case Show::AsStored: text = cell; break;
        case Show::Dotted: text = DottedYearMonth(cell); break;
        case Show::BirthWithAge: text = BirthWithAge(cell, reference, today); break;
        case Show::ProposedPost: text = options.printProposedPosts ? TrimText(cell) : QString(); break;
        case Show::SpacedName: text = SpacedName(cell); break;
        case Show::Age: text = AgeText(cell, reference, today); break;
        case Show::FillDate: text = FillDateText(fillDate); break;
        case Show::None: break;
        }
        form.values.append({box.name, text});
    }
    // An opaque 32-bit image goes into a PDF as it is, without a conversion and a transparency scan.
    form.photo = document.photo().atMost(PhotoPrintSize());
    ContinueResume(form);
    return form;
}
