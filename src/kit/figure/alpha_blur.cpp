#include "kit/figure/alpha_blur.h"

#include "kit/layer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <utility>

namespace nivola::kit {

namespace {

// Wide blurs run on a copy reduced by the largest power of two that leaves them this deviation
// in reduced pixels, enough for the enlarged result to stay smooth.
constexpr double finestReduced = 4;
// Far wider than any picture; keeps the arithmetic in range.
constexpr double widest = 4096;

// One box pass down every column at once, row by row, so memory is read in order and the
// columns' sums are added side by side. `zeros` is a row of `width` empty pixels.
void boxColumns(const std::uint8_t* source, std::uint8_t* target, std::ptrdiff_t width, std::ptrdiff_t height,
    std::ptrdiff_t radius, std::vector<std::uint16_t>& sums, const std::uint8_t* zeros)
{
    // A window's sum fits in 16 bits (boxes are at most 17 wide: wider blurs run reduced). With
    // half a window added, the high half of its product with the 16-bit reciprocal is the mean
    // rounded, or one less where the mean lies less than a quarter above a half.
    const auto window = std::uint16_t(2 * radius + 1);
    const auto scale = std::uint16_t(65535U / window);
    const auto half = std::uint16_t(window / 2);
    std::fill(sums.begin(), sums.begin() + width, 0);
    std::uint16_t* sum = sums.data();
    for (std::ptrdiff_t y = 0; y < std::min(radius, height); ++y) {
        for (std::ptrdiff_t x = 0; x < width; ++x)
            sum[x] = std::uint16_t(sum[x] + source[y * width + x]);
    }
    for (std::ptrdiff_t y = 0; y < height; ++y) {
        const std::uint8_t* entering = y + radius < height ? source + (y + radius) * width : zeros;
        const std::uint8_t* leaving = y - radius >= 0 ? source + (y - radius) * width : zeros;
        std::uint8_t* row = target + y * width;
        for (std::ptrdiff_t x = 0; x < width; ++x) {
            const auto inWindow = std::uint16_t(sum[x] + entering[x]);
            const auto rounded = std::uint16_t(inWindow + half);
            const auto mean = std::uint16_t((std::uint32_t(rounded) * std::uint32_t(scale)) >> 16);
            row[x] = std::uint8_t(mean);
            sum[x] = std::uint16_t(inWindow - leaving[x]);
        }
    }
}

// Eight rows of eight bytes, each row one word with its first byte lowest.
using Tile = std::array<std::uint64_t, 8>;

// Turns a tile's rows into its columns by swapping ever smaller blocks across the diagonal.
void transposeTile(Tile& rows)
{
    constexpr std::array<std::uint64_t, 3> lowerBlocks{0x00000000FFFFFFFF, 0x0000FFFF0000FFFF, 0x00FF00FF00FF00FF};
    int block = 4;
    for (const std::uint64_t lower : lowerBlocks) {
        for (int i = 0; i < 8; ++i) {
            if ((i & block) != 0)
                continue;
            auto& upper = rows[std::size_t(i)];
            auto& next = rows[std::size_t(i) + std::size_t(block)];
            const std::uint64_t swapped = ((upper >> (8 * block)) ^ next) & lower;
            upper ^= swapped << (8 * block);
            next ^= swapped;
        }
        block /= 2;
    }
}

// Rows become columns: whole tiles of eight by eight a word at a time, the ragged edges a
// byte at a time.
void transpose(const std::uint8_t* source, std::uint8_t* target, int width, int height)
{
    constexpr int side = 8;
    const int tiledWidth = width - width % side;
    const int tiledHeight = height - height % side;
    Tile tile{};
    for (int y0 = 0; y0 < tiledHeight; y0 += side) {
        for (int x0 = 0; x0 < tiledWidth; x0 += side) {
            for (int i = 0; i < side; ++i) {
                const std::uint8_t* from = source + std::size_t(y0 + i) * width + x0;
                std::uint64_t word = 0;
                for (int b = 0; b < side; ++b)
                    word |= std::uint64_t(from[b]) << (8 * b);
                tile[std::size_t(i)] = word;
            }
            transposeTile(tile);
            for (int i = 0; i < side; ++i) {
                std::uint8_t* to = target + std::size_t(x0 + i) * height + y0;
                for (int b = 0; b < side; ++b)
                    to[b] = std::uint8_t(tile[std::size_t(i)] >> (8 * b));
            }
        }
    }
    for (int y = 0; y < height; ++y) {
        for (int x = y < tiledHeight ? tiledWidth : 0; x < width; ++x)
            target[std::size_t(x) * height + y] = source[std::size_t(y) * width + x];
    }
}

int reducedLength(int length, int step)
{
    return (length + step - 1) / step;
}

// The mean of each step × step block (outside counting as empty).
std::vector<std::uint8_t> reduce(const std::vector<std::uint8_t>& mask, int width, int height, int step)
{
    const int reducedWidth = reducedLength(width, step);
    const int reducedHeight = reducedLength(height, step);
    // Blocks of a power of two pixels: their mean is a shift.
    const int blockShift = 2 * std::countr_zero(unsigned(step));
    const std::uint32_t half = (std::uint32_t(1) << blockShift) / 2;
    std::vector<std::uint8_t> reduced(std::size_t(reducedWidth) * reducedHeight);
    std::vector<std::uint32_t> columnSums(static_cast<std::size_t>(width));
    std::uint32_t* columns = columnSums.data();
    for (int ry = 0; ry < reducedHeight; ++ry) {
        std::fill(columnSums.begin(), columnSums.end(), 0);
        for (int y = ry * step; y < std::min((ry + 1) * step, height); ++y) {
            const std::uint8_t* row = mask.data() + std::size_t(y) * width;
            for (int x = 0; x < width; ++x)
                columns[x] += row[x];
        }
        std::uint8_t* target = reduced.data() + std::size_t(ry) * reducedWidth;
        for (int rx = 0; rx < reducedWidth; ++rx) {
            std::uint32_t sum = 0;
            for (int x = rx * step; x < std::min((rx + 1) * step, width); ++x)
                sum += columns[x];
            target[rx] = std::uint8_t((sum + half) >> blockShift);
        }
    }
    return reduced;
}

// Where each full pixel's centre falls between two reduced pixels: their indices and the
// second one's weight out of 256.
struct Between {
    int first = 0;
    int second = 0;
    std::uint32_t weight = 0;
};

std::vector<Between> samplesAlong(int length, int reducedLength, int step)
{
    std::vector<Between> samples(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i) {
        const double at = (i + 0.5) / step - 0.5;
        const int first = int(std::floor(at));
        const auto weight = std::uint32_t(std::lround((at - first) * 256));
        samples[std::size_t(i)]
            = {std::clamp(first, 0, reducedLength - 1), std::clamp(first + 1, 0, reducedLength - 1), weight};
    }
    return samples;
}

// The reduced mask enlarged by `step` each way into `mask`, interpolating bilinearly: each
// reduced row along x first, then between those rows down y.
void enlarge(const std::vector<std::uint8_t>& reduced, int step, std::vector<std::uint8_t>& mask, int width, int height)
{
    const int reducedWidth = reducedLength(width, step);
    const int reducedHeight = reducedLength(height, step);
    const std::vector<Between> columns = samplesAlong(width, reducedWidth, step);
    std::vector<std::uint16_t> wideRows(std::size_t(width) * reducedHeight); // times 256
    for (int ry = 0; ry < reducedHeight; ++ry) {
        const std::uint8_t* source = reduced.data() + std::size_t(ry) * reducedWidth;
        std::uint16_t* wide = wideRows.data() + std::size_t(ry) * width;
        const Between* column = columns.data();
        for (int x = 0; x < width; ++x)
            wide[x] = std::uint16_t(
                source[column[x].first] * (256 - column[x].weight) + source[column[x].second] * column[x].weight);
    }
    const std::vector<Between> rows = samplesAlong(height, reducedHeight, step);
    for (int y = 0; y < height; ++y) {
        const Between& row = rows[std::size_t(y)];
        const std::uint16_t* above = wideRows.data() + std::size_t(row.first) * width;
        const std::uint16_t* below = wideRows.data() + std::size_t(row.second) * width;
        const std::uint32_t belowWeight = row.weight;
        const std::uint32_t aboveWeight = 256 - belowWeight;
        std::uint8_t* target = mask.data() + std::size_t(y) * width;
        for (int x = 0; x < width; ++x)
            target[x] = std::uint8_t((above[x] * aboveWeight + below[x] * belowWeight + (1 << 15)) >> 16);
    }
}

} // namespace

AlphaBlur::AlphaBlur(double sigma)
{
    if (!(sigma > 0))
        return;
    sigma = std::min(sigma, widest);
    while (sigma / (2 * m_step) >= finestReduced)
        m_step *= 2;
    // Reducing (a box of `step`) and enlarging (a tent of `step` each side) spread the mask by
    // themselves; the reduced blur leaves out their variance.
    const double step2 = double(m_step) * m_step;
    const double variance = sigma * sigma - (m_step == 1 ? 0.0 : (step2 - 1) / 12 + step2 / 6);
    const double reduced2 = variance / step2;
    // Box widths whose three passes have the Gaussian's variance (each box of width w adds
    // (w² − 1) / 12): some of the lower odd width, the rest two wider.
    const double ideal = std::sqrt(12 * reduced2 / passes + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double lowerCount
        = (12 * reduced2 - passes * lower * lower - 4 * passes * lower - 3 * passes) / (-4.0 * lower - 4);
    const int lowerPasses = std::clamp(int(std::lround(lowerCount)), 0, passes);
    for (int i = 0; i < passes; ++i)
        m_radii[std::size_t(i)] = ((i < lowerPasses ? lower : upper) - 1) / 2;
}

int AlphaBlur::reach() const
{
    const int boxes = m_radii[0] + m_radii[1] + m_radii[2];
    // Enlarging carries a reduced pixel up to two of them further.
    return m_step == 1 ? boxes : m_step * (boxes + 2);
}

void AlphaBlur::apply(std::vector<std::uint8_t>& mask, int width, int height) const
{
    if (reach() == 0 || width <= 0 || height <= 0)
        return;
    if (m_step == 1) {
        blurBoxes(mask, width, height);
        return;
    }
    std::vector<std::uint8_t> reduced = reduce(mask, width, height, m_step);
    blurBoxes(reduced, reducedLength(width, m_step), reducedLength(height, m_step));
    enlarge(reduced, m_step, mask, width, height);
}

void AlphaBlur::blurBoxes(std::vector<std::uint8_t>& mask, int width, int height) const
{
    std::vector<std::uint8_t> other(mask.size());
    std::vector<std::uint16_t> sums(std::size_t(std::max(width, height)));
    const std::vector<std::uint8_t> zeros(std::size_t(std::max(width, height)), 0);
    const auto boxes = [&](int columns, int rows) {
        for (const int radius : m_radii) {
            if (radius > 0) {
                boxColumns(mask.data(), other.data(), columns, rows, radius, sums, zeros.data());
                std::swap(mask, other);
            }
        }
    };
    // Down the columns, then down the columns of the transposed mask, which are its rows.
    boxes(width, height);
    transpose(mask.data(), other.data(), width, height);
    std::swap(mask, other);
    boxes(height, width);
    transpose(mask.data(), other.data(), height, width);
    std::swap(mask, other);
}

QImage blurredCoverage(const QImage& picture, const AlphaBlur& blur, const QColor& tint, int drop)
{
    const int width = picture.width();
    const int height = picture.height();
    std::vector<std::uint8_t> mask(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < width; ++x)
            mask[std::size_t(y) * std::size_t(width) + std::size_t(x)] = std::uint8_t(qAlpha(line[x]));
    }
    blur.apply(mask, width, height);
    QImage result(picture.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    // Rows the drop brings in from outside the picture stay clear, up as well as down.
    for (int y = std::max(drop, 0); y < std::min(height, height + drop); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int cover
                = int(std::lround(mask[std::size_t(y - drop) * std::size_t(width) + std::size_t(x)] * tint.alphaF()));
            line[x] = qPremultiply(qRgba(tint.red(), tint.green(), tint.blue(), cover));
        }
    }
    result.setDevicePixelRatio(picture.devicePixelRatio());
    return result;
}

} // namespace nivola::kit
