#pragma once

#include "weather/layer.h"

#include <QRegion>
#include <QSize>
#include <cstddef>
#include <cstdint>

namespace nivola::weather {

// A frame's pixels in memory: rows top to bottom, `stride` words apart, each 0xAARRGGBB with
// premultiplied alpha.
struct PixelWords {
    std::uint32_t* words = nullptr;
    QSize pixels;
    std::ptrdiff_t stride = 0;
};

// Puts `under`'s pixels (a picture of the frame's size), or transparent ones without it, back
// into `target` within `region` (origin at the top left).
void putBack(PixelWords target, const PixelWords* under, const QRegion& region);

} // namespace nivola::weather
