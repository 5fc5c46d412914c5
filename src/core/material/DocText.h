#pragma once

#include <QString>
#include <QStringList>

// The paragraphs of a Word 97-2003 document (.doc), or why they could not be read.
struct DocTextResult
{
    QStringList paragraphs; // document order, each ending with "\r" as Word reports them
    QString error;          // empty on success; a clear English reason otherwise
    explicit operator bool() const { return error.isEmpty(); }
};

// Reads the main text of a .doc file. Never crashes, hangs or allocates without bound on hostile input.
DocTextResult ReadDocParagraphs(const QString &path);
