#pragma once

#include "platform/vec2.h"
#include "weather/falling_flakes.h"
#include "weather/layer.h"
#include "weather/painted_squares.h"
#include "weather/pixel_words.h"
#include "weather/snow_frame.h"

#include <QRect>
#include <vector>

namespace nivola::weather {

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

// Calls `visit(shape, soft, lump)` for each falling flake and each piece of loose snow of `frame`
// that shows.
template <typename Visit>
void forEachPoint(const SnowFrame& frame, Visit&& visit);

// Paints the falling flakes and the loose snow of `frame` into `target` as the point programs
// draw them, blended over what it holds, adding each square it paints (pixels, origin at the top
// left, within the frame) to `painted` first. A software OpenGL driver spends far longer setting up
// and shading a thousand small points than this takes. Any thread.
void paintFlakes(const SnowFrame& frame, PixelWords target, PaintedSquares& painted);

template <typename Visit>
void forEachPoint(const SnowFrame& frame, Visit&& visit)
{
    const float scale = frame.block.scene.scale;
    const SnowField::Weather& weather = frame.block.weather;
    const float width = weather.span - 2 * weather.margin;
    for (const SnowFlake& flake : frame.flakes) {
        if (weather.now < flake.gone && flake.alpha > 0) {
            visit(PointShape::of(FallingFlakes::positionAt(flake, weather.now, weather.wind, width),
                      FallingFlakes::velocityAt(flake, weather.now, weather.breeze), flake.size, flake.alpha, 0, scale),
                flake.soft, 0.0F);
        }
    }
    for (const Sprite& sprite : frame.sprites) {
        if (sprite.alpha > 0) {
            visit(PointShape::of(sprite.position, sprite.velocity, sprite.size, sprite.alpha, sprite.lump, scale),
                sprite.soft, sprite.lump);
        }
    }
}

} // namespace nivola::weather
