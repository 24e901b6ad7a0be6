/*
 * Checks the drawn hats by painting them on a lone ball and measuring the image. A hat is wrapped
 * as a drawing function, test::paint renders it, and the result is probed for colours, measured
 * for reach or measured for line thickness. Positions are given in radii from the ball's centre
 * with b pointing up, so (0, 1) is the top of the head at whatever size it is painted. The tests
 * share no state and can run in any order.
 */
#include "snowman/layer.h"
#include "snowman/snowman_painter.h"

#include "snowman/figure_probe.h"

#include <gtest/gtest.h>

namespace nivola::snowman {
namespace {

using Hat = SnowmanLook::Hat;
using test::bare;
using test::Probe;
using test::ProbeBall;

// Fits drawHat to the drawing signature the probe helpers take. The hat is captured by value, so
// the returned function stays valid after this call.
test::BallDrawing hatDrawing(Hat hat)
{
    return [hat](Canvas& canvas, double x, double y, double r) { drawHat(canvas, hat, x, y, r); };
}

// Samples one point on each listed part of a hat and compares its colour. Points marked bare must
// have no paint, which catches a part that is too large or in the wrong place.
TEST(SnowmanHats, EveryHatPutsItsPartsWhereTheyBelong)
{
    // These colours appear in more than one probe, or serve as the base under a translucent
    // highlight. They repeat the painter's values, so a change of palette has to be made here too.
    const QColor felt = rgb(0.10, 0.10, 0.13);
    const QColor muff = rgb(1.0, 0.55, 0.72);
    const QColor horn = rgb(0.96, 0.92, 0.80);
    const QColor casing = rgb(0.22, 0.22, 0.27);
    const QColor cushion = rgb(0.96, 0.33, 0.40);
    const QColor pirateFelt = rgb(0.12, 0.12, 0.16);
    // The tipped party pompom shows how turned points are worked out. Upright it would be at
    // (0.05, 1.75), 0.93 above the pivot; tipped, it lands at 0.05 + 0.93 sin 0.18 = 0.217 and
    // 0.82 + 0.93 cos 0.18 = 1.735.
    const std::vector<test::ItemProbes<Hat>> cases{
        {Hat::topHat,
            {{"crown", 0.2, 1.4, felt}, {"band", 0.2, 0.98, redColor()}, {"brim", 0.7, 0.79, felt},
                {"highlight", -0.35, 1.4, test::over(rgb(1, 1, 1), 0.14, felt)}, {"above the top", 0, 1.85, bare}}},
        {Hat::bobble,
            {{"dome", 0.5, 0.8, rgb(0.20, 0.45, 0.86)}, {"stripe", 0.3, 0.98, snowColor()},
                {"dot", -0.12, 1.16, rgb(0.95, 0.30, 0.35)}, {"cuff", 0.1, 0.56, rgb(0.14, 0.34, 0.70)},
                {"pompom", 0, 1.42, snowColor()}}},
        {Hat::crown,
            {{"crown", -0.45, 1.1, goldColor()}, {"between the points", -0.33, 1.2, bare},
                {"band", 0.2, 0.79, rgb(0.85, 0.58, 0.10)}, {"middle ball", 0, 1.54, rgb(0.85, 0.58, 0.10)},
                {"ruby", 0, 0.98, redColor()}, {"sapphire", 0.36, 0.95, rgb(0.20, 0.45, 0.90)}}},
        {Hat::cowboy,
            {{"crown", 0, 1.2, rgb(0.60, 0.38, 0.20)}, {"dent", 0, 1.38, bare},
                {"band", 0.3, 0.89, rgb(0.30, 0.17, 0.08)}, {"brim", 0.9, 0.85, rgb(0.52, 0.32, 0.16)}}},
        // Points on the cone tipped by 0.18 about its base at (0.05, 0.82).
        {Hat::party,
            {{"cone", 0.229, 1.245, rgb(0.62, 0.30, 0.88)}, {"dot", 0.090, 1.321, rgb(1.0, 0.84, 0.25)},
                {"pompom", 0.217, 1.735, rgb(1.0, 0.45, 0.60)},
                {"where an upright pompom would be", 0.05, 1.75, bare}}},
        {Hat::earmuffs,
            {{"band", 0, 1.24, rgb(0.30, 0.30, 0.36)}, {"left muff", -0.97, 0.15, muff},
                {"left shine", -1.03, 0.34, test::over(rgb(1, 1, 1), 0.35, muff)}, {"right muff", 0.95, 0.2, muff}}},
        {Hat::viking,
            {{"left horn", -0.95, 1.10, horn}, {"right horn", 0.95, 1.10, horn},
                {"helmet", 0.3, 1.0, rgb(0.62, 0.66, 0.72)}, {"rim", 0.16, 0.62, rgb(0.55, 0.38, 0.20)},
                {"rivet", 0.32, 0.67, rgb(0.85, 0.75, 0.45)}}},
        {Hat::santa,
            {{"cap", 0, 1.2, redColor()}, {"trim", 0.3, 0.6, snowColor()}, {"pompom", 1.02, 1.12, snowColor()}}},
        {Hat::elf,
            {{"cap", -0.3, 1.2, rgb(0.13, 0.56, 0.30)}, {"shaded side", 0.975, 1.41, rgb(0.08, 0.42, 0.22)},
                {"cuff", 0, 0.82, redColor()}, {"a tooth", -0.84, 0.60, redColor()},
                {"between teeth", -0.72, 0.60, bare}, {"bell", 1.22, 1.20, goldColor()},
                {"slot", 1.22, 1.02, rgb(0.80, 0.50, 0.05)}}},
        {Hat::antlers,
            {{"tine", -0.36, 1.57, rgb(0.55, 0.36, 0.20)}, {"headband", 0.884, 0.654, redColor()},
                {"leaf", -0.20, 1.19, rgb(0.16, 0.56, 0.30)}, {"berry", 0, 1.22, redColor()}}},
        {Hat::headphones,
            {{"band", 0, 1.30, casing}, {"left cup", -0.78, 0.3, casing}, {"left cushion", -1.0, 0.2, cushion},
                {"right cup", 0.78, 0.3, casing}, {"right cushion", 1.0, 0.2, cushion}}},
        {Hat::pirate,
            {{"hat", -0.6, 1.0, pirateFelt}, {"trim", 0, 0.60, goldColor()}, {"skull", 0, 1.20, snowColor()},
                {"bone", -0.15, 0.829, snowColor()}, {"eye socket", 0.06, 1.12, pirateFelt}}},
    };
    // Stops the test if a row is dropped from the table, since the loop below would simply probe
    // fewer hats and pass.
    ASSERT_EQ(cases.size(), 12U);
    const ProbeBall ball;
    for (const auto& [hat, probes] : cases) {
        // Adds the hat's name to failures reported inside the helper, where the loop's position is
        // not visible.
        SCOPED_TRACE(caseName(hat));
        test::expectProbes(test::paint(ball, hatDrawing(hat)), ball, probes);
    }
}

TEST(SnowmanHats, EveryHatStaysOnItsHeadAndLeavesTheCanvasAsItWas)
{
    const ProbeBall ball{.r = 40, .scale = 1};
    // The cast relies on the hats being numbered 0 to 11 without gaps. A further hat would need
    // this bound raised.
    for (int ordinal = 0; ordinal < 12; ++ordinal) {
        const Hat hat = Hat(ordinal);
        SCOPED_TRACE(caseName(hat));
        // The elf's bell hangs a little further out than the rest.
        const double sideways = hat == Hat::elf ? 1.39 : 1.35;
        // Limits are in radii: 1.35 sideways is 54 points on this ball of 40, and the elf's 1.39
        // is 55.6.
        test::expectKeepsToItsRoom(ball, hatDrawing(hat), {sideways, 1.95, 1.95});
    }
}

// Heights below the centre are negative. Comparing two booleans checks both directions: earmuffs
// and headphones must reach below the centre, and the other hats must not.
TEST(SnowmanHats, OnlyTheSidewaysHatsReachBelowTheCentre)
{
    const ProbeBall ball{.r = 40, .scale = 1};
    for (int ordinal = 0; ordinal < 12; ++ordinal) {
        const Hat hat = Hat(ordinal);
        const bool sideways = hat == Hat::earmuffs || hat == Hat::headphones;
        const test::Reach ink = test::inkReach(test::paint(ball, hatDrawing(hat)), ball);
        EXPECT_EQ(ink.down < 0, sideways) << caseName(hat) << " reaches down to " << ink.down;
    }
}

// Measures the same line on a small and a large head. The earmuff band is 4.0 points at r = 40, a
// tenth of the radius; that share of r = 8 would be 0.8, so the expected 1.5 is the floor.
TEST(SnowmanHats, ThinLinesKeepTheirFloorOnSmallHeads)
{
    struct Case {
        Hat hat = Hat::topHat;
        double r = 0;
        QPointF from; // on the line, in radii
        QPointF across; // a unit step across it
        QColor colour;
        double width = 0; // points
    };
    const QColor earmuffBand = rgb(0.30, 0.30, 0.36);
    // The rib is translucent white, so its expected colour is blended over the cuff's blue.
    const QColor rib = test::over(rgb(1, 1, 1), 0.25, rgb(0.14, 0.34, 0.70));
    // The band runs level at its top and is measured upwards, while the rib runs upright and is
    // measured sideways.
    const Case cases[]{
        {Hat::earmuffs, 8, {0, 1.24}, {0, 1}, earmuffBand, 1.5},
        {Hat::earmuffs, 40, {0, 1.24}, {0, 1}, earmuffBand, 4.0},
        {Hat::bobble, 8, {0, 0.56}, {1, 0}, rib, 0.6},
        {Hat::bobble, 40, {0, 0.56}, {1, 0}, rib, 1.2},
    };
    for (const Case& c : cases) {
        // Ten pixels to the point makes the 0.6 point rib six pixels wide, and the tolerance of
        // 0.15 points one and a half pixels.
        const ProbeBall ball{.r = c.r, .scale = 10};
        const QImage image = test::paint(ball, hatDrawing(c.hat));
        EXPECT_NEAR(test::thickness(image, ball, c.from, c.across, c.colour), c.width, 0.15)
            << caseName(c.hat) << " at r = " << c.r;
    }
}

} // namespace
} // namespace nivola::snowman
