#include "weather/flake_painter.h"

#include "weather/layer.h"
#include "weather/paint_math.h"
#include "weather/pixel_blend.h"
#include "weather/snow_shaders.h"

#include <algorithm>
#include <cmath>

namespace nivola::weather {

namespace {

// The flake program's colours: the centre, and the shaded rim.
constexpr float centreColour[3] = {0.965F, 0.975F, 0.995F};
constexpr float rimColour[3] = {0.62F, 0.67F, 0.77F};
// Fragments fainter than this are left out, as the program discards them.
constexpr float faintestFlake = 0.002F;

// Paints one point as the flake program shades it; `lump` as the program has it.
void paintPoint(const PointShape& shape, float soft, float lump, PixelWords target, PaintedSquares& painted)
{
    if (shape.alpha <= 0)
        return;
    const float extent = shape.extent;
    const float height = float(target.pixels.height());
    const Vec2 halfStreak = shape.streak * 0.5F;
    const float span = dot(halfStreak, halfStreak);
    const Vec2 towards = span > 0 ? halfStreak * (1 / span) : Vec2{};
    const float toR = 2 / std::max(shape.radius, 0.001F); // from a distance in sides to r
    // Where nothing shows: r past 1, or past the most a lump's ragged edge reaches.
    const float reach = lump > 0 ? 1 + 0.14F + 0.08F : 1.0F;
    const float farthest = (reach / toR) * (reach / toR);

    // The square's corner at the top left, and the pixels whose centres lie inside it; of those
    // only the ones within reach of the streak, which falls nearly upright and leaves its square
    // bare either side: they are neither painted nor shown.
    const float left = shape.centre.x - extent / 2;
    const float top = height - shape.centre.y - extent / 2;
    const QRect square(QPoint(int(std::ceil(left - 0.5F)), int(std::ceil(top - 0.5F))),
        QPoint(int(std::ceil(left + extent - 0.5F)) - 1, int(std::ceil(top + extent - 0.5F)) - 1));
    const float across = (std::abs(halfStreak.x) + reach / toR) * extent;
    const float down = (std::abs(halfStreak.y) + reach / toR) * extent;
    const float middleX = left + extent / 2;
    const float middleY = top + extent / 2;
    const QRect reached(QPoint(int(std::ceil(middleX - across - 0.5F)), int(std::ceil(middleY - down - 0.5F))),
        QPoint(int(std::floor(middleX + across - 0.5F)), int(std::floor(middleY + down - 0.5F))));
    const QRect inside = square & reached & QRect(QPoint(0, 0), target.pixels);
    if (inside.isEmpty())
        return;
    painted.add(target, inside);
    const float sharp = 0.6F * (1 - soft);
    const float step = 1 / extent;
    const float firstX = (float(inside.left()) + 0.5F - left) * step - 0.5F;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        std::uint32_t* row = target.words + std::ptrdiff_t(y) * target.stride;
        Vec2 p{firstX, (float(y) + 0.5F - top) * step - 0.5F};
        for (int x = inside.left(); x <= inside.right(); ++x, p.x += step) {
            const float along = span > 0 ? std::clamp(dot(p, towards), -1.0F, 1.0F) : 0.0F;
            const Vec2 d = p - halfStreak * along;
            const float squared = dot(d, d);
            if (squared >= farthest)
                continue;
            float r = std::sqrt(squared) * toR;
            float shading = 0;
            if (lump > 0) { // a ragged lump rather than a flake
                const float angle = (d.x == 0 && d.y == 0) ? 0.0F : std::atan2(d.y, d.x);
                r /= 1 + 0.14F * std::sin(3 * angle + lump * 40) + 0.08F * std::sin(5 * angle + lump * 21);
                shading = std::clamp(dot(d * toR, Vec2{0.45F, 0.6F}), 0.0F, 1.0F) * 0.4F;
            }
            // The leading end of a streak is brighter.
            float head = 1;
            if (span > 0) {
                const float lead = along / 2 + 0.5F;
                head = 0.15F + 0.85F * lead * std::sqrt(lead);
            }
            const float a = (1 - smoothstep(sharp, 1, r)) * shape.alpha * head;
            if (a < faintestFlake)
                continue;
            const float mix = std::clamp(smoothstep(0.35F, 1, r) * 0.65F + shading, 0.0F, 1.0F);
            row[x] = blendOver(row[x], (centreColour[0] + (rimColour[0] - centreColour[0]) * mix) * a,
                (centreColour[1] + (rimColour[1] - centreColour[1]) * mix) * a,
                (centreColour[2] + (rimColour[2] - centreColour[2]) * mix) * a, a);
        }
    }
}

} // namespace

PointShape PointShape::of(Vec2 position, Vec2 velocity, float size, float alpha, float lump, float scale)
{
    const float pixels = size * scale;
    const Vec2 travel = velocity * SnowShaderSources::streakExposure;
    const float travelled = length(travel);
    const float smear = std::min(travelled, size * (lump > 0 ? 1.2F : 2.2F));
    const Vec2 way = smear > 0.25F ? travel * (smear / travelled) : Vec2{};
    const float wayPixels = length(way) * scale;
    PointShape shape;
    shape.extent = std::max(pixels * (lump > 0 ? 1.3F : 1) + wayPixels + 2, 3.0F);
    shape.centre = (position - way * 0.5F) * scale;
    shape.radius = pixels / shape.extent;
    shape.streak = Vec2{way.x, -way.y} * (scale / shape.extent);
    shape.alpha = alpha * std::min(pixels / 2, 1.0F) * pixels / std::max(pixels + wayPixels * 0.6F, 0.001F);
    return shape;
}

void paintFlakes(const SnowFrame& frame, PixelWords target, PaintedSquares& painted)
{
    forEachPoint(frame,
        [&](const PointShape& shape, float soft, float lump) { paintPoint(shape, soft, lump, target, painted); });
}

} // namespace nivola::weather
