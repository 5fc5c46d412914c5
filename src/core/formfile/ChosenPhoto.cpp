#include "formfile/FormDocument.h"

#include "formfile/GifWriter.h"

bool FormDocument::ChoosePhoto(const QString &pictureFile)
{
    FormPhoto photo = ReadPhotoFile(pictureFile);
    if (photo.thumb().isNull())
        photo = FormPhoto();
    m_sheet.setPhoto(photo);
    m_chosenPhotoPicBytes = [](const FormPhoto &chosen) { return EncodeGif(chosen.large()); };
    return !photo.isNull();
}
