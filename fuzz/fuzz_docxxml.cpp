// Any bytes as the main part (word/document.xml) of a whole .docx package, read as a person's
// material is. Changes of a whole package (docxtext) mostly end at the zip checksums; these stay
// inside the XML and reach the paragraph, table and break walking and the material's extracts.
#include "FuzzSupport.h"

#include "material/InvestigationMaterial.h"
#include "material/MaterialFile.h"
#include "ooxml/WordParagraphs.h"
#include "ooxml/ZipPackage.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QByteArray contentTypes =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
        "</Types>";
    // Stored rather than deflated: the reader's own code is the same either way, and zlib's state
    // for each part would take most of the time.
    QString error;
    const QByteArray package = PackageBytes(
        {{"[Content_Types].xml", contentTypes, true}, {WordDocumentPart, Bytes(data, size), true}}, error);
    if (package.isEmpty())
        std::abort();
    (void)ParseInvestigationMaterial(ReadMaterialParagraphs(QStringLiteral("fuzz.docx"), package).paragraphs);
    return 0;
}
