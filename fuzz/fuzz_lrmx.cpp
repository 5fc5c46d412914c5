// The .lrmx reader and writer: whatever a file holds, it is refused, or read into a form that goes
// through the sheet unchanged, is written, reads back the same, and is written again to the same bytes.
#include "FuzzSupport.h"

#include "formfile/LrmxFile.h"
#include "sheet/FormSheet.h"

#include <cstdlib>

using namespace velmora;

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    LrmxForm first;
    if (ReadLrmx(Bytes(data, size), u"fuzz.lrmx"_s, first))
        return 0;
    FormSheet sheet;
    FillSheetFromLrmx(first, sheet);
    if (!(LrmxFormOfSheet(sheet, first) == first))
        std::abort();

    const QByteArray written = LrmxBytes(first);
    LrmxForm second;
    if (ReadLrmx(written, u"fuzz.lrmx"_s, second) || !(second == first) || LrmxBytes(second) != written)
        std::abort();
    return 0;
}
