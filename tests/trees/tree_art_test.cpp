/*
 * Checks where a tree's ornaments, bulbs and beads fall, and that the drawing functions put paint
 * there. Position tests call slots, lights and garlands directly and compare the lists they
 * return. Pixel tests go through drawWhole, which draws on a transparent canvas and returns the
 * picture with the tree's foot, so that a point measured from the foot can be turned into one on
 * the picture before its colour is read.
 */
#include "trees/layer.h"
#include "trees/tree_art.h"

#include "kit/figure/canvas.h"
#include "kit/figure/rgb.h"
#include "support/canvas_probe.h"
#include "trees/tree_colours.h"

#include <QPainterPath>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace nivola::trees {
namespace {

using namespace TreeArt;
using test::alphaAt;
using test::colourAt;
using test::near;

constexpr double tolerance = 0.05;
// Lets the test go on after a mismatch. The failure is logged at this helper's own location, so
// `what` and the coordinates are what tell one call from another.
void expectColour(const QImage& image, QPointF at, const QColor& expected, const std::string& what)
{
    const QColor actual = colourAt(image, at);
    EXPECT_TRUE(near(actual, expected, tolerance)) << what << " at (" << at.x() << ", " << at.y()
                                                   << "): " << describe(actual) << ", expected " << describe(expected);
}

// A drawing of one tree of `level` on its whole canvas at scale 2, with the tree's foot at `foot`.
struct DrawnTree {
    TreeShape shape;
    QPointF foot;
    QImage image;

    // A point in the tree's own points on the picture.
    QPointF at(QPointF tree) const { return foot + tree; }
};

template <typename Draw>
DrawnTree drawWhole(std::int64_t level, Draw draw)
{
    const TreeShape shape(level);
    const QPointF foot = canvasFoot(shape.height, shape.half);
    const QSizeF size(2 * foot.x(), shape.height + 26 + 2.4 * TreeShape::topperSize(level));
    Canvas canvas(size, 2);
    draw(canvas, shape);
    return {shape, foot, canvas.takeImage()};
}

// Draws the trims without the tree beneath them, so a spot that no trim covers stays transparent
// and can be compared with `nothing`.
DrawnTree trimmed(std::int64_t level, std::optional<TreeTopper> topper, const TreeTrims& trims)
{
    return drawWhole(level, [&](Canvas& canvas, const TreeShape& shape) {
        drawTrims(canvas, topper, trims, shape.level, shape.tiers, shape.height, shape.half);
    });
}

// Looks at alpha alone, so a black pixel counts as drawn. Reading rows as QRgb relies on an image
// format of 32 bits a pixel with alpha in the top byte.
bool blank(const QImage& image)
{
    for (int row = 0; row < image.height(); ++row) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(row));
        if (std::any_of(line, line + image.width(), [](QRgb pixel) { return qAlpha(pixel) != 0; }))
            return false;
    }
    return true;
}

// Whether anything is drawn within `margin` points of the picture's edges.
bool touchesEdges(const QImage& image, double margin)
{
    // Points become pixels here: a margin of 2 on a picture at scale 2 checks a band of 4 pixels
    // along each side.
    const int band = int(margin * image.devicePixelRatio());
    for (int row = 0; row < image.height(); ++row) {
        for (int column = 0; column < image.width(); ++column) {
            const bool edge
                = row < band || row >= image.height() - band || column < band || column >= image.width() - band;
            if (edge && qAlpha(image.pixel(column, row)) != 0)
                return true;
        }
    }
    return false;
}

// The highest point drawn on, in the tree's points.
double inkTop(const DrawnTree& tree)
{
    const QImage& image = tree.image;
    // Rows run downwards while tree points run upwards, so the first row with ink is the highest.
    // In a picture 316 pixels tall, row 100 lies (316 - 100) / 2 = 108 points above the bottom,
    // less the foot's height.
    for (int row = 0; row < image.height(); ++row) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(row));
        if (std::any_of(line, line + image.width(), [](QRgb pixel) { return qAlpha(pixel) != 0; }))
            return (image.height() - row) / image.devicePixelRatio() - tree.foot.y();
    }
    // A blank picture gives its bottom edge, so the topper check fails on it instead of passing.
    return -tree.foot.y();
}

