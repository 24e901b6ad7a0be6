/*
 * Draws single parts of a snowman onto a blank canvas and checks them by looking up colours at
 * chosen points. paint() hands the drawing function the centre and radius and returns the image,
 * at() turns a place given in radii into canvas points, and expectProbes() compares the colours
 * found there. Probes that expect bare canvas matter as much as coloured ones, since they tell one
 * face or pose from another. Line widths are measured with coveredLength() instead, and the last
 * tests look at canvas state left behind by a drawing and at the bare star and heart shapes.
 */
#include "snowman/layer.h"
#include "snowman/snowman_painter.h"

#include "kit/figure/canvas.h"
#include "kit/figure/rgb.h"
#include "snowman/desk_printers.h"
#include "support/canvas_probe.h"

#include <QImage>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace nivola::snowman {
namespace {

using test::colourAt;
using test::near;

// A ball of radius 40 pt in the middle of a canvas 200 pt square, drawn at scale 2.
constexpr double radius = 40;
constexpr double side = 200;
const QPointF centre(side / 2, side / 2);

// The canvas starts out blank, so whatever the image holds was put there by `draw`. The centre
// stays put while r and scale may vary, which lets the thin-line test use the same helper with a
// ball of 10 pt at scale 8.
QImage paint(
    const std::function<void(Canvas&, double x, double y, double r)>& draw, double r = radius, double scale = 2)
{
    Canvas canvas(QSizeF(side, side), scale);
    draw(canvas, centre.x(), centre.y(), r);
    return canvas.takeImage();
}

// A point (a, b) in radii from the ball's centre.
QPointF at(double a, double b, double r = radius)
{
    // Positive b is up. With the default radius, (-0.30, 0.22) lies 12 pt left of and 8.8 pt above
    // the centre, at (88, 108.8).
    return centre + QPointF(a * r, b * r);
}

struct RadiiProbe {
    QPointF where; // in radii
    QColor colour; // transparent: nothing drawn there
};

// Looks the points up with the default radius, so the image must show a ball of radius 40. A
// failed probe does not end the loop, so one run reports every wrong point of the image. An empty
// list checks nothing at all.
void expectProbes(const QImage& image, const std::vector<RadiiProbe>& probes, const std::string& what)
{
    for (const RadiiProbe& probe : probes) {
        const QColor actual = colourAt(image, at(probe.where.x(), probe.where.y()));
        EXPECT_TRUE(near(actual, probe.colour)) << what << " at (" << probe.where.x() << ", " << probe.where.y()
                                                << "): " << actual.name(QColor::HexArgb).toStdString() << " for "
                                                << probe.colour.name(QColor::HexArgb).toStdString();
    }
}

bool isEmpty(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Even the faintest paint counts, so a stray translucent edge is enough to make the
            // image non-empty.
            if (image.pixelColor(x, y).alpha() != 0)
                return false;
        }
    }
    return true;
}

// How much of the straight line from `from` to `to` (in points) is covered at least half.
double coveredLength(const QImage& image, QPointF from, QPointF to)
{
    constexpr int steps = 1000;
    const double length = std::hypot(to.x() - from.x(), to.y() - from.y());
    int covered = 0;
    // Cutting at half opacity puts the measured edge of a smoothed line close to its true edge. It
    // also means the line's own colour has to be at least half opaque to be counted.
    for (int step = 0; step < steps; ++step)
        covered += colourAt(image, from + (to - from) * ((step + 0.5) / steps)).alphaF() >= 0.5 ? 1 : 0;
    return length * covered / steps;
}

const QColor none = Qt::transparent;
const QColor noseCarrot = rgb(0.96, 0.50, 0.12);
// The expected colour stays translucent because a face is drawn here without snow under it, so
// there is nothing for the cheek to blend with.
const QColor cheek = rgb(1.0, 0.45, 0.55, 0.45);
const QColor tongue = rgb(0.95, 0.42, 0.45);

