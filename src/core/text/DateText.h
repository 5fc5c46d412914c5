#pragma once

#include <QDate>
#include <QString>
#include <QStringView>

#include "text/TextRules.h"

namespace velmora {

// Pure rules on the digit dates and names of the form. None of them fails: each falls back to a
// defined result. Where a rule needs "today", the caller passes it.

// The date of a 4-, 6- or 8-digit date text (a year is 1 January, a month its first day); `today`
// for anything else.
QDate DateTextToDate(QStringView text, QDate today);
// Whole years between the date text and `reference` (days / 365.25, toward zero) as decimal text;
// empty for a blank text, an age of 0 and a text that DateTextToDate cannot read (which it would
// take for `today`): no age is made up from a date that is not there.
QString AgeText(QStringView text, QDate reference, QDate today);
// Whether the text is a 4-, 6- or 8-digit date of a real day with a year from 1901 to 2998.
bool IsValidDateText(QStringView text);
// 199901 and 19990115 give 1999.01; other texts come back as they are (digit texts trimmed).
QString DottedYearMonth(QStringView text);
// 199901 gives 1999年1月; other texts come back unchanged.
QString ChineseYearMonth(QStringView text);
// A two-character Chinese name (4 GBK bytes) gets two spaces between its halves; others unchanged.
QString SpacedName(QStringView text);
// The yyyy-mm-dd form of a date.
QString IsoDateText(QDate date);
// The date of a yyyy-mm-dd text, or an invalid date.
QDate DateFromIsoText(QStringView text);
// A date as a user types it: year, month and day with "-", "." or "/" between them (month and day of
// one or two digits), or eight digits yyyymmdd; blanks around it are ignored. Otherwise an invalid date.
QDate DateFromTypedText(QStringView text);

} // namespace velmora
