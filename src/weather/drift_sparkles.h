#pragma once

#include "weather/layer.h"
#include "weather/paint_math.h"

#include <QRect>
#include <QRegion>
#include <QSize>
#include <cmath>
#include <cstdint>
#include <vector>

namespace nivola::weather {

// The lying snow's hash of a position, for its grain and sparkles: from 0 up to, not including, 1.
inline float driftHash(float x, float y)
{
    x = fract(x * 123.34F);
    y = fract(y * 456.21F);
    const float d = x * (x + 45.32F) + y * (y + 45.32F);
    x += d;
    y += d;
    return fract(x * y);
}

// The lying snow's rare sparkles lie in blocks of 2 x 2 pixels: a sparkle where the seed of a block
// is above sparklesAbove. `x`, `y`: a pixel's centre (pixels, origin at the top left).
constexpr float sparklesAbove = 0.992F;
inline float sparkleSeed(float x, float y)
{
    return driftHash(std::floor(x * 0.5F) + 31.7F, std::floor(y * 0.5F) + 31.7F);
}

// The wave the sparkle of `seed` rises and falls on at `time` (seconds of its clock): lit near its
// crests only.
inline float sparkleWave(float seed, float time)
{
    return std::sin(time * (0.6F + seed * 1.8F) + seed * 90);
}

// How bright the sparkle of `seed` is at `time`, before the snow's depth dims it: from 0 to 1.
inline float sparkleLight(float seed, float time)
{
    return std::pow(saturate(sparkleWave(seed, time)), 28.0F);
}

// Where a panel's sparkles are, so that lying snow that did not change is painted again only at
// the sparkles that are lit or were when it was painted last, not all over.
class DriftSparkles {
public:
    // Appends to `into` the blocks (pixels, origin at the bottom left) of the sparkles in `quad`
    // lit at `now` or at `before`, on a panel of `pixels` whose scene is `sceneTop` pixels high.
    void addLit(QSize pixels, float sceneTop, const QRect& quad, float now, float before, std::vector<QRect>& into);
    // The region of `blocks` as addLit() gave them, in any order, some more than once.
    static QRegion region(std::vector<QRect>& blocks);

private:
    void layOut(QSize pixels, float sceneTop);

    struct Sparkle {
        int x; // the block's left pixel
        float seed;
    };
    // The pixel rows of one row of blocks, and its sparkles.
    struct Band {
        int bottom = 0;
        int top = 0;
        std::uint32_t first = 0;
        std::uint32_t end = 0;
    };
    QSize m_pixels;
    float m_sceneTop = 0;
    std::vector<Band> m_bands; // bottom to top
    std::vector<std::uint32_t> m_bandOfRow;
    std::vector<Sparkle> m_sparkles; // band by band, left to right
};

} // namespace nivola::weather
