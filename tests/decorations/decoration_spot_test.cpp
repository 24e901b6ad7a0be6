#include "decorations/decoration_spot.h"
#include "decorations/layer.h"

#include <gtest/gtest.h>

namespace nivola::decorations {
namespace {

// Two screens side by side, the second taller and lower, and one without an identity above.
const DecorationScreens spotScreens{
    {{{0, 0, 1440, 900}, {0, 0, 1440, 875}}, QString("A"), 2},
    {{{1440, -200, 1920, 1200}, {1440, -200, 1920, 1200}}, QString("B"), 1},
    {{{0, 900, 800, 600}, {0, 900, 800, 600}}, std::nullopt, 1},
};

TEST(DecorationSpot, aPointBelongsToTheFirstScreenWhoseFrameHoldsIt)
{
    struct Row {
        QPointF point;
        DecorationSpot spot;
    };
    const Row rows[] = {
        {{100, 800}, {100, 800, QString("A"), 100, -100}},
        {{0, 0}, {0, 0, QString("A"), 0, -900}}, // the left and bottom edges are inside
        {{1440, 500}, {1440, 500, QString("B"), 0, -500}}, // the right edge is the next screen's
        {{2000, 999}, {2000, 999, QString("B"), 560, -1}},
        {{2000, 1000}, {2000, 1000, std::nullopt, 0, 0}}, // B's top edge is outside it
        {{100, 1000}, {100, 1000, std::nullopt, 0, 0}}, // a screen without an identity
        {{-50, 100}, {-50, 100, std::nullopt, 0, 0}}, // no screen at all
    };
    for (const Row& row : rows)
        EXPECT_EQ(spotAt(row.point, spotScreens), row.spot) << row.point.x() << ", " << row.point.y();
}

TEST(DecorationSpot, aSpotFollowsItsScreensTopLeftCornerAndStaysOnIt)
{
    const DecorationSpot spot = spotAt({2000, 700}, spotScreens); // 560 right of B's left, 300 below its top
    // B moves to the left of A and shrinks.
    const DecorationScreens moved{spotScreens[0], {{{-1280, 0, 1280, 720}, {}}, QString("B"), 1}};
    EXPECT_EQ(pointOf(spot, moved), QPointF(-1280 + 560, 720 - 300));
    // Offsets past a smaller screen are clamped to its frame.
    const DecorationScreens small{{{{0, 0, 400, 200}, {}}, QString("B"), 1}};
    EXPECT_EQ(pointOf(spot, small), QPointF(400, 0));
    // A spot whose screen is gone, or one without a screen, is its own point.
    EXPECT_EQ(pointOf(spot, {spotScreens[0]}), QPointF(2000, 700));
    EXPECT_EQ(pointOf({5, 6, std::nullopt, 7, 8}, spotScreens), QPointF(5, 6));

    EXPECT_TRUE(spotOnScreen(spot, moved));
    EXPECT_FALSE(spotOnScreen(spot, {spotScreens[0]}));
    EXPECT_TRUE(spotOnScreen({100, 100, std::nullopt, 0, 0}, spotScreens));
    EXPECT_FALSE(spotOnScreen({-100, 100, std::nullopt, 0, 0}, spotScreens));
}

TEST(DecorationSpot, aPointOffEveryScreenComes30PointsInsideTheNearest)
{
    struct Row {
        QPointF point, kept;
    };
    const Row rows[] = {
        {{700, 450}, {700, 450}}, // on a screen: unchanged
        {{1440 + 1920 + 5, 1100}, {3330, 970}}, // beyond B's top-right corner
        {{-500, -40}, {30, 30}}, // left of A and below it
        {{1000, 1600}, {770, 1470}}, // above the third screen, whose frame is nearest
        {{1000, 950}, {1000, 870}}, // just above A
        {{900, 900}, {900, 870}}, // on A's top edge, which is outside it
        {{-10, 900}, {30, 870}}, // as near to A as to the third screen: the earlier wins
    };
    for (const Row& row : rows)
        EXPECT_EQ(keepOnScreen(row.point, spotScreens), row.kept) << row.point.x() << ", " << row.point.y();
    EXPECT_EQ(keepOnScreen({-5000, 9}, {}), QPointF(-5000, 9));
}

TEST(DecorationSpot, aClampedPointOnTheRightEdgeStaysWhereANeighbourHoldsIt)
{
    const DecorationSpot spot{0, 0, QString("A"), 5000, -100};
    const QPointF point = pointOf(spot, spotScreens); // on A's right edge, which is B's
    EXPECT_EQ(point, QPointF(1440, 800));
    EXPECT_EQ(keepOnScreen(point, spotScreens), point);
    EXPECT_EQ(keepOnScreen(point, {spotScreens[0]}), QPointF(1410, 800));
}

} // namespace
} // namespace nivola::decorations
