/*
 * Checks the drawn outfits by painting them on a lone ball and measuring the image. Neckwear is
 * drawn relative to the head and other clothes relative to the body, by two separate routines, so
 * the tests first choose the routine and then probe colours, reach, coverage or stripe height.
 * Positions are in radii from that ball's centre with b pointing up; for neckwear, b below -1 at
 * the middle is already under the head. The tests share no state.
 */
#include "snowman/layer.h"
#include "snowman/snowman_painter.h"

#include "snowman/figure_probe.h"

#include <gtest/gtest.h>

namespace nivola::snowman {
namespace {

using Outfit = SnowmanLook::Outfit;
using test::bare;
using test::Probe;
using test::ProbeBall;

// Fits the head's outfit routine to the signature the probe helpers take. The outfit is captured
// by value, so the function can outlive this call.
test::BallDrawing neckDrawing(Outfit outfit)
{
    return [outfit](Canvas& canvas, double x, double y, double r) { drawNeckOutfit(canvas, outfit, x, y, r); };
}

// The body's counterpart of neckDrawing. It accepts neckwear as well, which the wrong-ball test
// uses on purpose.
test::BallDrawing bodyDrawing(Outfit outfit)
{
    return [outfit](Canvas& canvas, double x, double y, double r) { drawBodyOutfit(canvas, outfit, x, y, r); };
}

// The routine that wears `outfit`: neckwear on the head, the rest on the body.
test::BallDrawing outfitDrawing(Outfit outfit)
{
    return isNeckwear(outfit) ? neckDrawing(outfit) : bodyDrawing(outfit);
}

// Points on the scarf's tail and on the bulbs are worked out in their own turned frames and
// given here as they land on the ball.
TEST(SnowmanOutfits, EveryOutfitPutsItsPartsWhereTheyBelong)
{
    // Colours used by several probes or as the base of a blend are named here; the others stand
    // beside their single probe.
    const QColor scarfStripe = rgb(0.98, 0.86, 0.86);
    const QColor green = rgb(0.12, 0.55, 0.32);
    const QColor wing = rgb(0.82, 0.10, 0.18);
    const QColor tieBlue = rgb(0.16, 0.30, 0.72);
    const QColor bandana = rgb(0.86, 0.18, 0.22);
    const QColor denim = rgb(0.24, 0.44, 0.76);
    const QColor darkGold = rgb(0.85, 0.58, 0.10);
    // Cloth is probed where its shading passes through clear, half way out.
    const std::vector<test::ItemProbes<Outfit>> cases{
        {Outfit::scarf,
            {{"band", -0.5, -0.70, redColor()}, {"band stripe", -0.5, -0.795, scarfStripe},
                {"tail", 0.368, -0.976, redColor()}, {"tail stripe", 0.415, -1.267, scarfStripe}}},
        {Outfit::stripedScarf,
            {{"band", -0.5, -0.82, green}, {"first band stripe", -0.5, -0.865, snowColor()},
                {"second band stripe", -0.5, -0.775, snowColor()}, {"third band stripe", -0.5, -0.685, snowColor()},
                {"first tail stripe", 0.415, -1.267, snowColor()}, {"third tail stripe", 0.357, -0.912, snowColor()}}},
        {Outfit::bowTie,
            {{"left wing", -0.30, -0.93, wing}, {"right wing", 0.30, -0.93, wing},
                {"dot", -0.22, -0.88, test::over(rgb(1, 1, 1), 0.75, wing)},
                {"knot", 0, -0.93, rgb(0.60, 0.05, 0.12)}}},
        {Outfit::tie,
            {{"knot", 0, -0.95, tieBlue}, {"blade", 0, -1.42, tieBlue}, {"stripe", 0, -1.51, goldColor()},
                {"stripe beside the blade", -0.22, -1.088, bare}}},
        {Outfit::sweater,
            {{"knit", 0.375, 0.175, rgb(0.78, 0.12, 0.17)}, {"zigzag", 0.2, 0.30, snowColor()},
                {"white dot", 0, 0.10, snowColor()}, {"green dot", 0.2, -0.38, rgb(0.20, 0.60, 0.35)},
                {"past the ball's edge", 1.0, 0.3, bare}}},
        {Outfit::puffer,
            {{"jacket", 0.375, 0.175, rgb(0.16, 0.56, 0.86)}, {"zip", 0.05, 0, rgb(0.85, 0.88, 0.92)},
                {"zip pull", 0.08, 0.47, rgb(0.85, 0.88, 0.92)}}},
        {Outfit::tuxedo,
            {{"jacket", 0.375, 0.175, rgb(0.10, 0.10, 0.13)}, {"shirt front", 0, 0.45, snowColor()},
                {"bow tie", 0.2, 0.62, coalColor()}, {"past the ball's edge", -1.0, -0.3, bare}}},
        {Outfit::goldChain,
            {{"medallion", 0.13, 0.20, goldColor()}, {"inner disc", 0.05, 0.15, darkGold},
                {"middle button", 0, -0.22, coalColor()}, {"low button", 0, -0.54, coalColor()}}},
        {Outfit::cape,
            {{"cord", -0.4, 0.633, rgb(0.84, 0.14, 0.20)}, {"clasp", 0.08, 0.56, goldColor()},
                {"inner disc", 0, 0.56, darkGold}, {"top button", 0, 0.10, coalColor()},
                {"middle button", 0, -0.22, coalColor()}, {"low button", 0, -0.54, coalColor()}}},
        {Outfit::lights,
            {{"first bulb", -0.845, -0.892, rgb(0.96, 0.22, 0.26)},
                {"fourth bulb", 0.217, -1.127, rgb(0.30, 0.60, 1.0)},
                {"last bulb", 0.920, -0.863, rgb(1.0, 0.80, 0.20)}}},
        {Outfit::overalls,
            {{"bib", 0.375, 0.175, denim}, {"trousers", -0.15, -0.35, denim}, {"buckle", 0.30, 0.40, goldColor()}}},
        {Outfit::bandana,
            {{"band", 0.3, -0.81, bandana}, {"band past the head's rim", 0.9, -0.80, bare},
                {"triangle", 0.1, -1.2, bandana}, {"dot", 0, -0.95, test::over(rgb(1, 1, 1), 0.9, bandana)},
                {"knot", -0.62, -0.84, rgb(0.62, 0.08, 0.12)}}},
    };
    // Guards against a dropped row, which would leave an outfit unprobed without any failure.
    ASSERT_EQ(cases.size(), 12U);
    const ProbeBall ball;
    for (const auto& [outfit, probes] : cases) {
        SCOPED_TRACE(caseName(outfit));
        // The same ball goes to the painting and to the probing, so the radii in the table are
        // turned into image positions with the size and scale that were painted.
        test::expectProbes(test::paint(ball, outfitDrawing(outfit)), ball, probes);
    }
}

// Hands each outfit to the routine for the other ball, which must leave the image empty. A caller
// can therefore pass an outfit to both routines without it being drawn twice.
TEST(SnowmanOutfits, NeckwearAndBodyWearEachDrawOnlyOnTheirOwnBall)
{
    const ProbeBall ball{.r = 40, .scale = 1};
    // Walks the outfits by number, which relies on them running from 0 to 11 without gaps.
    for (int ordinal = 0; ordinal < 12; ++ordinal) {
        const Outfit outfit = Outfit(ordinal);
        const test::BallDrawing wrongBall = isNeckwear(outfit) ? bodyDrawing(outfit) : neckDrawing(outfit);
        EXPECT_FALSE(test::inkReach(test::paint(ball, wrongBall), ball).inked) << caseName(outfit);
    }
}

TEST(SnowmanOutfits, EveryOutfitStaysInItsRoomAndLeavesTheCanvasAsItWas)
{
    const ProbeBall ball{.r = 40, .scale = 1};
    for (int ordinal = 0; ordinal < 12; ++ordinal) {
        const Outfit outfit = Outfit(ordinal);
        SCOPED_TRACE(caseName(outfit));
        // Body wear gets the same room on all sides. Neckwear replaces this below, because it
        // hangs down from the head.
        test::Room room{1.75, 1.75, 1.75};
        if (isNeckwear(outfit)) {
            const bool scarf = outfit == Outfit::scarf || outfit == Outfit::stripedScarf;
            // The sideways room comes first and the downward room second. The scarves get 1.6
            // downwards, the tie 1.88, and the bow tie, lights and bandana 1.95. On this ball of
            // 40 points the tie may thus reach 75.2 points below the centre.
            room = {1.35, scarf ? 1.6 : outfit == Outfit::tie ? 1.88 : 1.95, 1.95};
        }
        test::expectKeepsToItsRoom(ball, outfitDrawing(outfit), room);
    }
}

// Both ends are negative, so the whole tie lies below the head's centre. It starts inside the head
// at -0.86, passes the rim at -1 and ends over the body at -1.88. The tolerance of 0.03 radii is
// 1.2 pixels at this size.
TEST(SnowmanOutfits, TheTieHangsOverTheBodyBelowTheHead)
{
    const ProbeBall ball{.r = 40, .scale = 1};
    const test::Reach ink = test::inkReach(test::paint(ball, neckDrawing(Outfit::tie)), ball);
    EXPECT_NEAR(ink.up, -0.86, 0.03);
    EXPECT_NEAR(ink.down, -1.88, 0.03);
}

// Looks at one point on the ball's middle line near its bottom and tells cloth from bare snow by
// opacity, since the outfit is painted without a snowball under it.
TEST(SnowmanOutfits, SweaterAndPufferLeaveTheBallsBottomBareAndTheTuxedoCoversIt)
{
    struct Case {
        Outfit outfit = Outfit::scarf;
        double b = 0; // below the garment's hem
        bool covered = false;
    };
    // The puffer and the tuxedo are probed at the same depth, so the differing results come from
    // the garments and not from the position.
    const Case cases[]{{Outfit::sweater, -0.80, false}, {Outfit::puffer, -0.88, false}, {Outfit::tuxedo, -0.88, true}};
    const ProbeBall ball;
    for (const Case& c : cases) {
        const QImage image = test::paint(ball, bodyDrawing(c.outfit));
        // The cloth's shading still darkens the bare snow a little.
        const double alpha = test::colourAt(image, ball.at(0, c.b)).alphaF();
        // The two limits lie far apart: cloth must be practically opaque, while 0.4 leaves room
        // for the shading over bare snow.
        if (c.covered)
            EXPECT_GT(alpha, 0.99) << caseName(c.outfit);
        else
            EXPECT_LT(alpha, 0.4) << caseName(c.outfit);
    }
}

// At r = 40 the scarf's stripe is 2.0 points high, a twentieth of the radius. The same share of r
// = 10 would be 0.5, so the expected 1.0 is the floor. The striped scarf has a lower floor of 0.6,
// checked on two of its stripes.
TEST(SnowmanOutfits, ScarfStripesKeepTheirFloorOnSmallHeads)
{
    struct Case {
        Outfit outfit = Outfit::scarf;
        double r = 0;
        double lowerEdge = 0; // of a stripe on the band
        QColor colour;
        double height = 0; // points
    };
    const Case cases[]{
        {Outfit::scarf, 10, -0.82, rgb(0.98, 0.86, 0.86), 1.0},
        {Outfit::scarf, 40, -0.82, rgb(0.98, 0.86, 0.86), 2.0},
        {Outfit::stripedScarf, 10, -0.89, snowColor(), 0.6},
        {Outfit::stripedScarf, 10, -0.80, snowColor(), 0.6},
    };
    for (const Case& c : cases) {
        // Ten pixels to the point keeps a stripe of 0.6 points six pixels high, enough to measure
        // within 0.15 points.
        const ProbeBall ball{.r = c.r, .scale = 10};
        const QImage image = test::paint(ball, neckDrawing(c.outfit));
        // A stripe grows upwards from a fixed lower edge, so its middle depends on the head's
        // size. For the scarf it is -0.82 + 1.0 / 10 / 2 = -0.77 at r = 10 and -0.82 + 2.0 / 40 /
        // 2 = -0.795 at r = 40.
        const QPointF middle(-0.5, c.lowerEdge + c.height / c.r / 2);
        EXPECT_NEAR(test::thickness(image, ball, middle, {0, 1}, c.colour), c.height, 0.15)
            << caseName(c.outfit) << " at r = " << c.r;
    }
}

// The scarf's band follows a circle one point larger than the head, so a thin rim of it shows
// beyond the head's edge and nothing is painted past that.
TEST(SnowmanOutfits, TheScarfBandShowsARimOfOnePointOutsideTheHead)
{
    const ProbeBall ball{.r = 40, .scale = 4};
    const QImage image = test::paint(ball, neckDrawing(Outfit::scarf));
    // Along the band's middle, on the side away from the tail.
    const double height = -0.70 * ball.r;
    // Half the width of the head at this height, by Pythagoras. With a height of -28 it is the
    // root of 1600 - 784, about 28.57; the larger circle below gives about 29.95. The rim is
    // therefore about 1.38 points wide along this level line, although it is one point thick along
    // the radius.
    const double headEdge = std::sqrt(ball.r * ball.r - height * height);
    const double rimEdge = std::sqrt((ball.r + 1) * (ball.r + 1) - height * height);
    const QPointF centre = ball.centre();
    EXPECT_TRUE(test::near(
        test::colourAt(image, centre + QPointF(-(headEdge + rimEdge) / 2, height)), redColor(), test::probeTolerance));
    // The step of 0.3 points is 1.2 pixels at this scale, enough to clear the smoothed edge, so
    // the opacity can be required to be exactly zero.
    EXPECT_EQ(test::colourAt(image, centre + QPointF(-rimEdge - 0.3, height)).alpha(), 0);
}

} // namespace
} // namespace nivola::snowman
