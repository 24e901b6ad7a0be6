#pragma once

#include "weather/layer.h"

#include <algorithm>
#include <cstdint>

namespace nivola::weather {

// How the programs' output meets what a frame holds, for painting it by the processor: the
// blending of an 8-bit framebuffer, each result rounded to the nearest level.

// One channel: `source` (0-1, premultiplied) over `under` (0-255), letting `through` of it show.
inline std::uint32_t blendChannel(float source, std::uint32_t under, float through)
{
    return std::uint32_t(std::min(source * 255 + float(under) * through + 0.5F, 255.0F));
}

// Premultiplied (red, green, blue, alpha) laid over the pixel `under`: blending with one and one
// minus the source's alpha.
inline std::uint32_t blendOver(std::uint32_t under, float red, float green, float blue, float alpha)
{
    const float through = 1 - alpha;
    return blendChannel(alpha, under >> 24, through) << 24 | blendChannel(red, (under >> 16) & 0xff, through) << 16
        | blendChannel(green, (under >> 8) & 0xff, through) << 8 | blendChannel(blue, under & 0xff, through);
}

// Light (red, green, blue) added to the pixel `under` while `alpha` covers it: blending the
// colour with one and one, the alpha with one and one minus the source's alpha. The source is
// clamped to 1 first, as a fixed-point framebuffer does.
inline std::uint32_t blendAdded(std::uint32_t under, float red, float green, float blue, float alpha)
{
    return blendChannel(std::min(alpha, 1.0F), under >> 24, 1 - std::min(alpha, 1.0F)) << 24
        | blendChannel(std::min(red, 1.0F), (under >> 16) & 0xff, 1) << 16
        | blendChannel(std::min(green, 1.0F), (under >> 8) & 0xff, 1) << 8
        | blendChannel(std::min(blue, 1.0F), under & 0xff, 1);
}

// As blendAdded, for light already in 8 bits a channel (`source`, premultiplied 0xAARRGGBB).
inline std::uint32_t addedWords(std::uint32_t under, std::uint32_t source)
{
    const std::uint32_t cover = source >> 24;
    const std::uint32_t underCover = under >> 24;
    const std::uint32_t alpha = cover + (underCover * (255 - cover) + 127) / 255;
    const auto channel
        = [&](int shift) { return std::min((under >> shift & 0xff) + (source >> shift & 0xff), 255U) << shift; };
    return alpha << 24 | channel(16) | channel(8) | channel(0);
}

} // namespace nivola::weather
