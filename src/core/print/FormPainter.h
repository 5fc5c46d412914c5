#pragma once

#include "app/Failure.h"
#include "app/SafeFile.h"
#include "print/PrintTemplate.h"
#include "print/PrintedForm.h"

#include <QImage>
#include <QList>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <memory>

class QPagedPaintDevice;

namespace velmora {

class GatheredWrites;

// The value boxes whose text does not fit even at the smallest size, and is cut.
QList<const PrintTemplate::Box *> CutBoxes(const PrintedForm &form);

// Paints one page (0, 1, then the continuation pages) of a printed form. The painter's device is one A4 page
// whose top-left corner is the painter's origin; sizes follow the device's resolution.
void PaintFormPage(QPainter &painter, const PrintedForm &form, int page);

// Paints every page of the forms on a paged device (a printer or a PDF writer), two per form, in
// order. Answers false when the device cannot be painted on.
bool PaintForms(QPagedPaintDevice &device, const QList<PrintedForm> &forms);

// One page as an image of the whole A4 sheet at `dpi` dots per inch, on white.
QImage RenderFormPage(const PrintedForm &form, int page, double dpi);

// Writes printed forms one after another into a PDF (A4, fonts embedded), so a long batch never
// holds more than one form in memory. The pages go to a temporary file; finish() puts it in place
// only when every page was written, and a writer destroyed unfinished leaves the old file as it was.
class FormPdfWriter
{
public:
    FormPdfWriter(const QString &path, const QString &title);
    ~FormPdfWriter();

    // Whether the file could be opened for writing; failure() says why when not.
    bool isOpen() const { return m_painter != nullptr; }
    // Paints the form's two pages after those written so far.
    bool add(const PrintedForm &form);
    // Finishes the file and puts it in place; false when any page could not be written.
    bool finish();
    // Why the file could not be written, after open, add or finish failed.
    Failure failure() const { return WriteFailure(Failure::WriteFile, m_path, m_error); }

private:
    QString m_path;
    std::unique_ptr<SafeFile> m_file;
    std::unique_ptr<GatheredWrites> m_output; // in front of m_file
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
    bool m_empty = true;
    QString m_error;
};

// Writes the forms as one PDF; false, with why in `failure`, when it cannot be written.
bool WriteFormsPdf(const QList<PrintedForm> &forms, const QString &path, const QString &title,
                   Failure &failure);

} // namespace velmora
