/*
 * Runs the snow world frame by frame and checks what becomes of balls in the air: where they land,
 * when they melt, smash, bounce or leave the screens, and how gathered snow starts and grows them.
 * Tests place balls and ledges directly in the world, step it, then read the balls and the
 * recorded effects. Heights grow upward, and a ball at rest sinks 1 point into its ledge, so its
 * centre lies at the ledge's top - 1 + its radius. Table tests share one world between rows, so
 * each row first clears the balls and any recorded effects it counts.
 */
#include "desk/layer.h"
#include "snow_world_fixture.h"
#include "snowman/desk_printers.h"

#include <cmath>
#include <numbers>

namespace nivola::desk {
namespace {

TEST_F(SnowWorldTest, ABallFallingOntoAWindowLandsOrMeltsByTheHeightOfItsFall)
{
    struct Row {
        double height = 0; // of the ball's bottom above the window's top
        bool melts = false;
    };
    // The limit for a soft landing lies between the two middle rows: a fall of 350 is survived and
    // one of 420 is not.
    const Row rows[]{{300, false}, {350, false}, {420, true}, {500, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.height);
        world.balls.clear();
        effects.puffs.clear();
        const LedgeKey top = addWindow(7, 0, 1900, 400);
        // The height is added to the resting position: for 300 the centre starts at 400 - 1 + 10 +
        // 300 = 709.
        const int id = flyingBall({500, 400 - 1 + 10 + row.height}, 10, {50, 0});
        ball(id).thrown = true;
        // Either end stops the wait. A ball that melted can still be looked up right after the
        // step that marked it gone, which the checks below rely on.
        ASSERT_TRUE(stepUntil([&] { return ball(id).support || ball(id).gone; }));
        EXPECT_FALSE(ball(id).thrown);
        EXPECT_EQ(ball(id).gone, row.melts);
        EXPECT_EQ(effects.puffs.size(), row.melts ? 1U : 0U);
        if (!row.melts) {
            EXPECT_EQ(ball(id).support, Support::on(top));
            EXPECT_EQ(ball(id).center.y, 400 - 1 + 10);
            // Landing keeps 0.6 of the sideways speed, here 30 of 50, and drops the vertical part.
            EXPECT_EQ(ball(id).velocity, (Vec2d{0.6 * 50, 0}));
        }
    }
}

// A snowman the user lets go of is set down where it can stand, and never melts for where it was
// let go: straight onto the ground under a window without room for it, or under a fall that
// would melt it; it comes down by itself where it can stand and land softly.
TEST_F(SnowWorldTest, ASnowmanLetGoIsSetDownWhereItCanStand)
{
    struct Row {
        const char* what = nullptr;
        double x = 0;
        double bottom = 0; // of the snowman, let go there
        double windowRoom = 0; // of a window under it, 700 to 1300 with its top at 900; none at 0
        bool behindWindows = false;
        bool snowman = true;
        bool put = false; // straight onto a ledge
        double standsX = 0;
        bool onWindow = false;
    };
    // The snowman of 20, 15 and 10 pt balls stands 79.2 pt tall.
    const Row rows[]{
        {"over a window without room for it", 1000, 920, 40, false, true, true, 1000, false},
        {"high over the ground", 400, 600, 0, false, true, true, 400, false},
        {"over a window with room, from low enough", 1000, 1000, 400, false, true, false, 1000, true},
        {"beyond the screen's side", 1950, 300, 0, false, true, true, 1920, false},
        {"over a window while things stay behind windows", 1000, 920, 400, true, true, true, 1000, false},
        {"a ball alone, over the ground", 400, 200, 0, false, false, false, 400, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        world.balls.clear();
        effects.puffs.clear();
        // The window of the row before has to go, or a row without one would still find it under
        // the snowman.
        world.ledges.erase(window(7));
        if (row.windowRoom > 0)
            addWindow(7, 700, 1300, 900, row.windowRoom);
        world.thingsBehindWindows = row.behindWindows;
        // As the hand lets it go: the bottom ball in the air, the others on it.
        const int bottom = row.snowman ? stackOn(ground, row.x, {20, 15, 10}) : ballOn(ground, row.x, 20);
        // A ball resting on the ground has its lower edge at 4, so this shift brings that edge to
        // the row's bottom. For 920 all balls rise by 916 and the stack keeps its shape.
        for (Ball& each : world.balls)
            each.center.y += row.bottom - (groundTop - 1);
        // Just the bottom ball loses its support. The others still rest on the ball below them and
        // have to follow it down.
        ball(bottom).support.reset();
        ball(bottom).velocity = {0, -100};
        // True means it was placed on a ledge at once; false means it was left to fall by itself.
        // The lone ball 200 above the ground falls, while the snowman at 600 is placed, as that
        // fall would melt it.
        EXPECT_EQ(world.setDown(ball(bottom)), row.put);
        ASSERT_TRUE(stepUntil([&] { return ball(bottom).support && !ball(bottom).air; }, 120));
        // Half a second more, so that a late melt or a ball slipping off the stack would show.
        steps(30);
        EXPECT_TRUE(effects.puffs.empty()) << "it melted";
        ASSERT_EQ(world.balls.size(), row.snowman ? 3U : 1U);
        EXPECT_EQ(ball(bottom).support, Support::on(row.onWindow ? window(7) : ground));
        EXPECT_NEAR(ball(bottom).center.x, row.standsX, 1e-9);
        if (row.snowman) {
            // Ids follow the order of making, so the top ball of three is bottom + 2.
            EXPECT_EQ(ball(bottom + 2).support, Support::onBall(bottom + 1));
            EXPECT_NEAR(ball(bottom + 2).center.x, row.standsX, 1e-9);
        }
    }
    world.thingsBehindWindows = false;
}

TEST_F(SnowWorldTest, AFallingBallLandsOnTheHighestLedgeItCrossesThatCanTakeIt)
{
    struct Row {
        const char* what = nullptr;
        bool blocked = false; // the higher window's top is blocked under the ball
        bool shown = false; // snow is shown on the higher window
        double room = 0; // above the higher window
        bool behindWindows = false;
        bool carries = false; // the falling ball carries another
        std::uint32_t landsOn = 0; // the higher window's id, or the dock's
    };
    const LedgeKey dock{0, 0, LedgeKey::dockId};
    // The dock's top at 300 lies below the window's at 500. The ball starts with its lower edge at
    // 590, so it meets the window first, and a drop to either is short enough not to melt it.
    const Row rows[]{
        {"the higher window", false, true, 400, false, false, 8},
        {"under a blocker: the dock", true, true, 400, false, false, dock.id},
        {"where snow is not shown", false, false, 400, false, false, dock.id},
        {"too little room", false, true, 10, false, false, dock.id},
        {"a single ball behind windows", false, true, 400, true, false, 8},
        {"a pair behind windows", false, true, 400, true, true, dock.id},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        world.balls.clear();
        world.thingsBehindWindows = row.behindWindows;
        Ledge dockTop{0, 1900, 300, 960};
        dockTop.shown = true;
        dockTop.room = 400;
        world.ledges[dock] = dockTop;
        // A room of 10 is too low for this ball, which is 20 points tall, so it passes on to the
        // dock.
        const LedgeKey higher = addWindow(8, 400, 600, 500, row.room);
        ledge(higher).shown = row.shown;
        // The blocker spans x 490 to 510 and y 495 to 515, right where the ball would come to rest
        // at x 500.
        if (row.blocked)
            ledge(higher).blockers = {QRectF(490, 495, 20, 20)};
        const int id = flyingBall({500, 600}, 10);
        // The load matters while things stay behind windows: a single ball may still land on the
        // window's top, but a pair goes past it.
        if (row.carries)
            ballOnBall(id, 6);
        ASSERT_TRUE(stepUntil([&] { return ball(id).support.has_value(); }));
        EXPECT_EQ(ball(id).support->key.id, row.landsOn);
    }
}

TEST_F(SnowWorldTest, AFallingBallLandsOnAFreeBallBelowItOrIsPushedAside)
{
    struct Row {
        const char* what = nullptr;
        double aside = 0; // of the falling ball's centre from the lower ball's
        bool carries = false; // the lower ball carries another already
        bool lands = false;
        bool riding = false; // the pair below rides the train
    };
    // The lower radius is 20, so three quarters of it is 15: 14.9 aside still lands and 15.5 is
    // pushed off.
    const Row rows[]{
        {"right above", 0, false, true},
        {"within three quarters of the lower radius", 14.9, false, true},
        {"further aside", 15.5, false, false},
        {"above a ball that carries another", 0, true, false},
        {"above a pair riding the train", 0, true, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        world.balls.clear();
        effects.raised.clear();
        const int lower = ballOn(ground, 500, 20);
        const std::optional<int> onTop = row.carries ? std::optional(ballOnBall(lower, 12)) : std::nullopt;
        if (row.riding) {
            // Riding means carried instead of supported: the lower ball gives up its ledge, while
            // the upper one stays on the lower and both are marked.
            ball(lower).support.reset();
            ball(lower).carried = true;
            ball(*onTop).carried = true;
        }
        const double below = ball(onTop.value_or(lower)).center.y;
        const int fallingId = flyingBall({500 + row.aside, below + 200}, 10);
        // Remembered over all frames, since the sideways speed of the push may be gone by the time
        // the ball comes to rest.
        bool pushed = false;
        ASSERT_TRUE(stepUntil([&] {
            pushed = pushed || std::abs(ball(fallingId).velocity.x) >= 120;
            return ball(fallingId).support.has_value();
        }));
        const Ball& falling = ball(fallingId);
        if (row.lands) {
            EXPECT_EQ(falling.support, Support::onBall(lower));
            // Landing on a ball centres the new one exactly above it, whatever its offset: the row
            // at 14.9 ends at x 500 too. Unlike landing on a ledge, it leaves no sideways speed.
            EXPECT_EQ(falling.center, (Vec2d{500, SnowWorld::restHeight(ball(lower), 10)}));
            EXPECT_EQ(falling.velocity, Vec2d());
            EXPECT_EQ(effects.raised, std::vector{fallingId});
        } else if (!row.carries) {
            EXPECT_TRUE(pushed);
            EXPECT_EQ(falling.support, Support::on(ground));
            // The radii add up to 30, and the ball must end about 0.9 of that to the side, past x
            // 526, so that it no longer overlaps the lower ball much.
            EXPECT_GT(falling.center.x, 500 + 0.9 * 30 - 1);
        } else if (row.riding) {
            // Through the riders, onto the ground.
            EXPECT_EQ(falling.support, Support::on(ground));
        } else {
            // Past the pair's base, onto the ball on it.
            EXPECT_EQ(falling.support, Support::onBall(*onTop));
        }
    }
}

TEST_F(SnowWorldTest, AFastThrownBallSmashesTheSnowmanItHitsAndItself)
{
    const int snowman = stackOn(ground, 600, {20, 15, 10});
    // Stands far away to show that the smash takes the snowman that was hit and not others on the
    // same ledge.
    const int other = ballOn(ground, 1500, 10);
    const int thrown = flyingBall({560, 60}, 10, {400, 0});
    ball(thrown).thrown = true;
    ASSERT_TRUE(stepUntil([&] { return ball(thrown).gone; }, 10));
    for (int id = snowman; id < snowman + 3; ++id)
        EXPECT_TRUE(ball(id).gone);
    EXPECT_FALSE(ball(other).gone);
    // One puff for each of the snowman's three balls and one for the thrown ball.
    EXPECT_EQ(effects.puffs.size(), 4U);

    // Slower, it bounces off instead.
    world.balls.clear();
    const int standing = stackOn(ground, 600, {20, 15, 10});
    // At 200 points a second it covers about 33 points in ten frames, enough to close the 10
    // points between its edge and the bottom ball's.
    const int slow = flyingBall({560, 16}, 10, {200, 0});
    ball(slow).thrown = true;
    steps(10);
    EXPECT_FALSE(ball(standing).gone);
    EXPECT_FALSE(ball(slow).gone);
}

TEST_F(SnowWorldTest, AThrownBallThatHitsAVisitorMelts)
{
    // From here on the effects answer yes for whichever ball they are asked about, so the thrown
    // mark alone tells the two balls apart.
    effects.visitorThere = true;
    const int thrown = flyingBall({500, 500}, 10, {400, 0});
    const int tossed = flyingBall({900, 500}, 10, {400, 0});
    ball(thrown).thrown = true;
    world.step(frame, {});
    EXPECT_TRUE(ball(thrown).gone);
    // Only a thrown ball hits.
    EXPECT_FALSE(ball(tossed).gone);
}

TEST_F(SnowWorldTest, ABallLandsOnTheFloorOfTheScreenItFallsPast)
{
    world.ledges.clear(); // no ground shown
    // The second screen starts 200 points lower, so landing at the first screen's height would be
    // noticed.
    world.screens.emplace_back(1920, -200, 1280, 800);
    struct Row {
        Vec2d from;
        Vec2d floor; // the screen's origin
    };
    const Row rows[]{{{500, 300}, {0, 0}}, {{2500, 100}, {1920, -200}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.from.x);
        world.balls.clear();
        const int id = flyingBall(row.from, 10, {10, 0});
        ASSERT_TRUE(stepUntil([&] { return ball(id).support.has_value(); }));
        // With no ledge in the world, the support is named after the origin of the screen the ball
        // is over. Its height is the same as on a shown ground: for the second screen -200 + 4 +
        // 10 = -186.
        EXPECT_EQ(ball(id).support, Support::on({row.floor.x, row.floor.y, LedgeKey::groundId}));
        EXPECT_EQ(ball(id).center.y, row.floor.y + 4 + 10);
        EXPECT_DOUBLE_EQ(ball(id).velocity.x, 6);
    }
}

TEST_F(SnowWorldTest, ABallLeavingTheScreensSidewaysIsGone)
{
    // It moves 10 points a frame, so ten frames are ample to cross the edge at 1920.
    const int id = flyingBall({1900, 500}, 10, {600, 0});
    ASSERT_TRUE(stepUntil([&] { return ball(id).gone; }, 10));
    EXPECT_GT(ball(id).center.x, 1920);
    // Leaving is not melting: the ball goes without a puff.
    EXPECT_TRUE(effects.puffs.empty());

    // With no screens known, nothing is removed.
    world.screens.clear();
    world.ledges.clear();
    const int lost = flyingBall({-500, 500}, 10);
    steps(3);
    EXPECT_FALSE(ball(lost).gone);
}

TEST_F(SnowWorldTest, ABallThrownAboveTheScreenComesBackWithinFiveSeconds)
{
    const int id = flyingBall({500, 1100}, 10, {0, 100});
    world.step(frame, {});
    // Its lower edge at 1090 is above the screen's top at 1080, so nothing of it can be seen and
    // the time aloft starts to count.
    EXPECT_TRUE(ball(id).hidden);
    EXPECT_DOUBLE_EQ(ball(id).aloft, frame);

    ball(id).aloft = 2.37;
    // The lower edge is now at 1075, back inside the screen, which ends the flight above it.
    ball(id).center.y = 1080 + 5;
    ball(id).velocity = {0, 0};
    world.step(frame, {});
    EXPECT_FALSE(ball(id).hidden);
    EXPECT_EQ(ball(id).aloft, 0);
    ASSERT_EQ(effects.events.size(), 1U);
    EXPECT_EQ(effects.events[0].first, "snowball fell back from above");
    EXPECT_EQ(effects.events[0].second.value("radius").toInt(), 10);
    // The time is cut down to tenths, not rounded: 2.37 would round to 2.4.
    EXPECT_DOUBLE_EQ(effects.events[0].second.value("seconds").toDouble(), 2.3);

    // Held up there for five seconds, it is lost.
    const int high = flyingBall({500, 5000}, 10, {0, 5 * SnowWorld::gravity});
    steps(299);
    EXPECT_FALSE(ball(high).gone);
    EXPECT_TRUE(ball(high).hidden);
    // 299 frames fall just short of five seconds and the next reaches it. Three are allowed
    // because adding up sixtieths is not exact.
    EXPECT_TRUE(stepUntil([&] { return ball(high).gone; }, 3));
}

TEST_F(SnowWorldTest, ABallGrowsWithinTheRoomAboveItsLedge)
{
    struct Row {
        const char* what = nullptr;
        double room = 0; // none: flying
        double radius = 0;
        double area = 0;
        double grown = 0;
    };
    // Growing adds 1.5 times the area to the square of the radius, over pi: from 10 with an area
    // of 100 the radius becomes about 12.2.
    const double tenAndAHundred = std::sqrt(1.5 * 100 / std::numbers::pi + 100);
    const Row rows[]{
        {"a little", 400, 10, 100, tenAndAHundred},
        {"up to half the room", 50, 20, 10000, 25.5},
        {"never smaller for a low room", 20, 15, 100, 15},
        {"in the air, up to 64", -1, 60, 100000, 64},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        world.balls.clear();
        const LedgeKey top = addWindow(7, 0, 1000, 300, row.room);
        const int id = row.room < 0 ? flyingBall({500, 600}, row.radius) : ballOn(top, 500, row.radius);
        world.grow(ball(id), row.area);
        EXPECT_DOUBLE_EQ(ball(id).radius, row.grown);
    }
}

TEST_F(SnowWorldTest, GatheredSnowStartsABallOnTheLedgeUnderIt)
{
    // The same rule from nothing: an area of 90 gives a radius of about 6.6.
    const double startRadius = std::sqrt(1.5 * 90 / std::numbers::pi);
    struct Row {
        const char* what = nullptr;
        double room = 0;
        double top = 0; // of the window
        Vec2d point;
        double area = 0;
        std::optional<std::uint32_t> on; // the ledge it starts on; none: in the air
    };
    const Row rows[]{
        {"on a window", 400, 500, {300, 510}, 90, 7},
        {"a window 30 below", 400, 500, {300, 530}, 90, 7},
        {"a window 20 above", 400, 500, {300, 480}, 90, 7},
        {"too far above the window: in the air", 400, 500, {300, 531}, 90, std::nullopt},
        {"a room of 10 never takes a ball", 10, 500, {300, 500}, 1, std::nullopt},
        {"a room of 11 takes the smallest", 11, 500, {300, 500}, 1, 7},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        world.balls.clear();
        const LedgeKey top = addWindow(7, 0, 1000, row.top, row.room);
        world.startBall(row.point, row.area);
        // The smallest ball has a radius of 6, and with its 1 point of sinking it needs a room of
        // 11. With 10 no ball is made at all, not even in the air.
        if (row.room == 10) {
            EXPECT_TRUE(world.balls.empty());
            continue;
        }
        ASSERT_EQ(world.balls.size(), 1U);
        const Ball& made = world.balls[0];
        // An area of 1 alone would give a radius of about 0.7, so the smallest radius takes over.
        const double radius = row.area == 1 ? 6 : startRadius;
        EXPECT_DOUBLE_EQ(made.radius, radius);
        // The last entry is the one to compare, since earlier rows leave theirs in the list.
        EXPECT_EQ(effects.made.back(), made.id);
        if (row.on) {
            EXPECT_EQ(made.support, Support::on(top));
            EXPECT_EQ(made.center, (Vec2d{300, row.top - 1 + radius}));
        } else {
            EXPECT_FALSE(made.support);
            EXPECT_EQ(made.center, (Vec2d{300, row.point.y + radius}));
        }
    }
}

TEST_F(SnowWorldTest, NoMoreThanThirtyBallsAreMadeFromSnow)
{
    // The starts are 60 points apart, so the balls do not touch. Calls beyond the limit must make
    // nothing and report nothing, which is why both counts stop at the same number.
    for (int i = 0; i < 40; ++i)
        world.startBall({30.0 + 60 * i, 5}, 90);
    EXPECT_EQ(world.balls.size(), SnowWorld::mostBalls);
    EXPECT_EQ(effects.made.size(), SnowWorld::mostBalls);
}

} // namespace
} // namespace nivola::desk
