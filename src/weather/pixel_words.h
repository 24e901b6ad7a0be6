#pragma once

#include "weather/layer.h"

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

} // namespace nivola::weather
