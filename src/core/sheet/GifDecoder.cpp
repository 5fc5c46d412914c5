#include "sheet/GifDecoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace {

// Far above any photo's size, so a damaged header cannot ask for gigabytes.
constexpr int MaxSide = 16384;
constexpr qint64 MaxPixels = qint64(64) * 1024 * 1024;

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

} // namespace

QImage DecodeGif(QByteArrayView bytes)
{
    MemoryInput input{bytes};
    int error = 0;
    GifFileType *gif = DGifOpen(&input, ReadMemory, &error);
    if (!gif)
        return {};
    QImage picture;
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0 && gif->SWidth > 0 && gif->SHeight > 0 &&
        gif->SWidth <= MaxSide && gif->SHeight <= MaxSide && qint64(gif->SWidth) * gif->SHeight <= MaxPixels) {
        const SavedImage &frame = gif->SavedImages[0];
        const GifImageDesc &desc = frame.ImageDesc;
        const ColorMapObject *colors = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        GraphicsControlBlock control{};
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, 0, &control);
        if (colors && frame.RasterBits && desc.Width > 0 && desc.Height > 0) {
            picture = QImage(gif->SWidth, gif->SHeight, QImage::Format_RGB32);
            picture.fill(Qt::white);
            // Every index maps to a colour; the transparent one and those beyond the map to white.
            QRgb palette[256];
            std::fill(std::begin(palette), std::end(palette), qRgb(255, 255, 255));
            for (int i = 0; i < std::min(colors->ColorCount, 256); ++i) {
                const GifColorType &c = colors->Colors[i];
                palette[i] = i == control.TransparentColor ? qRgb(255, 255, 255) : qRgb(c.Red, c.Green, c.Blue);
            }
            const int left = std::max(0, desc.Left);
            const int top = std::max(0, desc.Top);
            const int right = std::min(gif->SWidth, desc.Left + desc.Width);
            const int bottom = std::min(gif->SHeight, desc.Top + desc.Height);
            for (int y = top; y < bottom; ++y) {
                // DGifSlurp has put interlaced rows in their places already.
                const GifByteType *source = frame.RasterBits + qsizetype(y - desc.Top) * desc.Width;
                auto *target = reinterpret_cast<QRgb *>(picture.scanLine(y));
                for (int x = left; x < right; ++x)
                    target[x] = palette[source[x - desc.Left]];
            }
        }
    }
    DGifCloseFile(gif, &error);
    return picture;
}
