#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

// Earlier versions kept a form's photo copies as bitmap files in a private folder "temp_pic" and a
// killed run left them behind. The copies now live in memory; these remove what is left.

// The folders earlier versions used: "velmora/temp_pic" in the user's runtime folder and
// "velmora-UID/temp_pic" in the system's temporary folder.
QStringList OldPhotoFolders();
// Deletes the photo copies ("…~ph…_W_H.bmp") in each folder that is a real folder of the user's
// (a link is left alone), then the folder and its parent when they are empty. Nothing else is touched.
void RemoveOldPhotoCopies(const QStringList &folders = OldPhotoFolders());

} // namespace velmora
