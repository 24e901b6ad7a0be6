#include "weather/sakura_painter.h"

#include "weather/float4.h"
#include "weather/layer.h"
#include "weather/paint_math.h"
#include "weather/pixel_blend.h"
#include "weather/turned_box.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace nivola::weather {

namespace {

using namespace float4;

constexpr float tau = 2 * std::numbers::pi_v<float>;
// Fragments fainter than this are left out, as the programs discard them.
constexpr float faintestPetal = 0.003F;
// The shapes, as a sprite's shape tells them.
constexpr float mapleOrPlain = 0.5F;
constexpr float plainLeaf = 1.5F;

// A colour for two by two pixels at once, a lane each.
struct LaneColour {
    Float4 r, g, b;

    static LaneColour of(float red, float green, float blue) { return {splat(red), splat(green), splat(blue)}; }
    LaneColour operator*(Float4 f) const { return {r * f, g * f, b * f}; }
    LaneColour operator+(LaneColour o) const { return {r + o.r, g + o.g, b + o.b}; }
};

LaneColour mixLanes(const LaneColour& a, const LaneColour& b, Float4 t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// GLSL's step: 0 below `edge`, else 1.
Float4 step(Float4 edge, Float4 x)
{
    return select(x < edge, splat(0), splat(1));
}

// 1 inside (f < 0), 0 outside, with a ramp as wide as `slope` (the change over a pixel), widened
// for blurred ones.
Float4 edge(Float4 f, Float4 slope, float blur)
{
    return clamp(0.5F - f / (max(slope, splat(0.0001F)) * (1 + 9 * blur)), 0, 1);
}

Float4 speck(Float4 x, Float4 y)
{
    x = fract(x * 123.34F);
    y = fract(y * 456.21F);
    const Float4 d = x * (x + 45.32F) + y * (y + 45.32F);
    return fract((x + d) * (y + d));
}

// sin(x) for 0 <= x <= pi / 5, as the leaf program has it.
Float4 sinSmall(Float4 x)
{
    const Float4 x2 = x * x;
    return x * (1 - x2 * (1.0F / 6) * (1 - x2 * (1.0F / 20) * (1 - x2 * (1.0F / 42))));
}

// What one sprite's program reads, unvarying over it.
struct SpriteLook {
    float flip, alpha, soft, tint, shape;
    LaneColour autumn; // a leaf's colour, from its tint
};

LaneColour autumnColour(float t)
{
    const LaneColour red = LaneColour::of(0.78F, 0.17F, 0.1F);
    const LaneColour orange = LaneColour::of(0.94F, 0.45F, 0.12F);
    const LaneColour gold = LaneColour::of(0.96F, 0.72F, 0.2F);
    const LaneColour brown = LaneColour::of(0.58F, 0.33F, 0.16F);
    if (t < 0.33F)
        return mixLanes(red, orange, splat(t / 0.33F));
    if (t < 0.7F)
        return mixLanes(orange, gold, splat((t - 0.33F) / 0.37F));
    return mixLanes(gold, brown, splat((t - 0.7F) / 0.3F));
}

// The shape of two by two pixels before their edges, a lane each: the two values whose edges
// they show, and what their colour reads of the shape besides.
struct Shape {
    Float4 first; // the body's edge function
    Float4 second; // the notch's, or the stem's
    Float4 a, b, c;
};

// Premultiplied colour and cover, a lane each; a cover of 0 paints nothing.
struct Painted {
    LaneColour colour;
    Float4 alpha;

    static Painted none() { return {LaneColour::of(0, 0, 0), splat(0)}; }
};

Shape petalShape(Float4 x, Float4 y)
{
    const Float4 w = 0.3F + 0.7F * ease(-1.2F, 0.4F, y);
    const Float4 across = x / w;
    return {float4::sqrt(across * across + y * y) - 1, y - 0.8F - 1.05F * float4::abs(x), w, Float4{}, Float4{}};
}

Painted petalColour(Float4 x, Float4 y, const Shape& s, Float4 slopeFirst, Float4 slopeSecond, const SpriteLook& look)
{
    const Float4 a = edge(s.first, slopeFirst, look.soft) * edge(s.second, slopeSecond, look.soft) * look.alpha;
    const Int4 seen = a >= faintestPetal;
    if (!(seen[0] | seen[1] | seen[2] | seen[3]))
        return Painted::none();
    const Float4 w = s.a;
    const Float4 t = ease(-1, 0.75F, y);
    const LaneColour base
        = mixLanes(LaneColour::of(0.96F, 0.56F, 0.7F), LaneColour::of(0.91F, 0.46F, 0.63F), splat(look.tint));
    const LaneColour middle
        = mixLanes(LaneColour::of(1.0F, 0.8F, 0.87F), LaneColour::of(0.99F, 0.73F, 0.82F), splat(look.tint));
    const LaneColour tip = LaneColour::of(1.0F, 0.95F, 0.97F);
    const LaneColour low = mixLanes(base, middle, 2 * t);
    const LaneColour high = mixLanes(middle, tip, 2 * t - 1);
    const Int4 lower = t < 0.5F;
    LaneColour c{select(lower, low.r, high.r), select(lower, low.g, high.g), select(lower, low.b, high.b)};
    // Fine veins fanning from the base.
    const Float4 fan = float4::atan2(x, y + 1.15F);
    const Float4 turned = 15 * fan;
    const Float4 wave = {std::cos(turned[0]), std::cos(turned[1]), std::cos(turned[2]), std::cos(turned[3])};
    const Float4 squared = wave * wave;
    c = c * (1 - 0.06F * (squared * squared) * (squared * squared) * ease(0.95F, -0.6F, y));
    // Cupped, lit across one side, darker toward the rim.
    c = c * (0.95F + 0.08F * clamp(-x / max(w, splat(0.01F)), -1, 1));
    c = mixLanes(c, c * splat(0.9F), 0.7F * ease(-0.3F, 0, s.first));
    if (look.flip < 0)
        c = mixLanes(c, LaneColour::of(1.0F, 0.93F, 0.95F), splat(0.3F));
    c = c * splat(0.84F + 0.16F * std::abs(look.flip));
    const Float4 shown = select(seen, a, splat(0));
    return {c * shown, shown};
}

Shape leafShape(Float4 x, Float4 y, float shape)
{
    if (shape < plainLeaf) {
        // Maple: five lobes, the lower two smaller, toothed, on a stem.
        const Float4 qy = y + 0.08F;
        const Float4 r = float4::sqrt(x * x + qy * qy);
        const Float4 theta = float4::atan2(x, qy);
        constexpr float sector = tau / 5;
        const Float4 lobe = max(1 - 2 * float4::abs(fract(theta * (1 / sector) + 0.5F) - 0.5F), splat(0));
        const Float4 tooth = 1 - 2 * float4::abs(fract(theta * (3 / sector) + 0.5F) - 0.5F);
        const Int4 away = r > 0;
        const Float4 grow = 0.6F + 0.4F * ease(-0.9F, 0.3F, select(away, qy / select(away, r, splat(1)), splat(1)));
        const Float4 reach = (0.38F + 0.6F * float4::pow(lobe, 0.7F)) * grow * (0.9F + 0.1F * tooth);
        return {r - reach, float4::abs(x) - 0.035F, r, theta, reach};
    }
    // Plain: almond shaped, a little wider toward the stem.
    const Float4 v = (y + 0.72F) * (2 / 1.72F) - 1;
    const Float4 u = max(1 - v * v, splat(0));
    const Float4 w = float4::sqrt(u * float4::sqrt(u)) * (1 - 0.22F * v);
    return {float4::abs(x) - w, float4::abs(x) - 0.04F, v, w, Float4{}};
}

Painted leafColour(Float4 x, Float4 y, const Shape& s, Float4 slopeFirst, Float4 slopeSecond, const SpriteLook& look)
{
    // The cover first: most of a leaf's square shows none of it.
    const bool maple = look.shape < plainLeaf;
    Float4 a;
    if (maple) {
        const Float4 qy = y + 0.08F;
        const Float4 body = edge(s.first, slopeFirst, look.soft);
        const Float4 stem = edge(s.second, slopeSecond, look.soft) * step(splat(-0.95F), qy) * step(qy, splat(-0.05F));
        a = max(body, stem);
    } else {
        const Float4 body = edge(s.first, slopeFirst, look.soft) * step(splat(-1), s.a);
        const Float4 stem = edge(s.second, slopeSecond, look.soft) * step(splat(-1), y) * step(y, splat(-0.7F));
        a = max(body, stem);
    }
    a *= look.alpha;
    const Int4 seen = a >= faintestPetal;
    if (!(seen[0] | seen[1] | seen[2] | seen[3]))
        return Painted::none();
    Float4 vein;
    Float4 rim;
    if (maple) {
        const Float4 r = s.a;
        const Float4 theta = s.b;
        const Float4 reach = s.c;
        constexpr float sector = tau / 5;
        const Float4 off = float4::abs(fract(theta * (1 / sector) + 0.5F) - 0.5F) * sector;
        vein = (1 - ease(0.012F, 0.035F, r * sinSmall(off))) * step(r, 0.92F * reach);
        rim = ease(0.35F, 1, r / max(reach, splat(0.01F)));
    } else {
        const Float4 v = s.a;
        const Float4 w = s.b;
        const Float4 across = float4::abs(x);
        const Float4 side = float4::abs(fract((v - 1.3F * across) * 3.5F) - 0.5F);
        vein = max(1 - ease(0.015F, 0.04F, across), 0.6F * (1 - ease(0.03F, 0.08F, side))) * step(across, 0.85F * w);
        rim = ease(0.4F, 1, across / max(w, splat(0.01F)));
    }
    LaneColour c = look.autumn;
    // Browner toward the edge, darker specks, veins a shade lighter.
    c = mixLanes(c, c * splat(0.68F) + LaneColour::of(0.08F, 0.02F, 0), 0.55F * rim);
    c = c * (0.92F + 0.12F * speck(float4::floor(9 * x) + 17 * look.tint, float4::floor(9 * y) + 17 * look.tint));
    const LaneColour lighter{
        min(1.25F * c.r + 0.05F, splat(1)), min(1.25F * c.g + 0.05F, splat(1)), min(1.25F * c.b + 0.05F, splat(1))};
    c = mixLanes(c, lighter, 0.5F * vein);
    if (look.flip < 0)
        c = mixLanes(c, c * splat(0.75F) + LaneColour::of(0.1F, 0.08F, 0.05F), splat(0.4F));
    c = c * splat(0.8F + 0.2F * std::abs(look.flip));
    const Float4 shown = select(seen, a, splat(0));
    return {c * shown, shown};
}

// The quad the vertex program gives a sprite, and how a point maps into its local square.
struct Quad {
    TurnedBox box;
    Vec2 halfSize;
};

Quad quadOf(const SakuraSprite& s)
{
    // A plain leaf is narrow, a maple leaf as wide as long, a petal a little narrower than long.
    const float wide = s.shape > plainLeaf ? 0.56F : (s.shape > mapleOrPlain ? 1.0F : 0.72F);
    // Turning over narrows the shape, down to 12 %.
    const Vec2 halfSize{s.size * wide * std::max(std::abs(s.flip), 0.12F), s.size};
    // Room for antialiasing, and for the blur of near ones.
    const float margin = 1.5F + s.soft * s.size * 0.6F;
    const Vec2 extent{
        halfSize.x * (1 + margin / std::max(halfSize.x, 0.5F)), halfSize.y * (1 + margin / std::max(halfSize.y, 0.5F))};
    return {{s.position, {std::cos(s.angle), std::sin(s.angle)}, extent}, halfSize};
}

// Each edge function's change over two by two pixels, for each of them: across its row, then up
// its column (lanes: the lower row's two pixels, then the upper row's).
Float4 slopes(Float4 f)
{
    const float across[2] = {std::abs(f[1] - f[0]), std::abs(f[3] - f[2])};
    const float up[2] = {std::abs(f[2] - f[0]), std::abs(f[3] - f[1])};
    return Float4{across[0] + up[0], across[0] + up[1], across[1] + up[0], across[1] + up[1]};
}

// Shades the pixels of `sprite` within `clip` two by two, as a GPU does, with `shapeAt` and
// `colourAt`.
template <typename ShapeAt, typename ColourAt>
void paintSprite(const SakuraSprite& sprite, float scale, PixelWords target, const QRect& clip, PaintedSquares* painted,
    ShapeAt&& shapeAt, ColourAt&& colourAt, std::vector<std::pair<int, int>>& spans)
{
    if (!(sprite.alpha > 0))
        return;
    const Quad quad = quadOf(sprite);
    const BoxPixels box(quad.box, target.pixels, scale);
    const QRect bounds = box.bounds() & clip;
    if (bounds.isEmpty())
        return;
    if (painted)
        painted->add(target, bounds);
    const SpriteLook look{sprite.flip, sprite.alpha, sprite.soft, sprite.tint, sprite.shape, autumnColour(sprite.tint)};
    // Each row's covered columns.
    spans.assign(std::size_t(bounds.height()), {1, 0});
    box.forEachRow([&](int row, int first, int last) {
        if (row >= bounds.top() && row <= bounds.bottom())
            spans[std::size_t(row - bounds.top())] = {std::max(first, bounds.left()), std::min(last, bounds.right())};
    });
    const Vec2 u = quad.box.axis;
    const int height = target.pixels.height();
    // The local square's point at the centre of pixel (x, row).
    const auto localAt = [&](int x, int row) {
        const Vec2 d = box.pointAt(x, row) - sprite.position;
        return Vec2{(d.x * u.x + d.y * u.y) / quad.halfSize.x, (-d.x * u.y + d.y * u.x) / quad.halfSize.y};
    };
    // Over two by two pixels of the window's rows (which count from the bottom).
    const int lowest = (height - 1 - bounds.bottom()) & ~1;
    const int highest = height - 1 - bounds.top();
    for (int up = lowest; up <= highest; up += 2) {
        const int rows[2] = {height - 1 - up, height - 2 - up};
        for (int left = bounds.left() & ~1; left <= bounds.right(); left += 2) {
            const Vec2 p[4] = {
                localAt(left, rows[0]), localAt(left + 1, rows[0]), localAt(left, rows[1]), localAt(left + 1, rows[1])};
            const Float4 x{p[0].x, p[1].x, p[2].x, p[3].x};
            const Float4 y{p[0].y, p[1].y, p[2].y, p[3].y};
            const Shape shape = shapeAt(x, y);
            const Painted c = colourAt(x, y, shape, slopes(shape.first), slopes(shape.second), look);
            for (int lane = 0; lane < 4; ++lane) {
                const int row = rows[lane / 2];
                const int column = left + lane % 2;
                if (!(c.alpha[lane] > 0) || row < bounds.top() || row > bounds.bottom())
                    continue;
                const auto [first, last] = spans[std::size_t(row - bounds.top())];
                if (column < first || column > last)
                    continue;
                std::uint32_t& word = target.words[std::ptrdiff_t(row) * target.stride + column];
                word = blendOver(word, c.colour.r[lane], c.colour.g[lane], c.colour.b[lane], c.alpha[lane]);
            }
        }
    }
}

} // namespace

QRect spriteBounds(const SakuraSprite& sprite, QSize pixels, float scale)
{
    return BoxPixels(quadOf(sprite).box, pixels, scale).bounds();
}

void paintSprites(std::span<const SakuraSprite> sprites, SakuraField::Kind kind, float scale, PixelWords target,
    const QRect& clip, PaintedSquares* painted)
{
    thread_local std::vector<std::pair<int, int>> spans;
    for (const SakuraSprite& sprite : sprites) {
        if (kind == SakuraField::Kind::leaves) {
            paintSprite(
                sprite, scale, target, clip, painted, [&](Float4 x, Float4 y) { return leafShape(x, y, sprite.shape); },
                leafColour, spans);
        } else {
            paintSprite(sprite, scale, target, clip, painted, petalShape, petalColour, spans);
        }
    }
}

} // namespace nivola::weather
