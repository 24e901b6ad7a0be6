#pragma once

#include "platform/vec2.h"

#include <QRect>
#include <QSize>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace nivola {

struct SnowFrame;

// The square the point programs give a flake or a grain of loose snow: a fast one becomes a short
// streak centred half a step behind it.
struct PointShape {
    Vec2 centre; // pixels, origin at the bottom left
    float extent = 0; // the square's side, pixels
    float radius = 0; // of its round part, in sides
    Vec2 streak; // the whole streak, in sides, y down
    float alpha = 0;

    // For a piece of `size` points at `position` moving at `velocity` (points, per second),
    // `lump` for a ragged lump (0 for a flake, a grain or a puff), at `scale` pixels per point.
    static PointShape of(Vec2 position, Vec2 velocity, float size, float alpha, float lump, float scale);
};

// A frame's pixels in memory: rows top to bottom, `stride` words apart, each 0xAARRGGBB with
// premultiplied alpha.
struct PixelWords {
    std::uint32_t* words = nullptr;
    QSize pixels;
    std::ptrdiff_t stride = 0;
};

// Paints the falling flakes and the loose snow of `frame` into `target` as the point programs
// draw them, blended over what it holds, and appends the squares it painted (pixels, origin at the
// top left, within the frame) to `painted`. A software OpenGL driver spends far longer setting up
// and shading a thousand small points than this takes. Any thread.
void paintFlakes(const SnowFrame& frame, PixelWords target, std::vector<QRect>& painted);

} // namespace nivola
