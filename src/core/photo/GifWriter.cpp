#include "photo/GifWriter.h"

#include "photo/FormPhoto.h"

#include <gif_lib.h>
#include <libimagequant.h>

#include <memory>
#include <vector>

#ifdef _OPENMP
#include <omp.h>
#endif

namespace velmora {

namespace {

struct LiqDeleter
{
    void operator()(liq_attr *p) const { liq_attr_destroy(p); }
    void operator()(liq_image *p) const { liq_image_destroy(p); }
    void operator()(liq_result *p) const { liq_result_destroy(p); }
};
template <typename T> using LiqPtr = std::unique_ptr<T, LiqDeleter>;

int AppendToBuffer(GifFileType *gif, const GifByteType *bytes, int length)
{
    static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(bytes), length);
    return length;
}

// A GIF colour table has a power-of-two size of at least 2.
int ColourTableSize(int colours)
{
    int size = 2;
    while (size < colours)
        size *= 2;
    return size;
}

QByteArray WriteIndexedGif(int width, int height, const liq_palette &palette, std::vector<uchar> &pixels)
{
    std::vector<GifColorType> colours(ColourTableSize(int(palette.count)), GifColorType{0, 0, 0});
    for (unsigned i = 0; i < palette.count; ++i)
        colours[i] = {palette.entries[i].r, palette.entries[i].g, palette.entries[i].b};
    ColorMapObject *map = GifMakeMapObject(int(colours.size()), colours.data());
    if (!map)
        return {};

    QByteArray out;
    int error = 0;
    GifFileType *gif = EGifOpen(&out, AppendToBuffer, &error);
    bool ok = gif != nullptr;
    ok = ok && EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK;
    ok = ok && EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < height; ++y)
        ok = EGifPutLine(gif, pixels.data() + size_t(y) * width, width) == GIF_OK;
    if (gif && EGifCloseFile(gif, &error) != GIF_OK)
        ok = false;
    GifFreeMapObject(map);
    return ok ? out : QByteArray();
}

} // namespace

QByteArray EncodeGif(const QImage &image, int speed)
{
    if (image.isNull())
        return {};
    const QImage rgba = OpaqueOnWhite(image).convertToFormat(QImage::Format_RGBA8888);
    const int width = rgba.width();
    const int height = rgba.height();

    LiqPtr<liq_attr> attr(liq_attr_create());
    if (!attr || liq_set_speed(attr.get(), qBound(1, speed, 10)) != LIQ_OK)
        return {};
    // liq reads rows through pointers, so the image's own row padding needs no copy.
    std::vector<void *> rows(height);
    for (int y = 0; y < height; ++y)
        rows[y] = const_cast<uchar *>(rgba.constScanLine(y));
    LiqPtr<liq_image> input(liq_image_create_rgba_rows(attr.get(), rows.data(), width, height, 0));
    if (!input)
        return {};
#ifdef _OPENMP
    // libimagequant runs its loops on an OpenMP team. For one photo a team costs more than it gains
    // and its threads spin after each loop while the rest runs: one thread does it with less work.
    omp_set_num_threads(1);
#endif
    liq_result *rawResult = nullptr;
    if (liq_image_quantize(input.get(), attr.get(), &rawResult) != LIQ_OK)
        return {};
    LiqPtr<liq_result> result(rawResult);
    liq_set_dithering_level(result.get(), 1.0f);

    std::vector<uchar> pixels(size_t(width) * height);
    if (liq_write_remapped_image(result.get(), input.get(), pixels.data(), pixels.size()) != LIQ_OK)
        return {};
    return WriteIndexedGif(width, height, *liq_get_palette(result.get()), pixels);
}

} // namespace velmora
