/*
 * Puts balls, windows, the pointer and a snowplough into a simulated desktop, advances it in
 * frames of 1/60 s and checks where balls end up, how fast they move and what holds them. Tests
 * set fields of `world` directly, run `world.step` and look balls up again by id. The collision
 * and dressing tests instead call a single stage with a fresh `ballsAbove()` map, so that friction
 * and movement do not blur the numbers. Heights grow upwards, and a resting ball sits 1 pt deep in
 * its ledge. Table tests share one world between their rows, so a row clears the balls before it
 * builds its own.
 */
#include "desk/layer.h"
#include "snow_world_fixture.h"
#include "snowman/desk_printers.h"

#include <cmath>

namespace nivola::desk {
namespace {

TEST_F(SnowWorldTest, ARollingBallSlowsDownAndRestsOnItsLedge)
{
    const int id = ballOn(ground, 500, 10);
    ball(id).velocity.x = 100;
    steps(60);
    // Rolling friction: e^(−4t) of the speed is left after t seconds.
    EXPECT_NEAR(ball(id).velocity.x, 100 * std::exp(-4.0), 1e-9);
    EXPECT_EQ(ball(id).center.y, groundTop - 1 + 10);
    // The decaying speed adds up to 100 × (1 − e^(−4)) / 4 ≈ 24.5 pt of travel. On a radius of 10
    // that is a turn of about 2.45 radians, negative because the ball goes right.
    EXPECT_GT(ball(id).center.x, 520);
    EXPECT_LT(ball(id).angle, -2); // rolled clockwise
    EXPECT_EQ(ball(id).support, Support::on(ground));
    steps(600);
    EXPECT_NEAR(ball(id).velocity.x, 0, 1e-6);
    EXPECT_EQ(ball(id).support, Support::on(ground));
}

TEST_F(SnowWorldTest, ABallRollsOffTheEndOfAWindowAndFalls)
{
    const LedgeKey top = addWindow(7, 400, 600, 300);
    // The centre starts 2 pt short of the window's end at 600. One frame at 200 pt/s, less
    // friction, takes it about 3.1 pt, so a single step must already cost it its support.
    const int id = ballOn(top, 598, 10);
    ball(id).velocity.x = 200;
    world.step(frame, {});
    EXPECT_FALSE(ball(id).support);
    EXPECT_TRUE(stepUntil([&] { return ball(id).support.has_value(); }));
    EXPECT_EQ(ball(id).support, Support::on(ground));
}

TEST_F(SnowWorldTest, ABallFallsFromALedgeThatCannotHoldIt)
{
    struct Row {
        const char* what = nullptr;
        double room = 0; // above the window
        bool jumped = false;
        bool missing = false;
        bool behindWindows = false;
        int balls = 0; // in the stack on it
        bool falls = false;
    };
    // A stack of 20, 15 and 10 pt balls stands 20 + 0.82 × 35 + 0.82 × 25 + 10 = 79.2 pt tall.
    const Row rows[]{
        {"room enough", 79, false, false, false, 3, false},
        {"a stack taller than the room", 78, false, false, false, 3, true},
        {"a window that jumped", 400, true, false, false, 1, true},
        {"a window that went away", 400, false, true, false, 1, true},
        {"a single ball behind windows", 400, false, false, true, 1, false},
        // Going behind the windows moves nothing that stands.
        {"a stack behind windows", 400, false, false, true, 2, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        world.balls.clear();
        // With its base sunk 1 pt into the ledge, the 79.2 pt stack reaches 78.2 pt above the
        // window's top: it fits 79 pt of room but not 78.
        const LedgeKey top = addWindow(7, 0, 1000, 500, row.room);
        ledge(top).jumped = row.jumped;
        world.thingsBehindWindows = row.behindWindows;
        const int bottom = stackOn(top, 500, {20, 15, 10});
        // The stack's balls are listed bottom first, so cutting the tail takes off upper balls and
        // `bottom` still names a ball in the list.
        if (row.balls < 3)
            world.balls.resize(std::size_t(row.balls));
        // The ball's support goes on naming this key after the erase, so the step has to cope with
        // a support that has no ledge behind it.
        if (row.missing)
            world.ledges.erase(top);
        world.step(frame, {});
        EXPECT_EQ(!ball(bottom).support, row.falls);
    }
}

TEST_F(SnowWorldTest, ABallFollowsTheBallItRestsOnUntilItSlipsOff)
{
    const LedgeKey top = addWindow(7, 0, 1000, 500);
    // The cover spans heights 530 to 630. The lower ball reaches from 499 to 539 and is cut by it;
    // the upper one, centred at 519 + 0.82 × 35 = 547.7, reaches from 532.7 to 562.7 and lies
    // wholly inside.
    ledge(top).covers = {QRectF(470, 530, 100, 100)};
    const int bottom = stackOn(top, 500, {20, 15});
    ball(bottom).velocity.x = 60;
    world.step(frame, {});
    EXPECT_DOUBLE_EQ(ball(bottom + 1).center.x, ball(bottom).center.x);
    EXPECT_DOUBLE_EQ(ball(bottom + 1).center.y, SnowWorld::restHeight(ball(bottom), 15));
    EXPECT_EQ(ball(bottom + 1).velocity, ball(bottom).velocity);
    // The ledge's cover hides the upper ball whole, not the lower one, which it only cuts.
    EXPECT_EQ(ball(bottom + 1).covers, ledge(top).covers);
    EXPECT_TRUE(ball(bottom + 1).hidden);
    EXPECT_FALSE(ball(bottom).hidden);

    // A ball may sit off centre by up to 0.9 of the lower ball's radius, here 18 pt. At 18.5 pt it
    // has to lose its support instead of being drawn along as in the first step.
    ball(bottom + 1).center.x = ball(bottom).center.x + 0.9 * 20 + 0.5;
    ball(bottom + 1).velocity.y = 50;
    world.step(frame, {});
    EXPECT_FALSE(ball(bottom + 1).support);
}

TEST_F(SnowWorldTest, TheSweepingPointerShovesABall)
{
    struct Row {
        const char* what = nullptr;
        Vec2d pointer;
        Vec2d velocity;
        bool pressed = false;
        bool carries = false;
        double expected = 0; // the ball's x speed after one frame
    };
    // A ball that is not shoved just loses one frame of friction, 20 × e^(−4/60) ≈ 18.71 pt/s. A
    // shoved one takes the pointer's x speed outright, with no friction in that frame, hence the
    // plain 200 in the first row.
    const double rolled = 20 * std::exp(-4 * frame);
    const Row rows[]{
        {"sweeping past", {505, 15}, {200, 10}, false, false, 200},
        {"too slowly", {505, 15}, {25, 0}, false, false, rolled},
        {"too fast", {505, 15}, {300, 200}, false, false, rolled},
        {"too far aside", {515, 15}, {200, 0}, false, false, rolled},
        {"too far above", {505, 33}, {200, 0}, false, false, rolled},
        {"with the button down", {505, 15}, {200, 0}, true, false, rolled},
        {"against a stack's base", {505, 15}, {200, 0}, false, true, rolled},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        world.balls.clear();
        const int id = ballOn(ground, 500, 10);
        ball(id).velocity.x = 20;
        // A small ball on top makes this one a stack's base, which the pointer must leave rolling
        // as it was.
        if (row.carries)
            ballOnBall(id, 5);
        world.pointer = row.pointer;
        world.pointerVelocity = row.velocity;
        world.pointerPressed = row.pressed;
        world.step(frame, {});
        EXPECT_NEAR(ball(id).velocity.x, row.expected, 1e-9);
    }
}

TEST_F(SnowWorldTest, TheSnowploughPushesBallsAheadOfItsBlade)
{
    const LedgeKey dock{0, 0, LedgeKey::dockId};
    Ledge dockTop{800, 1100, 60, 960};
    dockTop.shown = true;
    dockTop.room = 400;
    world.ledges[dock] = dockTop;
    struct Row {
        const char* what = nullptr;
        SnowWorld::PloughRun run;
        bool ploughSnowmen = false;
        int balls = 0;
        double x = 0; // where the ball stands after the frame
    };
    // The blade's front is at 500, so a pushed ball of radius 10 ends at 500 + 10 = 510, just
    // touching it. The leftward run mirrors this: front 490, ball at 490 − 10 = 480.
    const SnowWorld::PloughRun groundRun{0, 0, false, 500, 1, 1};
    SnowWorld::PloughRun otherScreen = groundRun;
    otherScreen.screenX = 1920;
    SnowWorld::PloughRun dockRun = groundRun;
    dockRun.onDock = true;
    SnowWorld::PloughRun leftward = groundRun;
    leftward.front = 490;
    leftward.way = -1;
    const Row rows[]{
        {"a ball ahead of the blade", groundRun, true, 1, 510},
        {"a ball driving left", leftward, true, 1, 480},
        {"a snowman, pushed too", groundRun, true, 3, 510},
        {"a snowman, spared", groundRun, false, 3, 495},
        {"a pair, pushed still", groundRun, false, 2, 510},
        {"a run on another screen", otherScreen, true, 1, 495},
        {"a run along the dock", dockRun, true, 1, 495},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        world.balls.clear();
        world.plough = row.run;
        world.ploughSnowmen = row.ploughSnowmen;
        // The ball starts at 495, already overlapping the blade, so one frame is enough to show a
        // push. Sparing snowmen protects three balls but not two, which is why the list is cut to
        // the row's count.
        const int bottom = stackOn(ground, 495, {10, 8, 6});
        world.balls.resize(std::size_t(row.balls));
        world.step(frame, {});
        EXPECT_DOUBLE_EQ(ball(bottom).center.x, row.x);
        // A row that expects 495 is one where the plough must not touch the ball. A pushed ball
        // also takes on 120 pt/s in the blade's direction, so it keeps rolling ahead.
        if (row.x != 495) {
            EXPECT_EQ(ball(bottom).velocity.x, 120 * row.run.way);
        }
    }
}

TEST_F(SnowWorldTest, BallsMeetingOnALedgeBounceApart)
{
    struct Row {
        const char* what = nullptr;
        std::vector<double> left; // radii of the left stack, bottom first
        std::vector<double> right;
        double leftSpeed = 0;
        double rightSpeed = 0;
        double leftAfter = 0;
        double rightAfter = 0;
    };
    // A bounce keeps 0.4 of the closing speed. Two equal balls closing at 200 part at 80, shared
    // as −40 and 40; a snowman acts as if it had endless mass, so a ball hitting it at 100 goes
    // back at 40 and the snowman stays still.
    const Row rows[]{
        {"two equal balls head-on", {10}, {10}, 100, -100, -40, 40},
        {"a ball into a standing snowman", {10}, {20, 15, 10}, 100, 0, -40, 0},
        {"a snowman hit from the left", {20, 15, 10}, {10}, 0, -100, 0, 40},
        {"balls moving apart", {10}, {10}, -10, 10, -10, 10},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        world.balls.clear();
        // Overlapping by 1 pt.
        const double gap = 0.95 * (row.left.front() + row.right.front()) - 1;
        const int left = stackOn(ground, 500, {row.left.front()});
        for (std::size_t i = 1; i < row.left.size(); ++i)
            ballOnBall(left + int(i) - 1, row.left[i]);
        const int right = ballOn(ground, 500 + gap, row.right.front());
        // The first ball goes on the base and later ones on the ball made last, whose id is
        // `nextID - 1`.
        for (std::size_t i = 1; i < row.right.size(); ++i)
            ballOnBall(i == 1 ? right : world.nextID - 1, row.right[i]);
        ball(left).velocity.x = row.leftSpeed;
        ball(right).velocity.x = row.rightSpeed;

        // Balls count as touching at 0.95 of the sum of their radii. The overlap is removed even
        // when they already move apart, where the speeds must stay as they are.
        world.collideOnLedges(world.ballsAbove());
        EXPECT_DOUBLE_EQ(ball(left).velocity.x, row.leftAfter);
        EXPECT_DOUBLE_EQ(ball(right).velocity.x, row.rightAfter);
        const double apart = ball(right).center.x - ball(left).center.x;
        EXPECT_DOUBLE_EQ(apart, 0.95 * (row.left.front() + row.right.front()));
        // A snowman stands its ground.
        if (row.left.size() > 1) {
            // The other ball takes the whole 1 pt of correction, so the snowman's position can be
            // compared exactly.
            EXPECT_EQ(ball(left).center.x, 500);
        }
        if (row.right.size() > 1) {
            EXPECT_EQ(ball(right).center.x, 500 + gap);
        }
    }
}

TEST_F(SnowWorldTest, TwoSnowmenPressedTogetherEachGiveWayATenth)
{
    const int left = stackOn(ground, 500, {20, 15, 10});
    const int right = stackOn(ground, 530, {20, 15, 10});
    const LedgeKey elsewhere = addWindow(7, 0, 1000, 300);
    // This ball overlaps both snowmen sideways, so it would be pushed if the ledge were left out
    // of the comparison.
    const int apart = ballOn(elsewhere, 510, 20);
    // Each side moves by a tenth of the overlap of 8, which is 0.8 pt, and all three balls of a
    // stack shift together. They still overlap by 6.4 afterwards, so the rest is left to later
    // frames.
    world.collideOnLedges(world.ballsAbove());
    // Overlap 0.95 × 40 − 30 = 8.
    for (int id = left; id < left + 3; ++id)
        EXPECT_DOUBLE_EQ(ball(id).center.x, 499.2);
    for (int id = right; id < right + 3; ++id)
        EXPECT_DOUBLE_EQ(ball(id).center.x, 530.8);
    // Balls on different ledges never meet.
    EXPECT_EQ(ball(apart).center.x, 510);
}

TEST_F(SnowWorldTest, TheTwoTopBallsOfASnowmanWearItsBasesLook)
{
    // The look differs from a default one, so a base's own look cannot be mistaken for the
    // fallback used when a base has none.
    SnowmanLook look;
    look.hat = SnowmanLook::Hat::santa;
    look.outfit.reset();
    const int four = stackOn(ground, 300, {20, 16, 13, 10});
    ball(four).look = look;
    ball(four + 2).angle = 1;
    ball(four + 3).angle = 2;
    const int bare = stackOn(ground, 700, {20, 15, 10});
    ball(bare).look.reset();
    const int pair = stackOn(ground, 1100, {20, 15});
    // The pair starts out dressed as if it had just lost its third ball: the stale head has to go,
    // while the angle stays, since only dressed balls are turned upright.
    ball(pair + 1).decor = SnowballDecor::head(look);
    ball(pair + 1).angle = 1;

    world.dressStacks(world.ballsAbove());
    const std::vector<SnowballDecor> fourDressed{
        SnowballDecor::plain(), SnowballDecor::plain(), SnowballDecor::body(look), SnowballDecor::head(look)};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ball(four + i).decor, fourDressed[std::size_t(i)]) << "ball " << i;
    EXPECT_EQ(ball(four + 2).angle, 0);
    EXPECT_EQ(ball(four + 3).angle, 0);
    // No look: the classic one, a scarf and stick arms.
    EXPECT_EQ(ball(bare + 2).decor, SnowballDecor::head(SnowmanLook()));
    EXPECT_EQ(ball(bare + 1).decor, SnowballDecor::body(SnowmanLook()));
    // Two balls are no snowman.
    EXPECT_EQ(ball(pair + 1).decor, SnowballDecor::plain());
    EXPECT_EQ(ball(pair + 1).angle, 1);
}

TEST_F(SnowWorldTest, AStackRidesAWindowDraggedSideways)
{
    // The test sets the window's speed but never moves its edges, so the ledge must be wide enough
    // for more than five seconds at nearly 300 pt/s.
    const LedgeKey top = addWindow(7, 0, 5000, 500);
    const int bottom = stackOn(top, 300, {20, 15, 10});
    ledge(top).velocity = {300, 0};
    // The first frame on a ledge starts the ride; from then on the speed relaxes as e^(−4t).
    world.step(frame, {});
    const double start = ball(bottom).velocity.x;
    steps(15);
    EXPECT_NEAR(ball(bottom).velocity.x, 300 + (start - 300) * std::exp(-4 * 0.25), 1e-9);
    EXPECT_EQ(ball(bottom).riding, top);
    EXPECT_DOUBLE_EQ(ball(bottom + 2).center.x, ball(bottom).center.x);
    // Rolling is measured against the window: a ball carried at its speed does not turn.
    steps(300);
    // After five more seconds the speed difference has shrunk by e^(−20), so a ball that still
    // turned would be measuring its roll against the screen.
    const double angle = ball(bottom).angle;
    world.step(frame, {});
    EXPECT_NEAR(ball(bottom).angle, angle, 1e-6);
}

// A window dragged fast by its title bar, or moved far at once, carries the snowman on it as a
// slow one does: where it stood on the window, its balls stacked; a ball standing alone on a
// window moved at once falls.
TEST_F(SnowWorldTest, ASnowmanIsCarriedByAWindowMovedFastOrAtOnce)
{
    struct Row {
        const char* what = nullptr;
        Vec2d by; // the window's move in each reading
        int readings = 0;
        bool jumps = false;
        bool snowman = true;
    };
    const Row rows[]{
        {"dragged 400 pt right in 0.1 s", {400.0 / 6, 0}, 6, false, true},
        {"dragged 400 pt down and left in 0.1 s", {-200.0 / 6, -400.0 / 6}, 6, false, true},
        {"moved 500 pt at once", {500, 0}, 1, true, true},
        {"moved 500 pt at once, a ball alone on it", {500, 0}, 1, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        world.balls.clear();
        // The stack stands 60 pt from the left end. At 400 pt in 0.1 s, friction alone would take
        // it along by less than 100 pt, and the window would slide out from under it.
        const LedgeKey top = addWindow(7, 300, 900, 700);
        // Near the window's trailing end, where a lagging snowman would slip off.
        const int bottom = row.snowman ? stackOn(top, 360, {20, 15, 10}) : ballOn(top, 360, 20);
        // The ball needs some frames on the ledge before its place is measured, so that a ride is
        // already under way when the window moves.
        steps(30);
        const double across = ball(bottom).center.x - ledge(top).middle;
        for (int i = 0; i < row.readings; ++i) {
            Ledge& moving = ledge(top);
            moving.minX += row.by.x;
            moving.maxX += row.by.x;
            moving.middle += row.by.x;
            moving.top += row.by.y;
            // A reading reports either a speed or a jump: a jumped window has moved its edges but
            // has no speed from which the balls could learn of the move.
            moving.velocity = row.jumps ? Vec2d{} : row.by / frame;
            moving.jumped = row.jumps;
            world.step(frame, {});
        }
        // Without this the window would count as moving or jumping during the second that follows,
        // although its edges stand still.
        ledge(top).velocity = {};
        ledge(top).jumped = false;
        steps(60);
        if (!row.snowman) {
            EXPECT_NE(ball(bottom).support, Support::on(top)) << "it fell";
            continue;
        }
        // Stop here if a ball is missing, because the checks below look up all three by id.
        ASSERT_EQ(world.balls.size(), 3U);
        EXPECT_EQ(ball(bottom).support, Support::on(top));
        EXPECT_NEAR(ball(bottom).center.x - ledge(top).middle, across, 1);
        EXPECT_DOUBLE_EQ(ball(bottom).center.y, ledge(top).top - 1 + 20);
        EXPECT_FALSE(ball(bottom).air) << "no hop";
        EXPECT_EQ(ball(bottom + 1).support, Support::onBall(bottom));
        EXPECT_EQ(ball(bottom + 2).support, Support::onBall(bottom + 1));
    }
}

TEST_F(SnowWorldTest, AWindowYankedDownThrowsItsBallsIntoAHop)
{
    struct Row {
        const char* what = nullptr;
        double then = 0; // the window's vertical speed after it rose at 600 pt/s
        bool hops = false;
        bool melts = false;
    };
    const Row rows[]{
        {"slowing down: the ball stays on", 500, false, false},
        {"stopped short: the ball hops and lands back", 0, true, false},
        {"pulled down fast: the ball comes down hard and melts", -700, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        world.balls.clear();
        effects.puffs.clear();
        const LedgeKey top = addWindow(7, 0, 1900, 500);
        const int id = ballOn(top, 300, 10);
        bool hopped = false;
        // Moves the top by the same speed it reports, since the step works from both. `hopped`
        // gathers over the frames because a short hop is over before the last one, and the loop
        // ends once the ball has melted.
        const auto move = [&](double speed, int frames) {
            ledge(top).velocity = {0, speed};
            for (int i = 0; i < frames && !ball(id).gone; ++i) {
                ledge(top).top += speed * frame;
                world.step(frame, {});
                hopped = hopped || ball(id).air.has_value();
                if (ball(id).air && !ball(id).gone) {
                    // In a hop, `air` holds the height of the ball's underside, so the centre is
                    // one radius above it.
                    EXPECT_DOUBLE_EQ(ball(id).center.y, *ball(id).air + 10);
                }
            }
        };
        move(600, 30);
        // Being lifted must not throw the ball, even though the window goes from rest to 600 pt/s
        // in one frame. What counts is the loss of upward speed: 100 is ridden out, 600 gives a
        // hop, and 1300 ends in melting.
        EXPECT_FALSE(hopped);
        move(row.then, 90);
        EXPECT_EQ(hopped, row.hops);
        EXPECT_EQ(ball(id).gone, row.melts);
        EXPECT_EQ(effects.puffs.size(), row.melts ? 1U : 0U);
        if (!row.melts) {
            EXPECT_EQ(ball(id).support, Support::on(top));
            EXPECT_FALSE(ball(id).air);
            EXPECT_DOUBLE_EQ(ball(id).center.y, ledge(top).top - 1 + 10);
        }
    }
}

TEST_F(SnowWorldTest, AHopComesDownOnAHigherLedgeItCrosses)
{
    // A window lifted fast and stopped short throws its ball up; coming down, the ball lands on
    // a window in front that it crosses.
    const LedgeKey lower = addWindow(7, 0, 1900, 500);
    const int id = ballOn(lower, 300, 10);
    ledge(lower).velocity = {0, 1000};
    for (int i = 0; i < 30; ++i) {
        ledge(lower).top += 1000 * frame;
        world.step(frame, {});
    }
    ASSERT_FALSE(ball(id).air);
    ledge(lower).velocity = {};
    // Added once the lift is over, 40 pt above the ball's ledge and spanning its x of 300. The
    // ball has to pass it on the way up without landing.
    const LedgeKey higher = addWindow(8, 200, 400, ledge(lower).top + 40);
    world.step(frame, {});
    ASSERT_TRUE(ball(id).air);
    EXPECT_GT(ball(id).rise, 600);
    // A hopping ball keeps the ledge it left as its support, so a change of support marks the
    // landing.
    EXPECT_TRUE(stepUntil([&] { return ball(id).support != Support::on(lower); }, 60));
    EXPECT_EQ(ball(id).support, Support::on(higher));
    EXPECT_DOUBLE_EQ(ball(id).center.y, ledge(higher).top - 1 + 10);
    EXPECT_FALSE(ball(id).riding);
    EXPECT_FALSE(ball(id).air);
}

TEST_F(SnowWorldTest, TheDraggedBallFollowsThePointer)
{
    const int id = ballOn(ground, 500, 10);
    const int head = ballOnBall(id, 8);
    world.dragged = SnowWorld::Drag{id, {5, -5}};
    ball(id).support.reset();
    world.pointer = Vec2d{600, 300};
    world.step(frame, {});
    EXPECT_EQ(ball(id).center, (Vec2d{605, 295}));
    // The speed follows the hand at half weight: 105 pt in one frame is 6300 pt/s, of which a ball
    // that was at rest takes 3150.
    EXPECT_DOUBLE_EQ(ball(id).velocity.x, 0.5 * 105 / frame);
    EXPECT_EQ(ball(id).moved, (Vec2d{105, 281}));
    // The ball it carries comes along.
    EXPECT_DOUBLE_EQ(ball(head).center.x, 605);
    // With no pointer reading the drag goes on, and the ball holds its place instead of falling.
    world.pointer.reset();
    world.step(frame, {});
    EXPECT_EQ(ball(id).center, (Vec2d{605, 295}));
}

} // namespace
} // namespace nivola::desk
