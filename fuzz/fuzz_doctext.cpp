// The .doc text reader on any file.
#include "FuzzSupport.h"

#include "material/DocText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    (void)ReadDocParagraphs(ScratchFile(data, size, QStringLiteral(".doc")));
    return 0;
}
