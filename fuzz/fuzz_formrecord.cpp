// The record reader and writer: whatever a file holds, in whatever encoding, what is written reads
// back to the same fields (as the writer stores them in GBK, trimmed and with quotes that would cut
// the record made full width), a second write gives the same bytes, and nothing of it lies outside
// the record.
#include "FuzzSupport.h"

#include "formfile/FormDocument.h"
#include "formfile/FormRecord.h"
#include "sheet/FormSheet.h"
#include "text/GbkText.h"

#include <cstdlib>

using namespace velmora;

namespace {

// The fields as GBK holds them: a character of a UTF-8 or UTF-16 form that GBK lacks is written as
// "?", a loss that RecordLossOf names.
QStringList AsWritten(QStringList fields)
{
    for (QString &field : fields)
        field = Gbk::Decode(Gbk::Encode(field));
    return fields;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = Bytes(data, size);
    FormSheet first;
    FillSheetFromSlots(ParseRecord(bytes), first);
    const QByteArray written = FormFileBytes(first);
    (void)RecordLossOf(bytes);

    FormSheet second;
    FillSheetFromSlots(ParseRecord(written), second);
    if (RecordFields(second) != AsWritten(RecordFields(first)) || FormFileBytes(second) != written)
        std::abort();
    const RecordLoss loss = RecordLossOf(written);
    if (loss == RecordLoss::TextAfterRecord || loss == RecordLoss::Unclosed)
        std::abort();
    return 0;
}
