#pragma once

#include "formfile/PhotoCopies.h"
#include "sheet/FormSheet.h"

#include <QSaveFile>
#include <QString>

// Why reading or writing a form file failed.
struct FormFileError
{
    enum Code {
        None,
        Missing,        // no file at the path
        Unreadable,     // the file exists but cannot be read
        NoPhotoFolder,  // the private folder of the photo copies cannot be created
        WriteFailed,    // the form file or its photo file cannot be written
    };
    Code code = None;
    QString path;   // the file concerned
    QString detail; // the system's reason, where there is one

    explicit operator bool() const { return code != None; }
};

// The .pic file beside a form file: same folder and base name, extension ".pic".
QString PicPathFor(const QString &formFile);
// The file name without folder and extension, the application title of a saved form.
QString TitleFor(const QString &formFile);
// Opens `pic` and writes the large photo copy into it as a GIF; the caller commits it. Answers
// false, leaving `pic` closed, when there is no photo to write: no large copy, or one that cannot
// be converted. A failed write shows in pic.error().
bool WritePicFile(QSaveFile &pic, const QString &largeCopy);

// Brings only the record of a form file into `sheet`, without the photo: for lists of many forms.
// On an error the sheet is unchanged.
FormFileError LoadFormRecord(const QString &path, FormSheet &sheet);

// The one form in memory: the sheet, its photo copies and the file it came from.
class FormDocument
{
public:
    explicit FormDocument(const QString &photoFolder = DefaultPhotoFolder());

    FormSheet &sheet() { return m_sheet; }
    const FormSheet &sheet() const { return m_sheet; }
    const PhotoCopies &photos() const { return m_photos; }

    // The file that save writes to without asking; empty for a form never saved or loaded.
    const QString &currentFormFile() const { return m_currentFormFile; }
    void setCurrentFormFile(const QString &path) { m_currentFormFile = path; }

    // "Velmora-->>" and the form's name (or "未命名"), as set by the last load or clear.
    const QString &caption() const { return m_caption; }
    // The application's (taskbar) title: the form file's name without extension, or "未命名".
    const QString &title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }

    // Brings a form file into the sheet and makes it the current file. On an error nothing changes.
    FormFileError LoadFormFile(const QString &path);
    // Writes the record and, when the form has a photo, the .pic file. Both files are replaced only
    // once both are fully written; on an error the old files stay as they were.
    FormFileError WriteFormFile(const QString &path) const;
    // Makes a new photo from a picture file and shows it; false when the photo folder cannot be made.
    bool MakePhotoCopies(const QString &source);
    // Empties the form (all but the fill-in date), forgets the photo and the current file.
    void ClearForm();

private:
    FormSheet m_sheet;
    PhotoCopies m_photos;
    QString m_currentFormFile;
    QString m_caption;
    QString m_title;
};

// The main window's caption for a form of that name.
QString FormCaption(const QString &name);
