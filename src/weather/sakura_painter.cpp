#include "weather/sakura_painter.h"

#include "weather/fast_math.h"
#include "weather/layer.h"
#include "weather/pixel_blend.h"
#include "weather/turned_box.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace nivola::weather {

namespace {

constexpr float tau = 2 * std::numbers::pi_v<float>;
// Fragments fainter than this are left out, as the programs discard them.
constexpr float faintest = 0.003F;
// The shapes, as a sprite's shape tells them.
constexpr float mapleOrPlain = 0.5F;
constexpr float plainLeaf = 1.5F;

struct Colour {
    float r, g, b;
    Colour operator*(float f) const { return {r * f, g * f, b * f}; }
    Colour operator+(Colour o) const { return {r + o.r, g + o.g, b + o.b}; }
};

Colour mix(Colour a, Colour b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

float fract(float x)
{
    return x - std::floor(x);
}

// smoothstep, also for edges in falling order.
float ease(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0F, 1.0F);
    return t * t * (3 - 2 * t);
}

// GLSL's step: 0 below `edge`, else 1.
float step(float edge, float x)
{
    return x < edge ? 0.0F : 1.0F;
}

float angleOf(float y, float x)
{
    return fastAtan2(y, x);
}

// 1 inside (f < 0), 0 outside, with a ramp as wide as `slope` (the change over a pixel), widened
// for blurred ones.
float edge(float f, float slope, float blur)
{
    return std::clamp(0.5F - f / (std::max(slope, 0.0001F) * (1 + 9 * blur)), 0.0F, 1.0F);
}

float speck(float x, float y)
{
    x = fract(x * 123.34F);
    y = fract(y * 456.21F);
    const float d = x * (x + 45.32F) + y * (y + 45.32F);
    return fract((x + d) * (y + d));
}

float sinSmall(float x)
{
    const float x2 = x * x;
    return x * (1 - x2 / 6 * (1 - x2 / 20 * (1 - x2 / 42)));
}

// What one sprite's program reads, unvarying over it.
struct Look {
    float flip, alpha, soft, tint, shape;
    Colour autumn; // a leaf's colour, from its tint
};

Colour autumnColour(float t)
{
    constexpr Colour red{0.78F, 0.17F, 0.1F};
    constexpr Colour orange{0.94F, 0.45F, 0.12F};
    constexpr Colour gold{0.96F, 0.72F, 0.2F};
    constexpr Colour brown{0.58F, 0.33F, 0.16F};
    if (t < 0.33F)
        return mix(red, orange, t / 0.33F);
    if (t < 0.7F)
        return mix(orange, gold, (t - 0.33F) / 0.37F);
    return mix(gold, brown, (t - 0.7F) / 0.3F);
}

// A pixel's shape before its edges: the two values whose edges it shows, and what its colour
// needs besides.
struct Shape {
    float first = 0; // the body's edge function
    float second = 0; // the notch's, or the stem's
    float a = 0, b = 0, c = 0; // what the colour reads of the shape
};

Shape petalShape(Vec2 p)
{
    const float w = 0.3F + 0.7F * ease(-1.2F, 0.4F, p.y);
    const float f = std::sqrt(p.x / w * (p.x / w) + p.y * p.y) - 1;
    return {f, p.y - 0.8F - 1.05F * std::abs(p.x), w, 0, 0};
}

// The premultiplied colour of a petal at `p` whose edges have those slopes; its alpha last.
std::array<float, 4> petalColour(Vec2 p, const Shape& s, float slopeFirst, float slopeSecond, const Look& look)
{
    const float a = edge(s.first, slopeFirst, look.soft) * edge(s.second, slopeSecond, look.soft) * look.alpha;
    if (a < faintest)
        return {};
    const float w = s.a;
    const float t = ease(-1, 0.75F, p.y);
    const Colour base = mix({0.96F, 0.56F, 0.7F}, {0.91F, 0.46F, 0.63F}, look.tint);
    const Colour middle = mix({1.0F, 0.8F, 0.87F}, {0.99F, 0.73F, 0.82F}, look.tint);
    constexpr Colour tip{1.0F, 0.95F, 0.97F};
    Colour c = t < 0.5F ? mix(base, middle, 2 * t) : mix(middle, tip, 2 * t - 1);
    // Fine veins fanning from the base.
    const float fan = angleOf(p.x, p.y + 1.15F);
    const float wave = std::cos(15 * fan);
    const float squared = wave * wave;
    c = c * (1 - 0.06F * (squared * squared) * (squared * squared) * ease(0.95F, -0.6F, p.y));
    // Cupped, lit across one side, darker toward the rim.
    c = c * (0.95F + 0.08F * std::clamp(-p.x / std::max(w, 0.01F), -1.0F, 1.0F));
    c = mix(c, c * 0.9F, 0.7F * ease(-0.3F, 0, s.first));
    if (look.flip < 0)
        c = mix(c, {1.0F, 0.93F, 0.95F}, 0.3F);
    c = c * (0.84F + 0.16F * std::abs(look.flip));
    return {c.r * a, c.g * a, c.b * a, a};
}

Shape leafShape(Vec2 p, float shape)
{
    if (shape < plainLeaf) {
        // Maple: five lobes, the lower two smaller, toothed, on a stem.
        const Vec2 q{p.x, p.y + 0.08F};
        const float r = length(q);
        const float theta = angleOf(q.x, q.y);
        constexpr float sector = tau / 5;
        const float lobe = std::max(1 - 2 * std::abs(fract(theta / sector + 0.5F) - 0.5F), 0.0F);
        const float tooth = 1 - 2 * std::abs(fract(theta / (sector / 3) + 0.5F) - 0.5F);
        const float grow = 0.6F + 0.4F * ease(-0.9F, 0.3F, r > 0 ? q.y / r : 1.0F);
        const float reach = (0.38F + 0.6F * fastPow(lobe, 0.7F)) * grow * (0.9F + 0.1F * tooth);
        return {r - reach, std::abs(q.x) - 0.035F, r, theta, reach};
    }
    // Plain: almond shaped, a little wider toward the stem.
    const float y = (p.y + 0.72F) / 1.72F * 2 - 1;
    const float x = std::max(1 - y * y, 0.0F);
    const float w = std::sqrt(x * std::sqrt(x)) * (1 - 0.22F * y);
    return {std::abs(p.x) - w, std::abs(p.x) - 0.04F, y, w, 0};
}

std::array<float, 4> leafColour(Vec2 p, const Shape& s, float slopeFirst, float slopeSecond, const Look& look)
{
    // The cover first: most of a leaf's square shows none of it.
    const bool maple = look.shape < plainLeaf;
    float a = 0;
    if (maple) {
        const float qy = p.y + 0.08F;
        const float body = edge(s.first, slopeFirst, look.soft);
        const float stem = edge(s.second, slopeSecond, look.soft) * step(-0.95F, qy) * step(qy, -0.05F);
        a = std::max(body, stem);
    } else {
        const float body = edge(s.first, slopeFirst, look.soft) * step(-1, s.a);
        const float stem = edge(s.second, slopeSecond, look.soft) * step(-1, p.y) * step(p.y, -0.7F);
        a = std::max(body, stem);
    }
    a *= look.alpha;
    if (a < faintest)
        return {};
    float vein = 0;
    float rim = 0;
    if (maple) {
        const float r = s.a;
        const float theta = s.b;
        const float reach = s.c;
        constexpr float sector = tau / 5;
        const float off = std::abs(fract(theta / sector + 0.5F) - 0.5F) * sector;
        vein = (1 - ease(0.012F, 0.035F, r * sinSmall(off))) * step(r, 0.92F * reach);
        rim = ease(0.35F, 1, r / std::max(reach, 0.01F));
    } else {
        const float y = s.a;
        const float w = s.b;
        const float side = std::abs(fract((y - 1.3F * std::abs(p.x)) * 3.5F) - 0.5F);
        vein = std::max(1 - ease(0.015F, 0.04F, std::abs(p.x)), 0.6F * (1 - ease(0.03F, 0.08F, side)))
            * step(std::abs(p.x), 0.85F * w);
        rim = ease(0.4F, 1, std::abs(p.x) / std::max(w, 0.01F));
    }
    Colour c = look.autumn;
    // Browner toward the edge, darker specks, veins a shade lighter.
    c = mix(c, c * 0.68F + Colour{0.08F, 0.02F, 0}, 0.55F * rim);
    c = c * (0.92F + 0.12F * speck(std::floor(9 * p.x) + 17 * look.tint, std::floor(9 * p.y) + 17 * look.tint));
    const Colour lighter{
        std::min(1.25F * c.r + 0.05F, 1.0F), std::min(1.25F * c.g + 0.05F, 1.0F), std::min(1.25F * c.b + 0.05F, 1.0F)};
    c = mix(c, lighter, 0.5F * vein);
    if (look.flip < 0)
        c = mix(c, c * 0.75F + Colour{0.1F, 0.08F, 0.05F}, 0.4F);
    c = c * (0.8F + 0.2F * std::abs(look.flip));
    return {c.r * a, c.g * a, c.b * a, a};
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

template <typename ShapeAt, typename ColourAt>
void paintSprite(const SakuraSprite& sprite, float scale, PixelWords target, const QRect& clip, PaintedSquares* painted,
    ShapeAt&& shapeAt, ColourAt&& colourAt)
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
    const Look look{sprite.flip, sprite.alpha, sprite.soft, sprite.tint, sprite.shape, autumnColour(sprite.tint)};
    // Each row's covered columns.
    std::vector<std::pair<int, int>> spans(std::size_t(bounds.height()), {1, 0});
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
    // Over two by two pixels of the window's rows (which count from the bottom), as a GPU shades.
    const int lowest = (height - 1 - bounds.bottom()) & ~1;
    const int highest = height - 1 - bounds.top();
    for (int up = lowest; up <= highest; up += 2) {
        const int rows[2] = {height - 1 - up, height - 2 - up};
        for (int left = bounds.left() & ~1; left <= bounds.right(); left += 2) {
            Vec2 points[2][2];
            Shape shapes[2][2];
            for (int j = 0; j < 2; ++j) {
                for (int i = 0; i < 2; ++i) {
                    points[j][i] = localAt(left + i, rows[j]);
                    shapes[j][i] = shapeAt(points[j][i]);
                }
            }
            for (int j = 0; j < 2; ++j) {
                const int row = rows[j];
                if (row < bounds.top() || row > bounds.bottom())
                    continue;
                const auto [first, last] = spans[std::size_t(row - bounds.top())];
                std::uint32_t* words = target.words + std::ptrdiff_t(row) * target.stride;
                for (int i = 0; i < 2; ++i) {
                    const int x = left + i;
                    if (x < first || x > last)
                        continue;
                    const Shape& s = shapes[j][i];
                    const float slopeFirst = std::abs(shapes[j][1].first - shapes[j][0].first)
                        + std::abs(shapes[1][i].first - shapes[0][i].first);
                    const float slopeSecond = std::abs(shapes[j][1].second - shapes[j][0].second)
                        + std::abs(shapes[1][i].second - shapes[0][i].second);
                    const std::array<float, 4> c = colourAt(points[j][i], s, slopeFirst, slopeSecond, look);
                    if (c[3] > 0)
                        words[x] = blendOver(words[x], c[0], c[1], c[2], c[3]);
                }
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
    for (const SakuraSprite& sprite : sprites) {
        if (kind == SakuraField::Kind::leaves) {
            paintSprite(
                sprite, scale, target, clip, painted, [&](Vec2 p) { return leafShape(p, sprite.shape); }, leafColour);
        } else {
            paintSprite(sprite, scale, target, clip, painted, petalShape, petalColour);
        }
    }
}

} // namespace nivola::weather