TEST(SnowmanPainter, EveryFaceDrawsItsFeaturesAndEndsWithTheCarrot)
{
    using Face = SnowmanLook::Face;
    struct Case {
        Face face;
        std::vector<RadiiProbe> probes;
    };
    // The probes work together to tell similar faces apart. The classic and the winking face share
    // coal at (-0.30, 0.22) and (-0.041, -0.400), but (-0.52, -0.07) must be bare on the first and
    // hold a cheek on the second. Likewise the grumpy mouth has coal at -0.320 and nothing at
    // -0.400, where the classic one has its coal. The table is written by hand, so a new face is
    // tested only once it has a row.
    const Case cases[]{
        {Face::classic,
            {{{-0.30, 0.22}, coalColor()}, {{0.16, 0.25}, coalColor()}, {{-0.041, -0.400}, coalColor()},
                {{-0.52, -0.07}, none}}},
        // Closed eyes over the eye centres, an open mouth with a tongue.
        {Face::happy,
            {{{-0.30, 0.28}, coalColor()}, {{-0.30, 0.22}, none}, {{-0.52, -0.07}, cheek}, {{0.12, -0.28}, coalColor()},
                {{-0.08, -0.415}, tongue}}},
        {Face::wink,
            {{{-0.30, 0.22}, coalColor()}, {{0.20, 0.25}, coalColor()}, {{-0.041, -0.400}, coalColor()},
                {{-0.52, -0.07}, cheek}}},
        {Face::cool,
            {{{-0.20, 0.15}, rgb(0.08, 0.08, 0.11)}, {{0.25, 0.16}, rgb(0.08, 0.08, 0.11)},
                {{-0.65, 0.30}, rgb(0.08, 0.08, 0.11)}, {{-0.07, -0.335}, coalColor()}}},
        {Face::surprised,
            {{{-0.33, 0.19}, coalColor()}, {{-0.265, 0.26}, snowColor()}, {{-0.30, 0.47}, coalColor()},
                {{0.0, -0.37}, coalColor()}, {{-0.10, -0.37}, none}}},
        {Face::sleepy,
            {{{-0.30, 0.15}, coalColor()}, {{-0.30, 0.25}, none}, {{-0.09, -0.37}, coalColor()},
                {{0.58, 0.78}, rgb(0.35, 0.50, 0.85)}, {{0.89, 1.01}, rgb(0.35, 0.50, 0.85)}}},
        // A frown where the smile would be.
        {Face::grumpy,
            {{{-0.30, 0.22}, coalColor()}, {{-0.315, 0.40}, coalColor()}, {{-0.041, -0.320}, coalColor()},
                {{-0.041, -0.400}, none}}},
        {Face::love,
            {{{-0.30, 0.20}, rgb(0.90, 0.12, 0.25)}, {{0.16, 0.23}, rgb(0.90, 0.12, 0.25)},
                {{-0.041, -0.400}, coalColor()}, {{-0.52, -0.07}, cheek}}},
        {Face::tongue,
            {{{-0.23, 0.22}, coalColor()}, {{0.15, -0.28}, coalColor()}, {{0.0, -0.50}, rgb(0.96, 0.42, 0.50)},
                {{-0.07, -0.50}, rgb(0.78, 0.24, 0.32)}}},
        {Face::starEyes,
            {{{-0.30, 0.22}, goldColor()}, {{0.16, 0.25}, goldColor()}, {{0.15, -0.28}, coalColor()},
                {{-0.08, -0.40}, tongue}}},
        {Face::blush,
            {{{-0.30, 0.22}, coalColor()}, {{-0.30, 0.50}, coalColor()}, {{0.44, -0.13}, rgb(1.0, 0.40, 0.52, 0.6)},
                {{-0.09, -0.41}, coalColor()}}},
        {Face::mustache,
            {{{-0.30, 0.22}, coalColor()}, {{-0.40, -0.20}, rgb(0.24, 0.15, 0.10)}, {{-0.160, -0.387}, coalColor()},
                {{-0.041, -0.400}, none}}},
    };
    for (const Case& c : cases) {
        const QImage image
            = paint([&](Canvas& canvas, double x, double y, double r) { drawFace(canvas, c.face, x, y, r); });
        const std::string name = CaseNames<Face>::name(c.face);
        expectProbes(image, c.probes, name);
        // Checked outside the table because the nose sits at the same place on all the faces
        // listed. Finding the plain carrot colour here also shows that no other feature was
        // painted over it.
        expectProbes(image, {{{0.30, -0.04}, noseCarrot}}, name + " nose");
    }
}

