#pragma once

#include "formfile/FormDocument.h"

#include <QString>

namespace velmora {

// Captions and padding shared by the editor's messages.
inline const QString CheckCaption = QStringLiteral("提示");
inline const QString WarningCaption = QStringLiteral("警告");

// Shown when no application of the desktop opens a document the editor wrote.
inline QString NotOpenedText(const QString &path)
{
    return QStringLiteral("没有可以打开此文件的应用程序，文件已保存在：\n") + path;
}

// A run of half-width blanks; many messages end in one that widens their box.
inline QString Blanks(int n)
{
    return QString(n, u' ');
}

// Shown for a picture larger than a photo can be, which is left out rather than decoded.
inline QString TooLargePhotoText(const QString &picture)
{
    return QStringLiteral("这张图片大于%1 × %1像素，不能作为照片使用：\n").arg(MaxPhotoSide) + picture;
}

// Shown for a form's photo file that is there but gives no photo: the form keeps the file, and is
// shown, printed and put in documents without a photo.
inline QString UnusedPhotoText(const UnusedPhoto &photo)
{
    return photo.tooLarge ? TooLargePhotoText(photo.file)
                          : QStringLiteral("照片无法读取，显示、打印和生成文档时都没有照片：\n") + photo.file;
}

// Names the photo files a batch went without.
inline QString UnusedPhotosText(const QList<UnusedPhoto> &photos)
{
    QStringList files;
    for (const UnusedPhoto &photo : photos)
        files.append(photo.file);
    return QStringLiteral("以下照片无法读取或大于%1 × %1像素，未收录：\n").arg(MaxPhotoSide) +
           files.join(u'\n');
}

// Shown when a chosen picture cannot be read as a photo; the form keeps the photo it had.
inline const QString UnreadablePictureText = QStringLiteral("无法读取所选的图片，照片没有更换：\n");

} // namespace velmora
