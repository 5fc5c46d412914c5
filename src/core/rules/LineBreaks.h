#pragma once

#include <QChar>
#include <QList>
#include <QString>

// Where a line of Chinese text may break: between words, as ICU's dictionary-based word break
// iterator finds them, but never before a character that may not begin a line (NoLineStartChars:
// "，", "、", "·", "）" …) nor after one that may not end it ("（", "《" …). After a blank a line may
// always break; Latin words stay whole.

inline constexpr QChar WordJoiner(0x2060);

// Whether a line may end after `before` and the next one begin with `after`.
bool MayBreakBetween(QChar before, QChar after);

// For every position of `text` from 0 to its size, whether a line may begin there; never at 0.
QList<bool> LineStarts(const QString &text);

// `text` with a word joiner (U+2060, invisible and without width) at every place where a line of it
// must not break, so that line breakers that honour joiners (Qt's) break it where LineStarts allows only.
QString WithWordJoiners(const QString &text);

// `text` without word joiners.
QString WithoutWordJoiners(QString text);
