/*
 * Draws a starfall frame straight into pixel memory, first the stars and then the streaks over
 * them. Both painters fit a turned box round the shape, report its bounds to the painted squares
 * and walk its pixels row by row. Each pixel's light comes from a formula in the shape's own
 * turned coordinates and is added to what is there. Those coordinates are worked out once per row
 * and then stepped, which keeps the inner loops cheap.
 */
#include "weather/starfall_painter.h"

#include "weather/layer.h"
#include "weather/paint_math.h"
#include "weather/pixel_blend.h"
#include "weather/turned_box.h"

#include <algorithm>
#include <cmath>

namespace nivola::weather {

namespace {

// Light dimmer than this draws nothing.
constexpr float faintestStarlight = 0.003F;
// The quads reach this far past a glint's rays, and a streak's halo this far past its width.
constexpr float glintRoom = 2;
constexpr float haloPerWidth = 5;
constexpr float haloRoom = 2;
// The share of its light a glint or a streak covers what lies under with.
constexpr float cover = 0.6F;

// White, warm or cool blue by hue.
Colour glintTint(float hue)
{
    // The limits lie midway between the hues 0, 0.5 and 1, so no exact comparison of floats is
    // needed.
    if (hue < 0.25F)
        return {1, 1, 1};
    return hue < 0.75F ? Colour{1.0F, 0.9F, 0.62F} : Colour{0.75F, 0.86F, 1.0F};
}

void paintGlint(const starfallGpu::Star& star, float scale, PixelWords target, PaintedSquares& painted)
{
    // Written this way round it also turns away a size that is not a number; the size is divided
    // by below.
    if (!(star.size > 0))
        return;
    const float reach = star.size + glintRoom;
    const Vec2 axis{std::cos(star.angle), std::sin(star.angle)};
    const BoxPixels box({star.position, axis, {reach, reach}}, target.pixels, scale);
    if (box.bounds().isEmpty())
        return;
    painted.add(target, box.bounds());
    const Colour tint = glintTint(star.hue);
    // One pixel in units of the glint's size: at scale 2 and size 5 it is 0.1.
    const float step = 1 / (scale * star.size);
    box.forEachRow([&](int y, int first, int last) {
        std::uint32_t* row = target.words + std::ptrdiff_t(y) * target.stride;
        const Vec2 d = (box.pointAt(first, y) - star.position) * (1 / star.size);
        // Across the glint turned its way.
        float along = d.x * axis.x + d.y * axis.y;
        float across = -d.x * axis.y + d.y * axis.x;
        // One pixel to the right changes both turned coordinates by a fixed amount. The steps sit
        // in the loop header so that skipping a faint pixel still advances them.
        for (int x = first; x <= last; ++x, along += axis.x * step, across -= axis.y * step) {
            const float qx = std::abs(along);
            const float qy = std::abs(across);
            // Two crossed rays, each thin across and fading evenly to nothing at distance 1, the
            // star's size.
            const float rays = std::exp(-14 * qy) * std::clamp(1 - qx, 0.0F, 1.0F)
                + std::exp(-14 * qx) * std::clamp(1 - qy, 0.0F, 1.0F);
            const float squared = qx * qx + qy * qy;
            const float core = std::exp(-10 * squared);
            const float glow = 0.25F * std::exp(-4 * std::sqrt(squared));
            // At the centre this comes to 0.85 * 2 + 1 + 0.25 = 2.95 times alpha.
            const float light = (0.85F * rays + core + glow) * star.alpha;
            if (light < faintestStarlight)
                continue;
            const Colour c = mix(tint, {1, 1, 1}, 0.7F * core);
            row[x] = blendAdded(row[x], c.r * light, c.g * light, c.b * light, cover * light);
        }
    });
}

// Blue-white, or lavender to pink by hue.
Colour trailTint(float hue)
{
    if (hue < 0.25F)
        return {0.88F, 0.9F, 1.0F};
    // Hue 0.5 gives lavender, 0.75 the middle and 1 pink; the clamp holds hues from 0.25 to 0.5 at
    // lavender.
    return mix({0.9F, 0.7F, 1.0F}, {1.0F, 0.52F, 0.72F}, std::clamp(2 * hue - 1, 0.0F, 1.0F));
}

void paintTrail(const starfallGpu::Trail& trail, float scale, PixelWords target, PaintedSquares& painted)
{
    const Vec2 run = trail.head - trail.tail;
    const float span = length(run);
    // A streak without length has no direction, so nothing is drawn, not even its head.
    if (!(span > 0))
        return;
    const float extent = std::max(span, 0.001F);
    const Vec2 way = run * (1 / extent);
    const Vec2 side{-way.y, way.x};
    const BoxPixels box(
        TurnedBox::around(trail.tail, trail.head, haloPerWidth * trail.width + haloRoom), target.pixels, scale);
    if (box.bounds().isEmpty())
        return;
    painted.add(target, box.bounds());
    const Colour tint = trailTint(trail.hue);
    const float width2 = trail.width * trail.width;
    const float step = 1 / scale;
    box.forEachRow([&](int y, int first, int last) {
        std::uint32_t* row = target.words + std::ptrdiff_t(y) * target.stride;
        // Measured from the tail in points, so along runs from 0 there to the span at the head.
        const Vec2 from = box.pointAt(first, y) - trail.tail;
        float along = dot(from, way);
        float across = dot(from, side);
        for (int x = first; x <= last; ++x, along += way.x * step, across += side.x * step) {
            // A core thinning towards the tail, a faint halo and a bright head.
            const float t = std::clamp(along / extent, 0.0F, 1.0F);
            // For width 2 this grows from 0.5 at the tail to 1 at the head.
            const float w = trail.width * 0.5F * (0.5F + 0.5F * t);
            // At most one term is above zero, which makes d the distance to the nearest point of
            // the streak and rounds its ends.
            const float beyond = std::max(along - extent, 0.0F) + std::max(-along, 0.0F);
            const float d = std::sqrt(across * across + beyond * beyond);
            // The floor of 0.15 keeps the core of a narrow streak from becoming too thin to show
            // between pixels.
            const float core = std::exp(-d * d / std::max(w * w, 0.15F)) * std::pow(t, 1.4F);
            const float halo = std::exp(-d / (1.6F * trail.width)) * 0.3F * t * t;
            const float ahead = along - extent;
            const float r2 = ahead * ahead + across * across;
            // A tight and a wide glow round the head, both scaling with the width. They add up to
            // 2.15 at its centre, hence the clamp when the colour is mixed.
            const float head = 1.6F * std::exp(-r2 / (2.4F * width2)) + 0.55F * std::exp(-r2 / (7 * width2));
            const float light = (core + halo + head) * trail.alpha;
            if (light < faintestStarlight)
                continue;
            const Colour c = mix(tint, {1.0F, 0.97F, 0.98F}, std::clamp(head, 0.0F, 1.0F));
            row[x] = blendAdded(row[x], c.r * light, c.g * light, c.b * light, cover * light);
        }
    });
}

} // namespace

void paintStarfall(const StarfallRenderer::Frame& frame, float scale, PixelWords target, PaintedSquares& painted)
{
    for (const starfallGpu::Star& star : frame.stars)
        paintGlint(star, scale, target, painted);
    for (const starfallGpu::Trail& trail : frame.trails)
        paintTrail(trail, scale, target, painted);
}

} // namespace nivola::weather
