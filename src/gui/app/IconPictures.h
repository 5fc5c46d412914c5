#pragma once

#include <span>

namespace velmora {

// One of the program's icons drawn at one size at build time (src/tools/RenderIcons.cpp): its
// pixels row by row as premultiplied ARGB, the layout of QImage::Format_ARGB32_Premultiplied.
struct IconPicture
{
    const char *name;
    int size;
    const unsigned int *pixels;
};

// Every drawn picture of every icon.
std::span<const IconPicture> IconPictures();

} // namespace velmora
