#pragma once

#include "ooxml/XmlEditing.h"

#include <QList>
#include <QString>

#include <pugixml.hpp>

namespace velmora {

// The text of a Word document's paragraphs as Word reports it: tabs as "\t", line breaks as "\v" and
// page breaks as "\f".

// The main part of a Word document, which holds its body.
inline constexpr char WordDocumentPart[] = "word/document.xml";
// The body of the main part, or null.
pugi::xml_node WordBody(const pugi::xml_document &document);

// The paragraphs under `root` in document order, table cells included; those of text boxes belong to
// stories of their own, as in Word.
QList<pugi::xml_node> WordParagraphs(pugi::xml_node root);
// The pieces of a paragraph's text: each w:t's (the piece's node), and its tabs and breaks.
QList<TextPiece> WordTextPieces(pugi::xml_node paragraph);

} // namespace velmora
