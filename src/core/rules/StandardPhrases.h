#pragma once

#include <QDate>
#include <QString>

namespace velmora {

// The annual assessment sentence for `today`: the last two years whose assessment is out by June.
QString AssessmentSentence(QDate today);
// The stock reason for an appointment or removal.
QString ReasonSentence();

} // namespace velmora
