#include "sheet/FieldMap.h"

#include "sheet/SheetLayout.h"

#include <array>

namespace velmora {

namespace {

using enum FieldKey;
using enum RecordPart;
using enum CellKind;
using namespace Qt::StringLiterals;

constexpr std::array<FieldSpec, 31> Fields{{
    {Name, "name"_L1, u"姓名", {2, 2}, 1, Whole, Text},
    {Sex, "sex"_L1, u"性别", {4, 2}, 2, Whole, DropDownList},
    {Birthday, "birthday"_L1, u"出生年月", {6, 2}, 3, Whole, Text},
    {Nation, "nation"_L1, u"民族", {2, 3}, 4, Whole, DropDownFree},
    {Native, "native"_L1, u"籍贯", {4, 3}, 5, Whole, Text},
    {PartyTime, "partytime"_L1, u"入党时间", {2, 4}, 6, Whole, Text},
    {Health, "health"_L1, u"健康状况", {6, 4}, 7, Whole, Text},
    {Birthplace, "birthplace"_L1, u"出生地", {6, 3}, 8, Whole, Text},
    {WorkTime, "worktime"_L1, u"参加工作时间", {4, 4}, 9, Whole, Text},
    {Edu1, "edu1"_L1, u"学历学位 全日制教育", {3, 6}, 10, PairFirst, Text},
    {Edu2, "edu2"_L1, u"学历学位 在职教育", {3, 7}, 10, PairSecond, Text},
    {Edu11, "edu11"_L1, u"毕业院校系及专业（全日制）", {6, 6}, 11, PairFirst, Text},
    {Edu22, "edu22"_L1, u"毕业院校系及专业（在职）", {6, 7}, 11, PairSecond, Text},
    {Prof, "prof"_L1, u"专业技术职务", {2, 5}, 12, Whole, Text},
    {Special, "special"_L1, u"熟悉专业有何专长", {5, 5}, 17, Whole, Text},
    {Resume, "resume"_L1, u"简历", {2, 11}, 18, Whole, Text},
    {Jcqk, "jcqk"_L1, u"奖惩情况", {2, 12}, 19, Whole, Text},
    {Ndkh, "ndkh"_L1, u"年度考核结果", {2, 13}, 20, Whole, Text},
    {FamRel, "famrel"_L1, u"称谓", {2, 16}, 21, FamilyColumn, DropDownFree},
    {FamName, "famname"_L1, u"姓名", {3, 16}, 22, FamilyColumn, Text},
    {FamBirth, "fambirth"_L1, u"出生年月", {4, 16}, 23, FamilyColumn, Text},
    {FamPolit, "fampolit"_L1, u"政治面貌", {5, 16}, 24, FamilyColumn, DropDownFree},
    {FamWork, "famwork"_L1, u"工作单位及职务", {6, 16}, 25, FamilyColumn, Text},
    {Duty, "duty"_L1, u"现任职务", {2, 8}, 26, Whole, Text},
    {DutyTo, "dutyto"_L1, u"拟任职务", {2, 9}, 27, Whole, Text},
    {DutyOff, "dutyoff"_L1, u"拟免职务", {2, 10}, 28, Whole, Text},
    {Rmly, "rmly"_L1, u"任免理由", {2, 14}, 29, Whole, Text},
    {Cbdw, "cbdw"_L1, u"呈报单位", {2, 23}, 30, Whole, Text},
    {AgeDate, "agedate"_L1, u"计算年龄时间", {6, 24}, 31, Whole, Text},
    {FillDate, "filldate"_L1, u"填表时间", {2, 24}, 0, NotStored, Text},
    {Photo, "photo"_L1, u"照片", {7, 2}, 0, NotStored, Picture},
}};

// Each field's index in the table, and the table range of each record field.
struct Index
{
    std::array<int, Fields.size()> byKey{};
    std::array<std::pair<int, int>, RecordFieldCount + 1> byRecordField{};
    Index()
    {
        for (int i = 0; i < int(Fields.size()); ++i) {
            byKey[int(Fields[i].id)] = i;
            const int field = Fields[i].recordField;
            if (field == 0)
                continue;
            auto &range = byRecordField[field];
            if (range.second == 0)
                range.first = i;
            range.second += 1;
        }
    }
};

const Index &index()
{
    static const Index idx;
    return idx;
}

} // namespace

std::span<const FieldSpec> FieldMap()
{
    return Fields;
}

const FieldSpec &Field(FieldKey id)
{
    return Fields[index().byKey[int(id)]];
}

const FieldSpec *FieldByKey(QStringView key)
{
    for (const FieldSpec &spec : Fields) {
        if (spec.key == key)
            return &spec;
    }
    return nullptr;
}

std::span<const FieldSpec> FieldsOfRecordField(int recordField)
{
    if (recordField < 1 || recordField > RecordFieldCount)
        return {};
    const auto [first, count] = index().byRecordField[recordField];
    return std::span<const FieldSpec>(Fields).subspan(first, count);
}

CellRef FamilyCell(FieldKey column, int member)
{
    const CellRef first = CellOf(column);
    return {first.col, first.row + member};
}

QStringList DropDownItems(FieldKey id)
{
    switch (id) {
    case Sex:
        return {u"男"_s, u"女"_s};
    case Nation:
        return {u"汉族"_s, u"回族"_s, u"满族"_s, u"苗族"_s, u"壮族"_s, u"蒙古族"_s, u"藏族"_s, u"维吾尔族"_s};
    case FamRel:
        return {u"丈夫"_s, u"妻子"_s, u"儿子"_s, u"女儿"_s, u"父亲"_s, u"母亲"_s, u"长子"_s, u"次子"_s,
                u"三子"_s, u"四子"_s, u"长女"_s, u"次女"_s, u"三女"_s, u"四女"_s, u"岳父"_s, u"岳母"_s};
    case FamPolit:
        return {u"中共党员"_s, u"中共预备党员"_s, u"共青团员"_s, u"民革"_s, u"民盟"_s,   u"民建"_s,
                u"民进"_s,     u"九三学社"_s,     u"农公"_s,     u"致公"_s, u"无党派"_s, u"群众"_s};
    default:
        return {};
    }
}

} // namespace velmora
