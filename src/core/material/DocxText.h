#pragma once

#include "material/DocText.h"

#include <QByteArray>

namespace velmora {

// The body paragraphs of a Word 2007 document (.docx) held in memory, in document order (table cells
// included, text boxes left out), each ending with "\r" as Word reports them; tabs as "\t", line
// breaks as "\v". Refuses a damaged package and one of more than MaxParagraphs paragraphs before
// building anything for them.
// Only its main part is read, and one too large or of too many elements is refused unparsed.
DocTextResult ReadDocxParagraphs(const QByteArray &package);
// The same for the main part's XML (word/document.xml) itself.
DocTextResult ReadDocumentXmlParagraphs(const QByteArray &xml);

} // namespace velmora
