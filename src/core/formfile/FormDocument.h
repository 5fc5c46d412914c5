#pragma once

#include "app/Failure.h"
#include "app/SafeFile.h"
#include "formfile/FormRecord.h"
#include "formfile/RecordEncoding.h"
#include "sheet/FormSheet.h"

#include <QString>

namespace velmora {

// Forms are a few KB; anything far beyond is refused unread.
inline constexpr qint64 MaxFormFileSize = 16 * 1024 * 1024;

// The .pic file beside a form file: same folder and base name, extension ".pic".
QString PicPathFor(const QString &formFile);
// The .pic file that is beside a form file, its extension in any case ("A.PIC" for "A.LRM", as
// Windows media give them); empty when there is none.
QString FindPicFile(const QString &formFile);
// The file name without folder and extension, the application title of a saved form.
QString TitleFor(const QString &formFile);

// Brings only the record of a form file into `sheet`, without the photo: for lists of many forms.
// On a failure the sheet is unchanged; a file that holds no record fails as NotAForm. `saveLoss`,
// when given, receives what saving the form would lose of the file (no failure when nothing), and
// `encoding` the encoding the file is in (a save writes GBK).
Failure LoadFormRecord(const QString &path, FormSheet &sheet, Failure *saveLoss = nullptr,
                       RecordEncoding *encoding = nullptr);
// Reads only the record of a form file, split into its slots.
Failure ReadRecordSlots(const QString &path, RecordSlots &slots);

// A form file as read, before it is brought into a sheet: its bytes, its record and its photo. Reading
// one needs no sheet, so a batch can read the next forms on other cores while it works on one.
struct FormFileContents
{
    QString path;
    QByteArray bytes;
    RecordSlots slots;
    QString picFile; // the .pic beside the form file; empty when there is none
    FormPhoto photo;
};
// Reads a form file and finds its photo; the photo's bytes are read when first asked for.
Failure ReadFormFile(const QString &path, FormFileContents &contents);

// The one form in memory: the sheet with its photo, and the file it came from.
class FormDocument
{
public:
    FormDocument();

    FormSheet &sheet() { return m_sheet; }
    const FormSheet &sheet() const { return m_sheet; }
    // The form's photo (null when it has none): its copies for showing, printing and embedding.
    const FormPhoto &photo() const { return m_sheet.photo(); }

    // The file that save writes to without asking; empty for a form never saved or loaded.
    const QString &currentFormFile() const { return m_currentFormFile; }
    void setCurrentFormFile(const QString &path) { m_currentFormFile = path; }

    // What saving the form would lose of the file it was loaded from (the failure's cause tells why;
    // no failure when nothing is lost). Worked out on request from the bytes read, since only the
    // commands that may save a form ask.
    Failure saveLoss() const;
    // The encoding of the file the form was loaded from; a save converts it to GBK.
    RecordEncoding loadedEncoding() const;

    // Brings a form file into the sheet and makes it the current file. On a failure nothing changes.
    Failure loadFormFile(const QString &path);
    // Brings a form file read by ReadFormFile into the sheet and makes it the current file.
    void takeFormFile(const FormFileContents &contents);
    // Writes the record and, when the form has a photo, the .pic file: a chosen photo as a GIF of its
    // large copy, else the .pic the form was loaded with, byte for byte, whether or not it can be
    // shown (a save where it was loaded leaves that file alone). Both files are replaced only once
    // both are fully written; on a failure the old files stay as they were. A form without a photo
    // removes the .pic that was there, after the record is replaced, so no other photo comes back.
    Failure writeFormFile(const QString &path) const;
    // Makes the picture in `pictureFile` the form's photo and shows it; false, keeping the current
    // photo, when the file is not a raster picture that can be decoded.
    bool choosePhoto(const QString &pictureFile);
    // Empties the form (all but the fill-in date), forgets the photo and the current file.
    void clearForm();

private:
    // Where and what the .pic beside `formFile` gets written: a chosen photo as a GIF, or the .pic
    // the form was loaded with; no bytes when the .pic stays as it is or the form has no photo.
    Failure picFileToWrite(const QString &formFile, QString &picPath, QByteArray &picBytes) const;

    FormSheet m_sheet;
    // The .pic bytes of a photo chosen from a picture file (a GIF of its large copy); null while the photo
    // is the one loaded with the form. choosePhoto (ChosenPhoto.cpp) sets it, so that what only reads and
    // writes form files never needs the GIF encoder and the image libraries.
    QByteArray (*m_chosenPhotoPicBytes)(const FormPhoto &photo) = nullptr;
    // The .pic the form was loaded with, decodable or not; empty when it had none or after a new
    // photo was chosen.
    QString m_loadedPicFile;
    QString m_currentFormFile;
    QByteArray m_loadedRecord; // the bytes of the form file last loaded
};

} // namespace velmora
