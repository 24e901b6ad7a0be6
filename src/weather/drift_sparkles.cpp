#include "weather/drift_sparkles.h"

#include "weather/layer.h"

#include <algorithm>
#include <tuple>

namespace nivola::weather {

namespace {

// Under this sine a sparkle adds less than a thousandth of a level to any channel (0.66 raised to
// 28 is under 1e-5), so it may be left as it was painted.
constexpr float litAbove = 0.66F;

bool lit(float seed, float time)
{
    return sparkleWave(seed, time) > litAbove;
}

} // namespace

void DriftSparkles::layOut(QSize pixels, float sceneTop)
{
    m_pixels = pixels;
    m_sceneTop = sceneTop;
    m_bands.clear();
    m_bandOfRow.assign(std::size_t(std::max(0, pixels.height())), 0);
    m_sparkles.clear();
    float blockRow = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        // As the painter finds a pixel's block: its centre from the top, halved.
        const float row = std::floor((sceneTop - (float(y) + 0.5F)) * 0.5F);
        if (m_bands.empty() || row != blockRow) {
            blockRow = row;
            Band band{y, y, std::uint32_t(m_sparkles.size()), 0};
            for (int column = 0; 2 * column < pixels.width(); ++column) {
                const float seed = driftHash(float(column) + 31.7F, row + 31.7F);
                if (seed > sparklesAbove)
                    m_sparkles.push_back({2 * column, seed});
            }
            band.end = std::uint32_t(m_sparkles.size());
            m_bands.push_back(band);
        }
        m_bands.back().top = y;
        m_bandOfRow[std::size_t(y)] = std::uint32_t(m_bands.size() - 1);
    }
}

void DriftSparkles::addLit(
    QSize pixels, float sceneTop, const QRect& quad, float now, float before, std::vector<QRect>& into)
{
    if (pixels != m_pixels || sceneTop != m_sceneTop)
        layOut(pixels, sceneTop);
    const int low = std::max(quad.top(), 0);
    const int high = std::min(quad.bottom(), pixels.height() - 1);
    if (low > high)
        return;
    for (std::uint32_t b = m_bandOfRow[std::size_t(low)]; b <= m_bandOfRow[std::size_t(high)]; ++b) {
        const Band& band = m_bands[b];
        const auto first = m_sparkles.begin() + std::ptrdiff_t(band.first);
        const auto end = m_sparkles.begin() + std::ptrdiff_t(band.end);
        // The blocks from the one holding the quad's left pixel.
        auto it = std::lower_bound(
            first, end, quad.left() - 1, [](const Sparkle& sparkle, int x) { return sparkle.x < x; });
        for (; it != end && it->x <= quad.right(); ++it) {
            if (lit(it->seed, now) || lit(it->seed, before))
                into.emplace_back(it->x, band.bottom, std::min(2, pixels.width() - it->x), band.top - band.bottom + 1);
        }
    }
}

QRegion DriftSparkles::region(std::vector<QRect>& blocks)
{
    const auto order
        = [](const QRect& a, const QRect& b) { return std::tuple(a.y(), a.x()) < std::tuple(b.y(), b.x()); };
    std::sort(blocks.begin(), blocks.end(), order);
    blocks.erase(std::unique(blocks.begin(), blocks.end()), blocks.end());
    // Blocks side by side in a band are one rectangle, as a region keeps them.
    std::vector<QRect> rects;
    rects.reserve(blocks.size());
    for (const QRect& block : blocks) {
        if (!rects.empty() && rects.back().y() == block.y() && rects.back().right() + 1 == block.left())
            rects.back().setRight(block.right());
        else
            rects.push_back(block);
    }
    QRegion region;
    region.setRects(rects.data(), int(rects.size()));
    return region;
}

} // namespace nivola::weather
