#pragma once

#include <QHash>
#include <QString>
#include <memory>

namespace velmora {

// What a typed filter is matched against besides the name itself: the pinyin of its Han characters
// written out ("limingyuan") and their initials ("lmy"), lower case, without tones or separators.
struct NameKeys
{
    QString fullPinyin;
    QString initials;
};

// The pinyin keys of names, worked out once per character and once per name: a folder of 100,000
// forms has far fewer distinct characters than names, and the same names are filtered again and again.
class PinyinKeys
{
public:
    PinyinKeys();
    ~PinyinKeys();
    PinyinKeys(const PinyinKeys &) = delete;
    PinyinKeys &operator=(const PinyinKeys &) = delete;

    const NameKeys &keysOf(const QString &name);

private:
    struct Transliteration;
    QString syllableOf(char32_t han);

    std::unique_ptr<Transliteration> m_toLatin; // made on first use: loading its rules takes a while
    QHash<char32_t, QString> m_syllables;
    QHash<QString, NameKeys> m_names;
};

// The filter as it is compared: lower case, without blanks.
QString NormalizedFilter(const QString &typed);
// Whether a name shows under a normalized filter: the name contains it (ignoring case), or its
// pinyin or pinyin initials do. The empty filter shows every name.
bool NameMatches(const QString &name, const NameKeys &keys, const QString &filter);

} // namespace velmora
