#include "rules/StandardPhrases.h"

namespace velmora {

using namespace Qt::StringLiterals;

QString AssessmentSentence(QDate today)
{
    // Last year's results are published by June; before that the latest two are a year older.
    const int first = today.month() >= 6 ? today.year() - 2 : today.year() - 3;
    return QString::number(first) + u"年、"_s + QString::number(first + 1) + u"年度考核均为称职。"_s;
}

QString ReasonSentence()
{
    return QStringLiteral(u"工作需要。");
}

} // namespace velmora
