#include "rules/ResumeAlignment.h"

#include "rules/ResumeEntries.h"

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype DateColumnWidth = 15;
constexpr qsizetype GapWidth = 2;
constexpr int ContinuationIndent = 17;
constexpr int RemarkIndent = 16; // a leading "(" takes the 17th column

bool IsAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool IsDateRunChar(QChar c)
{
    return IsDigit(c) || c == u'.' || c == u'-' || c == u'O' || c == u'l';
}

bool IsPeriodChar(QChar c)
{
    return IsDigit(c) || c == u'.' || c == u'-';
}

// Dashes, look-alike digits and brackets of a line without blanks as the layout expects them. A run
// of hyphens becomes one, and the line has lost its blanks first, so that an aligned resume reads
// as it is: "2019.11-  -" would otherwise become "2019.11--" now and "2019.11-" next time.
void NormaliseCharacters(QString &line)
{
    line.replace(u'\uFF0D', u'-');
    qsizetype kept = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == u'-' && kept > 0 && line[kept - 1] == u'-')
            continue;
        line[kept++] = line[i];
    }
    line.truncate(kept);
    line = FixDateLookAlikes(std::move(line));
    line.replace(u'\uFF09', u')');
    line.replace(u'\uFF08', u'(');
}

// Appends the laid-out line (blanks already stripped) to `out`.
void LayOutLine(QString &out, QStringView line, bool insideRemark)
{
    qsizetype periodLength = 0;
    while (periodLength < line.size() && IsPeriodChar(line[periodLength]))
        ++periodLength;
    if (periodLength == 0 || insideRemark) {
        const bool remark = periodLength == 0 && line.startsWith(u'(');
        out.append(QString(remark ? RemarkIndent : ContinuationIndent, u' ')).append(line);
        return;
    }
    out.append(line.first(periodLength));
    out.append(QString(qMax(DateColumnWidth - periodLength, qsizetype(0)) + GapWidth, u' '));
    out.append(line.sliced(periodLength));
}

} // namespace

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
            hasDigit = hasDigit || IsDigit(view[end]);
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

QString AlignResume(QStringView resume)
{
    QString result;
    result.reserve(resume.size() * 2);
    QString line; // the buffer is kept from line to line
    ResumeLineReader reader(resume);
    while (reader.next()) {
        line.resize(0);
        line.append(reader.text());
        NormaliseCharacters(line);
        LayOutLine(result, line, reader.insideRemark());
        result.append(u'\r').append(u'\n');
    }
    return result;
}
