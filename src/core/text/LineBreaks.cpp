#include "text/LineBreaks.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>

namespace velmora {

using namespace Qt::StringLiterals;

const QString NoLineStartChars = u"!),.:;?]}¨·ˇˉ―‖’”…∶、。〃々〉》」』】〕〗！＂＇），．：；？］｀｜｝～￠"_s;

namespace {

const QString NoLineEndChars = u"([{‘“〈《「『【〔〖（［｛￡￥"_s;

bool IsBlankOrBreak(QChar c)
{
    return c.isSpace() || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// The word boundaries of `text`, as ICU's dictionary-based iterator for Chinese finds them.
QList<bool> WordBoundaries(const QString &text)
{
    QList<bool> boundary(text.size() + 1, false);
    UErrorCode status = U_ZERO_ERROR;
    // The iterator is costly to make and cheap to reuse.
    thread_local std::unique_ptr<icu::BreakIterator> words(
        icu::BreakIterator::createWordInstance(icu::Locale::getChinese(), status));
    if (!words || U_FAILURE(status)) {
        boundary.fill(true);
        return boundary;
    }
    const icu::UnicodeString unicode(false, reinterpret_cast<const char16_t *>(text.utf16()),
                                     int32_t(text.size()));
    words->setText(unicode);
    for (int32_t at = words->first(); at != icu::BreakIterator::DONE; at = words->next())
        boundary[at] = true;
    return boundary;
}

bool MayBreakBetween(QChar before, QChar after)
{
    return !NoLineStartChars.contains(after) && !NoLineEndChars.contains(before);
}

} // namespace

QList<bool> LineStarts(const QString &text)
{
    QList<bool> starts = WordBoundaries(text);
    starts[0] = false;
    for (qsizetype at = 1; at < text.size(); ++at) {
        const QChar before = text.at(at - 1);
        const QChar after = text.at(at);
        if (after.isLowSurrogate())
            starts[at] = false;
        else if (IsBlankOrBreak(before))
            starts[at] = true;
        else
            starts[at] = starts.at(at) && !IsBlankOrBreak(after) && MayBreakBetween(before, after);
    }
    return starts;
}

} // namespace velmora
