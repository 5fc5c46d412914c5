#pragma once

#include "material/DocText.h"

#include <QStringView>

namespace velmora {

// The paragraphs of an HTML page as a browser shows its text: one per block (paragraph, heading,
// list item, table cell, division), each ending with "\r"; a line break inside one as "\v"; runs of
// blanks and line ends collapsed to one blank, the full-width space kept as the character it is.
// Only the page's own text is read: the head, scripts and style sheets are left out, and nothing
// a page points to (style sheets, imports, pictures, frames) is ever loaded. One pass over the
// text, whatever the nesting; more than MaxParagraphs paragraphs are refused.
DocTextResult ReadHtmlParagraphs(QStringView html);

} // namespace velmora
