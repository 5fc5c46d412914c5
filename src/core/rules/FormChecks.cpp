#include "rules/FormChecks.h"

#include "sheet/FormSheet.h"
#include "text/DateText.h"

namespace velmora {

namespace {

FormCheckResult Failure(int step, CellRef cell, QStringView message)
{
    return {false, step, cell, step >= 5, message.toString() + QString(15, u' ')};
}

bool IsFullDateText(const QString &text)
{
    return TrimText(text).size() == 8 && IsValidDateText(text);
}

} // namespace

FormCheckResult CheckFormDates(const FormSheet &sheet, bool useCutoff)
{
    using enum FieldKey;
    if (TrimText(sheet.text(Name)).isEmpty())
        return Failure(1, CellOf(Name), u"姓名不能为空！请检查后再继续任务！");
    if (!IsValidDateText(sheet.text(Birthday)))
        return Failure(2, CellOf(Birthday), u"出生年月格式不合法！请检查再继续任务！");
    const QString party = sheet.text(PartyTime);
    if (!party.isEmpty() && IsDigitText(party) && !IsValidDateText(party))
        return Failure(3, CellOf(PartyTime), u"入党日期格式不合法！请检查再继续任务！");
    if (!IsValidDateText(sheet.text(WorkTime)))
        return Failure(4, CellOf(WorkTime), u"参加工作日期格式不合法！请检查后再继续任务！");
    for (int member = 0; member < SheetLayout::FamilyRowCount; ++member) {
        const CellRef cell = FamilyCell(FamBirth, member);
        if (sheet.isEmpty(cell) || IsValidDateText(sheet.text(cell)))
            continue;
        // The message for the first row lacks one character that the others have.
        return member == 0 ? Failure(5, cell, u"家庭成员出生年月格式不合法！请检查再继续任务！")
                           : Failure(6, cell, u"家庭成员出生年月格式不合法！请检查后再继续任务！");
    }
    if (!sheet.isEmpty(FillDate) && !IsFullDateText(sheet.text(FillDate)))
        return Failure(7, CellOf(FillDate), u"填表日期格式不合法！请检查后再继续任务！");
    if (!useCutoff && !sheet.isEmpty(AgeDate) && !IsFullDateText(sheet.text(AgeDate)))
        return Failure(8, CellOf(AgeDate), u"计算年龄截止日期格式不合法！请检查后再继续任务！");
    return {};
}

} // namespace velmora
