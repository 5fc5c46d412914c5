#include "formfile/FormDocument.h"

#include "app/FormFolder.h"
#include "app/NativeNames.h"
#include "formfile/FormRecord.h"
#include "formfile/RecordEncoding.h"
#include "text/GbkText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace velmora {

namespace {

using namespace Qt::StringLiterals;

#ifdef Q_OS_UNIX
// Plain system calls: a form file is read on every click in the file menu, and QFile's extra
// checks cost more than the read itself. Opened without blocking, so a pipe under a form's name
// cannot hold the program; only a regular file of a bounded size is read.
Failure ReadFormFileBytes(const QString &path, QByteArray &bytes)
{
    const int fd = ::open(NativePath(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return {Failure::ReadForm, Failure::Missing, path, {}};
        return {Failure::ReadForm, Failure::Unreadable, path, QString::fromLocal8Bit(::strerror(error))};
    }
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return {Failure::ReadForm, Failure::NotAFile, path, {}};
    }
    if (status.st_size > MaxFormFileSize) {
        ::close(fd);
        return {Failure::ReadForm, Failure::TooLarge, path, {}};
    }
    bytes.clear();
    bytes.reserve(qsizetype(status.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            return {Failure::ReadForm, Failure::Unreadable, path, QString::fromLocal8Bit(::strerror(error))};
        }
        // A file that grows while it is read is still held to the bound.
        if (bytes.size() + got > MaxFormFileSize) {
            ::close(fd);
            return {Failure::ReadForm, Failure::TooLarge, path, {}};
        }
        bytes.append(chunk, got);
        if (got == 0)
            break;
    }
    ::close(fd);
    return {};
}
#else
Failure ReadFormFileBytes(const QString &path, QByteArray &bytes)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {Failure::ReadForm, Failure::Missing, path, {}};
    if (!info.isFile())
        return {Failure::ReadForm, Failure::NotAFile, path, {}};
    if (info.size() > MaxFormFileSize)
        return {Failure::ReadForm, Failure::TooLarge, path, {}};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {Failure::ReadForm, Failure::Unreadable, path, file.errorString()};
    bytes = file.read(MaxFormFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        return {Failure::ReadForm, Failure::Unreadable, path, file.errorString()};
    if (bytes.size() > MaxFormFileSize)
        return {Failure::ReadForm, Failure::TooLarge, path, {}};
    return {};
}
#endif

// The bytes of a form file that holds a record; a file with no field separator at all (a text, a
// picture renamed) is no form, and is refused rather than shown with junk in its fields.
Failure ReadRecordBytes(const QString &path, QByteArray &bytes)
{
    if (Failure error = ReadFormFileBytes(path, bytes))
        return error;
    if (!HoldsRecord(bytes, EncodingOf(bytes)))
        return {Failure::ReadForm, Failure::NotAForm, path, {}};
    return {};
}

// Whether two paths name the same file (through links and spellings alike).
bool IsSameFile(const QString &a, const QString &b)
{
    const QString canonical = NativeFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == NativeFileInfo(b).canonicalFilePath();
}

Failure ReadWholeFile(const QString &path, Failure::Task task, QByteArray &bytes)
{
    QFile file;
    if (Failure failure = OpenToRead(file, path, task))
        return failure;
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {task, Failure::Unreadable, path, file.errorString()};
    return {};
}

Failure SaveLossOf(const QString &path, QByteArrayView bytes)
{
    switch (RecordLossOf(bytes)) {
    case RecordLoss::None:
        return {};
    case RecordLoss::NotGbk:
        return {Failure::KeepForm, Failure::NotGbkText, path, {}};
    case RecordLoss::TextAfterRecord:
        return {Failure::KeepForm, Failure::TextAfterRecord, path, {}};
    case RecordLoss::Unclosed:
        return {Failure::KeepForm, Failure::UnclosedRecord, path, {}};
    }
    return {};
}

} // namespace

QString PicPathFor(const QString &formFile)
{
    // The extension is what follows the file name's last dot; a name without one, or ending in one,
    // keeps the whole name.
    const qsizetype dot = formFile.lastIndexOf(u'.');
    const bool extension = dot >= 0 && dot + 1 < formFile.size() && dot > formFile.lastIndexOf(u'/') &&
                           dot > formFile.lastIndexOf(QDir::separator());
    const QStringView stem = extension ? QStringView(formFile).first(dot) : QStringView(formFile);
    QString pic;
    pic.reserve(stem.size() + 4);
    pic.append(stem);
    pic.append(u".pic");
    return pic;
}

QString FindPicFile(const QString &formFile)
{
    return FindFileInAnyCase(PicPathFor(formFile));
}

QString TitleFor(const QString &formFile)
{
    return QFileInfo(formFile).completeBaseName();
}

FormDocument::FormDocument() = default;

