#include "kit/figure/alpha_blur.h"

#include <algorithm>
#include <cmath>

namespace nivola {

namespace {

// One box pass over `count` values `step` apart, from `source` into `target`.
void boxLine(
    const std::uint8_t* source, std::uint8_t* target, std::ptrdiff_t count, std::ptrdiff_t step, std::ptrdiff_t radius)
{
    const std::ptrdiff_t window = 2 * radius + 1;
    // Fixed-point reciprocal of the window, rounding to nearest.
    const std::uint64_t scale = (std::uint64_t(1) << 24) / std::uint64_t(window);
    std::uint64_t sum = 0;
    for (std::ptrdiff_t i = 0; i < std::min(radius, count); ++i)
        sum += source[i * step];
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        if (i + radius < count)
            sum += source[(i + radius) * step];
        target[i * step] = std::uint8_t((sum * scale + (std::uint64_t(1) << 23)) >> 24);
        if (i - radius >= 0)
            sum -= source[(i - radius) * step];
    }
}

// One box pass down every column at once, row by row, so memory is read in order.
void boxColumns(const std::uint8_t* source, std::uint8_t* target, std::ptrdiff_t width, std::ptrdiff_t height,
    std::ptrdiff_t radius, std::vector<std::uint32_t>& sums)
{
    const std::uint64_t scale = (std::uint64_t(1) << 24) / std::uint64_t(2 * radius + 1);
    std::fill(sums.begin(), sums.end(), 0);
    for (std::ptrdiff_t y = 0; y < std::min(radius, height); ++y) {
        for (std::ptrdiff_t x = 0; x < width; ++x)
            sums[std::size_t(x)] += source[y * width + x];
    }
    for (std::ptrdiff_t y = 0; y < height; ++y) {
        const std::uint8_t* entering = y + radius < height ? source + (y + radius) * width : nullptr;
        const std::uint8_t* leaving = y - radius >= 0 ? source + (y - radius) * width : nullptr;
        std::uint8_t* row = target + y * width;
        for (std::ptrdiff_t x = 0; x < width; ++x) {
            std::uint32_t& sum = sums[std::size_t(x)];
            if (entering)
                sum += entering[x];
            row[x] = std::uint8_t((sum * scale + (std::uint64_t(1) << 23)) >> 24);
            if (leaving)
                sum -= leaving[x];
        }
    }
}

} // namespace

AlphaBlur::AlphaBlur(double sigma)
{
    if (!(sigma > 0))
        return;
    // Box widths whose three passes have the Gaussian's variance (each box of width w adds
    // (w² − 1) / 12): some of the lower odd width, the rest two wider.
    const double ideal = std::sqrt(12 * sigma * sigma / passes + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double lowerCount
        = (12 * sigma * sigma - passes * lower * lower - 4 * passes * lower - 3 * passes) / (-4.0 * lower - 4);
    const int lowerPasses = std::clamp(int(std::lround(lowerCount)), 0, passes);
    for (int i = 0; i < passes; ++i)
        m_radii[std::size_t(i)] = ((i < lowerPasses ? lower : upper) - 1) / 2;
}

int AlphaBlur::reach() const
{
    return m_radii[0] + m_radii[1] + m_radii[2];
}

void AlphaBlur::apply(std::vector<std::uint8_t>& mask, int width, int height) const
{
    if (reach() == 0 || width <= 0 || height <= 0)
        return;
    std::vector<std::uint8_t> other(mask.size());
    std::vector<std::uint32_t> sums(std::size_t(width), 0);
    for (const int radius : m_radii) {
        if (radius == 0)
            continue;
        for (int y = 0; y < height; ++y)
            boxLine(&mask[std::size_t(y) * width], &other[std::size_t(y) * width], width, 1, radius);
        boxColumns(other.data(), mask.data(), width, height, radius, sums);
    }
}

} // namespace nivola
