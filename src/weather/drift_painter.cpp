#include "weather/drift_painter.h"

#include "weather/drift_sparkles.h"
#include "weather/layer.h"
#include "weather/paint_math.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace nivola::weather {

namespace {

float lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

// One drift as the program reads it, with its column heights.
struct Drift {
    SnowDriftRecord record{};
    const float* surface = nullptr;
    const float* bed = nullptr;
    const float* occluders = nullptr;
    int count = 0;

    // The column list `heights` sampled at local x between column centres.
    float sample(const float* heights, float x) const
    {
        const float f = x / record.columnWidth - 0.5F;
        const int i = std::clamp(int(std::floor(f)), 0, count - 1);
        const int j = std::min(i + 1, count - 1);
        return lerp(heights[i], heights[j], std::clamp(f - std::floor(f), 0.0F, 1.0F));
    }

    bool occluded(float x, float y) const
    {
        for (int k = 0; k < int(record.occluders); ++k) {
            const float* o = occluders + std::ptrdiff_t(4) * k;
            if (x >= o[0] && y >= o[1] && x < o[2] && y < o[3])
                return true;
        }
        return false;
    }
};

std::uint32_t channel(float source, std::uint32_t under, float through)
{
    return std::uint32_t(std::clamp(source * 255 + float(under) * through + 0.5F, 0.0F, 255.0F));
}

// What the pixels of one column of a drift share, however deep they lie.
struct Column {
    float surface = 0;
    float bed = 0;
    float whole = 0; // how much the snow's thinness leaves of it
    float facing = 0; // the shade of the surface turned from the light
    // e^(-surface / 30), e^(-surface / 5), e^(-0.9 surface): with a row's e^(y / 30) and so on,
    // the snow's falloffs with depth, without three exponentials a pixel. Double, as the
    // surface's and row's factors each reach far past what a float holds.
    double deep = 0;
    double near = 0;
    double crust = 0;
};

// Paints `drift` into the pixels of `rect` (origin at the bottom left) its quad covers.
void paint(const Drift& drift, const SnowScene& scene, const QRect& rect, PixelWords target)
{
    const SnowDriftRecord& r = drift.record;
    const float scale = scene.scale;
    const float width = float(drift.count) * r.columnWidth;
    // The pixels whose centres lie in the quad.
    const int left = std::max(rect.left(), int(std::ceil(r.originX * scale - 0.5F)));
    const int right = std::min(rect.right(), int(std::ceil((r.originX + width) * scale - 0.5F)) - 1);
    const int bottom = std::max(rect.top(), int(std::ceil((r.originY + r.bottom) * scale - 0.5F)));
    const int top = std::min(rect.bottom(), int(std::ceil((r.originY + r.top) * scale - 0.5F)) - 1);
    if (left > right || bottom > top)
        return;
    const int across = right - left + 1;
    thread_local std::vector<Column> columns;
    columns.resize(std::size_t(across));
    for (int x = left; x <= right; ++x) {
        const float localX = (float(x) + 0.5F) / scale - r.originX;
        Column& column = columns[std::size_t(x - left)];
        column.surface = drift.sample(drift.surface, localX);
        column.bed = drift.sample(drift.bed, localX);
        column.whole = std::clamp((column.surface - column.bed) / 0.75F, 0.0F, 1.0F);
        const float slope = (drift.sample(drift.surface, localX + 2) - drift.sample(drift.surface, localX - 2)) * 0.25F;
        // The surface's normal against the light from the upper left.
        const float light = (slope * 0.5F + 1) / (std::sqrt(slope * slope + 1) * std::sqrt(1.25F));
        column.facing = (1 - light) * 0.6F;
        column.deep = std::exp(-double(column.surface) / 30);
        column.near = std::exp(-double(column.surface) / 5);
        column.crust = std::exp(-double(column.surface) * 0.9);
    }
    const float sceneTop = scene.height * scale;
    const int rows = target.pixels.height();
    for (int y = bottom; y <= top; ++y) {
        const float worldY = (float(y) + 0.5F) / scale;
        const float localY = worldY - r.originY;
        const float pixelY = sceneTop - (float(y) + 0.5F);
        const double deepRow = std::exp(double(localY) / 30);
        const double nearRow = std::exp(double(localY) / 5);
        const double crustRow = std::exp(double(localY) * 0.9);
        const float py = std::floor(pixelY);
        std::uint32_t* row = target.words + std::ptrdiff_t(rows - 1 - y) * target.stride;
        for (int x = left; x <= right; ++x) {
            const Column& column = columns[std::size_t(x - left)];
            const float depth = column.surface - localY;
            const float coverage = std::clamp(depth * scale + 0.5F, 0.0F, 1.0F)
                * std::clamp((localY - column.bed) * scale + 0.5F, 0.0F, 1.0F) * column.whole;
            if (coverage <= 0)
                continue;
            if (drift.occluded((float(x) + 0.5F) / scale, worldY))
                continue;
            const float shade
                = (1 - float(column.deep * deepRow)) * 0.32F + column.facing * float(column.near * nearRow);
            const float toShade = std::clamp(shade, 0.0F, 1.0F);
            const float crust = float(column.crust * crustRow) * 0.6F;
            float tint[3] = {lerp(lerp(0.925F, 0.72F, toShade), 0.975F, crust),
                lerp(lerp(0.94F, 0.78F, toShade), 0.982F, crust), lerp(lerp(0.965F, 0.88F, toShade), 0.995F, crust)};
            const float grain = (driftHash(std::floor(float(x) + 0.5F), py) - 0.5F) * 0.02F;
            const float seed = sparkleSeed(float(x) + 0.5F, pixelY);
            // Rare sparkles near the surface.
            const float twinkle = seed > sparklesAbove ? sparkleLight(seed, scene.time) * std::exp(-depth / 7) : 0;
            const float alpha = coverage * r.shown;
            const float through = 1 - alpha;
            const std::uint32_t under = row[x];
            std::uint32_t out = channel(alpha, under >> 24, through) << 24;
            for (int c = 0; c < 3; ++c) {
                const float lit = lerp(tint[c] + grain, 1.0F, twinkle);
                out |= channel(std::clamp(lit, 0.0F, 1.0F) * alpha, (under >> (16 - 8 * c)) & 0xff, through)
                    << (16 - 8 * c);
            }
            row[x] = out;
        }
    }
}

} // namespace

void paintDrifts(const SnowFrame& frame, PixelWords target, const QRegion& region)
{
    const QRegion inside = region & QRect(QPoint(0, 0), target.pixels);
    if (inside.isEmpty())
        return;
    for (int i = 0; i < frame.drifts; ++i) {
        Drift drift;
        std::memcpy(&drift.record, frame.data.data() + std::size_t(i) * (sizeof drift.record / sizeof(float)),
            sizeof drift.record);
        drift.count = int(drift.record.count);
        if (drift.count <= 0)
            continue;
        drift.surface = frame.data.data() + std::size_t(drift.record.columns);
        drift.bed = drift.surface + drift.count;
        drift.occluders = frame.data.data() + std::size_t(drift.record.occluderStart);
        for (const QRect& rect : inside)
            paint(drift, frame.block.scene, rect, target);
    }
}

} // namespace nivola::weather
