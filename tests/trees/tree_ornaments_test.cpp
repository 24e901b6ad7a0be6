/*
 * Paints trims, toppers and the tinsel icon on small canvases and compares single points with
 * expected colours. For trims and toppers, paint() puts the origin in the middle of the canvas,
 * at() turns a position in sizes into points of that canvas, and expectProbes() reads the image
 * there, so the three have to agree on size and room. Two tables list the points to probe in each
 * piece. The other tests cover what fixed colours do not show: colours that turn with the phase,
 * the moon's bite and the sag of the garland.
 */
#include "trees/layer.h"
#include "trees/tree_art.h"

#include "kit/figure/canvas.h"
#include "kit/figure/rgb.h"
#include "support/canvas_probe.h"
#include "trees/tree_colours.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace nivola::trees {
namespace {

using test::colourAt;
using test::near;

// Ornaments and toppers are drawn at this size in the middle of a canvas this many sizes wide.
constexpr double size = 20;
// Six sizes of 20 points make a canvas of 120 by 120 points, or 240 by 240 pixels at the scale of
// 2. A piece can reach three sizes from the origin before the edge cuts it off.
constexpr double room = 6;
constexpr double ornamentScale = 2;

// What should lie at (a, b), in sizes from the origin the piece hangs from or stands on.
struct Probe {
    const char* what;
    double a;
    double b;
    QColor colour;
};

QImage paint(const std::function<void(Canvas&)>& draw)
{
    Canvas canvas(QSizeF(room * size, room * size), ornamentScale);
    canvas.translate(room * size / 2, room * size / 2);
    draw(canvas);
    return canvas.takeImage();
}

// Repeats the shift made in paint(): the origin lies at 3 sizes, so the baubles' cap at (0, -0.19)
// is read at (60, 56.2). Positive b points up, which is why the trims, hanging down, have negative
// values.
QPointF at(double a, double b)
{
    return {(room / 2 + a) * size, (room / 2 + b) * size};
}

void expectProbes(const QImage& image, const std::vector<Probe>& probes)
{
    for (const Probe& probe : probes) {
        const QColor actual = colourAt(image, at(probe.a, probe.b));
        // Gaps are probed in the same way as paint, by expecting the colour nothing at a point
        // that must stay clear.
        EXPECT_TRUE(near(actual, probe.colour, 0.05))
            << probe.what << " at (" << probe.a << ", " << probe.b << "): " << describe(actual) << ", expected "
            << describe(probe.colour);
    }
}

const QColor red = rgb(0.87, 0.2, 0.27);
const QColor green = rgb(0.2, 0.55, 0.36);
const QColor cream = rgb(0.99, 0.97, 0.95);
const QColor capGold = rgb(0.95, 0.8, 0.42);
// The even mix of the star's two colours, (1.0, 0.845, 0.41), shared by the trim and the topper.
const QColor starMiddle = mix(rgb(1.0, 0.94, 0.58), rgb(1.0, 0.75, 0.24), 0.5);

// The phase picks among a trim's colours, so one trim may have several rows, each with its own
// probes.
struct TrimLook {
    TreeTrim trim;
    double phase;
    std::vector<Probe> probes;
};

TEST(TreeOrnaments, HangEachTrimInItsColours)
{
    // Presents show the phase at work: the box is red at 0, green at 0.25 and gold at 0.75, where
    // the ribbon is red instead of gold. Both hearts are read at the same point, 0.3 × 0.95 =
    // 0.285 across and -0.2 - 0.725 × 0.95 = -0.889 down, so their rows differ in colour alone.
    const std::vector<TrimLook> looks{
        {TreeTrim::baubles, 0, {{"cap", 0, -0.19, capGold}, {"beside", 1.2, -1.06, nothing}}},
        {TreeTrim::candy, 0, {{"stripe", 0.42, -1.76, rgb(0.89, 0.24, 0.3)}, {"cane", 0.42, -1.46, cream}}},
        {TreeTrim::bells, 0,
            {{"knob", 0, -0.07, rgb(0.89, 0.24, 0.3)}, {"clapper", 0, -1.84, rgb(0.84, 0.56, 0.2)},
                {"body", 0, -1, mix(rgb(1.0, 0.88, 0.5), rgb(0.95, 0.68, 0.26), 0.5)}}},
        {TreeTrim::gingerbread, 0,
            {{"eye", 0.17, -0.5, rgb(0.2, 0.12, 0.08)}, {"button", 0, -1.3, rgb(1, 0.98, 0.94)},
                {"arm", 0.55, -1.05, rgb(0.74, 0.47, 0.27)}}},
        {TreeTrim::bows, 0, {{"knot", 0, -0.75, rgb(0.72, 0.14, 0.22)}, {"loop", 0.6, -0.75, rgb(0.88, 0.22, 0.28)}}},
        {TreeTrim::goldBows, 0.5,
            {{"knot", 0, -0.75, rgb(0.8, 0.56, 0.14)}, {"loop", -0.6, -0.75, rgb(0.98, 0.78, 0.3)}}},
        {TreeTrim::silverBows, 0,
            {{"knot", 0, -0.75, rgb(0.52, 0.58, 0.69)}, {"loop", 0.6, -0.75, rgb(0.78, 0.82, 0.9)}}},
        {TreeTrim::stars, 0, {{"middle", 0, -0.95, starMiddle}}},
        {TreeTrim::snowflakes, 0, {{"middle", 0, -1, rgb(1, 1, 1)}}},
        {TreeTrim::snowflakes, 0.75, {{"middle", 0, -1, rgb(0.78, 0.9, 1)}}},
        {TreeTrim::icicles, 0,
            {{"snow cap", 0, -0.09, rgb(1, 1, 1)}, {"icicle", 0, -1.5, mix(rgb(0.98, 1, 1), rgb(0.66, 0.86, 1), 0.5)},
                {"between", 0.21, -1.2, nothing}}},
        {TreeTrim::pinecones, 0,
            {{"berry", 0, -0.33, rgb(0.89, 0.24, 0.3)}, {"leaf", -0.36, -0.13, rgb(0.16, 0.5, 0.3)}}},
        {TreeTrim::hearts, 0,
            {{"hanger", 0, -0.466, capGold},
                {"heart", 0.3 * 0.95, -0.2 - 0.725 * 0.95, mix(rgb(0.98, 0.42, 0.5), rgb(0.8, 0.13, 0.25), 0.5)}}},
        {TreeTrim::hearts, 0.75,
            {{"heart", 0.3 * 0.95, -0.2 - 0.725 * 0.95, mix(rgb(1, 0.7, 0.78), rgb(0.95, 0.42, 0.58), 0.5)}}},
        {TreeTrim::presents, 0, {{"box", 0.35, -1.3, red}, {"ribbon", 0, -1.5, rgb(0.98, 0.84, 0.42)}}},
        {TreeTrim::presents, 0.25, {{"box", 0.35, -1.3, green}}},
        {TreeTrim::presents, 0.75, {{"gold box", 0.35, -1.3, rgb(0.98, 0.76, 0.3)}, {"red ribbon", 0, -1.5, red}}},
        {TreeTrim::mittens, 0, {{"hand", -0.2, -1.6, red}, {"cuff", -0.3, -0.5, cream}}},
        {TreeTrim::mittens, 0.75, {{"hand", -0.2, -1.6, green}}},
        {TreeTrim::stockings, 0.25, {{"sock", -0.2, -1.0, red}, {"cuff", 0, -0.6, cream}}},
        {TreeTrim::stockings, 0.75, {{"sock", -0.2, -1.0, green}}},
        {TreeTrim::snowmen, 0,
            {{"ball", 0.3, -1.5, rgb(0.99, 0.99, 1)}, {"nose", 0.12, -0.85, rgb(0.96, 0.55, 0.2)},
                {"scarf", 0.3, -1.04, red}, {"hat", 0, -0.2, rgb(0.2, 0.2, 0.24)}}},
    };
    for (const TrimLook& look : looks) {
        // A failing probe names the part and the point; the trace adds which trim and phase it
        // belongs to.
        SCOPED_TRACE(std::string(caseName(look.trim)) + " at phase " + std::to_string(look.phase));
        expectProbes(paint([&](Canvas& c) { TreeArt::drawTrim(c, look.trim, size, look.phase); }), look.probes);
    }
}

// Drawn as trims, lights and tinsel must match baubles pixel for pixel, so a change to how baubles
// look changes the other two as well.
TEST(TreeOrnaments, PaintLightsAndTinselAsBaublesWhosePhaseTurnsTheirColour)
{
    const QImage bauble = paint([](Canvas& c) { TreeArt::drawTrim(c, TreeTrim::baubles, size, 0.5); });
    for (const TreeTrim trim : {TreeTrim::lights, TreeTrim::tinsel})
        EXPECT_EQ(paint([&](Canvas& c) { TreeArt::drawTrim(c, trim, size, 0.5); }), bauble);

    // Red, gold, blue, pink, and round again.
    const auto ball = [](double phase) {
        return colourAt(paint([&](Canvas& c) { TreeArt::drawTrim(c, TreeTrim::baubles, size, phase); }), at(0.3, -1.4));
    };
    const QColor redBall = ball(0);
    const QColor goldBall = ball(0.25);
    const QColor blueBall = ball(0.5);
    const QColor pinkBall = ball(0.75);
    // Hues are told apart by comparing channels, not by exact values: red has more than three
    // times as much red as green, and pink has at least 0.2 more blue than red has.
    EXPECT_GT(redBall.redF(), 3 * redBall.greenF());
    EXPECT_GT(goldBall.greenF(), 2 * goldBall.blueF());
    EXPECT_GT(blueBall.blueF(), blueBall.redF() + 0.2);
    EXPECT_GT(pinkBall.blueF(), redBall.blueF() + 0.2);
    EXPECT_GT(pinkBall.redF(), pinkBall.greenF() + 0.2);
    // A full turn must give exactly the colour of phase 0, so the phase wraps round without a
    // fifth colour at its end.
    EXPECT_EQ(ball(1.0), redBall);
}

struct TopperLook {
    TreeTopper topper;
    std::vector<Probe> probes;
};

TEST(TreeToppers, StandEachTopperInItsColours)
{
    // Toppers stand on the origin, so their parts have positive b. The clear points matter as much
    // as the coloured ones: nothing may show below the star, nor in the dip at the top of the
    // heart.
    const std::vector<TopperLook> looks{
        {TreeTopper::star, {{"middle", 0, 0.82, starMiddle}, {"below", 0, -0.5, nothing}}},
        {TreeTopper::snowflake, {{"middle", 0, 0.9, rgb(0.82, 0.92, 1)}, {"tip", 0, 1.7, rgb(0.82, 0.92, 1)}}},
        {TreeTopper::bow, {{"knot", 0, 0.75, rgb(0.72, 0.14, 0.22)}, {"loop", 0.55, 0.75, rgb(0.88, 0.22, 0.28)}}},
        {TreeTopper::bell, {{"knob", 0, 1.53, rgb(0.89, 0.24, 0.3)}}},
        {TreeTopper::heart,
            {{"heart", 0.3, 0.75, mix(rgb(0.98, 0.42, 0.5), rgb(0.84, 0.16, 0.28), 0.5)}, {"dip", 0, 1.3, nothing}}},
        {TreeTopper::spire, {{"spike", 0, 1.6, rgb(0.98, 0.8, 0.38)}, {"bauble's cap", 0, 1.013, capGold}}},
        {TreeTopper::angel,
            {{"belt", 0.2, 0.7, rgb(0.98, 0.8, 0.38)}, {"face", 0, 1.2, rgb(0.99, 0.86, 0.74)},
                {"hair", 0, 1.6, rgb(0.98, 0.78, 0.36)}, {"eye", 0.1, 1.3, rgb(0.24, 0.16, 0.12)}}},
        {TreeTopper::moon, {{"crescent", -0.55, 0.7, mix(rgb(1, 0.96, 0.7), rgb(0.98, 0.74, 0.28), 0.55)}}},
        {TreeTopper::santaHat,
            {{"brim", 0, 0.28, rgb(0.99, 0.98, 0.96)}, {"pompom's shade", 0.86, 0.92, rgb(0.86, 0.9, 0.96)}}},
        {TreeTopper::bird,
            {{"beak", 0.65, 1.0, rgb(1.0, 0.62, 0.18)}, {"face patch", 0.45, 0.95, rgb(0.12, 0.08, 0.08)},
                {"pupil", 0.41, 1.16, rgb(0.08, 0.06, 0.06)}}},
    };
    for (const TopperLook& look : looks) {
        SCOPED_TRACE(std::string(caseName(look.topper)));
        expectProbes(paint([&](Canvas& c) { TreeArt::drawTopper(c, look.topper, size); }), look.probes);
    }
}

TEST(TreeToppers, BiteTheMoonAndHangARedBaubleUnderTheSpire)
{
    const QImage moon = paint([](Canvas& c) { TreeArt::drawTopper(c, TreeTopper::moon, size); });
    // Where the bite is, beside the little star, only a little of the glow shows.
    EXPECT_LT(colourAt(moon, at(0.75 * 0.78, 0.95)).alphaF(), 0.3);
    const QImage spire = paint([](Canvas& c) { TreeArt::drawTopper(c, TreeTopper::spire, size); });
    // The height works out at 1.15 - 0.7632 - 0.2 = 0.187 sizes, well under the cap that the table
    // probes at 1.013. The test for red is the one used for the bauble at phase 0.
    const QColor ball = colourAt(spire, at(0.2, 1.15 - 1.06 * 0.72 - 0.2));
    EXPECT_GT(ball.redF(), 3 * ball.greenF());
}

TEST(TreeArt, StringsTheTinselIconAcrossItsSquare)
{
    constexpr double square = 34;
    Canvas canvas(QSizeF(square, square), ornamentScale);
    TreeArt::drawTinselIcon(canvas, square);
    const QImage icon = canvas.takeImage();
    // Each bead partly covers the one before; the garland sags from the ends to the middle.
    const QColor gold = rgb(0.98, 0.8, 0.38);
    EXPECT_TRUE(near(colourAt(icon, {0.1 * square, 0.62 * square}), gold, 0.05));
    // One step in from the left end, at (5.1, 18.69) in a square of 34, the garland is already
    // lower than at its end and shows a darker gold.
    EXPECT_TRUE(near(colourAt(icon, {0.15 * square, 0.5497 * square}), rgb(0.93, 0.68, 0.26), 0.05));
    EXPECT_TRUE(near(colourAt(icon, {0.9 * square, 0.62 * square}), gold, 0.05));
    // At half the width the garland covers 0.32 of the height and leaves 0.62, the height of its
    // ends, clear. A garland strung straight across would fail both checks.
    EXPECT_EQ(colourAt(icon, {0.5 * square, 0.32 * square}).alphaF(), 1.0);
    EXPECT_EQ(colourAt(icon, {0.5 * square, 0.62 * square}).alphaF(), 0.0);
}

} // namespace
} // namespace nivola::trees
