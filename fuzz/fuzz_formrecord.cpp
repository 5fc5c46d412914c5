// The record reader and writer: whatever a file holds, what is written reads back to the same
// fields (as the writer stores them, trimmed and with quotes that would cut the record made full
// width), a second write gives the same bytes, and nothing of it lies outside the record.
#include "FuzzSupport.h"

#include "formfile/FormDocument.h"
#include "formfile/FormRecord.h"
#include "sheet/FormSheet.h"

#include <cstdlib>

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = Bytes(data, size);
    FormSheet first;
    FillSheetFromSlots(ParseRecord(bytes), first);
    const QByteArray written = FormFileBytes(first);
    (void)RecordLossOf(bytes);

    FormSheet second;
    FillSheetFromSlots(ParseRecord(written), second);
    if (RecordFields(second) != RecordFields(first) || FormFileBytes(second) != written)
        std::abort();
    const RecordLoss loss = RecordLossOf(written);
    if (loss == RecordLoss::TextAfterRecord || loss == RecordLoss::Unclosed)
        std::abort();
    return 0;
}
