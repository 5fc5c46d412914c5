#include "material/DocxText.h"

#include "ooxml/WordParagraphs.h"
#include "ooxml/ZipPackage.h"

namespace velmora {

using namespace Qt::StringLiterals;

namespace {

// Far above the main part of any real material (a 300-page report's is a few MB and a few hundred
// thousand elements), and small enough that the parsed tree stays within a couple of hundred MB.
constexpr qint64 MaxDocumentXmlSize = 32 * 1024 * 1024;
constexpr qsizetype MaxMarkup = 2 * 1024 * 1024; // tags, start and end counted apiece

// Counts the paragraph elements in the raw XML, so a flood of them is refused before it costs a
// tree node and a string each.
qsizetype ParagraphTags(const QByteArray &xml)
{
    qsizetype count = 0;
    for (qsizetype at = xml.indexOf("<w:p"); at >= 0; at = xml.indexOf("<w:p", at + 4)) {
        const char next = at + 4 < xml.size() ? xml[at + 4] : '\0';
        if (next == '>' || next == '/' || next == ' ' || next == '\t' || next == '\r' || next == '\n')
            ++count;
    }
    return count;
}

} // namespace

DocTextResult ReadDocxParagraphs(const QByteArray &package)
{
    DocTextResult result;
    std::optional<QByteArray> main;
    if (const Failure failure =
            ReadPackagePart(package, WordDocumentPart, MaxDocumentXmlSize, main, Failure::ReadMaterial)) {
        result.error = u"the .docx package cannot be read: "_s + failure.detail;
        return result;
    }
    if (!main) {
        result.error = u"the package holds no Word document"_s;
        return result;
    }
    return ReadDocumentXmlParagraphs(*main);
}

DocTextResult ReadDocumentXmlParagraphs(const QByteArray &xmlBytes)
{
    DocTextResult result;
    // Each element costs a tree node: a flood of them is refused before the tree is built.
    if (xmlBytes.count('<') > MaxMarkup) {
        result.error = u"word/document.xml has too many elements"_s;
        return result;
    }
    if (ParagraphTags(xmlBytes) > MaxParagraphs) {
        result.error = u"the document has too many paragraphs"_s;
        return result;
    }
    pugi::xml_document xml;
    if (const Failure failure = ParsePartXml(xmlBytes, xml, Failure::ReadMaterial)) {
        result.error = u"word/document.xml: "_s + failure.detail;
        return result;
    }
    for (pugi::xml_node paragraph : WordParagraphs(WordBody(xml))) {
        // A page break within a paragraph reads as a line break.
        result.paragraphs.append(JoinedText(WordTextPieces(paragraph)).replace(u'\f', u'\v') + u'\r');
    }
    return result;
}

} // namespace velmora
