#include "print/BoxFit.h"

#include "print/BoxText.h"

#include <QCoreApplication>
#include <QImage>

#include <memory>
#include <unordered_map>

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

const BoxText &ValueText(const QString &text, const Box &box, const QSizeF &size, const QPaintDevice *device)
{
    struct Layout
    {
        QString text;
        QSizeF size;
        int dpi = 0;
        std::unique_ptr<BoxText> laidOut;
    };
    static std::unordered_map<const Box *, Layout> layouts;
    // The layouts hold fonts, which must go before the application does.
    static const bool clearedAtExit = (qAddPostRoutine([] { layouts.clear(); }), true);
    Q_UNUSED(clearedAtExit);
    // A text is laid out by the device's vertical resolution alone (see BoxText).
    const int dpi = device ? device->logicalDpiY() : 0;
    Layout &layout = layouts[&box];
    if (!layout.laidOut || layout.dpi != dpi || layout.size != size || layout.text != text) {
        layout.laidOut = std::make_unique<BoxText>(text, StyleOf(box), size, device);
        layout.text = text;
        layout.size = size;
        layout.dpi = dpi;
    }
    return *layout.laidOut;
}

bool FitsBox(const QString &text, const Box &box)
{
    const Scale scale{PlanningDpi / MillimetresPerInch, Origin};
    return ValueText(text, box, TextRect(scale, box).size(), PlanningDevice()).fits();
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
