/*
 * Checks the search for a new decoration's place by running freeSpot() under fixed seeds, so a
 * failure can be repeated. The function gets an area, a canvas size, a flag for hanging near the
 * top and weighted rectangles to keep clear of; it returns a centre, which canvasAt() turns back
 * into a rectangle where the edges are checked.
 */
#include "decorations/free_spot.h"
#include "decorations/layer.h"

#include "support/seeded_random.h"

#include <gtest/gtest.h>

namespace nivola::decorations {
namespace {

const QRectF area(0, 0, 1440, 875); // y up
const QSizeF candle(76, 136);

QRectF canvasAt(QPointF centre, QSizeF canvas)
{
    return {centre.x() - canvas.width() / 2, centre.y() - canvas.height() / 2, canvas.width(), canvas.height()};
}

TEST(FreeSpot, everyTryKeepsTheCanvasInsideTheVisibleFrame)
{
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        test::SeededRandom random(seed);
        const QPointF centre = freeSpot({area, candle, false, {}}, random);
        const QRectF rect = canvasAt(centre, candle);
        EXPECT_GE(rect.left(), 16);
        EXPECT_LE(rect.right(), 1440 - 16);
        EXPECT_GE(rect.top(), 16); // y up: the bottom edge
        EXPECT_LE(rect.bottom(), 875 - 16);

        const QPointF hung = freeSpot({area, {284, 88}, true, {}}, random);
        // Half of the 88 point canvas is 44, so this is the gap above the hung canvas; 4 to 124
        // means a centre y from 707 to 827.
        const double belowTop = 875 - (hung.y() + 44);
        EXPECT_GE(belowTop, 4);
        EXPECT_LE(belowTop, 124);
    }
}

TEST(FreeSpot, aTooSmallAreaGivesItsOneCentre)
{
    test::SeededRandom random(7);
    // A canvas 76 wide cannot fit in 60, so the range of tries shrinks to its lower end, (154,
    // 134), although the canvas then sticks out of the area.
    const QPointF centre = freeSpot({{100, 50, 60, 80}, candle, false, {}}, random);
    EXPECT_EQ(centre, QPointF(100 + 16 + 38, 50 + 16 + 68));
    const QPointF none = freeSpot({{0, 0, 1440, 900}, candle, false, {}}, random);
    EXPECT_TRUE(QRectF(0, 0, 1440, 900).contains(none));
}

TEST(FreeSpot, keepsClearOfThePickerAndTheWindowsWhereItCan)
{
    const KeepClear picker{{517, 400, 406, 475}, openWindowWeight};
    const KeepClear window{{0, 0, 500, 875}, openWindowWeight};
    for (std::uint64_t seed = 1; seed <= 100; ++seed) {
        test::SeededRandom random(seed);
        const QRectF rect = canvasAt(freeSpot({area, candle, false, {picker, window}}, random), candle);
        EXPECT_FALSE(rect.intersects(picker.rect)) << seed;
        EXPECT_FALSE(rect.intersects(window.rect)) << seed;
    }
}

TEST(FreeSpot, withNoRoomLeftTheLeastCoveringTryWinsAndTheHeavyRectanglesCountFourTimes)
{
    // The whole area is under a decoration; its left half is under a window as well.
    const KeepClear placed{area, placedDecorationWeight};
    const KeepClear window{{0, 0, 720, 875}, openWindowWeight};
    int right = 0;
    for (std::uint64_t seed = 1; seed <= 50; ++seed) {
        test::SeededRandom random(seed);
        const QPointF centre = freeSpot({area, candle, false, {placed, window}}, random);
        // The decoration covers each try alike, so the window decides: a left edge at 720 or more,
        // a centre x of at least 758, adds nothing for it.
        right += centre.x() - candle.width() / 2 >= 720 ? 1 : 0;
    }
    EXPECT_EQ(right, 50);
}

} // namespace
} // namespace nivola::decorations
