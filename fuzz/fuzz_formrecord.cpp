// The record reader and writer: whatever a file holds, what is written reads back to the same
// fields (as the writer stores them, trimmed and with quotes that would cut the record made full
// width), and a second write gives the same bytes.
#include "FuzzSupport.h"

#include "formfile/FormDocument.h"
#include "formfile/FormRecord.h"
#include "sheet/FormSheet.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = Bytes(data, size);
    FormSheet first;
    FillSheetFromSlots(ParseRecord(bytes), first);
    const QByteArray written = FormFileBytes(first);
    (void)WritesBackUnchanged(bytes, written);

    FormSheet second;
    FillSheetFromSlots(ParseRecord(written), second);
    if (RecordFields(second) != RecordFields(first) || FormFileBytes(second) != written)
        std::abort();
    if (!WritesBackUnchanged(written, written))
        std::abort();
    return 0;
}
