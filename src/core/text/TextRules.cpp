#include "text/TextRules.h"

namespace velmora {

bool AllAsciiDigits(QStringView text)
{
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

int AsciiDigitsValue(QStringView digits)
{
    int value = 0;
    for (QChar c : digits)
        value = value * 10 + (c.unicode() - u'0');
    return value;
}

QStringView TrimmedView(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return text.sliced(begin, end - begin);
}

QString TrimText(QStringView text)
{
    return TrimmedView(text).toString();
}

QString RightTrimText(QStringView text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].unicode() <= 32)
        --end;
    return text.first(end).toString();
}

QString ShownName(QStringView name)
{
    constexpr qsizetype Shown = 60;
    if (name.size() <= Shown + 1)
        return name.toString();
    // A character outside the BMP is cut whole.
    const qsizetype cut = name[Shown - 1].isHighSurrogate() ? Shown - 1 : Shown;
    return name.first(cut).toString() + u'…';
}

bool IsDigitText(QStringView text)
{
    const QStringView trimmed = TrimmedView(text);
    return !trimmed.isEmpty() && AllAsciiDigits(trimmed);
}

QString StripBlanks(QStringView text)
{
    QString result(text.size(), Qt::Uninitialized);
    QChar *out = result.data();
    for (QChar c : text) {
        if (c != u' ' && c != u'\u3000' && c != u'\t')
            *out++ = c;
    }
    result.truncate(out - result.constData());
    return result;
}

QString IndentText(QStringView text, int n)
{
    const QString spaces(qAbs(n), u' ');
    return n > 0 ? spaces + text.toString() : text.toString() + spaces;
}

QString FoldFullWidth(QStringView text)
{
    QString half = text.toString();
    for (QChar &c : half) {
        if (c.unicode() >= 0xFF01 && c.unicode() <= 0xFF5E)
            c = QChar(char16_t(c.unicode() - 0xFEE0));
    }
    return half;
}

} // namespace velmora
