#pragma once

#include <QString>
#include <QStringView>

namespace velmora {

// General text helpers shared by the date rules, the documents and the summaries.

// Whether every character is one of the ASCII digits 0 to 9 (true for an empty text).
bool AllAsciiDigits(QStringView text);
// The number written by ASCII digits (which the caller has checked), without a locale's rules.
int AsciiDigitsValue(QStringView digits);
// The text without characters of code 0 to 32 at both ends; the full-width space U+3000 stays.
QString TrimText(QStringView text);
QStringView TrimmedView(QStringView text);
// The text without characters of code 0 to 32 at its end.
QString RightTrimText(QStringView text);
// Whether the trimmed text is non-empty and consists of the ASCII digits 0 to 9 only.
bool IsDigitText(QStringView text);
// The text without any half-width space, full-width space or tab; line breaks stay.
QString StripBlanks(QStringView text);
// The text with full-width digits and signs (U+FF01 to U+FF5E) as their ASCII forms, one character
// for one, so that positions stay those of the text.
QString FoldFullWidth(QStringView text);
// `n` spaces before the text for n > 0, -n spaces after it otherwise.
QString IndentText(QStringView text, int n);
// A name as a message shows it: cut after its first 60 characters, with an ellipsis, so that a field
// or a line of any length leaves the message readable.
QString ShownName(QStringView name);

} // namespace velmora
