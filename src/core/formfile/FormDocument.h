#pragma once

#include "app/SafeFile.h"
#include "formfile/PhotoCopies.h"
#include "sheet/FormSheet.h"

#include <QString>

// Why reading or writing a form file failed.
struct FormFileError
{
    enum Code {
        None,
        Missing,        // no file at the path
        Unreadable,     // the file exists but cannot be read
        NotAFile,       // a folder, a pipe or a device stands at the path
        TooLarge,       // far larger than any form, so no form
        LossyRecord,    // its bytes would not come back unchanged when written again
        NoPhotoFolder,  // the private folder of the photo copies cannot be created
        WriteFailed,    // the form file or its photo file cannot be written
    };
    Code code = None;
    QString path;   // the file concerned
    QString detail; // the system's reason, where there is one

    explicit operator bool() const { return code != None; }
};

// Forms are a few KB; anything far beyond is refused unread.
inline constexpr qint64 MaxFormFileSize = 16 * 1024 * 1024;

// Whether a form file's bytes, read and written again (`writtenBytes`), come back identical apart
// from the resume, whose text must only have been understood; otherwise a save loses content
// (another encoding, invalid GBK bytes, more fields or text after the record).
bool WritesBackUnchanged(QByteArrayView fileBytes, QByteArrayView writtenBytes);

// The .pic file beside a form file: same folder and base name, extension ".pic".
QString PicPathFor(const QString &formFile);
// The file name without folder and extension, the application title of a saved form.
QString TitleFor(const QString &formFile);
// Opens `pic` and writes the large photo copy into it as a GIF; the caller commits it. Answers
// false, leaving `pic` closed, when there is no photo to write: no large copy, or one that cannot
// be converted. A failed write shows in pic.error().
bool WritePicFile(SafeFile &pic, const QString &largeCopy);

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

    // Whether saving the loaded form gives back the file's content (apart from a realigned resume);
    // false when the file held what the reader could not understand.
    bool writesBackUnchanged() const { return m_writesBackUnchanged; }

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
    bool m_writesBackUnchanged = true;
};

// The main window's caption for a form of that name.
QString FormCaption(const QString &name);
