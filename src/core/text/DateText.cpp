#include "text/DateText.h"

#include "text/GbkText.h"
#include "text/TextRules.h"

#include <QRegularExpression>
#include <algorithm>

namespace velmora {

using namespace Qt::StringLiterals;

namespace {

// The calendar date named by eight digits, or an invalid date.
QDate EightDigitsToDate(QStringView digits)
{
    return QDate(AsciiDigitsValue(digits.first(4)), AsciiDigitsValue(digits.sliced(4, 2)),
                 AsciiDigitsValue(digits.sliced(6, 2)));
}

} // namespace

QDate DateTextToDate(QStringView text, QDate today)
{
    QString digits = TrimText(text);
    if (digits.isEmpty() || !AllAsciiDigits(digits))
        return today;
    if (digits.size() == 4)
        digits += u"0101";
    else if (digits.size() == 6)
        digits += u"01";
    if (digits.size() != 8)
        return today;
    const QDate date = EightDigitsToDate(digits);
    return date.isValid() ? date : today;
}

QString AgeText(QStringView text, QDate reference, QDate /*today*/)
{
    if (StripBlanks(text).isEmpty())
        return {};
    const QDate birth = DateTextToDate(text, QDate());
    if (!birth.isValid() || !reference.isValid())
        return {};
    const qint64 days = qAbs(birth.daysTo(reference));
    const qint64 age = days * 4 / 1461; // days / 365.25, toward zero, without rounding errors
    return age == 0 ? QString() : QString::number(age);
}

bool IsValidDateText(QStringView text)
{
    const QStringView digits = TrimmedView(text);
    if ((digits.size() != 4 && digits.size() != 6 && digits.size() != 8) || !AllAsciiDigits(digits))
        return false;
    const int year = AsciiDigitsValue(digits.first(4));
    if (year < 1901 || year > 2998)
        return false;
    if (digits.size() == 4)
        return true;
    const int month = AsciiDigitsValue(digits.sliced(4, 2));
    if (digits.size() == 6)
        return month >= 1 && month <= 12;
    return EightDigitsToDate(digits).isValid();
}

QString DottedYearMonth(QStringView text)
{
    QString t = TrimText(text);
    if (t.isEmpty() || !AllAsciiDigits(t) || t.size() == 4)
        return text.toString();
    if (t.size() == 8)
        t.truncate(6);
    if (t.size() == 6)
        t.insert(4, u'.');
    return t;
}

QString ChineseYearMonth(QStringView text)
{
    // Six digits exactly: IsDigitText would pass a blank at either end ("19990 ").
    const bool sixDigits = text.size() == 6 && std::all_of(text.begin(), text.end(),
                                                           [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!sixDigits)
        return text.toString();
    return text.first(4).toString() + u"年"_s + QString::number(AsciiDigitsValue(text.sliced(4, 2))) +
           u"月"_s;
}

QString SpacedName(QStringView text)
{
    // Split where the first two of the four columns end; a split inside a character leaves the text.
    int columns = 0;
    qsizetype splitAt = -1;
    const QList<uint> chars = text.toUcs4();
    qsizetype units = 0;
    for (uint ch : chars) {
        columns += Gbk::CharWidth(ch);
        units += ch > 0xFFFF ? 2 : 1;
        if (columns == 2)
            splitAt = units;
    }
    if (columns != 4 || splitAt < 0)
        return text.toString();
    return text.first(splitAt).toString() + u"  "_s + text.sliced(splitAt).toString();
}

QString IsoDateText(QDate date)
{
    return date.toString(u"yyyy-MM-dd");
}

QDate DateFromIsoText(QStringView text)
{
    return QDate::fromString(TrimText(text), u"yyyy-MM-dd");
}

QDate DateFromTypedText(QStringView text)
{
    static const QRegularExpression separated(u"^([0-9]{4})([-./])([0-9]{1,2})\\2([0-9]{1,2})$"_s);
    static const QRegularExpression digits(u"^([0-9]{4})([0-9]{2})([0-9]{2})$"_s);
    const QString typed = TrimText(text);
    QRegularExpressionMatch match = separated.match(typed);
    if (match.hasMatch())
        return QDate(match.captured(1).toInt(), match.captured(3).toInt(), match.captured(4).toInt());
    match = digits.match(typed);
    if (match.hasMatch())
        return QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    return {};
}

} // namespace velmora
