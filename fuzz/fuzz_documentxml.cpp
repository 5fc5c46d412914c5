// The main part of a .docx (word/document.xml) and its paragraphs on any bytes, past the zip
// checksums that the package harness rarely gets through.
#include "FuzzSupport.h"

#include "material/DocxText.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    (void)ReadDocumentXmlParagraphs(Bytes(data, size));
    return 0;
}
