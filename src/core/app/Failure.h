#pragma once

#include <QString>

namespace velmora {

// Why reading or writing a file failed: what was being done, the file, the cause, and the system's or
// library's own words for it. Every reader and writer of the core answers with one; each front end
// turns it into its own message once, so no layer words it halfway.
struct Failure
{
    // What was being done.
    enum Task {
        ReadForm,          // reading a form file or the photo file beside it
        KeepForm,          // a save would not give back the form file it was loaded from whole
        WriteForm,         // writing a form file or its photo file
        ReadMaterial,      // reading a person's investigation material
        WriteWordDocument, // writing one of the Word documents of a form
        WriteDeck,         // writing the standing-committee deck
        WriteFile,         // writing any other file: a report, a list, a workbook, a PDF
    };
    enum Cause {
        None,
        Missing,           // no file at the path
        NoPermission,      // the file exists but may not be read
        Unreadable,        // the file exists but reading it failed
        NotAForm,          // a file that holds no form record at all: no field separator in it
        NotAFile,          // a folder, a pipe or a device stands at the path
        TooLarge,          // far larger than any file of its kind
        NotGbkText,        // a save would lose text that is not GBK (another encoding, damaged bytes)
        TextAfterRecord,   // a save would lose text after the record's closing quote
        UnclosedRecord,    // a save would lose the text of a last field without its closing quote
        NotAMaterial,      // neither a Word document nor an HTML page nor text, or damaged or encrypted
        NoFolder,          // the folder to write in does not exist
        FolderNotWritable, // the folder may not be written in
        ReadOnly,          // the file to replace is read-only
        DiskFull,          // no room left on the disk
        WriteFailed,       // else: the file is held by another program, or the disk failed
        NoReadableForm,    // none of the forms asked for could be read, so nothing was written
        Stopped,           // the user stopped the work before anything was written
        ChangedMeanwhile,  // the file changed on disk after it was read, so it was left as it is
    };
    static constexpr Cause LastCause = ChangedMeanwhile;

    Task task = ReadForm;
    Cause code = None;
    QString path;   // the file concerned
    QString detail; // the system's or library's own words, where there are any (in English, mostly)

    explicit operator bool() const { return code != None; }
};

// The failure to write `path`, its cause found from where the file would go: a missing folder, a folder
// that may not be written in, a folder or device in the file's place, a read-only file, a full disk, or
// else a file held by another program.
Failure WriteFailure(Failure::Task task, const QString &path, const QString &detail);

} // namespace velmora
