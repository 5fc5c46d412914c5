#include "rules/ResumeAlignment.h"

#include "rules/DateText.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype DateColumnWidth = 15;
const QString Gap = u"  "_s;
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

// The characters normalised before laying out: dashes, look-alike digits and brackets.
QString NormaliseCharacters(QStringView line)
{
    QString text = line.toString();
    text.replace(u'\uFF0D', u'-');
    text.replace(u"--"_s, u"-"_s);
    text = FixDateLookAlikes(text);
    text.replace(u'\uFF09', u')');
    text.replace(u'\uFF08', u'(');
    return text;
}

QString LayOutLine(const QString &line, bool insideRemark)
{
    qsizetype periodLength = 0;
    while (periodLength < line.size() && IsPeriodChar(line[periodLength]))
        ++periodLength;
    if (periodLength == 0)
        return IndentText(line, line.startsWith(u'(') ? RemarkIndent : ContinuationIndent);
    if (insideRemark)
        return IndentText(line, ContinuationIndent);
    QString period = line.first(periodLength);
    if (period.size() < DateColumnWidth)
        period.append(QString(DateColumnWidth - period.size(), u' '));
    return period + Gap + line.sliced(periodLength);
}

} // namespace

QString FixDateLookAlikes(QStringView line)
{
    QString result = line.toString();
    qsizetype i = 0;
    while (i < result.size()) {
        if (!IsDateRunChar(result[i])) {
            ++i;
            continue;
        }
        qsizetype end = i;
        bool hasDigit = false;
        while (end < result.size() && IsDateRunChar(result[end])) {
            hasDigit = hasDigit || IsDigit(result[end]);
            ++end;
        }
        const bool letterBefore = i > 0 && IsAsciiLetter(result[i - 1]);
        const bool letterAfter = end < result.size() && IsAsciiLetter(result[end]);
        if (hasDigit && !letterBefore && !letterAfter) {
            for (qsizetype k = i; k < end; ++k) {
                if (result[k] == u'O')
                    result[k] = u'0';
                else if (result[k] == u'l')
                    result[k] = u'1';
            }
        }
        i = end;
    }
    return result;
}

QString AlignResume(QStringView resume)
{
    QString text = resume.toString();
    text.remove(u'\u3000');
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');

    QString result;
    bool insideRemark = false;
    QString previous;
    for (QStringView rawLine : QStringView(text).split(u'\n')) {
        if (TrimText(rawLine).isEmpty())
            continue;
        if (previous.contains(u'('))
            insideRemark = true;
        if (previous.contains(u')'))
            insideRemark = false;
        const QString line = StripBlanks(NormaliseCharacters(rawLine));
        previous = LayOutLine(line, insideRemark);
        result += previous + u"\r\n"_s;
    }
    return result;
}
