#pragma once

#include "print/PrintedForm.h"

#include <QImage>
#include <QList>
#include <QString>

class QPagedPaintDevice;
class QPainter;

// Paints one page (0 or 1) of a printed form. The painter's device is one A4 page whose top-left
// corner is the painter's origin; sizes follow the device's resolution.
void PaintFormPage(QPainter &painter, const PrintedForm &form, int page);

// Paints every page of the forms on a paged device (a printer or a PDF writer), two per form, in
// order. Answers false when the device cannot be painted on.
bool PaintForms(QPagedPaintDevice &device, const QList<PrintedForm> &forms);

// One page as an image of the whole A4 sheet at `dpi` dots per inch, on white.
QImage RenderFormPage(const PrintedForm &form, int page, double dpi);

// Writes the forms as one PDF (A4, fonts embedded); false with a reason when it cannot be written.
bool WriteFormsPdf(const QList<PrintedForm> &forms, const QString &path, const QString &title,
                   QString *error = nullptr);
