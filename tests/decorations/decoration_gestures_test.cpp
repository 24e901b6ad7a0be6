#include "decorations/decoration_gestures.h"
#include "decorations/layer.h"

#include <gtest/gtest.h>
#include <numbers>

namespace nivola::decorations {
namespace {

using namespace decorationGestures;

constexpr double degree = std::numbers::pi / 180;

TEST(DecorationGestures, pullingTheLightsClampsRoundsAndSnaps)
{
    struct Row {
        GripSide side = GripSide::left;
        Stretch from;
        QPointF moved; // y up
        Stretch pulled;
    };
    const Stretch initial{260, 18, 0, 0};
    const Row rows[] = {
        {GripSide::middle, initial, {0, -40}, {260, 58, 0, 0}}, // down 40: the dip grows by 40
        {GripSide::middle, initial, {10, 0}, {260, 18, 0, 20}}, // right 10: the sag shifts by 20
        {GripSide::middle, initial, {3.4, 13}, {260, 0, 0, 0}}, // a dip of 5 straightens, a shift of 6.8 goes
        {GripSide::middle, initial, {4.5, 12.5}, {260, 6, 0, 9}}, // halves round away from zero
        {GripSide::right, initial, {-400, 0}, {110, 18, 0, 0}}, // held at the shortest
        {GripSide::right, initial, {40.4, 7.6}, {300, 18, 8, 0}}, // a rise of 7.6 rounds to 8 and stays
        {GripSide::right, initial, {40, 7.4}, {300, 18, 0, 0}}, // a rise of 7 snaps to 0
        {GripSide::left, initial, {30, -20}, {230, 18, 20, 0}}, // left end in and down: the right end rises
        {GripSide::left, {200, 0, 0, 70}, {60, 0}, {140, 0, 0, 40}}, // the shift keeps within the shorter string
        {GripSide::right, initial, {0, 5000}, {260, 18, 1500, 0}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(pulledWire(row.side, row.from, row.moved), row.pulled)
            << int(row.side) << " by " << row.moved.x() << ", " << row.moved.y();
    }
}

TEST(DecorationGestures, smallStepsAreNotDrawnUnlessTheyStraightenOrShortenTheString)
{
    const Stretch drawn{260, 18, 0, 0};
    EXPECT_FALSE(worthDrawing(drawn, drawn));
    EXPECT_FALSE(worthDrawing(drawn, {261, 18, 0, 0}));
    EXPECT_TRUE(worthDrawing(drawn, {262, 18, 0, 0}));
    EXPECT_TRUE(worthDrawing({260, 1, 0, 0}, {260, 0, 0, 0}));
    EXPECT_TRUE(worthDrawing({111, 18, 0, 0}, {110, 18, 0, 0}));
}

TEST(DecorationGestures, theEndNotPulledStaysWhereItWas)
{
    const QRectF frame(100, 500, 284, 88);
    const Stretch from{260, 18, 0, 0};
    // The right end pulled up 100 with the sag gone: the left end's height in the box falls from
    // 56 to 38, so the frame rises by 18.
    const Stretch up{300, 0, 100, 0};
    const QRectF pulledRight = pulledFrame(GripSide::right, frame, from, up, {324, 170});
    EXPECT_EQ(pulledRight, QRectF(100, 518, 324, 170));
    // The left end pulled: the right edge and the right end's height stay.
    const Stretch left{300, 18, -30, 0};
    const double rightEndBefore = 38 + 18 + 0;
    const double rightEndAfter = 38 - sagRange(18, -30).low - 30;
    const QRectF pulledLeft = pulledFrame(GripSide::left, frame, from, left, {324, 100});
    EXPECT_EQ(pulledLeft.right(), frame.right());
    EXPECT_EQ(pulledLeft.y(), frame.y() + rightEndBefore - rightEndAfter);
}

TEST(DecorationGestures, resizingFollowsTheDiagonalWithinHalfToThreeTimes)
{
    const QSizeF candle(76, 136); // 212 across and up together
    EXPECT_DOUBLE_EQ(resizedZoom(1, {106, 0}, candle), 1.5);
    EXPECT_DOUBLE_EQ(resizedZoom(1, {0, -106}, candle), 1.5); // down enlarges too
    EXPECT_DOUBLE_EQ(resizedZoom(2, {-53, 0}, candle), 1.5);
    EXPECT_DOUBLE_EQ(resizedZoom(1, {-500, 0}, candle), minZoom);
    EXPECT_DOUBLE_EQ(resizedZoom(1, {900, -900}, candle), maxZoom);
}

TEST(DecorationGestures, turnsSnapToZeroWithin5DegreesAndStayWithinHalfACircle)
{
    struct Row {
        double angle, shown;
    };
    const Row rows[] = {
        {4.9 * degree, 0},
        {-4.9 * degree, 0},
        {5.1 * degree, 5.1 * degree},
        {2 * std::numbers::pi + 3 * degree, 0}, // a full circle and a little
        {7, 7 - 2 * std::numbers::pi},
        {-190 * degree, 170 * degree},
    };
    for (const Row& row : rows)
        EXPECT_NEAR(snappedTurn(row.angle), row.shown, 1e-12) << row.angle;
}

TEST(DecorationGestures, theOuterSizeIsTheTurnedCanvasRoundedUp)
{
    const QSizeF candle(76, 136);
    EXPECT_EQ(outerSize(candle, 1, 0), QSize(76, 136));
    EXPECT_EQ(outerSize(candle, 1.5, std::numbers::pi / 2), QSize(204, 114));
    EXPECT_EQ(outerSize(candle, 0.5, 0), QSize(38, 68));
    EXPECT_EQ(outerSize(candle, 1, std::numbers::pi / 4), QSize(150, 150)); // (76 + 136) / √2 = 149.9
}

} // namespace
} // namespace nivola::decorations