TEST(TreeArt, CountsSlotsBulbsAndBeadsPerLevel)
{
    struct Row {
        std::int64_t level;
        std::size_t slots;
        std::vector<std::size_t> bulbsPerTier;
        std::size_t beads;
    };
    const std::vector<Row> rows{
        {0, 5, {5, 4}, 26},
        {1, 10, {6, 4, 4}, 49},
        {2, 15, {7, 6, 4, 4}, 83},
        {3, 21, {8, 7, 6, 5, 4}, 120},
        {4, 26, {9, 8, 7, 6, 5, 4}, 156},
        {5, 38, {9, 9, 8, 7, 6, 5, 5, 4}, 223},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.level);
        const TreeShape shape(row.level);
        EXPECT_EQ(slots(row.level, shape.tiers).size(), row.slots);
        const double o = TreeShape::ornamentSize(row.level);
        std::vector<std::size_t> perTier;
        std::size_t beads = 0;
        // Bulbs and beads differ only in these arguments. On level 0 the last is 1.7 × 8.5 = 14.45
        // for bulbs and 2.4565 for beads, and the smaller one yields 26 beads against 9 bulbs.
        for (const auto& garland : garlands(shape.tiers, 0.42, 0.3, 1.7 * o))
            perTier.push_back(garland.size());
        for (const auto& garland : garlands(shape.tiers, 0.74, 0.28, 1.7 * 0.17 * o))
            beads += garland.size();
        EXPECT_EQ(perTier, row.bulbsPerTier);
        EXPECT_EQ(beads, row.beads);
        std::size_t bulbs = 0;
        for (const std::size_t count : row.bulbsPerTier)
            bulbs += count;
        EXPECT_EQ(lights(row.level, shape.tiers).size(), bulbs);
    }
}

TEST(TreeArt, MeasuresByTheClampedLevel)
{
    // Level and tiers are passed separately, so each function has to clamp the level itself even
    // when the tiers are already right. The extreme values catch arithmetic done before the
    // clamping.
    const TreeShape largest(5);
    EXPECT_EQ(slots(1'000'000, largest.tiers), slots(5, largest.tiers));
    EXPECT_EQ(lights(99, largest.tiers), lights(5, largest.tiers));
    const TreeShape smallest(0);
    EXPECT_EQ(slots(-40, smallest.tiers), slots(0, smallest.tiers));
    EXPECT_EQ(lights(std::numeric_limits<std::int64_t>::min(), smallest.tiers), lights(0, smallest.tiers));
}

TEST(TreeArt, HangsSlotsInTwoRowsWithASingleCentredSlotOnANarrowRow)
{
    const TreeShape shape(0);
    // The five slots sit at three heights: a wide pair, a single one in the middle, then a closer
    // pair. x is measured from the tree's middle, so pairs mirror each other.
    const std::vector<Slot> expected{{-28.01, 25.51}, {28.01, 25.51}, {0, 40.65}, {-10.52, 56.36}, {10.52, 56.36}};
    const std::vector<Slot> all = slots(0, shape.tiers);
    ASSERT_EQ(all.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(all[i].x, expected[i].x, 0.01) << i;
        EXPECT_NEAR(all[i].y, expected[i].y, 0.01) << i;
    }
}

TEST(TreeArt, StringsBulbsAlongGarlandsWithTurningColoursAndGroups)
{
    const TreeShape shape(0);
    const std::vector<Bulb> bulbs = lights(0, shape.tiers);
    // Colour numbers step by two and wrap at five, so bulb 3 gets 2 × 3 mod 5 = 1.
    const std::vector<int> colours{0, 2, 4, 1, 3, 0, 2, 4, 1};
    // Groups alternate along a garland and start again at 0 on the next: bulbs 4 and 5, where one
    // garland ends and the other begins, are both 0.
    const std::vector<int> groups{0, 1, 0, 1, 0, 0, 1, 0, 1};
    ASSERT_EQ(bulbs.size(), colours.size());
    for (std::size_t i = 0; i < bulbs.size(); ++i) {
        EXPECT_EQ(bulbs[i].colour, colours[i]) << i;
        EXPECT_EQ(bulbs[i].group, groups[i]) << i;
    }
    // The bottom garland sags from the edges to the middle.
    EXPECT_NEAR(bulbs[0].point.x(), -28.91, 0.01);
    EXPECT_NEAR(bulbs[0].point.y(), 24.39, 0.01);
    EXPECT_NEAR(bulbs[2].point.x(), 0, 1e-9);
    EXPECT_NEAR(bulbs[2].point.y(), 15.31, 0.01);
}

