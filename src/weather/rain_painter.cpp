#include "weather/rain_painter.h"

#include "weather/layer.h"
#include "weather/paint_math.h"
#include "weather/pixel_blend.h"
#include "weather/turned_box.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace nivola::weather {

namespace {

// Fragments fainter than this are left out, as the programs discard them.
constexpr float faintestRain = 0.002F;
// A ripple is a ring seen from the side: this flat.
constexpr float flatten = 0.28F;
constexpr float farRing = 0.55F; // the far half of a ring shows this much
constexpr float rippleColour[3] = {0.82F, 0.88F, 0.97F};
// The stroke program's looks, as its glow picks them.
constexpr float boltLook = 0.5F;
constexpr float haloLook = 1.5F;
constexpr float crackLook = 2.5F;
constexpr float sootLook = 3.5F;

void paintRipple(const RainRipple& ripple, float scale, PixelWords target, PaintedSquares& painted)
{
    // Only the ring shows: where the distance from the centre is within this of the radius.
    constexpr float sharpRing = 0.3F;
    constexpr float ring = 1.2F;
    // The programs' quad reaches further, but shows nothing beyond the ring.
    const float reach = ripple.radius + ring;
    const BoxPixels box({ripple.center, {1, 0}, {reach, reach * flatten}}, target.pixels, scale);
    if (box.bounds().isEmpty())
        return;
    painted.add(target, box.bounds());
    const float outer = (ripple.radius + ring) * (ripple.radius + ring);
    const float inner = ripple.radius > ring ? (ripple.radius - ring) * (ripple.radius - ring) : 0.0F;
    box.forEachRow([&](int y, int first, int last) {
        std::uint32_t* row = target.words + std::ptrdiff_t(y) * target.stride;
        const Vec2 start = box.pointAt(first, y);
        const float ly = (start.y - ripple.center.y) / flatten;
        const float ly2 = ly * ly;
        if (ly2 > outer)
            return;
        const float alpha = ly > 0 ? ripple.alpha * farRing : ripple.alpha;
        // Left of the hole, then right of it.
        const float out = std::sqrt(outer - ly2);
        const float in = ly2 < inner ? std::sqrt(inner - ly2) : 0.0F;
        const float lows[2] = {-out, in};
        const float highs[2] = {in > 0 ? -in : out, out};
        for (int side = 0; side < (in > 0 ? 2 : 1); ++side) {
            const int from = std::max(first, int(std::floor((ripple.center.x + lows[side]) * scale - 0.5F)));
            const int to = std::min(last, int(std::ceil((ripple.center.x + highs[side]) * scale - 0.5F)));
            float lx = (float(from) + 0.5F) / scale - ripple.center.x;
            for (int x = from; x <= to; ++x, lx += 1 / scale) {
                const float d = std::abs(std::sqrt(lx * lx + ly2) - ripple.radius);
                const float a = (1 - smoothstep(sharpRing, ring, d)) * alpha;
                if (a < faintestRain)
                    continue;
                row[x] = blendOver(row[x], rippleColour[0] * a, rippleColour[1] * a, rippleColour[2] * a, a);
            }
        }
    });
}

// A drop's brightness along it, from its tail (0) to its head (1): 0.1 + 0.9 t^1.4, read from a
// table of this many steps.
constexpr int headSteps = 256;
float headAt(float t)
{
    static const std::array<float, headSteps + 2> heads = [] {
        std::array<float, headSteps + 2> table{};
        for (std::size_t i = 0; i < table.size(); ++i)
            table[i] = 0.1F + 0.9F * std::pow(std::min(float(i) / headSteps, 1.0F), 1.4F);
        return table;
    }();
    const float at = t * headSteps;
    const auto i = std::size_t(at);
    return heads[i] + (heads[i + 1] - heads[i]) * (at - float(i));
}

Colour strokeTint(float glow, float heat, float across)
{
    if (glow > sootLook)
        return mix({0.62F, 0.62F, 0.66F}, {0.06F, 0.05F, 0.05F}, heat);
    if (glow > crackLook)
        return mix({0.1F, 0.07F, 0.06F}, {1.0F, 0.62F, 0.22F}, heat);
    if (glow > boltLook)
        return mix({1, 1, 1}, {0.68F, 0.72F, 1.0F}, across);
    return mix({0.9F, 0.94F, 1.0F}, {0.5F, 0.58F, 0.7F}, across);
}

void paintStroke(const RainField::Stroke& stroke, float scale, PixelWords target, PaintedSquares& painted)
{
    const Vec2 run = stroke.head - stroke.tail;
    const float span = length(run);
    if (!(span > 0))
        return;
    const float len = std::max(span, 0.001F);
    const Vec2 way = run * (1 / len);
    const Vec2 side{-way.y, way.x};
    const float halfWidth = 0.5F * stroke.width;
    const bool soft = (stroke.glow > haloLook && stroke.glow < crackLook) || stroke.glow > sootLook;
    // The programs' quad reaches a point past the stroke, where a soft one fades out; a sharp one
    // ends half a point nearer, so the pixels beyond it are neither painted nor shown.
    const float sharpEdge = std::max(halfWidth, 0.5F) + 0.5F;
    const float reach = soft ? halfWidth + 1 : sharpEdge;
    const BoxPixels box(TurnedBox::around(stroke.tail, stroke.head, reach), target.pixels, scale);
    if (box.bounds().isEmpty())
        return;
    painted.add(target, box.bounds());
    const float alpha = stroke.alpha * std::min(stroke.width, 1.0F); // thin strokes are fainter
    const bool water = !(stroke.glow > boltLook);
    const float step = 1 / scale;
    const float perLength = 1 / len;
    const float perFall = 1 / (halfWidth + 1);
    const float perWidth = 1 / std::max(halfWidth, 0.5F);
    box.forEachRow([&](int y, int first, int last) {
        std::uint32_t* row = target.words + std::ptrdiff_t(y) * target.stride;
        const Vec2 from = box.pointAt(first, y) - stroke.tail;
        float along = dot(from, way);
        float across = dot(from, side);
        for (int x = first; x <= last; ++x, along += way.x * step, across += side.x * step) {
            // The distance from the segment: past its ends from the end, else from its line.
            const float beyond = along < 0 ? -along : std::max(along - len, 0.0F);
            const float d = beyond > 0 ? std::sqrt(across * across + beyond * beyond) : std::abs(across);
            float edge = 0;
            if (soft) {
                const float fall = saturate(1 - d * perFall);
                edge = fall * fall;
            } else {
                edge = saturate(sharpEdge - d);
            }
            if (edge == 0)
                continue;
            const float head = water ? headAt(saturate(along * perLength)) : 1.0F;
            const float a = edge * alpha * head;
            if (a < faintestRain)
                continue;
            const Colour tint = strokeTint(stroke.glow, stroke.heat, saturate(d * perWidth));
            row[x] = blendOver(row[x], tint.r * a, tint.g * a, tint.b * a, a);
        }
    });
}

} // namespace

void paintRainPieces(const RainFrame& frame, PixelWords target, PaintedSquares& painted)
{
    const float scale = frame.block.scene.scale;
    for (const RainRipple& ripple : frame.ripples)
        paintRipple(ripple, scale, target, painted);
    for (const RainField::Stroke& stroke : frame.strokes)
        paintStroke(stroke, scale, target, painted);
}

} // namespace nivola::weather
