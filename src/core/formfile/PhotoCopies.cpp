/*
 * Makes three fixed-size bitmap copies of a form's photo in a private temporary folder, and
 * deletes them again. ReadPhotoSource decodes the source once, shrunk where the reader allows.
 * MakePhotoCopy then scales that picture for one size and writes it under a random name.
 * PhotoCopies::make deletes the previous copies before running these steps, and deleteFiles clears
 * the paths so that a later make or the destructor removes nothing twice. EnsurePhotoFolder
 * prepares the folder with owner-only access.
 */
#include "formfile/PhotoCopies.h"

#include "app/SafeFile.h"

#include "formfile/GifWriter.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QRandomGenerator>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using namespace Qt::StringLiterals;

#ifdef Q_OS_UNIX
// A folder only its owner can use: created with mode 0700, or an existing real folder of ours
// (not a link) whose mode is made 0700.
bool EnsurePrivateFolder(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    // EEXIST passes, so an existing folder goes on to the checks below.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info{};
    // lstat does not follow a symbolic link, so a link at this path fails the folder test; a
    // folder owned by another user is refused.
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    // chmod runs only when group or other bits are set; for example, 0755 has 0055 set and becomes
    // 0700.
    if ((info.st_mode & 0077) != 0 && ::chmod(native.constData(), 0700) != 0)
        return false;
    return true;
}
#else
bool EnsurePrivateFolder(const QString &path)
{
    return QDir().mkpath(path);
}
#endif

QString PrivateBaseFolder()
{
#ifdef Q_OS_UNIX
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir())
        return runtime + u"/velmora"_s;
    // Without a usable runtime folder, the user id keeps users apart; for example, uid 1000 gives
    // <temp>/velmora-1000.
    return QDir::tempPath() + u"/velmora-"_s + QString::number(::geteuid());
#else
    return QDir::tempPath() + u"/velmora"_s;
#endif
}

// The name part that follows the random letters: "~ph", up to four hex digits, and the size.
QString CopyFileName(QSize size)
{
    // The upper bound is exclusive, so the value is 1 to 0xFFFF, written as one to four uppercase
    // hex digits.
    const quint32 unique = QRandomGenerator::global()->bounded(1u, 0x10000u);
    return RandomLetters() + u"~ph"_s + QString::number(unique, 16).toUpper() + u'_' +
           QString::number(size.width()) + u'_' + QString::number(size.height()) + u".bmp"_s;
}

} // namespace

QString DefaultPhotoFolder()
{
    return PrivateBaseFolder() + u"/temp_pic"_s;
}

bool EnsurePhotoFolder(const QString &folder)
{
    const QString parent = QFileInfo(folder).absolutePath();
    // Only the program's own base folder is made private; a parent elsewhere is just created.
    if (parent == PrivateBaseFolder() && !EnsurePrivateFolder(parent))
        return false;
    if (!QFileInfo(parent).isDir() && !QDir().mkpath(parent))
        return false;
    return EnsurePrivateFolder(folder);
}

QString RandomLetters()
{
    static constexpr char16_t Letters[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    QString letters(16, Qt::Uninitialized);
    for (QChar &c : letters)
        c = QChar(Letters[QRandomGenerator::global()->bounded(52)]);
    return letters;
}

QImage ReadPhotoSource(const QString &source)
{
    QImageReader reader(source);
    reader.setAutoTransform(true);
    QSize stored = reader.size();
    if (stored.isValid()) {
        // Decode no larger than needed: the smallest size of the same proportions that covers
        // the largest copy.
        const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
        // A 90-degree turn swaps width and height, so the target is worked out upright and
        // transposed back into stored terms for setScaledSize.
        const QSize upright = turned ? stored.transposed() : stored;
        const QSize target = upright.scaled(LargeSize, Qt::KeepAspectRatioByExpanding);
        // Example: upright 1280x1600 scales to 640x800. Only a target smaller in both sides is
        // set, so decoding never enlarges.
        if (target.width() < upright.width() && target.height() < upright.height())
            reader.setScaledSize(turned ? target.transposed() : target);
    }
    const QImage picture = reader.read();
    return picture.isNull() ? QImage() : OpaqueOnWhite(picture);
}

QString MakePhotoCopy(QSize size, const QString &folder, const QImage &picture)
{
    if (picture.isNull())
        return {};
    const QString path = folder + u'/' + CopyFileName(size);
    if (QFileInfo::exists(path))
        return path;
    const QImage copy = picture.size() == size
                            ? picture
                            : picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    SafeFile file(path);
    return file.open() && copy.save(&file, "BMP") && file.commit() ? path : QString();
}

QImage PhotoCopies::make(const QString &source)
{
    // Deleting first means a failed read leaves no copies of the previous photo behind.
    deleteFiles();
    m_source = source;
    const QImage picture = ReadPhotoSource(source);
    m_thumb = MakePhotoCopy(ThumbSize, m_folder, picture);
    m_medium = MakePhotoCopy(MediumSize, m_folder, picture);
    m_large = MakePhotoCopy(LargeSize, m_folder, picture);
    return m_thumb.isEmpty() ? QImage() : QImage(m_thumb);
}

void PhotoCopies::deleteFiles()
{
    for (QString *copy : {&m_thumb, &m_medium, &m_large}) {
        if (!copy->isEmpty())
            QFile::remove(*copy);
        // The path is forgotten whether or not the removal worked.
        copy->clear();
    }
    m_source.clear();
}
