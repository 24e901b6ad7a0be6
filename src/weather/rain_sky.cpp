#include "weather/rain_sky.h"

#include "weather/grid_region.h"
#include "weather/layer.h"
#include "weather/paint_math.h"
#include "weather/pixel_blend.h"
#include "weather/rain_renderer.h"

#include <algorithm>
#include <cmath>

namespace nivola::weather {

namespace {

// The bow program's band, in band widths from the radius: its strip reaches this far in and out.
constexpr float bowInside = -1.6F;
constexpr float bowOutside = 0.6F;
// Fragments fainter than this are left out, as the programs discard them.
constexpr float faintestSky = 0.002F;
// The flash's colour, and the share of it left at the bottom of the sky.
constexpr float flashColour[3] = {0.86F, 0.9F, 1.0F};
constexpr float flashFall = 0.6F;
// The arc's area is told in cells of this many pixels.
constexpr QSize arcCell(16, 16);
// A change of the rainbow's strength smaller than this moves no pixel by half a level.
constexpr float leastBowChange = 0.5F / 255;

// The bow program's colour and cover at full strength at `p` (points) of an arc `bow` over a
// scene `sceneHeight` points high; none where its strip does not reach.
struct BowLight {
    float colour[3];
    float cover;
};
std::optional<BowLight> bowAt(const RainField::Bow& bow, float sceneHeight, Vec2 p)
{
    const Vec2 d = p - bow.center;
    const float across = (length(d) - bow.radius) / bow.width;
    const float along = ((d.x == 0 && d.y == 0 ? 0.0F : std::atan2(d.y, d.x)) - bow.from) / (bow.to - bow.from);
    if (across < bowInside || across > bowOutside || along < 0 || along > 1)
        return std::nullopt;
    const float t = across + 0.5F;
    const float band = smoothstep(0, 0.25F, t) * (1 - smoothstep(0.75F, 1, t));
    const float hue = 0.76F * saturate(1 - t);
    const float glowBand = smoothstep(-1.1F, 0, t) * (1 - smoothstep(0, 0.2F, t)) * 0.18F;
    const float ends
        = smoothstep(0, 0.35F, p.y / sceneHeight) * smoothstep(0, 0.08F, along) * smoothstep(0, 0.08F, 1 - along);
    BowLight light{};
    light.cover = (band + glowBand) * ends;
    const float share = band / std::max(band + glowBand, 0.0001F);
    constexpr float thirds[3] = {0, 2.0F / 3, 1.0F / 3};
    for (int c = 0; c < 3; ++c) {
        const float pure = saturate(std::abs(fract(hue + thirds[c]) * 6 - 3) - 1);
        const float tint = pure + (1 - pure) * 0.18F;
        light.colour[c] = (1 + (tint - 1) * share) * light.cover;
    }
    return light;
}

std::uint32_t channelLevel(float x)
{
    // Never negative, so adding a half rounds; lround would be a call a pixel.
    return std::uint32_t(saturate(x) * 255 + 0.5F); // NOLINT(bugprone-incorrect-roundings)
}

} // namespace

QRegion RainSky::paint(const RainFrame& frame, PixelWords target, bool fresh, const PixelWords* under)
{
    const RainScene& scene = frame.block.scene;
    Shown now;
    if (frame.bow && frame.block.bow.alpha > 0)
        now.bowAlpha = frame.block.bow.alpha;
    if (scene.flash > RainRenderer::leastFlash)
        now.flash = scene.flash;
    if (now.bowAlpha)
        makeArc(frame, target.pixels);

    const bool bowSame = now.bowAlpha.has_value() == m_shown.bowAlpha.has_value()
        && (!now.bowAlpha || std::abs(*now.bowAlpha - *m_shown.bowAlpha) < leastBowChange);
    if (!fresh && bowSame && now.flash == 0 && m_shown.flash == 0)
        return {};
    const QRegion whole(QRect(QPoint(0, 0), target.pixels));
    QRegion again = fresh ? whole : area(m_shown, target.pixels) + area(now, target.pixels);
    if (!fresh)
        putBack(target, under, again);
    if (now.bowAlpha)
        paintArc(target, *now.bowAlpha);
    if (now.flash > 0)
        paintFlash(target, scene);
    m_shown = now;
    return again;
}

void RainSky::makeArc(const RainFrame& frame, QSize pixels)
{
    const RainField::Bow& bow = frame.block.bow;
    const RainScene& scene = frame.block.scene;
    const auto same = [](const RainField::Bow& a, const RainField::Bow& b) {
        return a.center == b.center && a.radius == b.radius && a.width == b.width && a.from == b.from && a.to == b.to;
    };
    if (same(bow, m_arc.bow) && pixels == m_arc.pixels && scene.scale == m_arc.scale
        && scene.height == m_arc.sceneHeight)
        return;
    m_arc = Arc{};
    m_arc.bow = bow;
    m_arc.pixels = pixels;
    m_arc.scale = scene.scale;
    m_arc.sceneHeight = scene.height;
    const float scale = scene.scale;
    const float outer = bow.radius + bowOutside * bow.width;
    const float inner = std::max(0.0F, bow.radius + bowInside * bow.width);
    std::vector<QRect> rects;
    for (int row = 0; row < pixels.height(); ++row) {
        const float y = (float(pixels.height() - row) - 0.5F) / scale;
        const float dy = y - bow.center.y;
        if (std::abs(dy) > outer)
            continue;
        const float out = std::sqrt(outer * outer - dy * dy);
        const float in = std::abs(dy) < inner ? std::sqrt(inner * inner - dy * dy) : 0.0F;
        // Left of the hole, then right of it: one span where there is none.
        const float lows[2] = {bow.center.x - out, in > 0 ? bow.center.x + in : bow.center.x - out};
        const float highs[2] = {in > 0 ? bow.center.x - in : bow.center.x + out, bow.center.x + out};
        for (int side = 0; side < (in > 0 ? 2 : 1); ++side) {
            const int first = std::max(0, int(std::ceil(lows[side] * scale - 0.5F)));
            const int last = std::min(pixels.width() - 1, int(std::floor(highs[side] * scale - 0.5F)));
            if (first > last)
                continue;
            const Arc::Span span{row, first, last, m_arc.words.size()};
            for (int x = first; x <= last; ++x) {
                const Vec2 p{(float(x) + 0.5F) / scale, y};
                const std::optional<BowLight> light = bowAt(bow, scene.height, p);
                m_arc.words.push_back(light ? channelLevel(light->cover) << 24 | channelLevel(light->colour[0]) << 16
                            | channelLevel(light->colour[1]) << 8 | channelLevel(light->colour[2])
                                            : 0U);
            }
            m_arc.spans.push_back(span);
            rects.emplace_back(QPoint(first, row), QPoint(last, row));
        }
    }
    m_arc.area = gridRegion(rects, pixels, arcCell);
}

QRegion RainSky::area(const Shown& shown, QSize pixels) const
{
    if (shown.flash > 0)
        return QRegion(QRect(QPoint(0, 0), pixels));
    if (shown.bowAlpha && m_arc.pixels == pixels)
        return m_arc.area;
    return {};
}

void RainSky::paintArc(PixelWords target, float alpha) const
{
    constexpr float unit = 1.0F / 255;
    for (const Arc::Span& span : m_arc.spans) {
        std::uint32_t* row = target.words + std::ptrdiff_t(span.row) * target.stride;
        const std::uint32_t* from = m_arc.words.data() + span.at;
        for (int x = span.first; x <= span.last; ++x, ++from) {
            const std::uint32_t word = *from;
            const float cover = float(word >> 24) * unit * alpha;
            if (cover < faintestSky)
                continue;
            const float strength = alpha * unit;
            row[x] = blendOver(row[x], float((word >> 16) & 0xff) * strength, float((word >> 8) & 0xff) * strength,
                float(word & 0xff) * strength, 0.7F * cover);
        }
    }
}

void RainSky::paintFlash(PixelWords target, const RainScene& scene)
{
    // Brightest at the top of the sky, keeping 40 % at the bottom.
    const float skyHeight = scene.height * scene.scale;
    const int height = target.pixels.height();
    for (int y = 0; y < height; ++y) {
        const float fromTop = saturate((skyHeight - float(height) + float(y) + 0.5F) / skyHeight);
        const float a = scene.flash * (1 - flashFall * fromTop);
        const std::uint32_t bare = blendOver(0, flashColour[0] * a, flashColour[1] * a, flashColour[2] * a, a);
        std::uint32_t* row = target.words + std::ptrdiff_t(y) * target.stride;
        for (int x = 0; x < target.pixels.width(); ++x) {
            row[x]
                = row[x] == 0 ? bare : blendOver(row[x], flashColour[0] * a, flashColour[1] * a, flashColour[2] * a, a);
        }
    }
}

} // namespace nivola::weather
