#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace velmora {

class FormSheet;

// Breaks GBK text into lines of `width` bytes, each with `indent` half-width spaces in front and
// CR LF after it; `firstLineIndent` opens the text with two full-width spaces. Spaces and line
// breaks of the input are dropped first.
QString WrapLines(QStringView text, int width, int indent, bool firstLineIndent);

// The parts of `text` between delimiters, blanks between parts skipped, quoted parts read whole.
QStringList SplitDelimited(QStringView text, QChar delimiter);

// The proposed appointment as the summary words it: "任" + post, unless the post says "保留".
QString ProposedAppointmentText(const FormSheet &sheet);

// The labels in front of the current post and of the proposals.
extern const QString DutyLabel;
extern const QString OpinionLabel;

// The summary's three paragraphs whole, for a reader that breaks lines by what it measures: the
// sentence opened by two full-width spaces, the current post and the proposals (each without its
// label). Blanks and line breaks are dropped as the byte-counted wrapping drops them.
struct SummaryParagraphs
{
    QString sentence;
    QString duty;
    QString opinion;
};
SummaryParagraphs BasicSummaryParagraphs(const FormSheet &sheet, QDate cutoff, QDate today);

// The summary of the form on the sheet for the check report: the wrapped sentence, the
// current-position line, `separator` and the appointment-and-removal line. Ages are as of `cutoff`.
QString BuildBasicSummary(const FormSheet &sheet, QDate cutoff, const QString &separator, QDate today);

} // namespace velmora