Failure LoadFormRecord(const QString &path, FormSheet &sheet, Failure *saveLoss, RecordEncoding *encoding)
{
    QByteArray bytes;
    if (Failure error = ReadRecordBytes(path, bytes))
        return error;
    FillSheetFromSlots(ParseRecord(bytes), sheet);
    if (saveLoss)
        *saveLoss = SaveLossOf(path, bytes);
    if (encoding)
        *encoding = EncodingOf(bytes);
    return {};
}

Failure ReadRecordSlots(const QString &path, RecordSlots &slots)
{
    QByteArray bytes;
    if (Failure error = ReadRecordBytes(path, bytes))
        return error;
    slots = ParseRecord(bytes);
    return {};
}

Failure ReadFormFile(const QString &path, FormFileContents &contents)
{
    QByteArray bytes;
    if (Failure error = ReadRecordBytes(path, bytes))
        return error;
    contents.path = path;
    contents.slots = ParseRecord(bytes);
    contents.bytes = bytes;
    contents.picFile = FindPicFile(path);
    contents.photo = contents.picFile.isEmpty() ? FormPhoto() : ReadPhotoFile(contents.picFile);
    return {};
}

Failure FormDocument::loadFormFile(const QString &path)
{
    FormFileContents contents;
    if (Failure error = ReadFormFile(path, contents))
        return error;
    takeFormFile(contents);
    return {};
}

void FormDocument::takeFormFile(const FormFileContents &contents)
{
    m_currentFormFile = contents.path;
    m_sheet.setPhoto(contents.photo);
    m_loadedPicFile = contents.picFile;
    m_chosenPhotoPicBytes = nullptr;
    FillSheetFromSlots(contents.slots, m_sheet);
    m_loadedRecord = contents.bytes;
}

Failure FormDocument::saveLoss() const
{
    return SaveLossOf(m_currentFormFile, m_loadedRecord);
}

RecordEncoding FormDocument::loadedEncoding() const
{
    return EncodingOf(m_loadedRecord);
}

Failure FormDocument::picFileToWrite(const QString &formFile, QString &picPath, QByteArray &picBytes) const
{
    // An existing .pic keeps its spelling, so no second one appears beside it.
    const QString existingPic = FindPicFile(formFile);
    picPath = existingPic.isEmpty() ? PicPathFor(formFile) : existingPic;
    picBytes.clear();
    if (m_chosenPhotoPicBytes) {
        picBytes = m_chosenPhotoPicBytes(photo());
    } else if (!m_loadedPicFile.isEmpty()) {
        // The .pic the form was loaded with stays as it is, and goes byte for byte to another form,
        // whether or not this program can show it. Its bytes are read now, as a loaded photo reads
        // them only when shown: the form carries the file, whatever it holds by then.
        if (!existingPic.isEmpty() && IsSameFile(existingPic, m_loadedPicFile)) {
            picPath.clear();
            return {};
        }
        if (Failure failure = ReadWholeFile(m_loadedPicFile, Failure::WriteForm, picBytes))
            return failure;
    }
    if (const NativeFileInfo pic(picBytes.isEmpty() ? QString() : picPath); pic.exists() && !pic.isFile())
        return WriteFailure(Failure::WriteForm, picPath, u"not a regular file"_s);
    return {};
}

Failure FormDocument::writeFormFile(const QString &path) const
{
    // Everything that can fail before a file is replaced is found out first.
    QString picPath;
    QByteArray picBytes;
    if (Failure error = picFileToWrite(path, picPath, picBytes))
        return error;

    const QByteArray bytes = FormFileBytes(m_sheet);
    SafeFile record(path);
    if (!record.open() || record.write(bytes) != bytes.size())
        return WriteFailure(Failure::WriteForm, path, record.errorString());
    const bool writePhoto = !picBytes.isEmpty();
    SafeFile photo(writePhoto ? picPath : QString(), path);
    if (writePhoto && (!photo.open() || photo.write(picBytes) != picBytes.size()))
        return WriteFailure(Failure::WriteForm, picPath, photo.errorString());

    if (!record.commit())
        return WriteFailure(Failure::WriteForm, path, record.errorString());
    if (writePhoto && !photo.commit())
        return WriteFailure(Failure::WriteForm, picPath, photo.errorString());
    // A photo left from another form would come back with this one.
    const bool withPhoto = m_chosenPhotoPicBytes || !m_loadedPicFile.isEmpty();
    for (QString stale = withPhoto ? QString() : FindPicFile(path); !stale.isEmpty();
         stale = FindPicFile(path)) {
        if (Failure failure = RemoveFile(stale, Failure::WriteForm))
            return failure;
    }
    return {};
}

void FormDocument::clearForm()
{
    m_sheet.clearFields();
    m_chosenPhotoPicBytes = nullptr;
    m_loadedPicFile.clear();
    m_currentFormFile.clear();
    m_loadedRecord.clear();
}

} // namespace velmora
