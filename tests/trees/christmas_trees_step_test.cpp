/*
 * Runs trees through time and checks where the frames leave them: falling, riding a window,
 * covered, dragged, chopped, restyled or carried. A test puts a tree up with `standing` or in
 * mid-air with `addTree`, changes the ledges, the pointer or the attention, and lets `frames` or
 * `seconds` pass before it reads the tree and its window. Some calls, such as a release, a blow or
 * a new look, show their effect without a frame. Heights count upward, so a falling tree's
 * `foot.y` shrinks towards 4 on the ground.
 */
#include "support/layer.h"
#include "trees/trees_fixture.h"

#include <cmath>

namespace nivola::test {
namespace {

using namespace Qt::StringLiterals;

using StepTest = TreesTest;

TEST_F(StepTest, AFallingTreeGainsSpeedUnderGravityAndLandsOnTheGround)
{
    start();
    trees->setLedges(withGround());
    ChristmasTrees::Tree& dropped = trees->addTree(2, std::nullopt, {}, 1, {500, 600});
    frames(6);
    // Six frames of 2500 pt/s² stepped as the controller steps them.
    double y = 600;
    double v = 0;
    // The speed changes before the position, so six frames fall 1 + 2 + ... + 6 = 21 times 2500 *
    // frame², not the 18 times of the exact formula. Swapping the two lines would give 15 and
    // break the tight tolerance.
    for (int i = 0; i < 6; ++i) {
        v -= 2500 * frame;
        y += v * frame;
    }
    EXPECT_NEAR(dropped.foot.y, y, 1e-9);
    EXPECT_FALSE(dropped.support);

    seconds(1);
    EXPECT_EQ(dropped.support, ground);
    EXPECT_EQ(dropped.foot.y, 4);
    EXPECT_EQ(dropped.velocity, Vec2d{});
    // `across` is measured from the middle of the ledge: the ground is 1920 wide, so x 500 is kept
    // as -460.
    EXPECT_DOUBLE_EQ(dropped.across, 500 - 960);
}

TEST_F(StepTest, AFallingTreeLandsOnTheHighestWindowWithRoomUnlessItIsDoomed)
{
    struct Case {
        const char* name = nullptr;
        bool doomed = false;
        double room = 0;
        LedgeKey lands{};
    };
    // All three drop at x 600, over both the window and the dock. A room of 200 is too low for a
    // tree of level 2, so it falls on past the window's top at 500 to the dock at 60, as a doomed
    // tree does whatever the room.
    const Case cases[] = {
        {"on the window", false, 800, onTop},
        {"a window too low for it", false, 200, dock},
        {"a doomed tree passes windows and lands on the dock", true, 800, dock},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        trees->setLedges(withGround({{onTop, topOf(300, 900, 500, c.room)}, {dock, topOf(200, 1700, 60)}}));
        ChristmasTrees::Tree& dropped = trees->addTree(2, std::nullopt, {}, 1, {600, 900});
        dropped.doomed = c.doomed;
        seconds(2);
        EXPECT_EQ(dropped.support, c.lands);
    }
}

TEST_F(StepTest, ATreeRidesItsMovingWindowAndFallsWithItsSpeedWhenItCloses)
{
    start();
    trees->setLedges(withGround({{onTop, topOf(300, 900, 500)}}));
    ChristmasTrees::Tree& riding = standing(onTop, 650);
    frames();
    EXPECT_EQ(riding.foot, (Vec2d{650, 499}));

    Ledge moved = topOf(400, 1000, 520);
    moved.velocity = {600, 1200};
    trees->setLedges(withGround({{onTop, moved}}));
    frames();
    // The tree keeps its place relative to the window: 50 right of the middle at 600 becomes 50
    // right of the middle at 700. It stands 1 below the top edge, so 520 gives 519. The ledge's
    // velocity does not move it further while it rides.
    EXPECT_EQ(riding.foot, (Vec2d{750, 519}));
    EXPECT_EQ(window(riding).foot, riding.foot);

    trees->setLedges(withGround());
    frames(2);
    EXPECT_FALSE(riding.support);
    EXPECT_GT(riding.foot.x, 750); // it kept the window's sideways speed
    seconds(2);
    EXPECT_EQ(riding.support, ground);
}

TEST_F(StepTest, ATreeLosesItsWindowWhenItNarrowsJumpsOrLeavesTooLittleRoom)
{
    struct Case {
        const char* name = nullptr;
        Ledge ledge{};
    };
    Ledge jumped = topOf(300, 900, 500);
    jumped.jumped = true;
    // The foot at 800 is 200 right of the window's middle. Narrowed to 300 to 600, the middle is
    // 450 and the same offset gives 650, still past the end. The jumped ledge has unchanged edges,
    // so only its flag makes the tree fall.
    const Case cases[] = {
        {"narrowed past the foot", topOf(300, 600, 500)},
        {"jumped", jumped},
        {"too little room", topOf(300, 900, 500, 200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        trees->setLedges(withGround({{onTop, topOf(300, 900, 500)}}));
        ChristmasTrees::Tree& riding = standing(onTop, 800);
        trees->setLedges(withGround({{onTop, c.ledge}}));
        frames();
        EXPECT_FALSE(riding.support);
    }
}

TEST_F(StepTest, ACoveredTreeIsTransparentAndTakesThePointerOnlyOverItsUncoveredOutline)
{
    start();
    Ledge ledge = topOf(300, 900, 500);
    ledge.covers = {QRectF(560, 400, 80, 600)}; // over the trunk and the middle of the tiers
    trees->setLedges(withGround({{onTop, ledge}}));
    ChristmasTrees::Tree& partly = standing(onTop, 600);
    // This point lies inside the cover, which spans x 560 to 640 and y 400 to 1000. The later
    // point at 540 is left of it but still on the tree, and the one at 100, 900 is off the tree
    // altogether.
    pointAt({600, 520});
    frames();
    EXPECT_FALSE(partly.hidden);
    EXPECT_FALSE(window(partly).takesMouse);
    EXPECT_EQ(window(partly).covers, ledge.covers);
    pointAt({540, 520});
    frames();
    EXPECT_TRUE(window(partly).takesMouse);
    pointAt({100, 900});
    frames();
    EXPECT_FALSE(window(partly).takesMouse);

    ledge.covers = {QRectF(0, 0, 1920, 1080)};
    // The ledges were handed over with the earlier cover, so the changed one has to be set again.
    trees->setLedges(withGround({{onTop, ledge}}));
    pointAt({600, 520});
    frames();
    EXPECT_TRUE(partly.hidden);
    EXPECT_TRUE(window(partly).hidden);
    EXPECT_FALSE(window(partly).takesMouse);
}

TEST_F(StepTest, AClickTogglesTheCardOrIsTakenAsAPickAndADragThrowsTheTree)
{
    start();
    trees->setLedges(withGround());
    ChristmasTrees::Tree& clicked = standing(ground, 600);
    const int id = clicked.id;
    pointAt({600, 60}, true);
    window(clicked).pressed();
    // Moving 3 points with the button down is still a click.
    pointAt({603, 60}, true);
    frames();
    window(clicked).released();
    EXPECT_EQ(trees->cardTree(), id);
    window(clicked).pressed();
    window(clicked).released();
    EXPECT_EQ(trees->cardTree(), std::nullopt);

    // Dragged up and to the right, then let go.
    pointAt({600, 60}, true);
    window(clicked).pressed();
    for (int i = 1; i <= 10; ++i) {
        // A frame follows each small move, so that the tree gains the hand's velocity as well as
        // its place. The foot moves as far as the pointer, 100 each way, and keeps its distance
        // from it.
        pointAt({600 + 10.0 * i, 60 + 10.0 * i}, true);
        frames();
    }
    EXPECT_TRUE(window(clicked).grabbing);
    EXPECT_FALSE(clicked.support);
    EXPECT_EQ(clicked.foot, (Vec2d{700, 4 + 100}));
    // Copied before the release, which cuts the sideways speed to a fifth.
    const Vec2d hand = clicked.velocity;
    window(clicked).released();
    EXPECT_FALSE(window(clicked).grabbing);
    EXPECT_DOUBLE_EQ(clicked.velocity.x, 0.2 * hand.x);
    EXPECT_EQ(clicked.velocity.y, 0); // an upward throw loses its upward speed
    EXPECT_EQ(trees->cardTree(), std::nullopt); // a drag is no click
}

TEST_F(StepTest, APressWhoseReleaseWentElsewhereEndsOnceTheButtonIsUp)
{
    start();
    trees->setLedges(withGround());
    ChristmasTrees::Tree& pressed = standing(ground, 600);
    pointAt({600, 60}, true);
    window(pressed).pressed();
    // `released` is not called in this test. Holding still for half a second does nothing; the
    // first frame that sees the button up ends the press, and as the pointer has not moved it
    // counts as a click.
    seconds(0.5);
    EXPECT_EQ(trees->cardTree(), std::nullopt);
    pointAt({600, 60}, false);
    frames();
    EXPECT_EQ(trees->cardTree(), pressed.id);
}

TEST_F(StepTest, AChoppedTreeFallsFromItsWindowAndTheThirdBlowFellsItWithAPuffOfSnow)
{
    start();
    trees->setLedges(withGround({{onTop, topOf(300, 900, 500)}}));
    ChristmasTrees::Tree& chopped = standing(onTop, 600);
    const int id = chopped.id;
    trees->strike(0); // nothing waits for a blow yet
    EXPECT_EQ(chopped.chops, 0);
    trees->chop(id);
    EXPECT_TRUE(chopped.doomed);
    // The fall from 499 to 4 takes about 0.63 s at 2500 pt/s², so a second is enough for it to
    // stand on the ground before the blows.
    seconds(1);
    EXPECT_EQ(chopped.support, ground);

    trees->strike(700); // from the right: it falls to the left
    EXPECT_EQ(chopped.fallWay, 1);
    // A blow from the other side turns `fallWay` round, so the later blows decide the direction;
    // with -1 the tilt below comes out negative.
    trees->strike(500);
    EXPECT_EQ(chopped.fallWay, -1);
    EXPECT_FALSE(chopped.felling);
    trees->strike(500);
    EXPECT_TRUE(chopped.felling);
    // Taken after all three blows, yet there is one puff: the first two leave none. It sits 0.3 of
    // the tree's height above the foot, at 4 + 69 = 73.
    const std::vector<SnowBurst> puffs = feed.takeBursts(QRectF(0, 0, 1920, 1080));
    ASSERT_EQ(puffs.size(), 1U);
    EXPECT_EQ(puffs[0].area, 24);
    EXPECT_FLOAT_EQ(puffs[0].point.x, 600);
    EXPECT_FLOAT_EQ(puffs[0].point.y, float(4 + 0.3 * 230));

    // Tipped over within 0.35 s, shrinking from 0.3 s, gone by about half a second.
    seconds(0.35);
    EXPECT_NEAR(chopped.tilt, -0.55, 0.02);
    EXPECT_LT(chopped.growth, 1);
    seconds(0.2);
    // The tree has left the list, so `chopped` must not be read from here on.
    EXPECT_TRUE(trees->trees().empty());
    EXPECT_EQ(closedWindows, 1);
}

TEST_F(StepTest, WhileTheAttentionIsHeldTheTreesFadeOutAndStandStillAndComeBackLater)
{
    start();
    trees->setLedges(withGround());
    // Hung in mid-air so that standing still can be seen: without the hold, thirty frames would
    // bring it down. The reference stays good while more trees are added, because the list owns
    // each tree by pointer.
    ChristmasTrees::Tree& held = trees->addTree(2, std::nullopt, {}, 1, {500, 600});
    standing(ground, 1200);
    trees->grow(); // a seedling with its card open
    EXPECT_TRUE(cards.isOpen);
    focusHeld = true;
    frames(30);
    EXPECT_EQ(window(held).opacity, 0);
    EXPECT_FALSE(cards.isOpen);
    EXPECT_EQ(held.foot.y, 600);

    focusHeld = false;
    frames();
    // The trees show again at once, but motion waits for about half a second: after 0.4 s the tree
    // still hangs at 600, and after 0.6 s it is falling.
    EXPECT_EQ(window(held).opacity, 1);
    seconds(0.4);
    EXPECT_EQ(held.foot.y, 600);
    seconds(0.2);
    EXPECT_LT(held.foot.y, 600);
}

TEST_F(StepTest, ASeedlingGrowsPastFullSizeAndSettlesAndASettledTreeIsLeftAlone)
{
    start();
    trees->setLedges(withGround());
    pointAt({500, 500});
    trees->grow();
    const ChristmasTrees::Tree& seedling = tree(0);
    double largest = 0;
    for (int i = 0; i < 30; ++i) {
        frames();
        largest = std::max(largest, window(seedling).scale);
    }
    // The drawn scale is not `growth` itself: it swings past full size to about 1.09 and comes
    // back to 1. Once settled, further frames leave the window's rig count as it is.
    EXPECT_NEAR(largest, 1.09, 0.01);
    EXPECT_EQ(window(seedling).scale, 1);
    EXPECT_EQ(seedling.growth, 1);
    const int rigs = window(seedling).rigs;
    frames(10);
    EXPECT_EQ(window(seedling).rigs, rigs);
}

TEST_F(StepTest, TheLightsSwitchGroupsEveryEightTenthsOfASecondOpposedByTheSeed)
{
    start();
    trees->setLedges(withGround());
    const ChristmasTrees::Tree& even = standing(ground, 500, 2);
    const ChristmasTrees::Tree& odd = standing(ground, 1200, 3);
    frames();
    const int first = window(even).lit;
    EXPECT_EQ(window(odd).lit, 1 - first);
    // Together with the frame before it this stays short of 0.8 s, and the next 0.15 s crosses it
    // once. An even and an odd seed start with opposite groups and switch at the same time.
    seconds(0.7);
    EXPECT_EQ(window(even).lit, first);
    seconds(0.15);
    EXPECT_EQ(window(even).lit, 1 - first);
    EXPECT_EQ(window(odd).lit, first);
}

TEST_F(StepTest, ARestyledTreeKeepsItsFootAndWobblesOnlyWhenItsSizeChanges)
{
    start();
    trees->setLedges(withGround());
    ChristmasTrees::Tree& dressed = standing(ground, 600);
    trees->restyle(dressed.id, TreeLook{2, TreeTopper::angel, {TreeTrim::candy}});
    EXPECT_EQ(dressed.tiltSpeed, 0);
    EXPECT_EQ(window(dressed).shownLook.topper, TreeTopper::angel);
    trees->restyle(dressed.id, TreeLook{4, TreeTopper::angel, {TreeTrim::candy, TreeTrim::bells}});
    // Read before a frame passes, so this is the full push that starts the wobble. The first
    // restyle kept level 2 and gave none.
    EXPECT_EQ(dressed.tiltSpeed, 1.4);
    EXPECT_EQ(dressed.shape.level, 4);
    EXPECT_EQ(window(dressed).shownLevel, 4);
    EXPECT_EQ(dressed.foot, (Vec2d{600, 4}));
    const RecordedEvents::Event& restyled = events().events.back();
    EXPECT_EQ(restyled.name, u"tree restyled"_s);
    EXPECT_EQ(restyled.properties.value(u"topper"_s), u"angel"_s);
    // The order is not the one given above, where candy comes first.
    EXPECT_EQ(restyled.properties.value(u"trims"_s), u"bells,candy"_s);
}

TEST_F(StepTest, TheCardOpensBesideItsTreeInsideTheFreeAreaOfItsScreen)
{
    const LedgeKey narrowGround{1920, 0, LedgeKey::groundId};
    screens.push_back({QRectF(1920, 0, 400, 1080), QRectF(1920, 0, 400, 1080)});
    struct Case {
        const char* name = nullptr;
        LedgeKey ledge{};
        double x = 0;
        QPointF card{};
    };
    // The card is 300 wide and 400 high and stands 18 beyond the tree's half width of 94. For the
    // tree at 1800 the right side would end at 1912 + 300, past the screen, so it goes left to
    // 1388. At 2200 on the narrow screen the left side would start at 1788, outside it, so the
    // card is held at 1928. For the tree on the high window its foot is held at 1050 - 400 - 40 =
    // 610.
    const Case cases[] = {
        {"right of the tree, 70 pt above the free area's bottom", ground, 600, {600 + 94 + 18, 70}},
        {"left of a tree near the right edge", ground, 1800, {1800 - 94 - 18 - 300, 70}},
        {"never left of the free area", narrowGround, 2200, {1920 + 8, 70}},
        {"40 pt below the free area's top", onTop, 600, {600 + 94 + 18, 1050 - 400 - 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        trees->setLedges(withGround({{narrowGround, groundOf(1920, 400)}, {onTop, topOf(300, 900, 900)}}));
        const ChristmasTrees::Tree& clicked = standing(c.ledge, c.x);
        pointAt(clicked.foot + Vec2d{0, 60});
        window(clicked).pressed();
        window(clicked).released();
        ASSERT_TRUE(cards.isOpen);
        EXPECT_EQ(cards.at, c.card);
    }
}

TEST_F(StepTest, ACarriedTreeFollowsTheCarryPointAndClosesTheCard)
{
    start();
    trees->setLedges(withGround());
    ChristmasTrees::Tree& carried = standing(ground, 600);
    const ChristmasTrees::Tree& other = standing(ground, 1200);
    pointAt(other.foot + Vec2d{0, 60});
    window(other).pressed();
    window(other).released();
    ASSERT_TRUE(cards.isOpen);
    const int raised = window(carried).raised;

    // The open card belongs to the other tree, and carrying closes it all the same. The window is
    // raised at once, while the foot follows at the next frame.
    trees->setCarried(carried.id, Vec2d{900, 700});
    EXPECT_FALSE(cards.isOpen);
    EXPECT_EQ(window(carried).raised, raised + 1);
    frames();
    EXPECT_EQ(carried.foot, (Vec2d{900, 700}));
    EXPECT_FALSE(carried.support);
    EXPECT_EQ(other.foot, (Vec2d{1200, 4}));

    // Without a carried tree gravity takes over again: from 700 the fall to the ground takes about
    // 0.75 s, within the second below.
    trees->setCarried(std::nullopt, std::nullopt);
    seconds(1);
    EXPECT_EQ(carried.support, ground);
}

} // namespace
} // namespace nivola::test
