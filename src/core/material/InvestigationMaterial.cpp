#include "material/InvestigationMaterial.h"

#include "text/DateText.h"
#include "text/GbkText.h"

#include <QFileInfo>

namespace velmora {

using namespace Qt::StringLiterals;

namespace {

const QStringList Headings = {u"民主推荐情况"_s, u"征求意见情况"_s, u"主要不足"_s, u"不良反映"_s,
                              u"考察人"_s};
const QString FourBlanks = u"    "_s;
const QString FourFullWidthSpaces = u"\u3000\u3000\u3000\u3000"_s;
const QString OpinionsHeading = u"征求意见情况"_s;

bool HasHeading(const QString &text)
{
    for (const QString &heading : Headings) {
        if (text.contains(heading))
            return true;
    }
    return false;
}

// The text without blanks and control characters at its start.
QString LeftTrimmed(const QString &text)
{
    qsizetype start = 0;
    while (start < text.size() && text[start].unicode() <= 32)
        ++start;
    return text.sliced(start);
}

// The text after the heading of the opinions paragraph ("四、征求意见情况：征求了……"), without the
// colon and blanks that close the heading.
QString TextAfterHeading(const QString &text, const QString &heading)
{
    qsizetype start = text.indexOf(heading) + heading.size();
    while (start < text.size() && (text[start] == u'：' || text[start] == u':' ||
                                   text[start].unicode() <= 32 || text[start] == QChar(0x3000)))
        ++start;
    return TrimText(text.sliced(start));
}

} // namespace

QString ChineseNumeral(int n)
{
    static const QString Numerals = u"一二三四五六七八九"_s;
    return n >= 1 && n <= 9 ? QString(Numerals[n - 1]) : QString();
}

QString HalfWidthText(QStringView text)
{
    const QByteArray bytes = Gbk::Encode(text);
    QByteArray result;
    result.reserve(bytes.size());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const uchar b = uchar(bytes[i]);
        if (b == 0xA3) { // the full-width ASCII row
            if (i + 1 < n)
                result.append(char(uchar(bytes[i + 1]) - 0x80));
            i += 2;
        } else if (b == 0xA1) { // full-width space, punctuation and symbols
            i += 2;
        } else if (b == 0x20) {
            i += 1;
        } else if (b >= 0x81 && b <= 0xFE) {
            // Every lead byte starts a two-byte character, 堃 and 喆 (lead bytes below 0xA1) too.
            result.append(bytes.sliced(i, qMin<qsizetype>(2, n - i)));
            i += 2;
        } else {
            result.append(char(b));
            i += 1;
        }
    }
    return Gbk::Decode(result);
}

InvestigationMaterial ParseInvestigationMaterial(const QStringList &paragraphs)
{
    InvestigationMaterial material;
    QStringList lines;
    QString shortcomings;
    int number = 1;
    qsizetype examinersFrom = -1;
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        const QString &text = paragraphs[i];
        const qsizetype stop = text.indexOf(u'。');
        if (stop >= 0) {
            if (!HasHeading(text)) {
                lines.append(FourBlanks + ChineseNumeral(number) + u'是' + text.first(stop + 1));
                ++number;
            } else {
                if (text.contains(u"主要不足"_s))
                    shortcomings = FourBlanks + text;
                if (text.contains(u"民主推荐情况"_s))
                    material.recommendation = TrimText(HalfWidthText(text));
                if (text.contains(OpinionsHeading))
                    material.opinions = TextAfterHeading(text, OpinionsHeading);
            }
        }
        // The examiners' block runs from the first paragraph naming them to the end, each later
        // paragraph once, also one that names them again.
        if (examinersFrom < 0 && text.contains(u"考察人"_s))
            examinersFrom = i;
    }
    if (examinersFrom >= 0) {
        material.examiners = LeftTrimmed(paragraphs[examinersFrom]);
        for (qsizetype later = examinersFrom + 1; later < paragraphs.size(); ++later) {
            if (!TrimText(paragraphs[later]).isEmpty())
                material.examiners += FourFullWidthSpaces + LeftTrimmed(paragraphs[later]);
        }
    }
    lines.append(shortcomings);
    for (const QString &line : lines)
        material.summary += line + u"\r\n"_s;
    return material;
}

QString MaterialFileName(const QString &name)
{
    return name + u"同志考察材料.doc"_s;
}

QString MaterialPersonOf(const QString &path)
{
    QString name = QFileInfo(path).fileName();
    // The .docx of the same name stands for the .doc.
    if (name.endsWith(u'x'))
        name.chop(1);
    const QString suffix = MaterialFileName({});
    return name.endsWith(suffix) ? name.chopped(suffix.size()) : QFileInfo(path).completeBaseName();
}

} // namespace velmora
