#include "kit/figure/alpha_blur.h"
#include "kit/layer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

namespace nivola::kit {
namespace {

// A solid square blurred by a true Gaussian: the product of two one-dimensional blurs of an
// interval, each the difference of two normal distribution functions.
double gaussianOfSquare(double x, double y, double first, double last, double sigma)
{
    const auto along = [&](double at) {
        const auto below = [&](double edge) { return 0.5 * std::erfc((edge - at) / (sigma * std::numbers::sqrt2)); };
        return below(first) - below(last);
    };
    return along(x) * along(y);
}

TEST(AlphaBlur, StaysCloseToATrueGaussianAndWithinItsReach)
{
    // Deviations blurred at full size, then on copies reduced by two, four and eight.
    for (const double sigma : {3.0, 5.5, 9.0, 12.0, 17.0, 25.6, 40.0}) {
        const AlphaBlur blur(sigma);
        constexpr int square = 40;
        const int margin = blur.reach() + 5;
        const int side = square + 2 * margin;
        std::vector<std::uint8_t> mask(std::size_t(side) * side, 0);
        for (int y = margin; y < margin + square; ++y)
            std::fill_n(mask.begin() + std::ptrdiff_t(y) * side + margin, square, 255);
        blur.apply(mask, side, side);

        double worst = 0;
        int beyondReach = 0;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const int value = mask[std::size_t(y) * side + x];
                const double expected = 255 * gaussianOfSquare(x + 0.5, y + 0.5, margin, margin + square, sigma);
                worst = std::max(worst, std::abs(value - expected));
                const int outside
                    = std::max({margin - 1 - x, x - (margin + square), margin - 1 - y, y - (margin + square)});
                if (outside >= blur.reach() && value != 0)
                    ++beyondReach;
            }
        }
        // Three boxes stand in for the Gaussian to within a few 255ths; a misplaced or mis-sized
        // reduced blur would be off by far more.
        EXPECT_LE(worst, 10) << "sigma " << sigma;
        EXPECT_EQ(beyondReach, 0) << "sigma " << sigma;
    }
}

} // namespace
} // namespace nivola::kit
