/*
 * Reads a file's stamp through NativeFileInfo; a missing file keeps the defaults (size -1,
 * identity 0), so two stamps of missing files compare equal.
 */
#include "app/FileStamp.h"

#include "app/NativeNames.h"

namespace velmora {

FileStamp FileStamp::of(const QString &path)
{
    const NativeFileInfo info(path);
    FileStamp stamp;
    if (!info.exists())
        return stamp;
    stamp.exists = true;
    stamp.modified = info.lastModified();
    stamp.size = info.size();
    stamp.identity = info.identity();
    return stamp;
}

} // namespace velmora
