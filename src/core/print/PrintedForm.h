#pragma once

#include <QDate>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace velmora {

class FormDocument;
class FormPhoto;

// The options that decide what the printed form shows.
struct PrintOptions
{
    QString ageCutoffDate;           // yyyy-mm-dd, the program-wide age date
    bool useCutoff = false;          // prn1: the age-cutoff date wins over the form's own age date
    bool printProposedPosts = false; // prn2: print the proposed appointment and removal
};

// The text of one value box.
struct BoxValue
{
    QString box;
    QString text;

    friend bool operator==(const BoxValue &, const BoxValue &) = default;
};

// One person's printed form, ready to paint: the text of every value box and the photo.
struct PrintedForm
{
    QString documentName;   // the name cell, as typed
    QList<BoxValue> values; // every value box, in template order
    // The photo (opaque, 32 bits) at its own size or, if larger, the photo box's at 300 dpi, to be
    // stretched to fill the box; null when the form has no photo.
    QImage photo;
    // The resume that does not fit page 1 even at the smallest size, one text for each continuation
    // page ("干部任免审批表（续）") after page 2.
    QStringList resumeContinued;

    // The text of the box named `box`; empty for a box without a value.
    QString value(QStringView box) const;
};

// The number of pages the form prints on: two, and the continuation pages of a long resume.
int PageCountOf(const PrintedForm &form);

// Builds the printed form of the form in `document`. Rewrites the fill-in date cell as eight digits
// (today when it is empty), the date every form of a batch prints.
PrintedForm BuildPrintedForm(FormDocument &document, const PrintOptions &options, QDate today);

// The photo as a printed form holds it (PrintedForm::photo). The copy stays with the photo: once a
// batch has made it on another core, building the form takes it as it is.
QImage PrintedPhoto(const FormPhoto &photo);

// The fill-in date as printed: "2024 年 6 月 30 日".
QString FillDateText(QDate date);

} // namespace velmora
