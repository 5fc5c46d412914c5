#include "roster/CadreRoster.h"

#include "formfile/FormDocument.h"
#include "sheet/FormSheet.h"
#include "text/DateText.h"

namespace velmora {

using namespace Qt::StringLiterals;

namespace {

// How a column takes its text from the form.
enum class Take { Serial, Text, YearMonth, Age, FileName };

struct RosterColumn
{
    QStringView heading;
    Take take;
    FieldKey field = FieldKey::Name;
};

const RosterColumn Columns[] = {
    {u"序号", Take::Serial},
    {u"姓名", Take::Text, FieldKey::Name},
    {u"性别", Take::Text, FieldKey::Sex},
    {u"民族", Take::Text, FieldKey::Nation},
    {u"出生年月", Take::YearMonth, FieldKey::Birthday},
    {u"年龄", Take::Age, FieldKey::Birthday},
    {u"籍贯", Take::Text, FieldKey::Native},
    {u"出生地", Take::Text, FieldKey::Birthplace},
    {u"入党时间", Take::YearMonth, FieldKey::PartyTime},
    {u"参加工作时间", Take::YearMonth, FieldKey::WorkTime},
    {u"健康状况", Take::Text, FieldKey::Health},
    {u"全日制教育", Take::Text, FieldKey::Edu1},
    {u"全日制毕业院校系及专业", Take::Text, FieldKey::Edu11},
    {u"在职教育", Take::Text, FieldKey::Edu2},
    {u"在职毕业院校系及专业", Take::Text, FieldKey::Edu22},
    {u"专业技术职务", Take::Text, FieldKey::Prof},
    {u"现任职务", Take::Text, FieldKey::Duty},
    {u"拟任职务", Take::Text, FieldKey::DutyTo},
    {u"拟免职务", Take::Text, FieldKey::DutyOff},
    {u"文件", Take::FileName},
};

QList<int> NumberColumns()
{
    QList<int> columns;
    for (int i = 0; i < int(std::size(Columns)); ++i)
        if (Columns[i].take == Take::Serial || Columns[i].take == Take::Age)
            columns.append(i);
    return columns;
}

} // namespace

QStringList RosterHeadings()
{
    QStringList headings;
    for (const RosterColumn &column : Columns)
        headings.append(column.heading.toString());
    return headings;
}

QStringList RosterRow(const FormSheet &sheet, int number, const QString &file, QDate cutoff, QDate today)
{
    QStringList row;
    row.reserve(std::size(Columns));
    for (const RosterColumn &column : Columns) {
        switch (column.take) {
        case Take::Serial:
            row.append(QString::number(number));
            break;
        case Take::Text:
            row.append(sheet.text(column.field));
            break;
        case Take::YearMonth:
            row.append(DottedYearMonth(sheet.text(column.field)));
            break;
        case Take::Age:
            row.append(AgeText(sheet.text(column.field), cutoff, today));
            break;
        case Take::FileName:
            row.append(TitleFor(file));
            break;
        }
    }
    return row;
}

ListTable RosterHead(QDate cutoff)
{
    return {
        u"干部名册"_s, u"年龄计算截止日期："_s + IsoDateText(cutoff), RosterHeadings(), NumberColumns(), {}};
}

void ForEachRosterRow(const QStringList &files, QDate cutoff, QDate today, QList<Failure> *unread,
                      const std::function<void(const QStringList &row)> &take,
                      const std::function<bool()> &next)
{
    FormSheet sheet;
    int number = 0;
    for (const QString &file : files) {
        if (Failure failure = LoadFormRecord(file, sheet))
            unread->append(std::move(failure));
        else
            take(RosterRow(sheet, ++number, file, cutoff, today));
        if (next && !next())
            break;
    }
}

ListTable BuildRoster(const QStringList &files, QDate cutoff, QDate today, QStringList *leftOut,
                      const std::function<bool()> &next)
{
    ListTable table = RosterHead(cutoff);
    table.rows.reserve(files.size());
    QList<Failure> unread;
    ForEachRosterRow(
        files, cutoff, today, &unread, [&table](const QStringList &row) { table.rows.append(row); }, next);
    for (const Failure &failure : std::as_const(unread))
        leftOut->append(failure.path);
    return table;
}

} // namespace velmora
