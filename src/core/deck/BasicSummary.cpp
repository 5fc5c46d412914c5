/*
 * Builds the plain-text summary of one form: a sentence of name, sex, birth month, age, native
 * place, party and work dates and education, then the current post and the proposed appointment
 * and removal. BuildBasicSummary wraps these by GBK byte counts through WrapLines, whose lines are
 * 40 bytes for the sentence and 30 for the labelled lines. BasicSummaryParagraphs hands the same
 * three texts back unwrapped for a reader that measures widths itself. Every field goes through
 * SummaryField, so no text longer than the cap is wrapped.
 */
#include "deck/BasicSummary.h"

#include "sheet/FormSheet.h"
#include "text/DateText.h"
#include "text/GbkText.h"
#include "text/LineBreaks.h"

#include <algorithm>

namespace velmora {

using namespace Qt::StringLiterals;

// Each label is five full-width characters, which is ten GBK bytes. That matches the indent of 10
// that BuildBasicSummary gives a post's later lines, so they sit under the text after the label.
const QString DutyLabel = u"现任职务："_s;
const QString OpinionLabel = u"任免意见："_s;

namespace {

// Far longer than any field a summary takes (a name, a school, a post); what lies beyond could not
// show on a slide, and a field of megabytes would cost seconds and hundreds of MB to wrap.
constexpr qsizetype MaxSummaryFieldLength = 4000;

QString SummaryField(const FormSheet &sheet, FieldKey key)
{
    // Caps the field before trimming and wrapping. The cost of wrapping grows with the text's
    // length.
    return sheet.text(key).left(MaxSummaryFieldLength);
}

bool IsLeadByte(uchar b)
{
    // The range of a GBK lead byte. A character that starts with such a byte takes two bytes and
    // must never be split across lines.
    return b >= 0x81 && b <= 0xFE;
}

// How many bytes of `bytes` make the next line at `width` (positions counted from 1).
qsizetype LineLength(QByteArrayView bytes, int width)
{
    const qsizetype n = bytes.size();
    qsizetype i = 1;
    while (i <= n) {
        if (IsLeadByte(uchar(bytes[i - 1]))) {
            // Example at width 40: a lead byte at position 39 gives 41 < 40, which is false, so
            // the line ends after its pair at 40 bytes. A lead byte at position 40 still stays
            // whole, so the line takes 41 bytes.
            if (i + 2 < width)
                i += 2;
            else
                return qMin(i + 1, n); // the character stays whole on this line
        } else {
            // A single-byte character ends the line once the width is reached. For a non-empty
            // view the result is always at least 1, so WrapLines always moves forward.
            if (i >= width)
                return i;
            i += 1;
        }
    }
    return n;
}

bool IsDegreeWord(const QString &part)
{
    return part.contains(u"学士"_s) || part.contains(u"硕士"_s) || part.contains(u"博士"_s);
}

// The school and education pieces of the summary sentence.
QString SchoolAndEducation(const FormSheet &sheet)
{
    using enum FieldKey;
    const QString e1 = TrimText(SummaryField(sheet, Edu1));
    const QString s1 = TrimText(SummaryField(sheet, Edu11));
    const QString e2 = TrimText(SummaryField(sheet, Edu2));
    const QString s2 = TrimText(SummaryField(sheet, Edu22));
    const QStringList fullTime = SplitDelimited(e1, u' ');
    // For example "本科 学士" gives "本科学历，学士。". A text that does not split into a level and a degree
    // word is quoted whole before "学历。".
    const bool fullTimeDegree = fullTime.size() == 2 && IsDegreeWord(fullTime[1]);
    if (e2.isEmpty()) {
        const QString education =
            fullTimeDegree ? fullTime[0] + u"学历，"_s + fullTime[1] + u'。' : e1 + u"学历。"_s;
        return s1 + u"毕业，"_s + education;
    }
    const QStringList inService = SplitDelimited(e2, u' ');
    QString education = e2 + u"学历。"_s;
    // An in-service level that names "安徽" keeps its text whole, and its degree word is not split
    // off.
    if (inService.size() == 2 && IsDegreeWord(inService[1]) && !inService[0].contains(u"安徽"_s))
        education = inService[0] + u"学历，"_s + inService[1] + u'。';
    // An empty full-time school leaves only the in-service school in the sentence.
    const QString school = s1.isEmpty() ? s2 + u"毕业，"_s : s1 + u"毕业，"_s + s2 + u"毕业，"_s;
    if (fullTimeDegree && !fullTime[0].contains(u"安徽"_s))
        education = education.replace(u'。', u'，') + fullTime[1] + u'。';
    return school + education;
}

QString SummarySentence(const FormSheet &sheet, QDate cutoff, QDate today)
{
    using enum FieldKey;
    const QString birthday = SummaryField(sheet, Birthday);
    const QString party = TrimText(SummaryField(sheet, PartyTime));
    return TrimText(SummaryField(sheet, Name)) + u'，' + TrimText(SummaryField(sheet, Sex)) + u'，' +
           ChineseYearMonth(StripBlanks(birthday)) + u"生("_s + AgeText(birthday, cutoff, today) +
           u"岁)，"_s + TrimText(SummaryField(sheet, Native)) + u"人，"_s +
           (IsDigitText(party) ? ChineseYearMonth(party) + u"入党，"_s : party + u'，') +
           ChineseYearMonth(TrimText(SummaryField(sheet, WorkTime))) + u"参加工作，"_s +
           SchoolAndEducation(sheet);
}

QString OpinionText(const FormSheet &sheet)
{
    const QString appointment = ProposedAppointmentText(sheet);
    QString removal = TrimText(SummaryField(sheet, FieldKey::DutyOff));
    // A removal text that already says "原任的" is not given the "免" in front.
    if (!removal.isEmpty() && !removal.contains(u"原任的"_s))
        removal.prepend(u'免');
    if (!appointment.isEmpty() && !removal.isEmpty())
        return appointment + u'，' + removal;
    return appointment.isEmpty() ? removal : appointment;
}

// The text without its line breaks and half-width spaces, as it is wrapped.
QString FlatText(QStringView text)
{
    QString flat(text.size(), Qt::Uninitialized);
    const auto flatEnd = std::copy_if(text.begin(), text.end(), flat.begin(),
                                      [](QChar c) { return c != u'\r' && c != u'\n' && c != u' '; });
    flat.truncate(flatEnd - flat.begin());
    return flat;
}

QString IndentedFirstLine(const QString &flat)
{
    return u"\u3000\u3000"_s + TrimText(flat);
}

} // namespace

QString WrapLines(QStringView text, int width, int indent, bool firstLineIndent)
{
    QString flat = FlatText(text);
    if (firstLineIndent)
        flat = IndentedFirstLine(flat);
    const QByteArray bytes = Gbk::Encode(flat);
    // Whether anything but blanks and control characters follows a position: a byte above 32 (a
    // lead byte or a visible ASCII character) after it. Known once, so every line costs only its own
    // length and the whole text is wrapped in linear time.
    qsizetype lastVisible = bytes.size() - 1;
    // Trailing bytes of 32 or less are skipped, so lastVisible is -1 for a text with nothing
    // visible.
    while (lastVisible >= 0 && uchar(bytes[lastVisible]) <= 32)
        --lastVisible;
    const QString spaces(indent, u' ');
    QString result;
    for (qsizetype start = 0; start < bytes.size();) {
        const QByteArrayView remaining = QByteArrayView(bytes).sliced(start);
        qsizetype length = LineLength(remaining, width);
        // A following character that must not start a line is pulled onto this one, but only while
        // something visible follows. The check also guarantees that `rest` holds at least one
        // byte.
        if (start + length <= lastVisible) {
            const QByteArrayView rest = remaining.sliced(length);
            const qsizetype next = IsLeadByte(uchar(rest[0])) && rest.size() > 1 ? 2 : 1;
            if (NoLineStartChars.contains(Gbk::Decode(rest.first(next))))
                length += next;
        }
        const QString line = Gbk::Decode(remaining.first(length));
        start += length;
        // Lines made only of blanks, such as a trailing remainder, are not written at all.
        if (!TrimmedView(line).isEmpty()) {
            result += spaces;
            result += line;
            result += u"\r\n";
        }
    }
    return result;
}

QStringList SplitDelimited(QStringView text, QChar delimiter)
{
    QStringList parts;
    const qsizetype n = text.size();
    // Blanks are code points 1 to 32. A NUL is not a blank: it ends the parse in the loop below.
    const auto isBlank = [&](qsizetype i) { return text[i].unicode() >= 1 && text[i].unicode() <= 32; };
    qsizetype i = 0;
    while (i < n && isBlank(i))
        ++i;
    // Example with ',': `a, "b""c" ,` gives "a", `b"c` and "". A doubled quote inside quotes
    // stands for one quote, and a delimiter at the very end adds an empty last part.
    while (i < n && text[i] != QChar(0)) {
        QString part;
        if (text[i] == u'"') {
            for (++i; i < n; ++i) {
                if (text[i] != u'"') {
                    part += text[i];
                } else if (i + 1 < n && text[i + 1] == u'"') {
                    part += u'"';
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
        } else {
            // An unquoted part also ends at a blank, so with ' ' as the delimiter, runs of spaces
            // separate parts.
            while (i < n && text[i].unicode() > 32 && text[i] != delimiter)
                part += text[i++];
        }
        parts.append(part);
        while (i < n && isBlank(i))
            ++i;
        if (i < n && text[i] == delimiter) {
            if (i + 1 == n)
                parts.append(QString());
            do
                ++i;
            while (i < n && isBlank(i));
        }
    }
    return parts;
}

QString ProposedAppointmentText(const FormSheet &sheet)
{
    const QString post = TrimText(SummaryField(sheet, FieldKey::DutyTo));
    return post.isEmpty() || post.contains(u"保留"_s) ? post : u'任' + post;
}

SummaryParagraphs BasicSummaryParagraphs(const FormSheet &sheet, QDate cutoff, QDate today)
{
    return {IndentedFirstLine(FlatText(SummarySentence(sheet, cutoff, today))),
            TrimText(FlatText(StripBlanks(SummaryField(sheet, FieldKey::Duty)))),
            TrimText(FlatText(OpinionText(sheet)))};
}

QString BuildBasicSummary(const FormSheet &sheet, QDate cutoff, const QString &separator, QDate today)
{
    // Each wrapped text ends in CR LF, so the duty line starts on a line of its own. TrimText
    // drops the first line's indent, so that line follows straight after its label.
    const QString sentence = WrapLines(SummarySentence(sheet, cutoff, today), 40, 0, true);
    const QString duty =
        DutyLabel + TrimText(WrapLines(StripBlanks(SummaryField(sheet, FieldKey::Duty)), 30, 10, false));
    const QString opinion = OpinionLabel + TrimText(WrapLines(OpinionText(sheet), 30, 10, false));
    return TrimText(sentence + duty + separator + opinion);
}

} // namespace velmora
