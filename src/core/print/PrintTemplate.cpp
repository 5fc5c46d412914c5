/*
 * Builds the box lists of the printed form's two pages and of its continuation page, each box
 * placed in millimetres from the template origin. A private Builder appends boxes with shared
 * defaults, and small modifiers such as Tnr, Left or ResumeText change a box in place and return
 * it, so they nest around a builder call. Boxes() and ContinuationBoxes() keep the built vectors
 * in function-local statics, so references and pointers into them, such as BoxNamed's result, stay
 * valid for the rest of the run. TableRect gives the outline whose sides are drawn with the
 * heavier line.
 */
#include "print/PrintTemplate.h"

namespace velmora {

using namespace Qt::StringLiterals;

namespace PrintTemplate {
namespace {

// Default inner text margin on all four sides of every box; modifiers below replace it on some
// sides.
constexpr double Margin = 0.529;
// Top of the first family row: the header row starts at 103.72 and is 10.05 high, and 103.72 +
// 10.05 = 113.77.
constexpr double FamilyTop = 113.77;
// Seven rows of this height end at 113.77 + 7 × 10.58 = 187.83, which meets the 呈报单位 row at
// 187.85.
constexpr double FamilyRowHeight = 10.58;

// Builds the boxes; the defaults are a framed 宋体 16 px box, centred, with a 0.529 mm text margin.
class Builder
{
public:
    // Boxes in call order, so page 1's boxes come before page 2's and BoxNamed finds the first box
    // of a name.
    std::vector<Box> boxes;