// drawArms() paints only what lies in front of the body. The stick arms themselves come from
// drawArmsBehind(), which the next test covers, so the rows for bare arms expect nothing here.
TEST(SnowmanPainter, EveryArmsCaseHoldsItsItemInFrontOfTheBody)
{
    using Arms = SnowmanLook::Arms;
    struct Case {
        Arms arms;
        std::vector<RadiiProbe> probes; // none: nothing in front at all
    };
    const QColor mug = rgb(0.85, 0.20, 0.25);
    const QColor iron = rgb(0.20, 0.20, 0.24);
    // The cane's probes hit the middles of three stripes. Each stripe is 0.1 radii long, 4 pt on
    // this ball, and they are counted from the lower end at -0.45: red up to -0.35, white up to
    // -0.25, then red again.
    const Case cases[]{
        {Arms::sticks, {}},
        {Arms::waving, {}},
        // Both hands, the thumbs towards the body.
        {Arms::mittens,
            {{{-1.58, 0.70}, redColor()}, {{1.58, 0.70}, redColor()}, {{-1.42, 0.61}, redColor()},
                {{1.58, 0.42}, snowColor()}, {{-1.58, 0.42}, snowColor()}}},
        {Arms::broom,
            {{{1.55, 0.50}, rgb(0.72, 0.52, 0.30)}, {{1.55, -0.85}, rgb(0.92, 0.76, 0.36)},
                {{1.55, -0.55}, redColor()}}},
        // The red stripes start at the cane's lower end.
        {Arms::candyCane, {{{1.60, -0.40}, redColor()}, {{1.60, -0.30}, snowColor()}, {{1.60, -0.20}, redColor()}}},
        {Arms::cocoa, {{{1.60, 0.45}, mug}, {{1.48, 0.55}, snowColor()}, {{1.48, 0.79}, rgb(0.42, 0.24, 0.12)}}},
        {Arms::gift, {{{1.32, 0.45}, rgb(0.16, 0.60, 0.36)}, {{1.48, 0.45}, redColor()}, {{1.48, 0.87}, redColor()}}},
        {Arms::flowers,
            {{{1.52, 1.22}, rgb(1.0, 0.95, 0.60)}, {{1.60, 1.22}, rgb(0.90, 0.20, 0.30)},
                {{1.60, 0.60}, rgb(0.98, 0.85, 0.90)}}},
        // A ball in each hand, the right one shaded.
        {Arms::snowball,
            {{{1.60, 0.75}, rgb(0.97, 0.98, 1.0)}, {{1.63, 0.54}, rgb(0.82, 0.86, 0.934)},
                {{-1.60, 0.60}, rgb(0.97, 0.98, 1.0)}, {{-1.60, 0.78}, none}}},
        // The glow under the lantern, fading towards its edge.
        {Arms::lantern,
            {{{1.56, 0.08}, rgb(1.0, 0.98, 0.80)}, {{1.52, 0.24}, rgb(1.0, 0.86, 0.45)}, {{1.44, 0.0}, iron},
                {{1.30, 0.12}, rgb(1.0, 0.824, 0.348, 0.288)}}},
        {Arms::balloon, {{{1.29, 1.30}, rgb(0.92, 0.16, 0.24)}, {{1.18, 1.53}, rgb(0.964, 0.622, 0.658)}}},
        {Arms::wand,
            {{{1.32, 1.38}, rgb(1.0, 0.96, 0.70)}, {{1.32, 1.55}, goldColor()}, {{1.00, 1.50}, rgb(1.0, 0.92, 0.50)},
                {{1.47, 0.87}, rgb(0.36, 0.22, 0.50)}}},
    };
    for (const Case& c : cases) {
        const QImage image
            = paint([&](Canvas& canvas, double x, double y, double r) { drawArms(canvas, c.arms, x, y, r); });
        const std::string name = CaseNames<Arms>::name(c.arms);
        // With an empty list expectProbes() would pass without looking at the image, so these rows
        // ask for a wholly blank one instead.
        if (c.probes.empty()) {
            EXPECT_TRUE(isEmpty(image)) << name;
        }
        expectProbes(image, c.probes, name);
    }
}

