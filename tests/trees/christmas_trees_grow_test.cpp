/*
 * Checks the ways a tree joins the desk: `grow` plants a seedling at a spot `findSpot` draws, and
 * `arrive` stands a delivered tree near a given x. The tests start the controller and hand it
 * ledges before they expect a tree, since without ground there is nowhere to put one. Both ways
 * share the limit of three, and the tests read the outcome from the tree list, the recorded cards
 * and the recorded events.
 */
#include "support/layer.h"
#include "trees/trees_fixture.h"

#include <gmock/gmock.h>

namespace nivola::test {
namespace {

using namespace Qt::StringLiterals;

using GrowTest = TreesTest;

// The margin a new tree keeps from either end of its stretch.
constexpr double margin = 124;

// The limit is not the length of `trees()`: a waiting tree counts without being listed, and a
// felling one is listed without counting. With one of the two standing trees felling, the count is
// one standing plus one waiting, so a new tree fits and the list reaches three.
TEST_F(GrowTest, TheLimitOfThreeCountsWaitingAndDoomedTreesButNotFellingOnes)
{
    struct Case {
        const char* name = nullptr;
        int felling = 0;
        bool doomedNewest = false;
        bool grows = false;
    };
    const Case cases[] = {
        {"two standing and one waiting fill it", 0, false, false},
        {"a felling tree leaves room", 1, false, true},
        {"a doomed tree still counts", 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stored before `start`, as a tree on a dock. The ledges given below hold only the ground,
        // so this tree keeps waiting for its place and stays out of `trees()`.
        stored().setData(
            TreeMemory::key, R"([{"place":{"dock":{}},"screenX":0,"screenY":0,"across":400,"look":{},"seed":3}])");
        start();
        trees->setLedges(withGround());
        standing(ground, 600);
        standing(ground, 900);
        if (c.felling > 0)
            tree(0).felling = true;
        if (c.doomedNewest)
            tree(1).doomed = true;
        trees->grow();
        EXPECT_EQ(trees->trees().size(), c.grows ? 3U : 2U);
    }
}

// Four refusals open only three cards, because the third brings the snowman instead and sets the
// count back, which is why the fourth says the first line again. The "tree grown" event is
// recorded for refused requests too, hence four of them.
TEST_F(GrowTest, RefusalsSayThreesPlentyThenStillThreeThenTheSnowmanComesAndTheCountStartsAgain)
{
    start();
    trees->setLedges(withGround());
    standing(ground, 300);
    standing(ground, 900);
    const int newest = standing(ground, 1500).id;
    for (int i = 0; i < 4; ++i)
        trees->grow();

    ASSERT_EQ(cards.opened.size(), 3U);
    EXPECT_EQ(cards.opened[0].line, u"Three's plenty."_s);
    EXPECT_EQ(cards.opened[1].line, u"Still three."_s);
    EXPECT_EQ(cards.opened[2].line, u"Three's plenty."_s);
    EXPECT_EQ(trees->cardTree(), newest);
    EXPECT_EQ(limitSnowman.shown, 1);
    EXPECT_EQ(events().names().count(u"tree grown"_s), 4);

    // A tree grown after a refusal starts the count again.
    tree(0).felling = true;
    // Three trees less the felling one count as two, so this one grows; the next request finds
    // three again and is refused. Had the count gone on from the fourth refusal above, that card
    // would say "Still three."
    trees->grow();
    ASSERT_EQ(trees->trees().size(), 4U);
    trees->grow();
    EXPECT_EQ(cards.opened.back().line, u"Three's plenty."_s);
}

TEST_F(GrowTest, ASeedlingGrowsOnTheGroundWithStarBaublesAndLightsAndItsCardOpen)
{
    start();
    pointAt({700, 500});
    trees->setLedges(withGround());
    trees->grow();

    ASSERT_EQ(trees->trees().size(), 1U);
    const ChristmasTrees::Tree& grown = tree(0);
    EXPECT_EQ(grown.look, (TreeLook{2, TreeTopper::star, {TreeTrim::baubles, TreeTrim::lights}}));
    EXPECT_EQ(grown.support, ground);
    EXPECT_EQ(grown.foot.y, 4);
    EXPECT_DOUBLE_EQ(grown.growth, 0.01);
    // Zero is not a seed a grown tree may have; the upper bound is the largest 32-bit value.
    EXPECT_GE(grown.seed, 1U);
    EXPECT_LE(grown.seed, 0xFFFFFFFFU);
    EXPECT_EQ(trees->cardTree(), grown.id);
    EXPECT_EQ(cards.opened.back().line, std::nullopt);
    EXPECT_EQ(window(grown).scale, 0.01);
}

// Either condition alone stops growth: the first request has no ledges yet, the second has them
// but comes after `stop`. Both are still recorded as events.
TEST_F(GrowTest, NothingGrowsBeforeTheLedgesOrWhileStopped)
{
    start();
    trees->grow();
    trees->stop();
    trees->setLedges(withGround());
    trees->grow();
    EXPECT_TRUE(trees->trees().empty());
    EXPECT_EQ(events().names().count(u"tree grown"_s), 2);
}

TEST_F(GrowTest, ASpotIsDrawnOnTheGroundUnderThePointerBesideTheDock)
{
    const LedgeKey second{1920, 0, LedgeKey::groundId};
    struct Case {
        const char* name = nullptr;
        Ledges ledges{};
        Vec2d pointer{};
        std::optional<LedgeKey> ledge{}; // none: no spot
        double lo = 0;
        double hi = 0;
    };
    // The margin of 124 applies at both ends of a stretch. A dock from 300 to 1620 leaves 124 to
    // 176 and 1744 to 1796 on the ground. A dock from 100 to 1820 leaves only 100 on each side, so
    // the spot moves onto the dock, between 224 and 1696. A ground 200 wide cannot hold two
    // margins, 248 together.
    const Case cases[] = {
        {"no dock: anywhere between the margins", withGround(), {500, 500}, ground, margin, 1920 - margin},
        {"the pointer's screen", withGround({{second, groundOf(1920, 1280)}}), {2500, 300}, second, 1920 + margin,
            3200 - margin},
        {"beside the dock", withGround({{dock, topOf(300, 1620, 60)}}), {500, 500}, ground, margin, 1920 - margin},
        {"on the dock when it leaves less than the margin on each side", withGround({{dock, topOf(100, 1820, 60)}}),
            {500, 500}, dock, 100 + margin, 1820 - margin},
        {"a screen narrower than its margins holds none", {{ground, groundOf(0, 200)}}, {100, 100}, std::nullopt},
        {"no ground, no spot", {{dock, topOf(100, 1820, 60)}}, {500, 500}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        trees->setLedges(c.ledges);
        pointAt(c.pointer);
        // Spots are drawn at random, so one draw within the bounds would prove little.
        for (int run = 0; run < 20; ++run) {
            const std::optional<ChristmasTrees::Spot> spot = trees->findSpot();
            ASSERT_EQ(spot.has_value(), c.ledge.has_value());
            if (!spot)
                break;
            EXPECT_EQ(spot->ledge, *c.ledge);
            EXPECT_GE(spot->x, c.lo);
            EXPECT_LE(spot->x, c.hi);
            // Beside the dock, never under it.
            if (c.ledges.contains(dock) && spot->ledge == ground) {
                EXPECT_TRUE(spot->x <= 300 - margin || spot->x >= 1620 + margin) << spot->x;
            }
        }
    }
}

TEST_F(GrowTest, ANewTreeStandsAsFarFromTheOthersAsSixteenTriesFind)
{
    start();
    trees->setLedges(withGround());
    standing(ground, 400);
    standing(ground, 1500);
    std::vector<double> drawn;
    for (int run = 0; run < 10; ++run) {
        const std::optional<ChristmasTrees::Spot> spot = trees->findSpot();
        ASSERT_TRUE(spot);
        // The widest gaps are at the ends and in the middle: a spot lands near one of them.
        const double distance = std::min(std::abs(spot->x - 400), std::abs(spot->x - 1500));
        // With the margins, spots lie between 124 and 1796, so this accepts 124 to 150, 650 to
        // 1250 and 1750 to 1796.
        EXPECT_GT(distance, 250) << spot->x;
        drawn.push_back(spot->x);
    }
    EXPECT_NE(drawn.front(), drawn.back());
}

TEST_F(GrowTest, ADeliveryStandsInsideItsScreenAndClearOfTheTreesThere)
{
    const double half = TreeShape(2).half; // 94
    struct Case {
        const char* name = nullptr;
        std::optional<double> standingAt{};
        double x = 0;
        double expected = 0;
    };
    // The end keeps 8 free beyond the tree's half width: 1920 - 94 - 8 = 1818. Next to a tree at
    // 1000 the distance is 0.6 * 94 + 94 + 6 = 156.4, so 1010 becomes 1156.4 and 990 becomes
    // 843.6; the side asked for decides the direction.
    const Case cases[] = {
        {"moved in from the end", std::nullopt, 1915, 1920 - half - 8},
        {"pushed right of a tree on its left", 1000.0, 1010, 1000 + 0.6 * half + half + 6},
        {"pushed left of a tree on its right", 1000.0, 990, 1000 - 0.6 * half - half - 6},
        {"clear of the others already", 400.0, 1000, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        trees->setLedges(withGround());
        if (c.standingAt)
            standing(ground, *c.standingAt);
        ASSERT_TRUE(trees->arrive(2, TreeTopper::bell, {TreeTrim::bows}, 99, c.x, QRectF(0, 0, 1920, 1080)));
        const ChristmasTrees::Tree& arrived = *trees->trees().back();
        EXPECT_DOUBLE_EQ(arrived.foot.x, c.expected);
        EXPECT_EQ(arrived.support, ground);
        EXPECT_DOUBLE_EQ(arrived.growth, 0.01);
        EXPECT_EQ(events().names().back(), u"tree arrived by train"_s);
    }
}

TEST_F(GrowTest, ADeliveryIsRefusedWhileStoppedOrWithoutItsScreensGroundAndItsLevelIsOneOfTheSixSizes)
{
    start();
    trees->setLedges(withGround());
    EXPECT_FALSE(trees->arrive(2, std::nullopt, {}, 1, 500, QRectF(1920, 0, 1280, 1024)));
    // Levels run from 0 to 5, so 9 is brought down to 5, in the look and in the shape alike.
    ASSERT_TRUE(trees->arrive(9, std::nullopt, {}, 1, 500, QRectF(0, 0, 1920, 1080)));
    EXPECT_EQ(tree(0).look.level, 5);
    EXPECT_EQ(tree(0).shape.level, 5);
    trees->stop();
    EXPECT_FALSE(trees->arrive(2, std::nullopt, {}, 1, 500, QRectF(0, 0, 1920, 1080)));
}

TEST_F(GrowTest, ADeliveryStandsOnlyWhileFewerThanThreeTreesDo)
{
    start();
    trees->setLedges(withGround());
    for (const double x : {300.0, 900.0, 1500.0}) {
        EXPECT_TRUE(trees->hasRoom());
        ASSERT_TRUE(trees->arrive(2, std::nullopt, {}, 1, x, QRectF(0, 0, 1920, 1080)));
    }
    EXPECT_FALSE(trees->hasRoom());
    EXPECT_FALSE(trees->arrive(2, std::nullopt, {}, 1, 600, QRectF(0, 0, 1920, 1080)));
    EXPECT_EQ(trees->trees().size(), 3U);
    // The room is free at once, without a frame in between.
    trees->vanish(tree(0).id);
    EXPECT_TRUE(trees->hasRoom()) << "a tree that goes makes room";
    EXPECT_TRUE(trees->arrive(2, std::nullopt, {}, 1, 600, QRectF(0, 0, 1920, 1080)));
}

} // namespace
} // namespace nivola::test
