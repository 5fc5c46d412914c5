#pragma once

#include "app/Failure.h"
#include "sheet/FieldMap.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <array>
#include <map>

namespace velmora {

class FormSheet;

// A .lrmx file with more markup than this (tags, comments and the like) is refused before it is parsed,
// as each parsed element costs memory; a form has some two hundred, and what the other bounds let
// through is written in far fewer.
inline constexpr qsizetype MaxLrmxMarkup = 65536;
// More family members than this are refused; the sheet shows seven.
inline constexpr qsizetype MaxLrmxMembers = 100;
// More elements than this that the program does not know, all they hold counted, are refused.
inline constexpr qsizetype MaxLrmxKeptElements = 4096;
// Elements nested deeper than this are refused; a form's go three deep.
inline constexpr int MaxLrmxDepth = 32;

// One family member of a .lrmx file.
struct LrmxMember
{
    // The texts of the family columns famrel, famname, fambirth, fampolit and famwork, in that order.
    std::array<QString, 5> columns;
    // The member's elements this program does not know, as XML, written back after the known ones.
    QList<QByteArray> kept;

    QString &text(FieldKey column) { return columns[std::size_t(column) - std::size_t(FieldKey::FamRel)]; }
    const QString &text(FieldKey column) const
    {
        return columns[std::size_t(column) - std::size_t(FieldKey::FamRel)];
    }
    bool isEmpty() const;
    friend bool operator==(const LrmxMember &, const LrmxMember &) = default;
};

// A child of the file's root in file order: a known element by its name, or one this program does
// not know with its XML.
struct LrmxElement
{
    QString name;
    QByteArray kept; // the element as XML when it is unknown (or a second one of a known name); else empty
    friend bool operator==(const LrmxElement &, const LrmxElement &) = default;
};

// A form as a .lrmx file holds it: what the sheet shows, what a .lrm has no place for, and whatever
// else the file holds, so that a save writes it back.
struct LrmxForm
{
    // The text of every field that has one cell (all but the family columns and the photo), as the cell
    // takes it: line breaks as CR LF, an education cell's first line its 学历 and the rest its 学位.
    std::map<FieldKey, QString> fields;
    // The family members in file order, any number of them (the sheet shows the first seven); empty
    // members at the end are not kept.
    QList<LrmxMember> family;
    // Children of the family element other than members, as XML, written back after the members.
    QList<QByteArray> familyKept;
    QByteArray photo;     // the picture file's bytes, byte for byte; empty when there is no photo
    QByteArray photoText; // the photo's base64 text as read, written back as long as it gives `photo`
    // What a .lrm has no place for.
    QString idNumber; // 公民身份号码
    QString filler;   // 填表人
    QString version;  // the version of the program that wrote the file
    // The root's children in the order the file holds them, the known elements it lacks put after the
    // one before them in the usual order; a save writes them in this order.
    QList<LrmxElement> elements;

    QString text(FieldKey field) const;
    friend bool operator==(const LrmxForm &, const LrmxForm &) = default;
};

// Reads the bytes of a .lrmx file (`path` names it in a failure). UTF-8 with or without a byte-order
// mark, UTF-16 with one, or GBK where the declaration names GBK, GB2312 or GB18030. Refused with
// ReadForm and an English detail: more than MaxFormFileSize bytes, MaxLrmxMarkup tags, MaxLrmxMembers
// family members or MaxLrmxKeptElements unknown elements (TooLarge); text that is not in its encoding, XML
// that is not well-formed, a document type declaration, an entity other than the five of XML, a character XML
// does not allow, nesting deeper than MaxLrmxDepth, or a photo that is not base64 (Unreadable); a root other
// than Person (NotAForm). On a failure `form` is unchanged.
Failure ReadLrmx(QByteArrayView bytes, const QString &path, LrmxForm &form);
// Reads the .lrmx file at `path` as ReadLrmx does; a file that cannot be read fails as the .lrm
// reader's do.
Failure ReadLrmxFile(const QString &path, LrmxForm &form);

// The bytes of the .lrmx file of `form`: UTF-8 without a byte-order mark, the XML declaration, the
// elements of `form.elements` in order, indented, every one written also when empty, texts as they
// stand (characters XML does not allow left out), line breaks as CR LF; the photo as its base64 text
// when that still gives the photo's bytes, else in base64 anew.
QByteArray LrmxBytes(const LrmxForm &form);

// Puts the form into the sheet: every field with a cell (the fill-in date too), seven family rows
// (empty ones where the form has fewer members), the photo (none when its bytes are not a picture),
// and no unshown .lrm fields, so that nothing of a previous form stays.
void FillSheetFromLrmx(const LrmxForm &form, FormSheet &sheet);
// The form on the sheet as a .lrmx file holds it, with all that the sheet does not show taken from
// `loaded` (the form as read; a default LrmxForm for a form that did not come from a .lrmx file): the
// order of the elements and those unknown, the members after the seventh, the identity number, the
// filler and the version. The photo stays `loaded`'s, base64 text included, unless the sheet shows
// another one than `loaded`'s photo gives, or none where that one is a picture.
LrmxForm LrmxFormOfSheet(const FormSheet &sheet, const LrmxForm &loaded);

} // namespace velmora
