// The .doc text reader on any file.
#include "FuzzSupport.h"

#include "material/DocText.h"

using namespace velmora;

// libgsf's leak on a damaged file is suppressed by its library's name, which only a stack unwound
// from the tables shows (lsan.supp).
extern "C" const char *__asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    (void)ReadDocParagraphs(ScratchFile(data, size, QStringLiteral(".doc")));
    return 0;
}