TEST(TreeArt, ScallopsEachHemByItsWidth)
{
    struct Row {
        double half;
        int scallops;
    };
    for (const Row& row : std::vector<Row>{{42, 3}, {35, 3}, {94, 5}, {180, 10}}) {
        const QPainterPath path = tierPath(0, 100, row.half).path();
        // Qt stores a cubic curve as one CurveToElement followed by two data elements, so counting
        // the first kind gives one per curve. A half-width of 42 makes 3 + 3 = 6.
        int curves = 0;
        for (int i = 0; i < path.elementCount(); ++i)
            curves += path.elementAt(i).type == QPainterPath::CurveToElement ? 1 : 0;
        // The tip, two flanks and the scallops.
        EXPECT_EQ(curves, row.scallops + 3) << row.half;
    }
}

TEST(TreeArt, PaintsTheTrunkAndTheGreenTiers)
{
    const DrawnTree tree = drawWhole(2, [](Canvas& canvas, const TreeShape& shape) {
        drawTree(canvas, shape.tiers, shape.height, shape.half, shape.trunkTop, shape.trunkHalf);
    });
    // On level 2 the lowest hem is 22.4 points up, so this sample meets bare trunk. Halfway
    // between the two browns is (0.61, 0.4, 0.245).
    expectColour(tree.image, tree.at({0, 5}), mix(rgb(0.68, 0.46, 0.29), rgb(0.54, 0.34, 0.2), 0.5), "trunk");
    for (const QPointF point : {QPointF(40, 50), QPointF(-20, 150), QPointF(0, 220)}) {
        const QColor green = colourAt(tree.image, tree.at(point));
        EXPECT_EQ(green.alphaF(), 1.0);
        EXPECT_GT(green.greenF(), green.redF() + 0.2) << point.x() << ", " << point.y();
    }
    expectColour(tree.image, tree.at({120, 150}), nothing, "beside the tree");
    EXPECT_FALSE(touchesEdges(tree.image, 2));
}

TEST(TreeArt, DecoratesOnlyWithWhatWasChosen)
{
    const TreeShape shape(2);
    const double o = TreeShape::ornamentSize(2);
    const std::vector<Slot> places = slots(2, shape.tiers);
    const QPointF cap(0, -0.19 * o);
    const auto slot = [&](std::size_t i) { return QPointF(places[i].x, places[i].y); };

    // Sets the baseline: with no topper and no trims nothing is painted, so what the later
    // pictures show comes from the trims they name.
    EXPECT_TRUE(blank(trimmed(2, std::nullopt, {}).image));

    const DrawnTree unlit = trimmed(2, std::nullopt, {TreeTrim::lights});
    for (const Bulb& bulb : lights(2, shape.tiers)) {
        const QColor c = bulbColours[std::size_t(bulb.colour)];
        expectColour(
            unlit.image, unlit.at(bulb.point), rgb(0.82 * c.redF(), 0.74 * c.greenF(), 0.6 * c.blueF()), "unlit bulb");
    }
    expectColour(unlit.image, unlit.at(slot(1) + cap), nothing, "no ornament with lights alone");

    const DrawnTree tinsel = trimmed(2, std::nullopt, {TreeTrim::tinsel});
    const auto beads = garlands(shape.tiers, 0.74, 0.28, 1.7 * 0.17 * o);
    expectColour(tinsel.image, tinsel.at(beads[0][1] + QPointF(0.1, -0.1)), rgb(0.93, 0.68, 0.26), "odd bead");
    expectColour(tinsel.image, tinsel.at(slot(1) + cap), nothing, "no ornament with tinsel alone");

    // One kind dresses slots 1, 3, 5, … with baubles red, gold, blue, pink in turn.
    const DrawnTree baubles = trimmed(2, std::nullopt, {TreeTrim::baubles});
    expectColour(baubles.image, baubles.at(slot(0) + cap), nothing, "undressed slot");
    expectColour(baubles.image, baubles.at(slot(1) + cap), rgb(0.95, 0.8, 0.42), "cap");
    const QPointF ball(0.35 * o, -1.06 * o - 0.35 * o);
    const QColor red = colourAt(baubles.image, baubles.at(slot(1) + ball));
    const QColor gold = colourAt(baubles.image, baubles.at(slot(3) + ball));
    EXPECT_GT(red.redF(), 2 * red.greenF());
    EXPECT_GT(gold.greenF(), 2 * gold.blueF());
    EXPECT_GT(gold.greenF(), red.greenF() + 0.2);

    // Two kinds take turns, in case order: bauble, candy cane, bauble on slots 1, 2 and 4.
    const DrawnTree two = trimmed(2, std::nullopt, {TreeTrim::candy, TreeTrim::baubles});
    expectColour(two.image, two.at(slot(1) + cap), rgb(0.95, 0.8, 0.42), "first ornament's cap");
    EXPECT_EQ(colourAt(two.image, two.at(slot(2) + QPointF(0.42 * o, -1.2 * o))).alphaF(), 1.0) << "candy cane";
    expectColour(two.image, two.at(slot(2) + QPointF(-0.35 * o, -1.41 * o)), nothing, "no ball beside the cane");
    expectColour(two.image, two.at(slot(4) + cap), rgb(0.95, 0.8, 0.42), "third ornament's cap");
}

