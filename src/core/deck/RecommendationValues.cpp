/*
 * Fills the recommendation figures from a recommendation paragraph by finding fixed marker phrases
 * in it and taking the run of digits, dots and percent signs just before or after each. Each
 * figure stays empty when its phrase is absent, and a later match overwrites an earlier one, so
 * the order of the checks decides which phrase wins.
 */
#include "deck/RecommendationValues.h"

namespace velmora {

using namespace Qt::StringLiterals;

namespace {

// The leading CR puts the note on its own line below the share it follows.
const QString RankingNote = u"\r(名列第一)"_s;

bool IsNumberChar(QChar c)
{
    return (c >= u'0' && c <= u'9') || c == u'.' || c == u'%';
}

QString Before(const QString &text, const QString &mark)
{
    // Callers check that the text contains the mark first, since indexOf gives -1 otherwise.
    return text.first(text.indexOf(mark));
}

QString After(const QString &text, const QString &mark)
{
    return text.sliced(text.indexOf(mark) + mark.size());
}

// The share at the front of `text`: the number run before its first "%", with the ranking note.
QString ShareIn(const QString &text)
{
    // For "12票，占80%以上" the text up to and including the first "%" is "12票，占80%", whose trailing
    // number is "80%".
    return TrailingNumber(text.first(text.indexOf(u'%') + 1)) + RankingNote;
}

} // namespace

QString TrailingNumber(QStringView text)
{
    qsizetype start = text.size();
    // "共35" gives "35"; a text ending in any other character gives an empty string.
    while (start > 0 && IsNumberChar(text[start - 1]))
        --start;
    return text.sliced(start).toString();
}

QString LeadingNumber(QStringView text)
{
    qsizetype end = 0;
    while (end < text.size() && IsNumberChar(text[end]))
        ++end;
    return text.first(end).toString();
}

RecommendationFigures RecommendationValues(const QString &b, const QString &name,
                                           const QString &proposedAppointment)
{
    RecommendationFigures figures;
    figures.position = proposedAppointment;
    figures.name = name;
    if (b.contains(u"人参加会议推荐"_s)) {
        const QString people = TrailingNumber(Before(b, u"人参加会议推荐"_s));
        figures.ballots = u"发出: "_s + people + u"\r收回: "_s + people;
    }
    if (b.contains(u"得推荐票"_s)) {
        const QString after = After(b, u"得推荐票"_s);
        figures.votes = LeadingNumber(after);
        if (after.contains(u'%'))
            figures.voteShare = ShareIn(after);
    }
    if (b.contains(u"个别谈话"_s))
        figures.talks = LeadingNumber(After(b, u"个别谈话"_s));
    // Checked after the shorter phrase it contains, so the number before this phrase replaces the
    // number after "个别谈话".
    if (b.contains(u"人参加个别谈话"_s))
        figures.talks = TrailingNumber(Before(b, u"人参加个别谈话"_s));
    if (b.contains(u"均推荐"_s)) {
        // Relies on talks being set above; a later match of the name phrase below overwrites it.
        figures.recommenders = figures.talks;
        figures.recommendShare = u"100%"_s + RankingNote;
    }
    const QString recommended = u"人推荐"_s + name + u"任职"_s;
    if (b.contains(recommended)) {
        figures.recommenders = TrailingNumber(Before(b, recommended));
        const QString after = After(b, recommended);
        if (after.contains(u'%'))
            figures.recommendShare = ShareIn(after);
    }
    return figures;
}

} // namespace velmora
