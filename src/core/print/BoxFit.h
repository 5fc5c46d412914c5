#pragma once

#include "print/PrintTemplate.h"

#include <QRectF>
#include <QStringList>

class QPaintDevice;

namespace velmora {

class BoxText;
struct TextStyle;

// How the template's boxes are set: their text styles and sizes, and whether a text fits a box as
// the PDF lays it out. The printed form plans its pages with it before anything is painted.

inline constexpr double MillimetresPerInch = 25.4;

// Millimetres of the template to device units.
struct Scale
{
    double perMm;
    QPointF origin;

    QRectF rect(const QRectF &mm) const
    {
        return QRectF((mm.left() + origin.x()) * perMm, (mm.top() + origin.y()) * perMm, mm.width() * perMm,
                      mm.height() * perMm);
    }
    double length(double mm) const { return mm * perMm; }
};

// The style a box sets its text in.
TextStyle StyleOf(const PrintTemplate::Box &box);
// Where a box's text goes: the box within its margins.
QRectF TextRect(const Scale &scale, const PrintTemplate::Box &box);
// A value laid out in its box of `size` device units on `device`. Each box keeps the layout of its
// last value: planning a form, naming its cut boxes and painting it lay each value out once, where
// the device has the resolution the PDF is planned at. Painting happens on the GUI thread only.
const BoxText &ValueText(const QString &text, const PrintTemplate::Box &box, const QSizeF &size,
                         const QPaintDevice *device);
// Whether the text fits the box whole at the smallest size or larger, as the PDF sets it.
bool FitsBox(const QString &text, const PrintTemplate::Box &box);
// How many of the lines, from the first, fit the box whole with a line to spare: a device of another
// resolution sets the lines a little differently.
qsizetype LinesThatFit(const QStringList &lines, const PrintTemplate::Box &box);

} // namespace velmora
