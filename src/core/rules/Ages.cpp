#include "rules/Ages.h"

#include "sheet/FormSheet.h"
#include "text/DateText.h"

namespace velmora {

using namespace Qt::StringLiterals;

QDate AgeCutoffAsDate(QStringView ageCutoffDate, QDate today)
{
    const QDate date = DateFromIsoText(ageCutoffDate);
    return date.isValid() ? date : today;
}

QDate AgeReferenceDate(const FormSheet &sheet, QStringView ageCutoffDate, bool useCutoff, QDate today)
{
    if (useCutoff || sheet.isEmpty(FieldKey::AgeDate))
        return AgeCutoffAsDate(ageCutoffDate, today);
    return DateTextToDate(sheet.text(FieldKey::AgeDate), today);
}

QString BirthWithAge(QStringView birthText, QDate reference, QDate today)
{
    const QString age = AgeText(birthText, reference, today);
    const QString dotted = DottedYearMonth(birthText);
    if (age.isEmpty())
        return dotted;
    return dotted + u"\r\n( "_s + age + u" 岁)"_s;
}

} // namespace velmora
