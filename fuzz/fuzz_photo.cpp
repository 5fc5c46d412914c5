// The photo reader on any file: the format told by the signature, then the copies made from it.
#include "FuzzSupport.h"

#include "photo/FormPhoto.h"

using namespace velmora;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    StartQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const FormPhoto photo = ReadPhotoFile(ScratchFile(data, size, QStringLiteral(".pic")));
    if (photo.isNull())
        return 0;
    const QImage thumb = photo.thumb();
    if (!thumb.isNull() && thumb.size() != ThumbSize)
        std::abort();
    return 0;
}
