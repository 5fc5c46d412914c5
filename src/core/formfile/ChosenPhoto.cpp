/*
 * Replaces the form's photo with a decoded picture; its .pic bytes are made as a GIF only when
 * saved.
 */
#include "formfile/FormDocument.h"

#include "photo/GifWriter.h"

namespace velmora {

bool FormDocument::choosePhoto(const QString &pictureFile)
{
    const FormPhoto photo = ReadPhotoFile(pictureFile);
    if (photo.thumb().isNull())
        return false;
    m_sheet.setPhoto(photo);
    m_loadedPicFile.clear();
    m_chosenPhotoPicBytes = [](const FormPhoto &chosen) { return EncodeGif(chosen.large()); };
    return true;
}

} // namespace velmora
