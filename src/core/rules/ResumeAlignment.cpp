#include "rules/ResumeAlignment.h"

#include "rules/ResumeEntries.h"

namespace velmora {

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype DateColumnWidth = 15;
constexpr qsizetype GapWidth = 2;
constexpr int ContinuationIndent = 17;
constexpr int RemarkIndent = 16; // a leading "(" takes the 17th column

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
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

} // namespace velmora
