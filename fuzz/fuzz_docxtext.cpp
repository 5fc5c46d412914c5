// The .docx package reader and its paragraphs on any bytes.
#include "FuzzSupport.h"

#include "material/DocxText.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    (void)ReadDocxParagraphs(Bytes(data, size));
    return 0;
}
