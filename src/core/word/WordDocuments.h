#pragma once

#include "app/Failure.h"

#include <QDate>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>
#include <utility>

namespace velmora {

class FormSheet;

// The three Word documents made from a form.
enum class WordDocumentKind { Approval, Submission, Review };

// What sets a document apart: its template, file-name suffix, save-dialog filter and message caption.
struct WordDocumentSpec
{
    WordDocumentKind kind;
    QString templateName; // the embedded template: "GSB", "CBB" or "BEF"
    QString suffix;       // appended to the form file's name: "_干部任免审批表.docx"
    QString filter;       // for the save dialog
    QString caption;      // of the command's messages
    QString title;        // of the document: "干部任免审批表"
};

const WordDocumentSpec &SpecOf(WordDocumentKind kind);

// What goes into a document: bookmark texts in filling order, family placeholders, and whether the
// photo goes into the bookmark "photo".
struct DocumentFill
{
    QList<std::pair<QString, QString>> bookmarks;
    QList<std::pair<QString, QString>> placeholders;
    bool withPhoto = false;
};

// The approval form: ages as of `reference`; the date under the submitting unit is `today`.
DocumentFill ApprovalFill(const FormSheet &sheet, QDate reference, QDate today);
// The submission report.
DocumentFill SubmissionFill(const FormSheet &sheet);
// The qualification review, with the democratic recommendation taken from the material.
DocumentFill ReviewFill(const FormSheet &sheet, const QString &recommendation);

// What fills the document of `kind` for the form on `sheet`: ages as of `ageReference`, and for the
// review the democratic recommendation of the investigation material at `materialPath`. False, with
// why in `failure`, when the review's material cannot be read.
bool FillWordDocument(WordDocumentKind kind, const FormSheet &sheet, QDate ageReference, QDate today,
                      const QString &materialPath, DocumentFill &fill, Failure &failure);

// The democratic recommendation without its heading and the heading's enumerator ("三、民主推荐情况：").
QString WithoutRecommendationHeading(const QString &recommendation);

// "任" + post, "，免" + post, or "免" + post: the proposed change; empty when there is none.
QString ProposedPostText(const QString &proposed, const QString &removed);

// The document's path beside the form file: its extension replaced by the suffix.
QString DocumentPathFor(const QString &formFile, const WordDocumentSpec &spec);

// The size the photo takes in the documents.
inline constexpr QSizeF DocumentPhotoSize{30.0, 38.4};

// A field's text takes at most this many pages of a document: what lies beyond them is left out, and the
// user told, so that a field of megabytes costs no more than they do.
inline constexpr int MaxFieldPages = 4;

// Why a document has more pages than its form: the field whose text needs the most room beyond its row
// even at the smallest size, as the form names it ("简历", "姓名" …), and whether a field's text went on
// beyond MaxFieldPages pages and was cut there. No field when the document keeps the form's pages.
struct PageOverflow
{
    QString field;
    bool cut = false;

    explicit operator bool() const { return !field.isEmpty() || cut; }
};

// What the user is told when a document has more pages than its form: "李明远同志的干部任免审批表超过两页：
// 简历太长，最小字号也放不下。"
QString PagesAddedMessage(const FormSheet &sheet, const WordDocumentSpec &spec, const PageOverflow &overflow);

// The resume as a list of entries: each line's period, a tab and its text; a line that continues an
// entry (it starts with blanks) a tab and its text.
QString ResumeEntries(const QString &resume);

// Fills the template in memory and writes it to `path` at once; the photo goes in when the fill asks
// for it and it is not null. False, with why in `failure`, when the document cannot be made; the file at
// `path` is then left as it was. `overflow` tells which text was too long for the pages of the template
// even at the smallest size, so that the document has more pages than the form.
bool GenerateWordDocument(const WordDocumentSpec &spec, const DocumentFill &fill, const QString &path,
                          const QImage &photo, Failure &failure, PageOverflow *overflow = nullptr);

} // namespace velmora
