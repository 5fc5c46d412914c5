/*
 * Looks up the built-in icon pictures by name and turns their pixel data into Qt icons. The
 * toolbar icons and the window icon share one lookup, which scans the whole picture table on each
 * call.
 */
#include "app/ProgramIcons.h"

#include "app/IconPictures.h"

#include <QImage>
#include <QPixmap>

namespace velmora {

namespace {

QIcon DrawnIcon(const QString &name)
{
    QIcon icon;
    // Each picture with the name adds one pixmap, so the sizes of an icon gather into a single
    // QIcon. A name with no picture gives an empty icon.
    for (const IconPicture &picture : IconPictures()) {
        if (name == QLatin1StringView(picture.name)) {
            const QImage image(reinterpret_cast<const uchar *>(picture.pixels), picture.size, picture.size,
                               QImage::Format_ARGB32_Premultiplied);
            icon.addPixmap(QPixmap::fromImage(image));
        }
    }
    return icon;
}

} // namespace

QIcon ToolbarIcon(const QString &name)
{
    return DrawnIcon(name);
}

QIcon WindowIcon()
{
    return DrawnIcon(QStringLiteral("velmora"));
}

} // namespace velmora
