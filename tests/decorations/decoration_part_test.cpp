/*
 * Checks the moving parts that decorationParts lists for each kind of decoration. A table gives
 * the expected parts, and the first test compares the lists with it field by field. The other
 * tests draw a single part on an empty canvas through partAlone and read the alpha at chosen
 * points, so a part that draws in the wrong place shows up without the body around it. Points are
 * natural ones, with y growing upwards.
 */
#include "decorations/decoration_part.h"
#include "decorations/layer.h"

#include "kit/figure/canvas.h"
#include "support/canvas_probe.h"

#include <gtest/gtest.h>

namespace nivola::decorations {
namespace {

using Kind = DecorationPart::Motion::Kind;

// What one DecorationPart must report. The rows of a kind stand in the order the part list must
// have, because the test matches them by position.
struct PartRow {
    Decoration kind{};
    bool behind = false;
    QPointF anchor;
    DecorationPart::Motion motion;
    bool solid = false;
};

// Every part of every kind that has parts, in list order.
const PartRow partRows[] = {
    {Decoration::lights, false, {0, 0}, {Kind::blink, 0}, true},
    {Decoration::lights, false, {0, 0}, {Kind::blink, 0.9}, true},
    {Decoration::candle, true, {26, 92}, {Kind::glow, 1.7}, false},
    {Decoration::candle, false, {26, 79}, {Kind::flicker, 0}, true},
    {Decoration::star, true, {36, 36}, {Kind::glow, 2.4}, false},
    {Decoration::cocoa, false, {36, 64}, {Kind::steam, 0}, false},
    {Decoration::campfire, true, {56, 36}, {Kind::glow, 1.3}, false},
    {Decoration::campfire, false, {40, 26}, {Kind::blaze, 0.35}, true},
    {Decoration::campfire, false, {72, 26}, {Kind::blaze, 0.7}, true},
    {Decoration::campfire, false, {56, 26}, {Kind::blaze, 0}, true},
    {Decoration::campfire, false, {50, 60}, {Kind::spark, 0}, false},
    {Decoration::campfire, false, {62, 60}, {Kind::spark, 0.55}, false},
    {Decoration::campfire, false, {56, 60}, {Kind::spark, 1.1}, false},
    {Decoration::reindeer, false, {97, 74}, {Kind::glow, 1.1}, false},
};

TEST(DecorationPart, eachKindHasItsPartsInDrawingOrder)
{
    // Goes through all kinds, not just those in the table: a kind without rows must give an empty
    // list.
    for (const Decoration kind : allCases<Decoration>()) {
        SCOPED_TRACE(rawValue(kind).toStdString());
        std::vector<const PartRow*> expected;
        for (const PartRow& row : partRows) {
            if (row.kind == kind)
                expected.push_back(&row);
        }
        const std::vector<DecorationPart> parts = decorationParts(kind);
        // Ends the test on a difference, since the loop below uses the same index for both lists.
        ASSERT_EQ(parts.size(), expected.size());
        for (std::size_t i = 0; i < parts.size(); ++i) {
            EXPECT_EQ(parts[i].behind, expected[i]->behind) << i;
            EXPECT_EQ(parts[i].anchor, expected[i]->anchor) << i;
            EXPECT_EQ(parts[i].motion, expected[i]->motion) << i;
            EXPECT_EQ(parts[i].solid, expected[i]->solid) << i;
            EXPECT_TRUE(parts[i].draw) << i;
        }
    }
}

// Paints one part alone on its kind's natural box.
QImage partAlone(Decoration kind, std::size_t index, std::optional<Stretch> stretch = std::nullopt)
{
    // The stretch goes to the size and to the parts alike, so that the part is drawn on a box of
    // its own length.
    Canvas canvas(decorationSize(kind, stretch), 2);
    decorationParts(kind, stretch).at(index).draw(canvas);
    return canvas.takeImage();
}

TEST(DecorationPart, partsDrawWhereTheyMove)
{
    struct Row {
        const char* what = "";
        Decoration kind{};
        std::size_t index = 0;
        QPointF inked;
        QPointF bare;
    };
    // The index counts within the kind's own list: campfire 3 is the blaze anchored at (56, 26),
    // after the glow and two other blazes.
    const Row rows[] = {
        {"candle flame's core, above the wick", Decoration::candle, 1, {26, 90}, {26, 106}},
        {"big campfire flame, up to y 92", Decoration::campfire, 3, {56, 90}, {56, 92.6}},
        {"spark at height 60", Decoration::campfire, 4, {50, 60}, {50, 66}},
        {"reindeer's nose past the muzzle", Decoration::reindeer, 0, {101, 74}, {97, 92}},
        {"steam above the mug", Decoration::cocoa, 0, {26, 73}, {36, 60}},
    };
    // Ink must be more than half opaque, while a bare point must have no alpha at all, not even a
    // soft edge.
    for (const Row& row : rows) {
        const QImage image = partAlone(row.kind, row.index);
        EXPECT_GT(test::alphaAt(image, row.inked), 0.5) << row.what;
        EXPECT_EQ(test::alphaAt(image, row.bare), 0) << row.what;
    }
}

TEST(DecorationPart, theLightsPartsFollowTheirStretch)
{
    const Stretch longer{600, 40, 30, 50};
    const std::vector<DecorationPart> parts = decorationParts(Decoration::lights, longer);
    ASSERT_EQ(parts.size(), 2U);
    // The last bulb of 24 is odd: lit by the second part, at the far end of the longer string.
    const QImage image = partAlone(Decoration::lights, 1, longer);
    // The string is 600 long, so x 588 is 12 from its right end, and the probe lies 30 below the
    // top of the box.
    EXPECT_GT(test::alphaAt(image, QPointF(588, decorationSize(Decoration::lights, longer).height() - 30)), 0)
        << "far end";
}

} // namespace
} // namespace nivola::decorations
