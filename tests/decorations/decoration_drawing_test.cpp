/*
 * Draws the body of each decoration kind into an image and samples single points of it, comparing
 * each with the colour that belongs there or with full transparency. The table of probes drives
 * one test: body() makes the picture for a row, the row's points are looked up in it, and
 * describe() words a mismatch. Moving or glowing parts such as the flame, the steam and the
 * reindeer's nose are not part of a body, so their places are probed as bare. The second test
 * checks that the snow globe's flakes come out the same on every call and stay within bounds.
 */
#include "decorations/decoration_drawing.h"
#include "decorations/layer.h"

#include "decorations/decoration_palette.h"
#include "decorations/standing_decorations.h"
#include "kit/figure/canvas.h"
#include "kit/figure/rgb.h"
#include "support/canvas_probe.h"

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nivola::decorations {
namespace {

using test::colourAt;
using test::near;

constexpr double probeScale = 2;
// Large enough to absorb small differences from edge smoothing and 8-bit rounding, and small
// enough to tell apart the neighbouring shades in the table, such as the dough and the darker rim
// of the gingerbread's head.
constexpr double tolerance = 0.05;

// Each call starts from a canvas of its own, cut to the kind's natural size without the margin
// around it. Nothing from an earlier drawing can therefore show through, and a point no shape
// covers stays transparent. The lights are drawn at their default stretch, since none is passed.
QImage body(Decoration kind)
{
    Canvas canvas(decorationSize(kind), probeScale);
    drawDecorationBody(kind, canvas);
    return canvas.takeImage();
}

std::string describe(const QColor& colour)
{
    // Components are printed as fractions of 1, the same form the table uses, so a reported colour
    // can be compared with its row directly. Alpha is included because a bare point differs from a
    // black one only there.
    return "rgba(" + std::to_string(colour.redF()) + ", " + std::to_string(colour.greenF()) + ", "
        + std::to_string(colour.blueF()) + ", " + std::to_string(colour.alphaF()) + ")";
}

// What should lie at a point of the kind's natural box.
struct Probe {
    // Holds a string literal, which outlives the table; a pointer into a temporary string would
    // dangle by the time a failure is printed.
    const char* what;
    // Measured from the bottom left with y upward. The lights show it: their wire ends at height
    // 56 and dips by 18, so its lowest point is at 56 - 18 = 38, halfway along the length of 260,
    // at 130.
    QPointF at;
    QColor colour;
};

struct KindProbes {
    Decoration kind;
    std::vector<Probe> probes;
};

// Expecting this colour checks that a shape does not spill: the hole of the wreath, the gap
// between two points of the star, or the corner a round hand must not fill.
const QColor bare = rgb(0, 0, 0, 0);

// A flat colour of each drawing, where nothing else covers it.
const std::vector<KindProbes> kindProbes{
    {Decoration::lights,
        {{"wire at its lowest", {130, 38}, rgb(0.1, 0.24, 0.14)}, {"left end ring", {4, 60}, rgb(0.1, 0.24, 0.14)},
            {"first bulb's cap", {17.9, 49.4}, rgb(0.12, 0.3, 0.17)}, {"between bulbs", {130, 30}, bare}}},
    {Decoration::candle,
        {{"candle top", {17.5, 75}, rgb(0.95, 0.38, 0.4)}, {"melted pool", {28, 74}, rgb(0.78, 0.12, 0.16)},
            {"dish hollow", {39, 9}, rgb(0.85, 0.6, 0.18)}, {"no flame in the body", {26, 90}, bare}}},
    {Decoration::redBauble,
        {{"knot", {30, 124.5}, rgb(0.78, 0.1, 0.16)}, {"middle trim dot", {30, 32.5}, Palette::gold()},
            {"trim dot at the side, higher", {6, 34.74}, Palette::gold()}}},
    {Decoration::goldBauble,
        {{"knot", {30, 124.5}, rgb(0.78, 0.1, 0.16)}, {"middle trim dot", {30, 32.5}, Palette::snow()}}},
    {Decoration::star, {{"glint", {30, 46}, rgb(1, 0.99, 0.92)}, {"between two points", {36, 16}, bare}}},
    {Decoration::wreath, {{"bow's knot", {50, 20}, rgb(0.88, 0.12, 0.18)}, {"the hole", {50, 54}, bare}}},
    {Decoration::stocking,
        {{"cuff", {30, 84}, Palette::snow()}, {"heel", {27, 13}, rgb(0.15, 0.55, 0.3)},
            {"toe", {60, 20}, rgb(0.15, 0.55, 0.3)}, {"stripe", {30, 49.5}, Palette::snow()},
            {"hanging loop", {8, 90}, Palette::snow()}}},
    {Decoration::candyCane, {{"bow's knot", {34, 46}, rgb(0.16, 0.58, 0.32)}, {"inside the hook", {23, 70}, bare}}},
    {Decoration::gift,
        {{"ribbon", {40, 20}, Palette::lightGold()}, {"lid ribbon", {40, 50}, Palette::lightGold()},
            {"dot cut at the box's edge", {68.8, 17}, bare}}},
    {Decoration::bells,
        {{"bow's knot", {43, 68}, rgb(0.88, 0.12, 0.18)}, {"left clapper", {21.8, 27.85}, Palette::darkGold()}}},
    {Decoration::gingerbread,
        {{"eye", {31, 71.5}, rgb(0.3, 0.15, 0.06)}, {"green button", {36, 40.5}, rgb(0.15, 0.6, 0.32)},
            {"dough", {26, 45}, rgb(0.82, 0.52, 0.26)}, {"rim of the head", {21.2, 68}, rgb(0.55, 0.3, 0.12)},
            {"round left hand", {5, 42}, rgb(0.82, 0.52, 0.26)},
            {"where a square hand's corner would be", {6.4, 34}, bare}}},
    {Decoration::holly,
        {{"tip of the right leaf", {74.65, 42.38}, rgb(0.08, 0.38, 0.19)},
            {"between the short leaves", {43, 12}, bare}}},
    {Decoration::santaHat,
        {{"brim", {40, 15}, Palette::snow()}, {"pompom", {78, 53}, Palette::snow()},
            {"felt's light", {36, 56}, Palette::lightRed()}}},
    {Decoration::snowGlobe,
        {{"foot", {38, 3}, Palette::darkRed()}, {"snow hill", {20, 36}, Palette::snow()},
            {"lowest tier", {38, 50}, rgb(0.1, 0.42, 0.22)}}},
    {Decoration::cocoa,
        {{"cocoa", {18, 55.5}, rgb(0.42, 0.22, 0.1)}, {"band dot", {30, 28.5}, rgb(0.86, 0.15, 0.2)},
            {"band", {33, 24}, Palette::snow()}, {"no steam in the body", {26, 73}, bare}}},
    {Decoration::boat,
        {{"porthole", {30, 17}, rgb(0.7, 0.88, 1)}, {"sail stripe", {60, 65}, rgb(0.88, 0.14, 0.2)},
            {"mast", {49, 70}, rgb(0.5, 0.3, 0.15)}, {"rail's lit top", {70, 44.75}, rgb(0.8, 0.56, 0.32)}}},
    {Decoration::campfire,
        {{"log's cut end", {97.5, 12}, rgb(0.78, 0.56, 0.32)}, {"stone's light", {6, 9}, rgb(0.78, 0.78, 0.8)},
            {"no flame in the body", {56, 70}, bare}}},
    {Decoration::reindeer,
        {{"scarf", {67, 56}, Palette::red()}, {"muzzle", {95, 74}, rgb(0.72, 0.5, 0.3)},
            {"tail", {6, 57}, Palette::snow()}, {"hoof", {20.5, 3}, rgb(0.32, 0.18, 0.08)},
            {"no nose in the body", {101, 74}, bare}}},
    {Decoration::greenGift, {{"ribbon", {40, 20}, Palette::lightRed()}, {"lid ribbon", {40, 50}, Palette::lightRed()}}},
    {Decoration::penguin,
        {{"foot", {30, 4}, rgb(1, 0.6, 0.12)}, {"face", {28, 55}, Palette::snow()}, {"scarf", {30, 47}, Palette::red()},
            {"beak", {38, 57}, rgb(1, 0.6, 0.12)}, {"hat brim", {38, 76}, Palette::snow()}}},
    {Decoration::koala,
        {{"scarf", {30, 44}, rgb(0.16, 0.56, 0.3)}, {"eye", {28, 68}, rgb(0.08, 0.07, 0.1)},
            {"belly", {42, 20}, rgb(0.86, 0.86, 0.9)}, {"ear tuft", {69, 81}, rgb(0.93, 0.92, 0.95)}}},
    {Decoration::polarBear,
        {{"paw pad", {27, 9.75}, rgb(0.32, 0.31, 0.38)}, {"muzzle", {44, 52.5}, Palette::snow()},
            {"earmuff's puff", {80, 73}, Palette::red()}}},
    {Decoration::fox,
        {{"dark ear tip", {24.5, 93}, rgb(0.32, 0.18, 0.11)}, {"beside the ear tip", {21.5, 95}, bare},
            {"eye", {32, 70}, rgb(0.08, 0.07, 0.1)}, {"white lower face", {32, 58}, Palette::snow()},
            {"chest", {42, 20}, Palette::snow()}, {"tail tip", {75.5, 49.76}, Palette::snow()}}},
    {Decoration::owl,
        {{"facial disc", {30, 60}, rgb(0.94, 0.86, 0.72)}, {"pupil", {29, 69}, rgb(0.08, 0.07, 0.1)},
            {"snow on the branch", {17, 16.5}, Palette::snow()}, {"breast", {40, 44}, rgb(0.9, 0.8, 0.64)}}},
};

TEST(DecorationDrawing, everyBodyHasItsColoursWhereTheyBelong)
{
    // The loop below walks the table and not the kinds, so a newly added kind without a row would
    // go unnoticed. Comparing the counts makes it fail here, and ASSERT ends the test at once.
    ASSERT_EQ(kindProbes.size(), allCases<Decoration>().size());
    for (const KindProbes& row : kindProbes) {
        // Drawn once per kind and shared by all of its probes.
        const QImage image = body(row.kind);
        for (const Probe& probe : row.probes) {
            const QColor actual = colourAt(image, probe.at);
            // EXPECT carries on after a mismatch, so one run lists every point that is off.
            EXPECT_TRUE(near(actual, probe.colour, tolerance))
                << rawValue(row.kind).toStdString() << ", " << probe.what << " at (" << probe.at.x() << ", "
                << probe.at.y() << "): " << describe(actual) << ", expected " << describe(probe.colour);
        }
    }
}

TEST(DecorationDrawing, theSnowGlobeAlwaysHoldsTheSameFlakesInsideItsGlass)
{
    const std::vector<GlobeFlake> flakes = snowGlobeFlakes();
    // Has to be an ASSERT, because the next loop indexes the first three flakes and would read
    // past the end of a shorter list.
    ASSERT_EQ(flakes.size(), 26U);
    // Three known flakes pin the sequence itself. A change in how positions or sizes are derived,
    // or in their order, shows up here even if every flake still lies within the bounds below.
    const GlobeFlake first[] = {{{18.784, 42.471}, 1.667}, {{15.710, 63.553}, 1.333}, {{29.765, 73.765}, 1.2}};
    for (std::size_t i = 0; i < std::size(first); ++i) {
        EXPECT_NEAR(flakes[i].centre.x(), first[i].centre.x(), 0.001) << i;
        EXPECT_NEAR(flakes[i].centre.y(), first[i].centre.y(), 0.001) << i;
        EXPECT_NEAR(flakes[i].radius, first[i].radius, 0.001) << i;
    }
    for (const GlobeFlake& flake : flakes) {
        // The limits apply to the centres, not to the rims of the flakes. Across, 10 to 66 is 28
        // to either side of x = 38, the middle line on which the foot and the tree are probed.
        EXPECT_TRUE(
            flake.centre.x() >= 10 && flake.centre.x() <= 66 && flake.centre.y() >= 40 && flake.centre.y() <= 82);
        EXPECT_TRUE(flake.radius >= 0.8 && flake.radius <= 1.8);
    }
    // QImage compares the pixels, so two separate drawings must match throughout; flakes that went
    // on from where the first drawing left off would differ.
    EXPECT_EQ(body(Decoration::snowGlobe), body(Decoration::snowGlobe));
}

} // namespace
} // namespace nivola::decorations
