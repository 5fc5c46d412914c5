#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

// Each paragraph costs a string of its own, so a text of nothing but paragraph marks needs a
// tighter bound than the text length; every reader of materials holds to it.
inline constexpr qsizetype MaxParagraphs = 1 << 20;

// The paragraphs of a Word 97-2003 document (.doc), or why they could not be read.
struct DocTextResult
{
    QStringList paragraphs; // document order, each ending with "\r" as Word reports them
    QString error;          // empty on success; a clear English reason otherwise
    bool tooLarge = false;  // whether the reason is only the file's size
    explicit operator bool() const { return error.isEmpty(); }
};

// Reads the main text of a .doc file. Never crashes, hangs or allocates without bound on hostile input.
DocTextResult ReadDocParagraphs(const QString &path);

} // namespace velmora
