/*
 * Checks how screens become a flight path. Screens are first grouped into rows, then a row is
 * built into legs, each with a floor, a level stretch and a ramp at either end, and altitudes are
 * read back from those legs. Neighbouring legs have to agree at their seam, which ties one
 * screen's ramp to the next one's dock. The tour works on whole screens instead and gives each a
 * flying direction. Heights grow upwards.
 */
#include "deskkit/layer.h"
#include "deskkit/santa_route.h"

#include <gtest/gtest.h>

#include <numbers>

namespace nivola::deskkit {
namespace {

using Rows = std::vector<std::vector<QRectF>>;

VisitScreen shown(const QRectF& frame)
{
    // The whole frame doubles as the usable part, and there is no dock, so the floor is the
    // frame's bottom.
    return {{frame, frame}, true, std::nullopt};
}

Rows framesOf(const std::vector<std::vector<VisitScreen>>& rows)
{
    // Keeps the grouping and the order but drops all but the frames, so the expected rows can be
    // written as plain rectangles.
    Rows frames;
    for (const auto& row : rows) {
        frames.emplace_back();
        for (const VisitScreen& screen : row)
            frames.back().push_back(screen.frame);
    }
    return frames;
}

TEST(SantaRoute, ScreensSideBySideMakeRowsHigherRowsFirst)
{
    const QRectF main{0, 0, 1920, 1080};
    const QRectF right{1922, 0, 1920, 1080};
    const QRectF farRight{1922.5, 0, 1920, 1080};
    // It spans y from -841 to 239 and the main screen starts at 0, which leaves 239 pt shared, one
    // short of joining.
    const QRectF lowRight{1920, -841, 1920, 1080}; // overlaps the main screen by 239 pt
    const QRectF touchingRight{1920, -840, 1920, 1080}; // by 240 pt
    const QRectF above{0, 1080, 1920, 1080};
    const QRectF left{-1280, 100, 1280, 1024};
    // Differs from the right screen only in the flag; shown, it would join the main screen's row
    // across the 2 pt gap.
    VisitScreen hidden = shown(right);
    hidden.shown = false;
    struct Row {
        const char* name;
        std::vector<VisitScreen> screens;
        Rows rows;
    };
    // The last case has two candidates for the main screen's right side: one shares 240 pt of
    // height with it, the other all 1080, so the second joins and the first makes a row of its
    // own. Within a row screens run left to right whatever order they came in.
    const std::vector<Row> rows{
        {"no screen shown", {hidden}, {}},
        {"a 2 pt gap joins", {shown(right), shown(main)}, {{main, right}}},
        {"a 2.5 pt gap parts", {shown(main), shown(farRight)}, {{main}, {farRight}}},
        {"an overlap of 239 pt parts", {shown(main), shown(lowRight)}, {{main}, {lowRight}}},
        {"an overlap of 240 pt joins", {shown(main), shown(touchingRight)}, {{main, touchingRight}}},
        {"stacked: the upper row first", {shown(main), shown(above)}, {{above}, {main}}},
        {"a screen not shown in none", {shown(main), hidden, shown(left)}, {{left, main}}},
        {"the larger overlap joins, the other rows alone", {shown(main), shown(touchingRight), shown(right)},
            {{main, right}, {touchingRight}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(framesOf(SantaRoute::rows(row.screens)), row.rows);
    }
}

VisitScreen withDock(const QRectF& frame, double minX, double maxX, double top)
{
    VisitScreen screen = shown(frame);
    screen.dock = VisitScreen::Dock{minX, maxX, top};
    return screen;
}

constexpr double halfWidth = 133;
constexpr double height = 86;

TEST(SantaRoute, OneScreenIsOneLegReachingHalfASleighPastItsEdges)
{
    const QRectF main{0, 0, 1920, 1080};
    const SantaRoute route = SantaRoute::build({shown(main)}, false, main, halfWidth, height);
    ASSERT_EQ(route.legs.size(), 1u);
    const SantaRoute::Leg& leg = route.legs[0];
    EXPECT_EQ(leg.from, -133);
    EXPECT_EQ(leg.to, 2053);
    EXPECT_EQ(leg.floor, 0);
    // The level stretch covers the middle 40 % of the screen: 0.3 × 1920 = 576 to 0.7 × 1920 =
    // 1344.
    EXPECT_DOUBLE_EQ(leg.touchLeft, 576);
    EXPECT_DOUBLE_EQ(leg.touchRight, 1344);
    // Both ends climb as steeply as the tilt allows over their ramps.
    const double cap = 2 * (576 + 133) * SantaRoute::tanMaxTilt / std::numbers::pi;
    // A half-cosine of height h over a length L is steepest halfway, at πh / 2L. Setting that to
    // the tangent of the greatest tilt gives h = 2L · tan / π, here with L = 576 + 133 = 709.
    EXPECT_DOUBLE_EQ(leg.riseLeft, cap);
    EXPECT_DOUBLE_EQ(leg.riseRight, cap);
    EXPECT_EQ(route.home, 0);

    // Down on the floor over the middle, up the half-cosine to the ends, level beyond them.
    const std::vector<std::pair<double, double>> heights{{960, 0}, {576, 0}, {1344, 0}, {-133, cap}, {-500, cap},
        {2053, cap}, {3000, cap}, {(576 - 133) / 2.0, cap / 2}};
    for (const auto& [x, y] : heights) {
        SCOPED_TRACE(x);
        EXPECT_NEAR(SantaRoute::altitude(route.legs, x), y, 1e-9);
    }
}

TEST(SantaRoute, LegsAlongTheDockAndTheirSeams)
{
    const QRectF left{0, 0, 1920, 1080};
    const QRectF right{1920, 0, 1920, 1080};
    const QRectF elsewhere{0, 2000, 100, 100};
    const std::vector<VisitScreen> row{withDock(left, 600, 1300, 70), shown(right)};

    const SantaRoute route = SantaRoute::build(row, true, right, halfWidth, height);
    ASSERT_EQ(route.legs.size(), 2u);
    const SantaRoute::Leg& dock = route.legs[0];
    const SantaRoute::Leg& plain = route.legs[1];
    EXPECT_EQ(dock.floor, 69); // the dock's top − 1
    EXPECT_EQ(dock.stripLower, 600);
    EXPECT_EQ(dock.stripUpper, 1300);
    EXPECT_EQ(plain.floor, 0);
    EXPECT_EQ(dock.to, 1920); // neighbours share the seam's x
    EXPECT_EQ(plain.from, 1920);
    EXPECT_EQ(route.home, 1);
    // Both legs reach one height at the seam, never below the higher floor.
    EXPECT_DOUBLE_EQ(dock.floor + dock.riseRight, plain.floor + plain.riseLeft);
    EXPECT_GE(dock.floor + dock.riseRight, 69);
    // The seam's x belongs to the leg on its right, and a point past the last leg takes that leg's
    // floor.
    EXPECT_EQ(SantaRoute::floorUnder(route.legs, 1919), 69);
    EXPECT_EQ(SantaRoute::floorUnder(route.legs, 1920), 0);
    EXPECT_EQ(SantaRoute::floorUnder(route.legs, 9999), 0);

    // Without the dock the same row skims the bottoms; a home on no leg is leg 0.
    const SantaRoute low = SantaRoute::build(row, false, elsewhere, halfWidth, height);
    EXPECT_EQ(low.legs[0].floor, 0);
    EXPECT_EQ(low.home, 0);
}

TEST(SantaRoute, RampsStayBelowTheCapOfTheScreensHeight)
{
    // A short screen: 45 % of 300 pt caps the climb at 135 pt.
    const QRectF shortScreen{0, 0, 1920, 300};
    const SantaRoute capped = SantaRoute::build({shown(shortScreen)}, false, shortScreen, halfWidth, height);
    EXPECT_DOUBLE_EQ(capped.legs[0].riseLeft, 135);
    EXPECT_DOUBLE_EQ(capped.legs[0].riseRight, 135);

    // A dock at or above that share: no climb at the ends, and a seam still at the higher floor.
    const QRectF left{0, 0, 1920, 300};
    const QRectF right{1920, 0, 1920, 300};
    const SantaRoute high
        = SantaRoute::build({withDock(left, 0, 1920, 200), shown(right)}, true, left, halfWidth, height);
    // The floor of 199 is already above 45 % of 300 = 135, so the outer end stays level. The plain
    // leg must still climb from 0 to 199 to meet the dock's leg, so the seam outranks the cap.
    EXPECT_EQ(high.legs[0].riseLeft, 0);
    EXPECT_DOUBLE_EQ(high.legs[0].floor + high.legs[0].riseRight, 199);
    EXPECT_DOUBLE_EQ(high.legs[1].riseLeft, 199);
}

TEST(SantaRoute, TourFliesTheRowsInAlternatingDirections)
{
    const QRectF top{0, 2160, 1920, 1080};
    const QRectF middleLeft{0, 1080, 1920, 1080};
    const QRectF middleRight{1920, 1080, 1920, 1080};
    const QRectF bottomRow{0, 0, 1920, 1080};
    const std::vector<VisitScreen> screens{shown(bottomRow), shown(middleRight), shown(top), shown(middleLeft)};

    std::vector<std::pair<QRectF, int>> legs;
    // The second argument is the first row's direction. It flips with each row, and a row flown
    // leftwards also lists its screens from the right, so the middle row starts with its right
    // screen.
    for (const auto& [screen, way] : SantaRoute::tour(screens, 1))
        legs.emplace_back(screen.frame, way);
    const std::vector<std::pair<QRectF, int>> expected{{top, 1}, {middleRight, -1}, {middleLeft, -1}, {bottomRow, 1}};
    EXPECT_EQ(legs, expected);
    EXPECT_TRUE(SantaRoute::tour({}, 1).empty());
}

} // namespace
} // namespace nivola::deskkit
