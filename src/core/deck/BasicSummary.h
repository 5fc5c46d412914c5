#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class FormSheet;

// The characters that may not begin a line: they are pulled up to the end of the line before.
extern const QString NoLineStartChars;

// Breaks GBK text into lines of `width` bytes, each with `indent` half-width spaces in front and
// CR LF after it; `firstLineIndent` opens the text with two full-width spaces. Spaces and line
// breaks of the input are dropped first.
QString WrapLines(QStringView text, int width, int indent, bool firstLineIndent);

// The parts of `text` between delimiters, blanks between parts skipped, quoted parts read whole.
QStringList SplitDelimited(QStringView text, QChar delimiter);

// The proposed appointment as the summary words it: "任" + post, unless the post says "保留".
QString ProposedAppointmentText(const FormSheet &sheet);

// The summary of the form on the sheet for the deck and the check report: the wrapped sentence, the
// current-position line, `separator` and the appointment-and-removal line. Ages are as of `cutoff`.
QString BuildBasicSummary(const FormSheet &sheet, QDate cutoff, const QString &separator, QDate today);
