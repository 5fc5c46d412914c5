#pragma once

#include "app/Failure.h"
#include "photo/FormPhoto.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace velmora {

class FormDocument;

// The deck's file name for a day: "常委会汇报PPT_20240630.pptx".
QString CommitteeDeckFileName(QDate today);

// The smallest size a long summary shrinks to.
inline constexpr double SmallestSummaryPt = 8;

// The size of a summary of `lines` lines at `spacing` in a box `boxHeightPt` high: 22 pt, or for a long
// summary the largest size in half-point steps, down to SmallestSummaryPt, at which it fills no more
// than the box.
double SummaryFontSize(qsizetype lines, double spacing, double boxHeightPt);

// What the deck is made from: the selection lines, where the forms and the materials lie, and the
// date ages are counted to.
struct DeckRequest
{
    QStringList lines;     // a form's base name, optionally followed by K or k (investigation material)
    QString formFolder;    // the folder of the form files
    QString storageFolder; // the folder of the investigation materials
    QDate cutoff;          // the age-cutoff date
    QDate today;
};

// Far more investigation slides than any material fills; what a hostile one holds beyond them is left out,
// so that it costs no more than they do. Its examiners' block takes at most what a slide could show.
inline constexpr int MaxInvestigationSlides = 50;

// A person's investigation material that the deck could not use, or not whole: missing, unreadable,
// or longer than the slides the deck gives it (TooLarge).
struct UnreadableMaterial
{
    QString person;
    Failure failure;     // the file and why it could not be used
    bool partly = false; // read, but too long: only what the deck's slides hold of it went in
};

// Builds the standing-committee deck in memory and writes it to `path` at once (a failure leaves the
// file there as it was): for each line,
// loaded into `form`, a basic-situation slide, and for a person with material a recommendation slide
// and an investigation slide. Lines whose form cannot be read or that name no form are left out and
// listed in `leftOut`; when no line names a readable form, nothing is written. A person marked as
// having material whose material is missing or cannot be read gets slides without it, and the
// material is listed in `unreadableMaterials`, as is one cut at the slides' bound; a person whose photo
// file gives no photo gets the slide without one, and the file is listed in `unusedPhotos`. `next`, when
// given, is called after each person and stops the deck, writing nothing, by answering false. False,
// with why in `failure`, when the deck cannot be made.
bool BuildCommitteeDeck(FormDocument &form, const DeckRequest &request, const QString &path,
                        QStringList *leftOut, QList<UnreadableMaterial> *unreadableMaterials,
                        Failure &failure, const std::function<bool()> &next = {},
                        QList<UnusedPhoto> *unusedPhotos = nullptr);

} // namespace velmora
