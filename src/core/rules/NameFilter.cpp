#include "rules/NameFilter.h"

#include <QStringView>
#include <unicode/translit.h>
#include <unicode/unistr.h>

namespace velmora {

using namespace Qt::StringLiterals;

// ICU's Han-Latin transliteration gives the Mandarin reading of a character.
struct PinyinKeys::Transliteration
{
    std::unique_ptr<icu::Transliterator> toLatin;
};

PinyinKeys::PinyinKeys() = default;
PinyinKeys::~PinyinKeys() = default;

QString PinyinKeys::syllableOf(char32_t han)
{
    const auto known = m_syllables.constFind(han);
    if (known != m_syllables.cend())
        return *known;
    if (!m_toLatin) {
        m_toLatin = std::make_unique<Transliteration>();
        UErrorCode status = U_ZERO_ERROR;
        m_toLatin->toLatin.reset(
            icu::Transliterator::createInstance("Han-Latin; Latin-ASCII; Lower", UTRANS_FORWARD, status));
        if (U_FAILURE(status))
            m_toLatin->toLatin.reset();
    }
    QString syllable;
    if (m_toLatin->toLatin) {
        icu::UnicodeString text(static_cast<UChar32>(han));
        m_toLatin->toLatin->transliterate(text);
        const QString latin = QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
        // Only letters: a character without a reading comes back as itself.
        for (QChar c : latin) {
            if (c >= u'a' && c <= u'z')
                syllable.append(c);
        }
    }
    m_syllables.insert(han, syllable);
    return syllable;
}

const NameKeys &PinyinKeys::keysOf(const QString &name)
{
    const auto known = m_names.constFind(name);
    if (known != m_names.cend())
        return *known;
    NameKeys keys;
    keys.fullPinyin.reserve(name.size() * 4);
    keys.initials.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        char32_t c = name[i].unicode();
        if (name[i].isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(name[i], name[i + 1]);
            ++i;
        }
        if (QChar::script(c) == QChar::Script_Han) {
            const QString syllable = syllableOf(c);
            keys.fullPinyin += syllable;
            if (!syllable.isEmpty())
                keys.initials += syllable.front();
        } else if (QChar::isLetterOrNumber(c) && c < 0x80) {
            // Latin letters and digits in a name count in both keys ("张三2" is zs2, zhangsan2).
            const QChar lower = QChar(char16_t(c)).toLower();
            keys.fullPinyin += lower;
            keys.initials += lower;
        }
    }
    return *m_names.insert(name, keys);
}

QString NormalizedFilter(const QString &typed)
{
    QString filter;
    for (QChar c : typed) {
        if (!c.isSpace())
            filter.append(c.toLower());
    }
    return filter;
}

bool NameMatches(const QString &name, const NameKeys &keys, const QString &filter)
{
    return filter.isEmpty() || name.contains(filter, Qt::CaseInsensitive) || keys.initials.contains(filter) ||
           keys.fullPinyin.contains(filter);
}

} // namespace velmora
