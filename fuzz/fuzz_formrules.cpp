// The rules that read a form's text, on whatever a form file holds: the resume alignment (aligning
// an aligned resume changes nothing), the audit, the basic summary and the selection lines.
#include "FuzzSupport.h"

#include "audit/FormAudit.h"
#include "deck/BasicSummary.h"
#include "deck/SelectionLine.h"
#include "formfile/FormRecord.h"
#include "rules/ResumeAlignment.h"
#include "sheet/FormSheet.h"

#include <QDate>

#include <cstdlib>

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = Bytes(data, size);
    FormSheet sheet;
    FillSheetFromSlots(ParseRecord(bytes), sheet);
    const QString aligned = AlignResume(sheet.text(FieldKey::Resume));
    if (AlignResume(aligned) != aligned)
        std::abort();
    const QDate cutoff(2024, 6, 30);
    (void)AuditForm(sheet, cutoff);
    sheet.setText(FieldKey::Resume, aligned);
    (void)AuditForm(sheet, cutoff);
    (void)BuildBasicSummary(sheet, cutoff, QStringLiteral("\n"), cutoff);
    for (const QString &line : QString::fromUtf8(bytes).split(u'\n')) {
        const SelectionLine chosen = ParseSelectionLine(line);
        if (chosen.name.contains(u'/') || chosen.name.contains(u'\\') ||
            chosen.name.contains(QStringLiteral("..")))
            std::abort();
    }
    return 0;
}
