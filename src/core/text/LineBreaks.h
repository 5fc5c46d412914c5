#pragma once

#include <QList>
#include <QString>

namespace velmora {

// The characters that may not begin a line: they are pulled up to the end of the line before.
extern const QString NoLineStartChars;

// Where a line of Chinese text may break: between words, as ICU's dictionary-based word break
// iterator finds them, but never before a character that may not begin a line (NoLineStartChars:
// "，", "、", "·", "）" …) nor after one that may not end it ("（", "《" …). After a blank or a line
// separator a line may always begin; Latin words stay whole.

// For every position of `text` from 0 to its size, whether a line may begin there; never at 0.
QList<bool> LineStarts(const QString &text);

} // namespace velmora
