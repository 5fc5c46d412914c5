// Writes a folder of generated forms for the side-by-side runs: varied names, resumes of 8 to 40
// lines, up to seven family members, every other form with the sample photo.
// Run: build/bench/velmora-formgen DIR COUNT
#include "formfile/FormRecord.h"
#include "rules/ResumeAlignment.h"
#include "sheet/FormSheet.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <cstdio>

using namespace velmora;

using namespace Qt::StringLiterals;

namespace {

// FillForm takes the surname by index % 10 and the given name by index / 10 % 8, so names repeat
// every 80 forms.
const QStringList Surnames = {u"王"_s, u"李"_s, u"张"_s, u"刘"_s, u"陈"_s,
                              u"杨"_s, u"赵"_s, u"黄"_s, u"周"_s, u"吴"_s};
const QStringList GivenNames = {u"建国"_s, u"秀兰"_s, u"明远"_s, u"晓燕"_s,
                                u"伟"_s,   u"静"_s,   u"志强"_s, u"海涛"_s};
const QStringList Posts = {u"某市某局科员"_s, u"某县人民政府副县长"_s, u"某市发展和改革委员会副主任"_s,
                           u"某区委组织部部务委员、干部监督科科长"_s, u"某镇党委副书记、镇长"_s};
const QStringList Relations = {u"妻子"_s, u"丈夫"_s, u"儿子"_s, u"女儿"_s, u"父亲"_s, u"母亲"_s, u"哥哥"_s};

// One line per year from 1985. Every sixth line (i % 6 == 5) is a study period, and the others are
// a random post. The whole text is aligned before it is returned.
QString Resume(QRandomGenerator &random, int lines)
{
    QString resume;
    for (int i = 0; i < lines; ++i) {
        const int year = 1985 + i;
        if (i % 6 == 5)
            resume += u"（其间：%1.09－%2.07在某省委党校在职研究生班经济管理专业学习）\r\n"_s.arg(year).arg(
                year + 2);
        else
            resume +=
                u"%1.07--%2.03  %3\r\n"_s.arg(year).arg(year + 1).arg(Posts[random.bounded(Posts.size())]);
    }
    return AlignResume(resume);
}

// Most fields follow `index`. Posts, resume length and family size come from `random`, so the
// fixed seed in main yields the same folder for the same COUNT.
void FillForm(FormSheet &sheet, QRandomGenerator &random, int index)
{
    sheet.setText(FieldKey::Name, Surnames[index % Surnames.size()] +
                                      GivenNames[index / Surnames.size() % GivenNames.size()]);
    // A nonzero index % 3 gives 男, so forms 0, 3, 6 and so on get 女.
    sheet.setText(FieldKey::Sex, index % 3 ? u"男"_s : u"女"_s);
    // The year is 1962 + index % 25 and the month 1 + index % 12, padded to two digits: index 13
    // gives "197502".
    sheet.setText(FieldKey::Birthday,
                  u"%1%2"_s.arg(1962 + index % 25).arg(1 + index % 12, 2, 10, QChar(u'0')));
    sheet.setText(FieldKey::Nation, u"汉族"_s);
    sheet.setText(FieldKey::Native, u"江苏南京"_s);
    sheet.setText(FieldKey::Birthplace, u"江苏苏州"_s);
    sheet.setText(FieldKey::PartyTime, u"199506"_s);
    sheet.setText(FieldKey::WorkTime, u"199307"_s);
    // Every seventh form, from index 0, gets the longer health text.
    sheet.setText(FieldKey::Health, index % 7 ? u"健康"_s : u"良好，有轻度高血压"_s);
    sheet.setText(FieldKey::Prof, u"高级经济师"_s);
    sheet.setText(FieldKey::Edu1, u"大学"_s);
    sheet.setText(FieldKey::Edu11, u"南京大学经济学院国际经济与贸易专业"_s);
    sheet.setText(FieldKey::Edu2, u"在职研究生"_s);
    sheet.setText(FieldKey::Edu22, u"中共江苏省委党校经济管理专业"_s);
    sheet.setText(FieldKey::Duty, Posts[random.bounded(Posts.size())]);
    sheet.setText(FieldKey::DutyTo, Posts[random.bounded(Posts.size())]);
    // bounded(33) yields 0 to 32, so resumes run from 8 to 40 lines.
    sheet.setText(FieldKey::Resume, Resume(random, 8 + random.bounded(33)));
    sheet.setText(FieldKey::Jcqk, u"2019年获市优秀共产党员称号；2021年度考核优秀，记三等功一次。"_s);
    sheet.setText(FieldKey::Ndkh, u"2021年、2022年、2023年年度考核均为称职。"_s);
    sheet.setText(FieldKey::Rmly, u"工作需要。"_s);
    sheet.setText(FieldKey::Cbdw, u"中共某市委组织部"_s);
    // 1 to 7 members. Relations has seven entries, so Relations[member] stays in range.
    const int members = 1 + random.bounded(7);
    for (int member = 0; member < members; ++member) {
        sheet.setText(FamilyCell(FieldKey::FamRel, member), Relations[member]);
        sheet.setText(FamilyCell(FieldKey::FamName, member),
                      Surnames[(index + member) % Surnames.size()] + u"某"_s);
        sheet.setText(FamilyCell(FieldKey::FamBirth, member),
                      u"%1%2"_s.arg(1940 + member * 9).arg(1 + member, 2, 10, QChar(u'0')));
        sheet.setText(FamilyCell(FieldKey::FamPolit, member), u"中共党员"_s);
        sheet.setText(FamilyCell(FieldKey::FamWork, member), u"某市某单位职工"_s);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    bool counted = false;
    // Exactly two arguments are needed. A non-numeric, zero or negative COUNT prints the usage and
    // exits with 2.
    const int count = arguments.size() == 3 ? arguments[2].toInt(&counted) : 0;
    if (!counted || count <= 0) {
        std::fprintf(stderr, "usage: velmora-formgen DIR COUNT\n");
        return 2;
    }
    const QString folder = arguments[1];
    if (!QDir().mkpath(folder))
        return 1;
    QFile photo(QStringLiteral(VELMORA_SAMPLES_DIR "/李明远.pic"));
    if (!photo.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray photoBytes = photo.readAll();
    // The seed is fixed so that repeated runs write identical folders.
    QRandomGenerator random(2024);
    for (int index = 0; index < count; ++index) {
        FormSheet sheet;
        FillForm(sheet, random, index);
        // The index is padded to four digits, so index 12 gives form0012. Beyond 9999 the names
        // grow longer but stay distinct.
        const QString base = folder + u"/form%1"_s.arg(index, 4, 10, QChar(u'0'));
        QFile record(base + u".lrm"_s);
        if (!record.open(QIODevice::WriteOnly) || record.write(FormFileBytes(sheet)) < 0)
            return 1;
        QFile pic(base + u".pic"_s);
        // Only even indices write a .pic copy of the sample photo. `&&` short-circuits, so for odd
        // ones the file is never opened.
        if (index % 2 == 0 && (!pic.open(QIODevice::WriteOnly) || pic.write(photoBytes) < 0))
            return 1;
    }
    return 0;
}
