/*
 * Checks BoxPixels against a plain geometric test: for boxes at several angles, places and scales,
 * each pixel of a 40 x 30 frame is asked whether its centre lies within the box, and the row spans
 * must give the same answer.
 */
#include "weather/layer.h"
#include "weather/turned_box.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace nivola::weather {
namespace {

// The pixels a box covers, row by row, are those whose centres lie within it, whichever way it
// is turned; a centre this close to an edge may fall either side.
TEST(BoxPixels, AreThePixelsWhoseCentresTheBoxCovers)
{
    constexpr float edgeRoom = 1e-3F;
    const QSize pixels(40, 30);
    struct Case {
        const char* what;
        Vec2 centre;
        float degrees;
        Vec2 half;
        float scale;
    };
    const Case cases[] = {
        {"upright", {10.3F, 12.2F}, 90, {6.1F, 1.7F}, 1},
        {"lying", {20.2F, 15.1F}, 0, {8.3F, 2.2F}, 1},
        {"a streak leaning a little", {14.4F, 13.3F}, 95, {9.2F, 1.4F}, 1},
        {"turned a third", {19.1F, 14.7F}, 30, {7.6F, 3.1F}, 1},
        {"turned past a half, at twice the pixels", {9.6F, 7.3F}, 140, {4.2F, 1.3F}, 2},
        {"a speck", {5.45F, 6.55F}, 90, {0.4F, 0.4F}, 1},
        {"over the frame's edge", {1.3F, 28.6F}, 60, {5.2F, 2.1F}, 1},
    };
    for (const Case& c : cases) {
        const float turn = c.degrees * std::numbers::pi_v<float> / 180;
        const TurnedBox box{c.centre, {std::cos(turn), std::sin(turn)}, c.half};
        const BoxPixels covered(box, pixels, c.scale);
        const Vec2 side{-box.axis.y, box.axis.x};
        int counted = 0;
        for (int row = 0; row < pixels.height(); ++row) {
            // An empty span to begin with, first past last, so that a row the box doesn't visit
            // counts no pixel as inside.
            int first = pixels.width();
            int last = -1;
            covered.forEachRow([&](int y, int from, int to) {
                if (y == row) {
                    first = from;
                    last = to;
                }
            });
            for (int column = 0; column < pixels.width(); ++column) {
                const Vec2 from = covered.pointAt(column, row) - box.centre;
                // Signed distance past the box's end, negative within: a half length of 6.1 and a
                // centre 4 points along give -2.1.
                const float along = std::abs(dot(from, box.axis)) - box.half.x;
                const float across = std::abs(dot(from, side)) - box.half.y;
                const bool inside = column >= first && column <= last;
                counted += inside ? 1 : 0;
                if (std::abs(along) < edgeRoom || std::abs(across) < edgeRoom)
                    continue;
                EXPECT_EQ(inside, along < 0 && across < 0) << c.what << " at " << column << ", " << row;
                // bounds() may hold more than the covered pixels, but must hold these.
                if (inside) {
                    EXPECT_TRUE(covered.bounds().contains(column, row)) << c.what;
                }
            }
        }
        // Keeps a case from passing with nothing covered. The speck spans 5.05 to 5.85 by 6.15 to
        // 6.95, so it holds one centre, (5.5, 6.5).
        EXPECT_GT(counted, 0) << c.what;
    }
}

} // namespace
} // namespace nivola::weather
