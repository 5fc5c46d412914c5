#include "photo/GifDecoder.h"

#include "photo/FormPhoto.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace velmora {

namespace {

struct MemoryInput
{
    QByteArrayView bytes;
    qsizetype at = 0;
};

int ReadMemory(GifFileType *gif, GifByteType *buffer, int wanted)
{
    auto *input = static_cast<MemoryInput *>(gif->UserData);
    const qsizetype count = std::min<qsizetype>(wanted, input->bytes.size() - input->at);
    std::memcpy(buffer, input->bytes.data() + input->at, size_t(count));
    input->at += count;
    return int(count);
}

// Reads the records up to the first picture's descriptor; the transparent colour index of the
// graphics control before it, or NO_TRANSPARENT_COLOR. False when the bytes end or are damaged first.
bool SkipToFirstPicture(GifFileType *gif, int &transparent)
{
    transparent = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR || type == TERMINATE_RECORD_TYPE)
            return false;
        if (type == IMAGE_DESC_RECORD_TYPE)
            return DGifGetImageDesc(gif) == GIF_OK;
        if (type != EXTENSION_RECORD_TYPE)
            return false;
        int code = 0;
        GifByteType *block = nullptr;
        if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
            return false;
        GraphicsControlBlock control{};
        if (code == GRAPHICS_EXT_FUNC_CODE && block &&
            DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
            transparent = control.TransparentColor;
        while (block) {
            if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
                return false;
        }
    }
}

// Decodes the first picture onto a white screen of the GIF's size, or of `atMost` on a side where
// the screen is larger: then every row and column of the smaller picture takes the nearest one of
// the screen, and a large screen costs no more memory than the copies need.
GifPicture DecodeFirstPicture(GifFileType *gif, QSize atMost)
{
    GifPicture result;
    int transparent = NO_TRANSPARENT_COLOR;
    if (!SkipToFirstPicture(gif, transparent))
        return result;
    const GifImageDesc &desc = gif->Image;
    if (!FitsPhoto(QSize(desc.Width, desc.Height))) {
        result.tooLarge = desc.Width > 0 && desc.Height > 0;
        return result;
    }
    const ColorMapObject *colors = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!colors)
        return result;
    // Every index maps to a colour; the transparent one and those beyond the map to white.
    QRgb palette[256];
    std::fill(std::begin(palette), std::end(palette), qRgb(255, 255, 255));
    for (int i = 0; i < std::min(colors->ColorCount, 256); ++i) {
        const GifColorType &c = colors->Colors[i];
        palette[i] = i == transparent ? qRgb(255, 255, 255) : qRgb(c.Red, c.Green, c.Blue);
    }
    const qint64 screenWidth = gif->SWidth, screenHeight = gif->SHeight;
    const QSize size = atMost.isValid() ? QSize(int(std::min<qint64>(screenWidth, atMost.width())),
                                                int(std::min<qint64>(screenHeight, atMost.height())))
                                        : QSize(gif->SWidth, gif->SHeight);
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // The frame's column that each of the picture's columns shows, or -1 where it shows none.
    std::vector<int> columns(size_t(size.width()));
    for (int x = 0; x < size.width(); ++x) {
        const qint64 source = x * screenWidth / size.width() - desc.Left;
        columns[size_t(x)] = source >= 0 && source < desc.Width ? int(source) : -1;
    }
    std::vector<GifPixelType> line(size_t(desc.Width));
    // An interlaced picture comes in four passes over its rows.
    static constexpr int PassStart[] = {0, 4, 2, 1};
    static constexpr int PassStep[] = {8, 8, 4, 2};
    const int passes = desc.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        for (int row = desc.Interlace ? PassStart[pass] : 0; row < desc.Height;
             row += desc.Interlace ? PassStep[pass] : 1) {
            if (DGifGetLine(gif, line.data(), desc.Width) == GIF_ERROR)
                return result;
            const qint64 y = desc.Top + row;
            if (y >= screenHeight)
                continue;
            // The picture's rows that show this screen row.
            const qint64 first = (y * size.height() + screenHeight - 1) / screenHeight;
            const qint64 end = ((y + 1) * size.height() + screenHeight - 1) / screenHeight;
            for (qint64 target = first; target < end; ++target) {
                auto *pixels = reinterpret_cast<QRgb *>(picture.scanLine(int(target)));
                for (int x = 0; x < size.width(); ++x) {
                    if (const int source = columns[size_t(x)]; source >= 0)
                        pixels[x] = palette[line[size_t(source)]];
                }
            }
        }
    }
    result.picture = picture;
    return result;
}

} // namespace

GifPicture DecodeGif(QByteArrayView bytes, QSize atMost)
{
    MemoryInput input{bytes};
    int error = 0;
    GifFileType *gif = DGifOpen(&input, ReadMemory, &error);
    if (!gif)
        return {};
    GifPicture result;
    if (!FitsPhoto(QSize(gif->SWidth, gif->SHeight)))
        result.tooLarge = gif->SWidth > 0 && gif->SHeight > 0;
    else
        result = DecodeFirstPicture(gif, atMost);
    DGifCloseFile(gif, &error);
    return result;
}

} // namespace velmora
