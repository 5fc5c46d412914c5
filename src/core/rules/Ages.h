#pragma once

#include <QDate>
#include <QString>
#include <QStringView>

namespace velmora {

class FormSheet;

// The program-wide age-cutoff date as a date; today when the stored text is not a yyyy-mm-dd date.
QDate AgeCutoffAsDate(QStringView ageCutoffDate, QDate today);

// The date as of which the ages of the form on the sheet are computed: the form's own age date when
// it has one, else the age-cutoff date; the age-cutoff date always when `useCutoff` (prn1) is set.
QDate AgeReferenceDate(const FormSheet &sheet, QStringView ageCutoffDate, bool useCutoff, QDate today);

// The birth-date box text: the dotted year and month, and on a second line "( 64 岁)" when the age
// is not zero.
QString BirthWithAge(QStringView birthText, QDate reference, QDate today);

} // namespace velmora
