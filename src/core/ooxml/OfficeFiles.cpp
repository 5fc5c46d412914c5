/*
 * Builds the resource paths of embedded templates and judges whether a document is held open. It
 * checks the two lock file names beside the document first, then tries to open the file for
 * writing.
 */
#include "ooxml/OfficeFiles.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace velmora {

using namespace Qt::StringLiterals;

QString TemplatePath(const QString &name, const QString &extension)
{
    return u":/templates/"_s + name + extension;
}

bool IsFileInUse(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    const QString folder = info.absolutePath() + u'/';
    if (QFileInfo::exists(folder + u".~lock."_s + info.fileName() + u'#') ||
        QFileInfo::exists(folder + u"~$"_s + info.fileName()))
        return true;
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    // A file that cannot be opened, or whose exclusive lock cannot be taken at once, counts as in
    // use; closing fd drops the lock taken here.
    if (fd < 0)
        return true;
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return locked;
#else
    QFile file(path);
    return !file.open(QIODevice::ReadWrite);
#endif
}

} // namespace velmora
