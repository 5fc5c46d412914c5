// Writes the files that make the editor known to the desktop system-wide, below the folder given
// first: the desktop entry, the .lrm type definition, and the icon as SVG and as PNG in each size
// given after the folder. The build runs it for the package.

#include "app/CoreResources.h"
#include "app/FileTypeRegistration.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>
#include <cstdio>

using namespace velmora;

namespace {

using namespace Qt::StringLiterals;

const QString IconResource = u":/icons/velmora.svg"_s;

bool Write(const QString &path, const QByteArray &content)
{
    QSaveFile file(path);
    return QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly) &&
           file.write(content) == content.size() && file.commit();
}

// Drawn from the SVG at each size rather than scaled from one picture, so small icons stay sharp.
bool WritePng(const QString &path, int size)
{
    QImageReader reader(IconResource, "svg");
    reader.setScaledSize(QSize(size, size));
    const QImage image = reader.read();
    return !image.isNull() && QDir().mkpath(QFileInfo(path).absolutePath()) && image.save(path, "PNG");
}

bool Fail(const QString &message)
{
    std::fprintf(stderr, "velmora-desktop-files: %s\n", qPrintable(message));
    return false;
}

bool WriteAll(const QDir &out, const QStringList &sizes)
{
    QFile icon(IconResource);
    if (!icon.open(QIODevice::ReadOnly))
        return Fail(u"the icon resource is missing"_s);
    // A bare name: the package puts the editor on the PATH.
    if (!Write(out.filePath(DesktopEntryFile), DesktopEntry(u"velmora %f"_s).toUtf8()) ||
        !Write(out.filePath(MimePackageFile), MimePackage().toUtf8()) ||
        !Write(out.filePath(ScalableIconFile), icon.readAll()))
        return Fail(u"cannot write below "_s + out.path());
    for (const QString &text : sizes) {
        bool number = false;
        const int size = text.toInt(&number);
        const QString path = out.filePath(u"icons/hicolor/%1x%1/apps/velmora.png"_s.arg(size));
        if (!number || size <= 0)
            return Fail(u"not an icon size: "_s + text);
        if (!WritePng(path, size))
            return Fail(u"cannot draw "_s + path + u" (is the Qt SVG image plugin installed?)"_s);
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    RegisterCoreResources();
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty()) {
        std::fprintf(stderr, "usage: velmora-desktop-files FOLDER [SIZE...]\n");
        return 2;
    }
    return WriteAll(QDir(arguments.first()), arguments.mid(1)) ? 0 : 1;
}