TEST(TreeArt, GlowsOneBlinkGroupAtATime)
{
    const TreeShape shape(3);
    const std::vector<Bulb> bulbs = lights(3, shape.tiers);
    for (const int group : {0, 1}) {
        const DrawnTree glow = drawWhole(3,
            [&](Canvas& canvas, const TreeShape& s) { drawGlow(canvas, group, s.level, s.tiers, s.height, s.half); });
        for (const Bulb& bulb : bulbs) {
            const QColor c = bulbColours[std::size_t(bulb.colour)];
            // A lit bulb is its own colour raised by 0.3 in each channel. Its neighbours on the
            // garland belong to the other group, so a dark bulb's spot is allowed a trace of
            // light, under 0.05 alpha, instead of none.
            if (bulb.group == group)
                expectColour(glow.image, glow.at(bulb.point), rgb(c.redF() + 0.3, c.greenF() + 0.3, c.blueF() + 0.3),
                    "lit bulb");
            else
                EXPECT_LT(colourAt(glow.image, glow.at(bulb.point)).alphaF(), 0.05);
        }
    }
}

TEST(TreeArt, KeepsEveryTopperOnTheCanvas)
{
    for (const std::int64_t level : {0, 5}) {
        for (const TreeTopper topper : allCases<TreeTopper>()) {
            SCOPED_TRACE(std::string(caseName(topper)) + " on level " + std::to_string(level));
            const DrawnTree tree
                = trimmed(level, topper, {TreeTrim::baubles, TreeTrim::lights, TreeTrim::tinsel, TreeTrim::icicles});
            EXPECT_FALSE(touchesEdges(tree.image, 1));
            // The topper stands on the tip and reaches above it (the bow least).
            EXPECT_GT(inkTop(tree), tree.shape.height + 0.7 * TreeShape::topperSize(level));
        }
    }
}

TEST(TreeArt, thePickersTileIsTheSmallestTreeWithItsStarAndLights)
{
    const QImage& tree = TreeArt::tileIcon();
    EXPECT_EQ(tree.deviceIndependentSize(), QSizeF(228, 224));
    EXPECT_EQ(tree.size(), QSize(456, 448));
    // A second call returns the same object, so the tile is shared and not drawn anew.
    EXPECT_EQ(&TreeArt::tileIcon(), &tree);
    // The foot stands at (114, 8), y up; the tree is 150 pt tall and 128 pt wide at its hem.
    const QColor green = colourAt(tree, {114, 60});
    EXPECT_GT(green.greenF(), green.redF()) << "the green of the tiers";
    EXPECT_EQ(alphaAt(tree, {6, 60}), 0) << "beside the tree";
    // Picture y 160 less the foot's 8 is 152, just 2 points over the tip at 150.
    const QColor star = colourAt(tree, {114, 160});
    EXPECT_GT(star.redF(), 0.8) << "the star over the tip";
    EXPECT_GT(star.greenF(), 0.6) << "the star over the tip";
    EXPECT_LT(star.blueF(), 0.5) << "the star over the tip";
}

} // namespace
} // namespace nivola::trees
