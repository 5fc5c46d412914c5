#include "print/BoxFit.h"

#include "print/BoxText.h"

#include <QImage>

namespace velmora {

using namespace Qt::StringLiterals;
using namespace PrintTemplate;

namespace {

// The PDF's resolution: the printed form is laid out for it when its pages are planned.
constexpr double PlanningDpi = 600;

const QPaintDevice *PlanningDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(qRound(PlanningDpi / 0.0254));
        image.setDotsPerMeterY(qRound(PlanningDpi / 0.0254));
        return image;
    }();
    return &device;
}

} // namespace

TextStyle StyleOf(const Box &box)
{
    TextStyle style;
    style.font = FormFont(box.face, box.pixelSize, box.bold);
    style.alignment = box.alignment;
    style.wraps = box.wraps;
    style.hangs = box.hangs;
    style.breaksAtBlanks = box.kind == BoxKind::Value && !box.hangs;
    style.distributed = box.distributed;
    // A label's blanks are part of its design: "批  " stays in the left column of 审批机关意见.
    style.keepsBlanks = box.kind == BoxKind::Label;
    return style;
}

QRectF TextRect(const Scale &scale, const Box &box)
{
    return scale.rect(box.rect.marginsRemoved(box.margins));
}

bool FitsBox(const QString &text, const Box &box)
{
    const Scale scale{PlanningDpi / MillimetresPerInch, Origin};
    return BoxText(text, StyleOf(box), TextRect(scale, box).size(), PlanningDevice()).fits();
}

qsizetype LinesThatFit(const QStringList &lines, const Box &box)
{
    qsizetype fitting = 0;
    qsizetype failing = lines.size() + 1;
    while (failing - fitting > 1) {
        const qsizetype middle = (fitting + failing) / 2;
        (FitsBox(QStringList(lines.mid(0, middle)).join(u'\n') + u"\n　"_s, box) ? fitting : failing) =
            middle;
    }
    return fitting;
}

} // namespace velmora
