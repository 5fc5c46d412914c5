#include "photo/GifDecoder.h"

#include "photo/FormPhoto.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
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

// The picture's compressed codes, its data sub-blocks joined, followed by zero bytes enough for
// the last code to be read whole. False when the bytes end before the blocks do.
bool ReadCodes(GifFileType *gif, int &minimumCodeSize, std::vector<std::uint8_t> &codes)
{
    GifByteType *block = nullptr;
    if (DGifGetCode(gif, &minimumCodeSize, &block) == GIF_ERROR)
        return false;
    while (block) {
        codes.insert(codes.end(), block + 1, block + 1 + block[0]);
        if (DGifGetCodeNext(gif, &block) == GIF_ERROR)
            return false;
    }
    codes.resize(codes.size() + sizeof(std::uint64_t));
    return true;
}

// The colour indices of a picture of `count` pixels, in the order they are stored, from its LZW
// codes: false when the codes are damaged or end before the last pixel. The code size grows as in
// giflib, whose count of codes read runs two ahead of the next string made. Every string a code stands
// for has been written out before, where the previous code's string began: a code is decoded by
// copying those indices, a few bytes at a time, rather than by following its string back index by
// index as giflib does.
bool DecodeIndices(const std::vector<std::uint8_t> &codes, int minimumCodeSize, qsizetype count,
                   std::vector<std::uint8_t> &indices)
{
    constexpr int MostStrings = 4096;
    constexpr int LongestCode = 12;
    constexpr qsizetype Block = 16; // copied whole where a string is no longer
    if (minimumCodeSize < 1 || minimumCodeSize > 8)
        return false;
    const int clear = 1 << minimumCodeSize;
    const int end = clear + 1;
    // Where in the output each string was written first, and its length.
    std::uint32_t start[MostStrings];
    std::uint16_t length[MostStrings];
    // A string may run past the last pixel by at most its own length, and a block copy by a block.
    indices.assign(size_t(count) + MostStrings + Block, 0);
    std::uint8_t *const base = indices.data();
    std::uint8_t *out = base;
    std::uint8_t *const done = out + count;
    const qsizetype bits = qsizetype(codes.size() - sizeof(std::uint64_t)) * 8;
    qsizetype at = 0; // in bits
    int codeSize = minimumCodeSize + 1;
    int sizeLimit = 1 << codeSize;
    int running = end + 1;
    int made = end + 1; // the strings made so far, the codes below clear among them
    bool afterClear = true;
    qsizetype previousStart = 0;
    int previousLength = 0;
    while (out < done) {
        if (at + codeSize > bits)
            return false;
        std::uint64_t word;
        std::memcpy(&word, codes.data() + (at >> 3), sizeof word);
        const int code = int((word >> (at & 7)) & ((1u << codeSize) - 1));
        at += codeSize;
        if (running < MostStrings + 1 && ++running > sizeLimit && codeSize < LongestCode) {
            sizeLimit <<= 1;
            ++codeSize;
        }
        if (code == clear) {
            codeSize = minimumCodeSize + 1;
            sizeLimit = 1 << codeSize;
            running = made = end + 1;
            afterClear = true;
            continue;
        }
        const bool making = !afterClear && running - 2 == made;
        if (code == end || code > made || (code == made && !making))
            return false;
        if (making) {
            // The previous string and the first index of this one, which follows it in the output.
            start[made] = std::uint32_t(previousStart);
            length[made] = std::uint16_t(previousLength + 1);
            ++made;
        }
        previousStart = out - base;
        if (code < clear) {
            *out = std::uint8_t(code);
            previousLength = 1;
        } else {
            const std::uint8_t *from = base + start[code];
            const int size = length[code];
            if (size <= Block && out - from >= Block) {
                std::memcpy(out, from, Block);
            } else {
                // The string being made ends with its own first index, which the copy has written
                // by the time it is copied.
                std::memcpy(out, from, size_t(size - 1));
                out[size - 1] = from[size - 1];
            }
            previousLength = size;
        }
        out += previousLength;
        afterClear = false;
    }
    return true;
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
    int minimumCodeSize = 0;
    std::vector<std::uint8_t> codes;
    std::vector<std::uint8_t> indices;
    if (!ReadCodes(gif, minimumCodeSize, codes) ||
        !DecodeIndices(codes, minimumCodeSize, qsizetype(desc.Width) * desc.Height, indices))
        return result;
    const qint64 screenWidth = gif->SWidth, screenHeight = gif->SHeight;
    const QSize size = atMost.isValid() ? QSize(int(std::min<qint64>(screenWidth, atMost.width())),
                                                int(std::min<qint64>(screenHeight, atMost.height())))
                                        : QSize(gif->SWidth, gif->SHeight);
    QImage picture(size, QImage::Format_RGB32);
    // A frame that covers the screen leaves no pixel of it white.
    if (desc.Left > 0 || desc.Top > 0 || desc.Left + desc.Width < screenWidth ||
        desc.Top + desc.Height < screenHeight)
        picture.fill(Qt::white);
    // The frame's column that each of the picture's columns shows, or -1 where it shows none.
    std::vector<int> columns(size_t(size.width()));
    for (int x = 0; x < size.width(); ++x) {
        const qint64 source = x * screenWidth / size.width() - desc.Left;
        columns[size_t(x)] = source >= 0 && source < desc.Width ? int(source) : -1;
    }
    // Where each column shows its own (the usual photo), a row is copied without looking them up.
    bool ownColumns = true;
    for (int x = 0; x < size.width() && ownColumns; ++x)
        ownColumns = columns[size_t(x)] == x;
    // An interlaced picture comes in four passes over its rows.
    static constexpr int PassStart[] = {0, 4, 2, 1};
    static constexpr int PassStep[] = {8, 8, 4, 2};
    const int passes = desc.Interlace ? 4 : 1;
    const std::uint8_t *line = indices.data();
    for (int pass = 0; pass < passes; ++pass) {
        for (int row = desc.Interlace ? PassStart[pass] : 0; row < desc.Height;
             row += desc.Interlace ? PassStep[pass] : 1, line += desc.Width) {
            const qint64 y = desc.Top + row;
            if (y >= screenHeight)
                continue;
            // The picture's rows that show this screen row.
            const qint64 first = (y * size.height() + screenHeight - 1) / screenHeight;
            const qint64 end = ((y + 1) * size.height() + screenHeight - 1) / screenHeight;
            for (qint64 target = first; target < end; ++target) {
                auto *pixels = reinterpret_cast<QRgb *>(picture.scanLine(int(target)));
                if (ownColumns) {
                    for (int x = 0; x < size.width(); ++x)
                        pixels[x] = palette[line[x]];
                    continue;
                }
                for (int x = 0; x < size.width(); ++x) {
                    if (const int source = columns[size_t(x)]; source >= 0)
                        pixels[x] = palette[line[source]];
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
