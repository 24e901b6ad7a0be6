#include "weather/firefly_painter.h"

#include "weather/layer.h"
#include "weather/paint_math.h"
#include "weather/pixel_blend.h"
#include "weather/turned_box.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace nivola::weather {

namespace {

// How far a fly's light reaches at size 1, points; dimmer light draws nothing.
constexpr float lightReach = 36;
constexpr float faintestGlow = 0.003F;
// The vertex program's halvings of the reach that find where a fly's light fades out, and the
// room it leaves past that.
constexpr int halvings = 12;
constexpr float fadeMargin = 0.5F;
// The light is read from a table of this many steps over the reach, and a fly's light is worked
// out in steps of this fraction of a pixel.
constexpr int lightSteps = 4096;
constexpr float stepsPerPixel = 32;

constexpr Colour warmGlow{1.0F, 0.92F, 0.45F};
constexpr Colour greenGlow{0.78F, 1.0F, 0.38F};
constexpr Colour whitishGlow{1.0F, 1.0F, 0.9F};

std::uint32_t level(float x)
{
    // Never negative, so adding a half rounds; lround would be a call a pixel.
    return std::uint32_t(std::min(x, 1.0F) * 255 + 0.5F); // NOLINT(bugprone-incorrect-roundings)
}

float coreAt(float d)
{
    return std::exp(-d * d / 4.5F);
}

float haloAt(float d)
{
    return (0.5F * std::exp(-d / 9) + 0.35F * std::exp(-d * d / 60))
        * (1 - smoothstep(0.55F * lightReach, lightReach, d));
}

// The bright centre and all the light of a fly of size 1 and full glow, by distance, a step
// beyond the reach so the last step reads two entries.
struct Falloff {
    std::array<float, lightSteps + 2> core{};
    std::array<float, lightSteps + 2> all{};

    Falloff()
    {
        for (int i = 0; i < lightSteps + 2; ++i) {
            const float d = lightReach * float(i) / lightSteps;
            core[std::size_t(i)] = coreAt(d);
            all[std::size_t(i)] = coreAt(d) + haloAt(d);
        }
    }
};

// How far from a fly of size 1 and `glow` its light can be seen, as the vertex program finds it.
float extent(float glow)
{
    float seen = 0;
    float dark = lightReach;
    for (int i = 0; i < halvings; ++i) {
        const float d = 0.5F * (seen + dark);
        if ((coreAt(d) + haloAt(d)) * glow < faintestGlow)
            dark = d;
        else
            seen = d;
    }
    return std::min(dark + fadeMargin, lightReach);
}

// Adds the light of `table` (`count` steps, `perPoint` a point) to pixels `from` to `to` of `row`,
// the first `dx` across and `dy2` squared up from the fly.
void paintRow(std::uint32_t* row, int from, int to, float dx, float step, float dy2, float perPoint,
    const std::uint32_t* table, int count)
{
    for (int x = from; x <= to; ++x, dx += step) {
        const int at
            = int(std::sqrt(dx * dx + dy2) * perPoint + 0.5F); // NOLINT(bugprone-incorrect-roundings): as level()
        if (at >= count)
            continue;
        const std::uint32_t lit = table[at];
        if (lit != 0)
            row[x] = addedWords(row[x], lit);
    }
}

// Paints one fly: its light is worked out once along its radius, in steps of a fraction of a
// pixel, and each pixel takes the step nearest its distance, added to what lies under it.
} // namespace

void FireflyPainter::paintFly(
    const FlyInstance& fly, float scale, PixelWords target, PaintedSquares& painted, Light& light) const
{
    if (!(fly.glow > 0) || !(fly.size > 0))
        return;
    const float radius = extent(fly.glow) * fly.size; // points
    const BoxPixels box({fly.position, {1, 0}, {radius, radius}}, target.pixels, scale);
    if (box.bounds().isEmpty())
        return;
    painted.add(target, box.bounds());

    // The light by distance, premultiplied, 8 bits a channel; none where it is too faint.
    const float perPoint = stepsPerPixel * scale;
    std::vector<std::uint32_t>& steps = light.steps;
    if (fly.glow != light.glow || fly.hue != light.hue || fly.size != light.size || scale != light.scale) {
        static const Falloff falloff;
        light.glow = fly.glow;
        light.hue = fly.hue;
        light.size = fly.size;
        light.scale = scale;
        const Colour base{warmGlow.r + (greenGlow.r - warmGlow.r) * fly.hue,
            warmGlow.g + (greenGlow.g - warmGlow.g) * fly.hue, warmGlow.b + (greenGlow.b - warmGlow.b) * fly.hue};
        steps.resize(std::size_t(std::ceil(radius * perPoint)) + 1);
        const float tablePerStep = lightSteps / lightReach / fly.size / perPoint;
        for (std::size_t k = 0; k < steps.size(); ++k) {
            const float at = float(k) * tablePerStep;
            const auto i = std::min(std::size_t(at), std::size_t(lightSteps));
            const float f = std::min(at - float(i), 1.0F);
            const float all = (falloff.all[i] + (falloff.all[i + 1] - falloff.all[i]) * f) * fly.glow;
            if (all < faintestGlow || at >= lightSteps) {
                steps[k] = 0;
                continue;
            }
            const float white = 0.6F * (falloff.core[i] + (falloff.core[i + 1] - falloff.core[i]) * f);
            steps[k] = level(0.5F * all) << 24 | level((base.r + (whitishGlow.r - base.r) * white) * all) << 16
                | level((base.g + (whitishGlow.g - base.g) * white) * all) << 8
                | level((base.b + (whitishGlow.b - base.b) * white) * all);
        }
    }

    // Each row in a loop of its own, everything it reads held close.
    const float step = 1 / scale;
    const int count = int(steps.size());
    const std::uint32_t* table = steps.data();
    const float reachSquared = radius * radius;
    const Vec2 centre = fly.position;
    box.forEachRow([=](int y, int first, int last) {
        std::uint32_t* row = target.words + std::ptrdiff_t(y) * target.stride;
        const Vec2 start = box.pointAt(first, y) - centre;
        const float dy2 = start.y * start.y;
        // Only the columns within the light's circle.
        const float across = std::sqrt(std::max(reachSquared - dy2, 0.0F));
        const int from = std::max(first, int(std::ceil((centre.x - across) * scale - 0.5F)));
        const int to = std::min(last, int(std::floor((centre.x + across) * scale - 0.5F)));
        paintRow(row, from, to, start.x + float(from - first) * step, step, dy2, perPoint, table, count);
    });
}

void FireflyPainter::paint(const FireflyFrame& frame, float scale, PixelWords target, PaintedSquares& painted)
{
    m_lights.resize(frame.flies.size());
    for (std::size_t i = 0; i < frame.flies.size(); ++i)
        paintFly(frame.flies[i], scale, target, painted, m_lights[i]);
}

} // namespace nivola::weather
