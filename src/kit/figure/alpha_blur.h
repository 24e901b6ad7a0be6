#pragma once

#include "kit/layer.h"

#include <QColor>
#include <QImage>
#include <array>
#include <cstdint>
#include <vector>

namespace nivola::kit {

// A Gaussian blur of a coverage mask, made of three box blurs in each direction. Wide blurs run
// on a copy reduced by a power of two each way and are enlarged back, which stays within a few
// 255ths of the full blur at a fraction of its cost.
class AlphaBlur {
public:
    // `sigma` is the Gaussian's standard deviation in pixels; 0 leaves the mask as it is.
    explicit AlphaBlur(double sigma);

    // How many pixels the blur carries coverage outwards.
    int reach() const;
    // Blurs `mask` (width × height bytes, row by row) in place; outside it counts as empty.
    void apply(std::vector<std::uint8_t>& mask, int width, int height) const;

private:
    static constexpr int passes = 3;

    // The three box passes down the columns and then along the rows of `mask`.
    void blurBoxes(std::vector<std::uint8_t>& mask, int width, int height) const;

    std::array<int, passes> m_radii{};
    int m_step = 1; // mask pixels per blurred pixel, each way
};

// The soft shadow or glow of what `picture` (premultiplied ARGB) shows: its coverage blurred by
// `blur`, moved `drop` pixels down (up when negative) and filled with `tint`, whose alpha scales
// the coverage. Of `picture`'s size and pixel ratio.
QImage blurredCoverage(const QImage& picture, const AlphaBlur& blur, const QColor& tint, int drop = 0);

} // namespace nivola::kit