// Two points on the right side are probed with opposite results: (1.075, 0.325) is wood and
// (0.915, 0.835) bare for the plain sticks, and the other way round for waving. A right arm drawn
// in both positions at once would therefore fail.
TEST(SnowmanPainter, TheStickArmsRiseOutwardsAndWavingRaisesTheRightOne)
{
    const QColor wood = woodColor();
    const QColor capeRed = rgb(0.84, 0.14, 0.20);
    struct Case {
        SnowmanLook::Arms arms;
        // The outfit matters to this drawing step because a cape hangs behind the body: (0, -0.5)
        // is bare without an outfit and red with the cape.
        std::optional<SnowmanLook::Outfit> outfit;
        std::vector<RadiiProbe> probes;
    };
    // The cape's lower edge is caught between two probes, the dark hem at -0.93 and bare canvas at
    // -1.02, so it must end between 37.2 and 40.8 pt below the centre.
    const Case cases[]{
        {SnowmanLook::Arms::sticks, std::nullopt,
            {{{-1.075, 0.325}, wood}, {{1.075, 0.325}, wood}, {{-1.37, 0.58}, wood}, {{0.915, 0.835}, none},
                {{0, -0.5}, none}}},
        // The raised arm, its twig and two fingers; the left arm as ever.
        {SnowmanLook::Arms::waving, SnowmanLook::Outfit::scarf,
            {{{-1.075, 0.325}, wood}, {{0.915, 0.835}, wood}, {{1.2156, 1.1324}, wood}, {{1.36, 1.46}, wood},
                {{1.21, 1.49}, wood}, {{1.075, 0.325}, none}}},
        // The cape's back with its darker hem, under the arms.
        {SnowmanLook::Arms::broom, SnowmanLook::Outfit::cape,
            {{{0, -0.5}, capeRed}, {{0, -0.93}, rgb(0.58, 0.05, 0.12)}, {{0.90, 0.25}, wood}, {{0, -1.02}, none}}},
    };
    for (const Case& c : cases) {
        const QImage image = paint(
            [&](Canvas& canvas, double x, double y, double r) { drawArmsBehind(canvas, c.arms, c.outfit, x, y, r); });
        expectProbes(image, c.probes, CaseNames<SnowmanLook::Arms>::name(c.arms));
    }
}

TEST(SnowmanPainter, ButtonsAreCoalDotsAtTheGivenHeights)
{
    const QImage standard
        = paint([](Canvas& canvas, double x, double y, double r) { drawButtons(canvas, buttonHeights, x, y, r); });
    // The sideways probes bound the size of a dot: coal at 0.06 radii and nothing at 0.09 put its
    // radius between 2.4 and 3.6 pt on this ball. The point (0, -0.06) is halfway between the
    // buttons at 0.10 and -0.22, so it shows that they do not run together.
    expectProbes(standard,
        {{{0, 0.10}, coalColor()}, {{0, -0.22}, coalColor()}, {{0, -0.54}, coalColor()}, {{0.06, 0.10}, coalColor()},
            {{0, -0.06}, none}, {{0.09, 0.10}, none}},
        "standard buttons");

    // An empty list of heights is valid input and must not fall back to the standard buttons.
    const QImage noButtons
        = paint([](Canvas& canvas, double x, double y, double r) { drawButtons(canvas, {}, x, y, r); });
    EXPECT_TRUE(isEmpty(noButtons));
}

TEST(SnowmanPainter, ThinLinesKeepTheirFloorOnASmallBall)
{
    // At r = 10 every width below is its floor; the share of r alone would be far thinner.
    constexpr double small = 10;
    // Eight pixels to the point make one pixel 0.125 pt wide, finer than the 0.2 pt tolerance used
    // below.
    constexpr double scale = 8;
    // The measured line reaches 3 pt to either side of `middle`, so a new case needs a spot where
    // nothing else is drawn within that distance.
    struct Case {
        const char* what;
        std::function<void(Canvas&, double, double, double)> draw;
        QPointF middle; // on the line, in radii
        QPointF across; // a unit direction across it
        double width;
    };
    // At right angles to (1.05, 0.45), the direction in which the stick arm rises. Measured along
    // any other slant, the arm would seem wider than it is.
    const QPointF armAcross = QPointF(-0.45, 1.05) / std::hypot(0.45, 1.05);
    const Case cases[]{
        {"stick arm (not 0.6)",
            [](Canvas& canvas, double x, double y, double r) {
                drawArmsBehind(canvas, SnowmanLook::Arms::sticks, std::nullopt, x, y, r);
            },
            {1.075, 0.325}, armAcross, 1.5},
        {"broom handle (not 0.7)",
            [](Canvas& canvas, double x, double y, double r) { drawArms(canvas, SnowmanLook::Arms::broom, x, y, r); },
            {1.55, 0.50}, {1, 0}, 1.5},
        {"candy cane (not 1.3)",
            [](Canvas& canvas, double x, double y, double r) {
                drawArms(canvas, SnowmanLook::Arms::candyCane, x, y, r);
            },
            {1.60, 0.30}, {1, 0}, 2},
        {"face line (not 0.65)",
            [](Canvas& canvas, double x, double y, double r) { drawFace(canvas, SnowmanLook::Face::happy, x, y, r); },
            {-0.30, 0.28}, {0, 1}, 1},
    };
    for (const Case& c : cases) {
        const QImage image = paint(c.draw, small, scale);
        const QPointF middle = at(c.middle.x(), c.middle.y(), small);
        // The tolerance has to stay below the gap between a floor and the bare share of r. The
        // closest pair is the face line, 0.65 against 1, so a missing floor is off by at least
        // 0.35 pt and still fails.
        EXPECT_NEAR(coveredLength(image, middle - 3 * c.across, middle + 3 * c.across), c.width, 0.2) << c.what;
    }

    // The cane's stripes are 1.5 pt long from its lower end, not 1 pt.
    const QImage cane = paint(
        [](Canvas& canvas, double x, double y, double r) { drawArms(canvas, SnowmanLook::Arms::candyCane, x, y, r); },
        small, scale);
    const QPointF end = at(1.60, -0.45, small);
    // The offsets are the middles of the first three 1.5 pt stripes. With stripes of 1 pt, 2.25
    // would fall into the third one and be red instead of white. Only the first pair names its
    // type, because the list's element type is deduced from it.
    for (const auto& [along, colour] : {std::pair{0.75, redColor()}, {2.25, snowColor()}, {3.75, redColor()}})
        EXPECT_TRUE(near(colourAt(cane, end + QPointF(0, along)), colour)) << along << " pt up the cane";
}

