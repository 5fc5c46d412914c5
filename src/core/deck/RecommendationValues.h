#pragma once

#include <QString>
#include <array>

namespace velmora {

// The longest run of 0-9, "." and "%" at the end / at the start of the text.
QString TrailingNumber(QStringView text);
QString LeadingNumber(QStringView text);

// The eight value cells of the recommendation table, picked out of the normalized recommendation
// paragraph: proposed position, name, ballots, votes, vote share, people talked to, recommending
// people, recommendation share.
struct RecommendationFigures
{
    QString position;       // (6, 1)
    QString name;           // (6, 2)
    QString ballots;        // (6, 3)
    QString votes;          // (6, 4)
    QString voteShare;      // (7, 4)
    QString talks;          // (6, 5)
    QString recommenders;   // (6, 6)
    QString recommendShare; // (7, 6)
};

RecommendationFigures RecommendationValues(const QString &recommendation, const QString &name,
                                           const QString &proposedAppointment);

} // namespace velmora
