#pragma once

#include "print/FormFonts.h"
#include "sheet/FieldMap.h"

#include <QLatin1StringView>
#include <QMarginsF>
#include <QRectF>
#include <QString>
#include <vector>

namespace velmora {

// The two-page printed approval form as data: every box with its place in millimetres from the
// template's origin, what it shows and how.
namespace PrintTemplate {

inline constexpr int PageCount = 2;
// A4 portrait; the template's origin sits at the page margins.
inline constexpr QSizeF PageSize{210.0, 297.0};
inline constexpr QPointF Origin{10.0, 15.0};
inline constexpr double OuterLine = 0.529; // a side on the table's outer edge (1.5 pt)
inline constexpr double InnerLine = 0.265; // every other side (0.75 pt)

enum class BoxKind { Label, Value, Picture };

// Where a value box takes its text from, and how it is shown.
enum class Show {
    None,         // labels and the picture
    Trimmed,      // the cell's text without blanks and control characters at both ends
    RightTrimmed, // the same at the end only
    AsStored,     // the cell's text as it is
    Dotted,       // 199901 as 1999.01
    BirthWithAge, // dotted year and month, and the age line
    ProposedPost, // trimmed, only when the proposed posts are to be printed
    SpacedName,   // a two-character name with two spaces between its characters
    Age,          // the age from a birth date
    FillDate,     // the fill-in date as "2024 年 6 月 30 日"
};

struct Box
{
    QString name; // "Memo2"
    int page;     // 0 or 1
    QRectF rect;  // millimetres from the origin
    BoxKind kind;
    QString text;   // a label's fixed text, lines joined by "\n"
    FieldKey field; // the source of a value box
    int member;     // the family member (0 to 6) of a family box, else -1
    Show show;
    FormFace face;
    double pixelSize;
    bool bold;
    Qt::Alignment alignment;
    bool wraps;
    bool distributed;  // each line's characters spread evenly over the width
    QMarginsF margins; // inner text margins in millimetres
    bool framed;
    bool hangs = false; // a continued line starts under the entry's text (the resume)
};

// Every box of both pages, page 1 first.
const std::vector<Box> &Boxes();
// The boxes of a continuation page, which carries on a resume too long for page 1: the title
// "干部任免审批表（续）", the name, and the resume box as wide as page 1's and as tall as the page allows.
// Their page is PageCount; the name box shows Memo2's text, the resume box (ContinuedResume) its part.
const std::vector<Box> &ContinuationBoxes();
inline constexpr char ContinuedResume[] = "Continued39";
// The box named `name`, or nullptr.
const Box *BoxNamed(QStringView name);
// The outline of the table on a page (PageCount for a continuation page), whose sides get the heavy line.
QRectF TableRect(int page);

} // namespace PrintTemplate

} // namespace velmora
