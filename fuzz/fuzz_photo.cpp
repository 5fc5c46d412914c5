// The photo reader on any file.
#include "FuzzSupport.h"

#include "formfile/PhotoCopies.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    StartQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QImage picture = ReadPhotoSource(ScratchFile(data, size, QStringLiteral(".pic")));
    if (!picture.isNull() && (picture.width() <= 0 || picture.height() <= 0))
        std::abort();
    return 0;
}