TEST(SnowmanPainter, TheCandyCaneLeavesNoDashBehind)
{
    Canvas canvas(QSizeF(side, side), 2);
    drawArms(canvas, SnowmanLook::Arms::candyCane, centre.x(), centre.y(), radius);
    // A plain line on the same canvas, well away from the cane, shows whether the cane's dash
    // pattern is still set. If it were, the line would come out with gaps.
    FigurePath line;
    line.moveTo({10, 10});
    line.lineTo({60, 10});
    canvas.stroke(line, rgb(0, 0, 1), 2);
    const QImage image = canvas.takeImage();
    // Looks at every whole point and starts 2 pt in from the line's end. The steps are shorter
    // than the cane's 4 pt stripes, so a gap of that length could not slip between two of them.
    for (int x = 12; x < 60; ++x)
        EXPECT_TRUE(near(colourAt(image, QPointF(x, 10)), rgb(0, 0, 1))) << x;
}

TEST(SnowmanPainter, StarsAndHeartsStandUpright)
{
    // The star's top point and its inner corners; nothing between its arms.
    Canvas stars(QSizeF(side, side), 2);
    // y grows upwards here, so the star's point belongs at +34. A star standing on its head would
    // leave that spot bare and cover -30 instead, failing both probes.
    stars.fill(starPath(centre, 40), rgb(1, 0, 0));
    const QImage star = stars.takeImage();
    EXPECT_TRUE(near(colourAt(star, centre + QPointF(0, 34)), rgb(1, 0, 0)));
    EXPECT_TRUE(near(colourAt(star, centre + QPointF(0, -16)), rgb(1, 0, 0))) << "inner corner at 270°";
    EXPECT_TRUE(near(colourAt(star, centre + QPointF(0, -30)), none)) << "between the two lower arms";

    // The point at the bottom, two lobes and a notch on top.
    Canvas hearts(QSizeF(side, side), 2);
    // fillHeart() takes no colour of its own and uses the canvas's fill colour, which therefore
    // has to be set first.
    hearts.setFillColor(rgb(0, 0, 1));
    fillHeart(hearts, centre, 80);
    const QImage heart = hearts.takeImage();
    EXPECT_TRUE(near(colourAt(heart, centre + QPointF(0, -34)), rgb(0, 0, 1))) << "the point";
    EXPECT_TRUE(near(colourAt(heart, centre + QPointF(-20, 30)), rgb(0, 0, 1))) << "left lobe";
    EXPECT_TRUE(near(colourAt(heart, centre + QPointF(20, 30)), rgb(0, 0, 1))) << "right lobe";
    EXPECT_TRUE(near(colourAt(heart, centre + QPointF(0, 30)), none)) << "the notch";
    // Near the lower left corner of the heart's 80 pt square, where the side has already drawn in
    // towards the point. A shape that filled its whole square would be caught here.
    EXPECT_TRUE(near(colourAt(heart, centre + QPointF(-30, -30)), none));
}

} // namespace
} // namespace nivola::snowman