    // Labels never wrap and show no value. BuildPrintedForm takes only value boxes, so it never
    // reads a label's field.
    Box &label(int page, const char *name, double x, double y, double w, double h, const QString &text)
    {
        return add(page, name, x, y, w, h, BoxKind::Label, text, FieldKey::Name, -1, Show::None, false);
    }
    // Value boxes wrap by default. `member` picks the family row (0 to 6) and stays -1 for single
    // fields.
    Box &value(int page, const char *name, double x, double y, double w, double h, FieldKey field,
               Show show = Show::Trimmed, int member = -1)
    {
        return add(page, name, x, y, w, h, BoxKind::Value, {}, field, member, show, true);
    }
    // The picture is unframed, so FramesOf skips it; the framed label Memo41 it sits inside draws
    // the border.
    Box &picture(int page, const char *name, double x, double y, double w, double h)
    {
        Box &box = add(page, name, x, y, w, h, BoxKind::Picture, {}, FieldKey::Photo, -1, Show::None, false);
        box.framed = false;
        return box;
    }

private:
    // The returned reference is valid only until the next add, because push_back may reallocate
    // `boxes`.
    Box &add(int page, const char *name, double x, double y, double w, double h, BoxKind kind,
             const QString &text, FieldKey field, int member, Show show, bool wraps)
    {
        // The initialiser follows the field order of Box; `hangs` keeps its default of false.
        boxes.push_back({QString::fromLatin1(name), page, QRectF(x, y, w, h), kind, text, field, member, show,
                         FormFace::Song, 16, false, Qt::AlignCenter, wraps, false,
                         QMarginsF(Margin, Margin, Margin, Margin), true});
        return boxes.back();
    }
};

// Each modifier changes the box in place and returns it, so calls nest, as in
// NoWrap(Tnr(b.value(...))).
Box &Tnr(Box &box)
{
    box.face = FormFace::TimesNewRoman;
    return box;
}

Box &NoWrap(Box &box)
{
    box.wraps = false;
    return box;
}

Box &Left(Box &box)
{
    box.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    return box;
}

// Positions: left-aligned with a 1.058 mm left margin.
Box &PositionText(Box &box)
{
    // Only the left margin changes; the other three sides keep the 0.529 mm default.
    Left(box).margins.setLeft(1.058);
    return box;
}

// Rewards, assessment, reason: left-aligned with 1.058 mm margins.
Box &LongText(Box &box)
{
    Left(box).margins = QMarginsF(1.058, 1.058, 1.058, 1.058);
    return box;
}

Box &NarrowMargins(Box &box)
{
    box.margins = QMarginsF(0.265, 0.265, 0.265, 0.265);
    return box;
}

Box &ResumeText(Box &box)
{
    // Top-left alignment and a hanging indent let long resume entries continue under their own
    // text.
    box.face = FormFace::NewSong;
    box.alignment = Qt::AlignLeft | Qt::AlignTop;
    box.margins = QMarginsF(1.588, 1.058, Margin, Margin);
    box.hangs = true;
    return box;
}

Box &Title(Box &box)
{
    box.face = FormFace::NewSong;
    box.pixelSize = 29;
    box.bold = true;
    box.framed = false;
    return box;
}

// Splits a label into one character per line, for the narrow vertical label columns; "任免理由"
// becomes four lines.
QString OnePerLine(const QString &characters)
{
    QStringList lines;
    for (QChar c : characters)
        lines.append(QString(c));
    return lines.join(u'\n');
}

// Memo names tie boxes to values: PrintedForm stores each value under its box's name, and the
// painter looks it up the same way.
std::vector<Box> Build()
{
    using enum FieldKey;
    Builder b;
    // Page 1.
    Title(b.label(0, "Memo40", 20.64, 12.70, 150.81, 10.05, u"干部任免审批表"_s));
    b.label(0, "Memo1", 20.64, 23.28, 15.35, 10.58, u"姓 名"_s);
    b.value(0, "Memo2", 35.98, 23.28, 21.17, 10.58, Name);
    b.label(0, "Memo3", 57.15, 23.28, 17.46, 10.58, u"性  别"_s);
    b.value(0, "Memo4", 74.61, 23.28, 21.17, 10.58, Sex);
    b.label(0, "Memo5", 95.78, 23.28, 20.11, 10.58, u"出生年月\n（  岁）"_s);
    Tnr(b.value(0, "Memo6", 115.89, 23.28, 21.43, 10.58, Birthday, Show::BirthWithAge));
    // The label sits under the photo and is smaller than the default 16 px.
    b.label(0, "Memo41", 137.32, 23.28, 34.40, 42.33, u"照\n\n片"_s).pixelSize = 19;
    b.picture(0, "Picture1", 137.58, 23.55, 33.60, 41.80);
    b.label(0, "Memo7", 20.64, 33.87, 15.35, 10.58, u"民 族"_s);
    b.value(0, "Memo8", 35.98, 33.87, 21.17, 10.58, Nation);
    b.label(0, "Memo9", 57.15, 33.87, 17.46, 10.58, u"籍  贯"_s);
    b.value(0, "Memo10", 74.61, 33.87, 21.17, 10.58, Native);
    b.label(0, "Memo11", 95.78, 33.87, 20.11, 10.58, u"出 生 地"_s);
    b.value(0, "Memo12", 115.89, 33.87, 21.43, 10.58, Birthplace);
    b.label(0, "Memo13", 20.64, 44.45, 15.35, 10.58, u"入 党\n时 间"_s);
    NoWrap(Tnr(b.value(0, "Memo14", 35.98, 44.45, 21.17, 10.58, PartyTime, Show::Dotted)));
    b.label(0, "Memo15", 57.15, 44.45, 17.46, 10.58, u"参加工\n作时间"_s);
    NoWrap(Tnr(b.value(0, "Memo16", 74.61, 44.45, 21.17, 10.58, WorkTime, Show::Dotted)));
    b.label(0, "Memo17", 95.78, 44.45, 20.11, 10.58, u"健康状况"_s);
    // A longer health text ("良好，有轻度高血压") takes a second line before it shrinks.
    b.value(0, "Memo18", 115.89, 44.45, 21.43, 10.58, Health);
    b.label(0, "Memo19", 20.64, 55.03, 15.35, 10.58, u"专业技\n术职务"_s);
    b.value(0, "Memo20", 35.98, 55.03, 38.63, 10.58, Prof);
    b.label(0, "Memo21", 74.61, 55.03, 21.17, 10.58, u"熟悉专业\n有何专长"_s);
    Left(b.value(0, "Memo22", 95.78, 55.03, 41.54, 10.58, Special));
    b.label(0, "Memo23", 20.64, 65.62, 15.35, 21.17, u"学 历\n学 位"_s);
    b.label(0, "Memo24", 35.98, 65.62, 20.64, 10.58, u"全日制\n教  育"_s);
    NarrowMargins(b.value(0, "Memo26", 56.62, 65.62, 39.16, 10.58, Edu1));
    b.label(0, "Memo28", 95.78, 65.62, 20.11, 10.58, u"毕业院校\n系及专业"_s);
    NarrowMargins(Left(b.value(0, "Memo30", 115.89, 65.62, 55.83, 10.58, Edu11)));
    b.label(0, "Memo25", 35.98, 76.20, 20.64, 10.58, u"在  职\n教  育"_s);
    NarrowMargins(b.value(0, "Memo27", 56.62, 76.20, 39.16, 10.58, Edu2));
    b.label(0, "Memo29", 95.78, 76.20, 20.11, 10.58, u"毕业院校\n系及专业"_s);
    NarrowMargins(Left(b.value(0, "Memo31", 115.89, 76.20, 55.83, 10.58, Edu22)));
    b.label(0, "Memo32", 20.64, 86.78, 35.98, 13.23, u"现  任  职  务"_s);
    PositionText(b.value(0, "Memo33", 56.62, 86.78, 115.09, 13.23, Duty));
    b.label(0, "Memo34", 20.64, 100.01, 35.98, 13.23, u"拟  任  职  务"_s);
    PositionText(b.value(0, "Memo35", 56.62, 100.01, 115.09, 13.23, DutyTo, Show::ProposedPost));
    b.label(0, "Memo36", 20.64, 113.24, 35.98, 13.23, u"拟  免  职  务"_s);
    PositionText(b.value(0, "Memo37", 56.62, 113.24, 115.09, 13.23, DutyOff, Show::ProposedPost));
    b.label(0, "Memo38", 20.64, 126.47, 12.17, 123.30, u"简\n\n\n\n\n\n\n\n\n历"_s);
    ResumeText(b.value(0, "Memo39", 32.81, 126.47, 138.91, 123.30, Resume, Show::AsStored));

    // Page 2.
    b.label(1, "Memo42", 20.64, 23.28, 12.17, 33.87, OnePerLine(u"奖惩情况"_s));
    LongText(b.value(1, "Memo43", 32.81, 23.28, 138.91, 33.87, Jcqk, Show::RightTrimmed));
    b.label(1, "Memo44", 20.64, 57.15, 12.17, 23.81, u"年核\n度结\n考果"_s);
    LongText(b.value(1, "Memo45", 32.81, 57.15, 138.91, 23.81, Ndkh, Show::RightTrimmed));
    b.label(1, "Memo46", 20.64, 80.96, 12.17, 22.75, OnePerLine(u"任免理由"_s));
    LongText(b.value(1, "Memo47", 32.81, 80.96, 138.91, 22.75, Rmly, Show::RightTrimmed));
    b.label(1, "Memo49", 20.64, 103.72, 12.17, 84.14, OnePerLine(u"家庭主要成员及重要社会关系"_s));
    b.label(1, "Memo50", 32.81, 103.72, 16.40, 10.05, u"称谓"_s);
    b.label(1, "Memo51", 49.21, 103.72, 19.05, 10.05, u"姓名"_s);
    b.label(1, "Memo52", 68.26, 103.72, 11.64, 10.05, u"年龄"_s);
    b.label(1, "Memo53", 79.90, 103.72, 20.11, 10.05, u"政治面貌"_s);
    b.label(1, "Memo54", 100.01, 103.72, 71.70, 10.05, u"工作单位及职务"_s);
    // Row k names its boxes from fixed bases. For k = 2, the names are Memo62, Memo69, Memo76,
    // Memo83 and Memo90, at y = 113.77 + 2 × 10.58 = 134.93.
    for (int k = 0; k < 7; ++k) {
        const double y = FamilyTop + FamilyRowHeight * k;
        // The temporary QByteArray lives until the end of each full expression, and add copies the
        // name with fromLatin1 before then.
        const auto name = [k](int first) { return QByteArray("Memo" + QByteArray::number(first + k)); };
        b.value(1, name(60).constData(), 32.81, y, 16.40, FamilyRowHeight, FamRel, Show::AsStored, k);
        b.value(1, name(67).constData(), 49.21, y, 19.05, FamilyRowHeight, FamName, Show::SpacedName, k);
        NoWrap(
            Tnr(b.value(1, name(74).constData(), 68.26, y, 11.64, FamilyRowHeight, FamBirth, Show::Age, k)));
        b.value(1, name(81).constData(), 79.90, y, 20.11, FamilyRowHeight, FamPolit, Show::AsStored, k);
        Left(b.value(1, name(88).constData(), 100.01, y, 71.70, FamilyRowHeight, FamWork, Show::AsStored, k));
    }
    b.label(1, "Memo48", 20.64, 187.85, 12.17, 25.93, OnePerLine(u"呈报单位"_s));
    // `unit` is used only before the next add, while its reference is still valid.
    Box &unit = b.value(1, "Memo57", 32.81, 187.85, 138.91, 25.93, Cbdw, Show::RightTrimmed);
    unit.distributed = true;
    // The spread text keeps the same margin at both borders.
    unit.margins.setLeft(1.058);
    unit.margins.setRight(1.058);
    // The fill date lies inside Memo57's lower right, ending at 212.73 against the unit box's
    // bottom of 213.78. It is unframed so it adds no lines inside that box.
    Box &fillDate = NoWrap(Tnr(b.value(1, "Memo107", 119.59, 206.38, 46.57, 6.35, FillDate, Show::FillDate)));
    fillDate.alignment = Qt::AlignRight | Qt::AlignVCenter;
    fillDate.framed = false;
    // Both approval cells share this text and align it right, so the seal and date lines sit at
    // the right border.
    const QString approval = u"\n\n\n(盖章)       \n年    月    日   "_s;
    b.label(1, "Memo55", 20.64, 213.78, 12.17, 35.98, u"审意\n批  \n机  \n关见"_s);
    b.label(1, "Memo58", 32.81, 213.78, 62.44, 35.98, approval).alignment = Qt::AlignRight | Qt::AlignVCenter;
    b.label(1, "Memo56", 95.25, 213.78, 12.17, 35.98, u"行任\n政免\n机意\n关见"_s);
    b.label(1, "Memo59", 107.42, 213.78, 64.29, 35.98, approval).alignment =
        Qt::AlignRight | Qt::AlignVCenter;
    // The filler label sits below the table, which ends at 249.76 on page 2, and has no frame.
    Box &filler = b.label(1, "Memo102", 20.64, 250.30, 25.40, 4.76, u"填表人："_s);
    filler.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    filler.framed = false;
    return b.boxes;
}

std::vector<Box> BuildContinuation()
{
    using enum FieldKey;
    Builder b;
    // Every box here gets page PageCount, which is how the painter tells continuation boxes from
    // page 1's.
    Title(b.label(PageCount, "Continued40", 20.64, 12.70, 150.81, 10.05, u"干部任免审批表（续）"_s));
    b.label(PageCount, "Continued1", 20.64, 23.28, 15.35, 10.58, u"姓 名"_s);
    PositionText(b.value(PageCount, "Continued2", 35.98, 23.28, 135.74, 10.58, Name));
    b.label(PageCount, "Continued38", 20.64, 33.86, 12.17, 215.91, u"简\n\n\n\n\n\n\n\n\n历"_s);
    // The resume box ends at 33.86 + 215.91 = 249.77, the same bottom as page 1's table.
    ResumeText(b.value(PageCount, ContinuedResume, 32.81, 33.86, 138.91, 215.91, Resume, Show::None));
    return b.boxes;
}

} // namespace

const std::vector<Box> &Boxes()
{
    // Built on first call; C++ makes that initialisation run once even with concurrent callers.
    static const std::vector<Box> boxes = Build();
    return boxes;
}

const std::vector<Box> &ContinuationBoxes()
{
    static const std::vector<Box> boxes = BuildContinuation();
    return boxes;
}

// Searches page 1 and page 2 boxes only, so continuation names such as Continued39 return nullptr.
const Box *BoxNamed(QStringView name)
{
    for (const Box &box : Boxes()) {
        if (box.name == name)
            return &box;
    }
    return nullptr;
}

QRectF TableRect(int page)
{
    // The bottom is the lowest box of each page: page 2's approval cells end at 213.78 + 35.98 =
    // 249.76, and page 1's resume ends at 126.47 + 123.30 = 249.77. FramesOf compares with a 0.02
    // mm tolerance.
    return QRectF(QPointF(20.64, 23.28), QPointF(171.72, page == 1 ? 249.76 : 249.77));
}

} // namespace PrintTemplate

} // namespace velmora
