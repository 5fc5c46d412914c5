#include "rules/ResumeEntries.h"

#include "text/TextRules.h"

namespace velmora {

using namespace Qt::StringLiterals;

namespace {

// Years outside the form's dates are typing errors, not periods.
constexpr int FirstYear = 1901;
constexpr int LastYear = 2998;

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\u3000' || c == u'\t';
}

bool IsAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool IsAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsDateRunChar(QChar c)
{
    return IsAsciiDigit(c) || c == u'.' || c == u'-' || c == u'O' || c == u'l';
}

// Reads a year and month ("2004.9", "2004/09", "2004年9月") at `at` of a half-width line, moving past
// it; nothing when the text there is none or names no month.
std::optional<int> ReadYearMonth(QStringView text, qsizetype &at)
{
    qsizetype i = at;
    int year = 0;
    for (; i < at + 4; ++i) {
        if (i >= text.size() || !IsAsciiDigit(text[i]))
            return std::nullopt;
        year = year * 10 + (text[i].unicode() - u'0');
    }
    if (i >= text.size() || (text[i] != u'.' && text[i] != u'/' && text[i] != u'年'))
        return std::nullopt;
    const bool chinese = text[i] == u'年';
    ++i;
    int month = 0;
    for (const qsizetype first = i; i < text.size() && i < first + 2 && IsAsciiDigit(text[i]); ++i)
        month = month * 10 + (text[i].unicode() - u'0');
    if (month < 1 || month > 12 || year < FirstYear || year > LastYear)
        return std::nullopt;
    if (chinese && i < text.size() && text[i] == u'月')
        ++i;
    at = i;
    return year * 12 + month - 1;
}

bool IsDash(QChar c)
{
    return c == u'-' || c == u'—' || c == u'–' || c == u'~';
}

// The length of what joins the start and end of a period at `at` of a half-width line: a dash, a
// doubled dash or "至"; 0 when there is none.
qsizetype JoinerLength(QStringView text, qsizetype at)
{
    if (at >= text.size())
        return 0;
    if (text[at] == u'至')
        return 1;
    if (!IsDash(text[at]))
        return 0;
    return at + 1 < text.size() && text[at + 1] == text[at] ? 2 : 1;
}

// The characters of a half-width line that periods are typed with: where its date-like start ends.
bool IsPeriodSign(QChar c)
{
    static constexpr QStringView Signs = u"./年月至今起";
    return IsAsciiDigit(c) || IsDash(c) || Signs.contains(c);
}

// The words of an entry's line: its text up to a note it opens.
QString WordsOf(QStringView text)
{
    qsizetype end = text.size();
    for (QStringView opener : {u"(其间", u"（其间", u"(期间", u"（期间"}) {
        const qsizetype at = text.indexOf(opener);
        if (at >= 0 && at < end)
            end = at;
    }
    return TrimText(text.first(end));
}

} // namespace

bool ResumeLineReader::next()
{
    while (m_from <= m_resume.size()) {
        qsizetype end = m_from;
        while (end < m_resume.size() && m_resume[end] != u'\r' && m_resume[end] != u'\n')
            ++end;
        const QStringView raw = m_resume.sliced(m_from, end - m_from);
        m_from =
            end + (end + 1 < m_resume.size() && m_resume[end] == u'\r' && m_resume[end + 1] == u'\n' ? 2 : 1);
        ++m_number;
        m_text.resize(raw.size());
        QChar *out = m_text.data();
        for (QChar c : raw) {
            if (!IsBlank(c))
                *out++ = c;
        }
        m_text.resize(out - m_text.constData());
        if (TrimmedView(m_text).isEmpty())
            continue;
        if (m_previousOpens)
            m_insideRemark = true;
        if (m_previousCloses)
            m_insideRemark = false;
        m_previousOpens = m_text.contains(u'(') || m_text.contains(u'（');
        m_previousCloses = m_text.contains(u')') || m_text.contains(u'）');
        return true;
    }
    return false;
}

std::optional<ResumePeriod> ReadResumePeriod(QStringView line)
{
    const QString text = FoldFullWidth(line); // positions stay those of the line
    const QStringView view(text);
    qsizetype at = 0;
    const std::optional<int> start = ReadYearMonth(view, at);
    if (!start)
        return std::nullopt;
    if (view.sliced(at).startsWith(u"至今"))
        return ResumePeriod{at + 2, *start, std::nullopt};
    if (view.sliced(at).startsWith(u'起'))
        return ResumePeriod{at + 1, *start, std::nullopt};
    const qsizetype joiner = JoinerLength(view, at);
    if (joiner == 0)
        return std::nullopt;
    at += joiner;
    qsizetype endAt = at;
    if (const std::optional<int> end = ReadYearMonth(view, endAt))
        return ResumePeriod{endAt, *start, end};
    if (view.sliced(at).startsWith(u"至今"))
        return ResumePeriod{at + 2, *start, std::nullopt};
    if (view.sliced(at).startsWith(u'今'))
        return ResumePeriod{at + 1, *start, std::nullopt};
    // Digits after the dash are an end that cannot be read, not an open period.
    if (at < view.size() && IsAsciiDigit(view[at]))
        return std::nullopt;
    return ResumePeriod{at, *start, std::nullopt};
}

QList<ResumeEntry> ResumeEntries(QStringView resume)
{
    QList<ResumeEntry> entries;
    ResumeLineReader reader(resume);
    while (reader.next()) {
        if (reader.insideRemark())
            continue;
        const QString line = FixDateLookAlikes(reader.text().toString());
        const QStringView view(line);
        if (const std::optional<ResumePeriod> period = ReadResumePeriod(view)) {
            entries.append({reader.number(), line.first(period->length), true, period->start, period->end,
                            WordsOf(view.sliced(period->length))});
            continue;
        }
        const QString half = FoldFullWidth(view);
        if (IsAsciiDigit(half.front())) {
            qsizetype length = 0;
            while (length < half.size() && IsPeriodSign(half[length]))
                ++length;
            entries.append(
                {reader.number(), line.first(length), false, 0, std::nullopt, WordsOf(view.sliced(length))});
        } else if (!entries.isEmpty()) {
            entries.last().text += WordsOf(view);
        }
    }
    return entries;
}

QString FixDateLookAlikes(QString text)
{
    const QStringView view(text);
    const qsizetype n = view.size();
    qsizetype i = 0;
    while (i < n) {
        if (!IsDateRunChar(view[i])) {
            ++i;
            continue;
        }
        qsizetype end = i;
        bool hasDigit = false;
        bool hasLookAlike = false;
        for (; end < n && IsDateRunChar(view[end]); ++end) {
            hasDigit = hasDigit || IsAsciiDigit(view[end]);
            hasLookAlike = hasLookAlike || view[end] == u'O' || view[end] == u'l';
        }
        const bool letterBefore = i > 0 && IsAsciiLetter(view[i - 1]);
        const bool letterAfter = end < n && IsAsciiLetter(view[end]);
        if (hasDigit && hasLookAlike && !letterBefore && !letterAfter) {
            QChar *run = text.data(); // detaches only when something changes
            for (qsizetype k = i; k < end; ++k) {
                if (run[k] == u'O')
                    run[k] = u'0';
                else if (run[k] == u'l')
                    run[k] = u'1';
            }
        }
        i = end;
    }
    return text;
}

} // namespace velmora
