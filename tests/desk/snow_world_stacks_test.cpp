/*
 * Checks how balls are linked into stacks and what is done to a stack as a whole: walking it,
 * putting up a saved one, melting it and offering it for sending. A ball names the ball or ledge
 * below it by id or key, so walking down follows `support`, while walking up needs the reverse map
 * from `ballsAbove()`. These links can dangle or form a ring, which is why the walks are capped.
 * The `effects` recorder shows what the world told the outside: balls made, raised, melted into
 * puffs and let go.
 */
#include "desk/layer.h"
#include "snow_world_fixture.h"
#include "snowman/desk_printers.h"

#include <cmath>
#include <numbers>

namespace nivola::desk {
namespace {

using Place = SavedStack::Place;

// Turns the pointers of a walk into ids, keeping their order, so that a failed comparison shows
// which balls were visited. The pointers must not be null.
std::vector<int> ids(const std::vector<Ball*>& balls)
{
    std::vector<int> result;
    result.reserve(balls.size());
    for (const Ball* ball : balls)
        result.push_back(ball->id);
    return result;
}

TEST_F(SnowWorldTest, AStackIsItsBottomAndTheBallsAboveIt)
{
    const int bottom = stackOn(ground, 500, {20, 15, 10});
    EXPECT_EQ(ids(world.stack(ball(bottom + 1))), (std::vector{bottom, bottom + 1, bottom + 2}));
    EXPECT_EQ(world.stackDepth(ball(bottom + 2)), 2);
    EXPECT_EQ(world.baseLedge(ball(bottom + 2)), &ledge(ground));

    // The middle ball is gone from the list: the head's stack starts at the head, and it has no
    // base ledge.
    std::erase_if(world.balls, [&](const Ball& b) { return b.id == bottom + 1; });
    EXPECT_EQ(ids(world.stack(ball(bottom + 2))), std::vector{bottom + 2});
    EXPECT_EQ(world.stackDepth(ball(bottom + 2)), 0);
    EXPECT_EQ(world.baseLedge(ball(bottom + 2)), nullptr);
}

TEST_F(SnowWorldTest, TheBallsAboveMapKeepsTheLaterOfTwoBallsOnOne)
{
    const int base = ballOn(ground, 500, 20);
    const int first = ballOnBall(base, 10);
    const int second = ballOnBall(base, 12);
    // The map has room for one ball above each base and is filled in list order, so the second
    // entry replaces the first. `carries` asks whether something rests on a ball, which is true of
    // neither upper ball.
    const BallsAbove above = world.ballsAbove();
    EXPECT_EQ(above.above(base), second);
    EXPECT_FALSE(above.carries(first));
    EXPECT_FALSE(above.carries(second));
}

TEST_F(SnowWorldTest, EveryWalkStopsAfterFiftySteps)
{
    // Sixty balls, each on the one before: a stack no one could build, but a damaged store or a
    // fault must not make a walk run on.
    int top = ballOn(ground, 500, 10);
    const int bottom = top;
    for (int i = 1; i < 60; ++i) {
        Ball& next = world.makeBall(std::nullopt, {500, 20.0 + i}, 10);
        next.support = Support::onBall(top);
        // Take the id now: making the next ball may move the list's storage and leave `next`
        // dangling.
        top = next.id;
    }
    const BallsAbove above = world.ballsAbove();
    // Sixty balls have ids `bottom` to `bottom + 59`. A stack is cut at 50 balls, while walks
    // along the links take up to 50 steps, so the ball at `bottom + 50` still finds the ground.
    EXPECT_EQ(world.stack(ball(bottom)).size(), 50U);
    EXPECT_EQ(world.stackDepth(ball(top)), 50);
    // 59 links down to the ground: the walk gives up before it.
    EXPECT_EQ(world.baseLedge(ball(top)), nullptr);
    EXPECT_EQ(world.baseLedge(ball(bottom + 50)), &ledge(ground));
    // The height is measured to the 50th ball above, not the top.
    EXPECT_DOUBLE_EQ(
        world.stackHeight(ball(bottom), above).height, ball(bottom + 50).center.y + 10 - ball(bottom).center.y + 10);

    // Raising starts with the ball itself and then takes 50 steps up, which makes 51 calls. They
    // go bottom first.
    world.raise(ball(bottom), above);
    EXPECT_EQ(effects.raised.size(), 51U);
    EXPECT_EQ(effects.raised.front(), bottom);
    EXPECT_EQ(effects.raised.back(), bottom + 50);

    // A cycle of supports ends too.
    ball(bottom).support = Support::onBall(top);
    EXPECT_EQ(world.stack(ball(bottom + 5)).size(), 50U);
    EXPECT_EQ(world.stackDepth(ball(bottom)), 50);
}

TEST_F(SnowWorldTest, ANewBallIsAtRestInTheClassicLook)
{
    world.nextID = 7;
    const Ball& made = world.makeBall(std::nullopt, {100, 200}, 12);
    EXPECT_EQ(made.id, 7);
    // The product needs 64 bits: for id 7 the seed is 18,581,050,424, far beyond 32 bits, so the
    // id is widened before it is multiplied.
    EXPECT_EQ(made.seed, std::uint64_t(7) * 2654435761U + 97U);
    EXPECT_EQ(made.look, SnowmanLook());
    EXPECT_FALSE(made.support);
    EXPECT_EQ(made.decor, SnowballDecor::plain());
    EXPECT_EQ(world.nextID, 8);
    EXPECT_EQ(effects.made, std::vector{7});
    // A given seed is used as it is. `made` is not read from here on, because adding a ball may
    // move the list.
    EXPECT_EQ(world.makeBall(42, {0, 0}, 5).seed, 42U);
    // The seed wraps around 64 bits.
    world.nextID = 1 << 30;
    EXPECT_EQ(world.makeBall(std::nullopt, {0, 0}, 5).seed, std::uint64_t(1 << 30) * 2654435761U + 97U);
}

TEST_F(SnowWorldTest, ASavedSnowmanStandsOnItsLedgeClampedToItsEnds)
{
    SnowmanLook look;
    look.hat = SnowmanLook::Hat::crown;
    struct Row {
        const char* what = nullptr;
        Place place;
        double across = 0;
        double x = 0; // where it stands
    };
    // The middle is at 320, so a place on a window stands at 320 + across: −10 gives 310, while 80
    // and −300 give 400 and 20, which are clamped to the ends at 340 and 300.
    const LedgeKey narrow = addWindow(9, 300, 340, 600);
    const Row rows[]{
        {"on its window", Place{Place::Window{9, "xterm", 320, 600}}, -10, 310},
        {"on a window narrower than its place", Place{Place::Window{9, "xterm", 320, 600}}, 80, 340},
        {"left of the window", Place{Place::Window{9, "xterm", 320, 600}}, -300, 300},
        {"across is a screen x off windows", Place{Place::Dock()}, 330, 330},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        world.balls.clear();
        const SavedStack saved{row.place, 0, 0, row.across, {20, 15, 10}, std::vector<std::uint64_t>{11, 12},
            std::vector<double>{0.5, 1.5, 2.5}, look};
        // The caller has already chosen the ledge. The saved place just decides how `across` is
        // read, so even the dock's row stands on this window.
        world.placeStack(saved, narrow, ledge(narrow));
        ASSERT_EQ(world.balls.size(), 3U);
        const Ball& bottom = world.balls[0];
        const Ball& middle = world.balls[1];
        const Ball& top = world.balls[2];
        EXPECT_EQ(bottom.center.x, row.x);
        EXPECT_EQ(bottom.center.y, 600 - 1 + 20);
        EXPECT_DOUBLE_EQ(middle.center.y, bottom.center.y + 35 * 0.82);
        EXPECT_DOUBLE_EQ(top.center.y, middle.center.y + 25 * 0.82);
        EXPECT_EQ(bottom.support, Support::on(narrow));
        EXPECT_EQ(middle.support, Support::onBall(bottom.id));
        EXPECT_EQ(top.support, Support::onBall(middle.id));
        EXPECT_EQ(bottom.look, look);
        EXPECT_EQ(bottom.seed, 11U);
        EXPECT_EQ(middle.seed, 12U);
        // The missing third seed comes from the ball's id.
        EXPECT_EQ(top.seed, std::uint64_t(top.id) * 2654435761U + 97U);
        EXPECT_EQ(top.angle, 2.5);
    }
}

TEST_F(SnowWorldTest, AStackThatCannotStandIsNotPutUp)
{
    // One bad radius refuses the whole stack, so no half-built snowman is left. Not-a-number needs
    // its own row because it fails every comparison and would slip past a check that merely asks
    // for too small or too large.
    const std::vector<std::vector<double>> unsound{
        {}, {20, 0.5}, {20, 65}, {20, std::nan("")}, std::vector<double>(51, 10)};
    for (const std::vector<double>& radii : unsound) {
        const SavedStack saved{Place{Place::Ground()}, 0, 0, 500, radii, std::nullopt, std::nullopt, std::nullopt};
        world.placeStack(saved, ground, ledge(ground));
    }
    EXPECT_TRUE(world.balls.empty());

    const SavedStack fifty{
        Place{Place::Ground()}, 0, 0, 500, std::vector<double>(50, 1), std::nullopt, std::nullopt, std::nullopt};
    world.placeStack(fifty, ground, ledge(ground));
    EXPECT_EQ(world.balls.size(), 50U);
    // A new ball gets the classic look, so a saved stack without one must clear it again.
    EXPECT_FALSE(world.balls[0].look);
    EXPECT_EQ(world.balls[0].angle, 0);
}

TEST_F(SnowWorldTest, MeltingPuffsSnowWhereAShownBallStood)
{
    const QRectF right{1920, 0, 1280, 800};
    world.screens.push_back(right);
    const int onRight = ballOn(ground, 2000, 15);
    ball(onRight).velocity = {30, -5};
    world.dragged = SnowWorld::Drag{onRight, {1, 2}};
    world.meltBall(ball(onRight));
    ASSERT_EQ(effects.puffs.size(), 1U);
    EXPECT_EQ(effects.puffs[0].screen, right);
    // The puff's point is relative to its screen: 2000 − 1920 = 80 across. Its area is the ball's
    // disc divided by 1.5, about 471, and it inherits the ball's velocity.
    EXPECT_EQ(effects.puffs[0].burst.point, (Vec2{80, 19}));
    EXPECT_FLOAT_EQ(effects.puffs[0].burst.area, float(std::numbers::pi * 225 / 1.5));
    EXPECT_EQ(effects.puffs[0].burst.velocity, (Vec2{30, -5}));
    EXPECT_TRUE(ball(onRight).gone);
    // Melting the dragged ball must end the drag too, or the pointer would go on holding a ball
    // that is gone.
    EXPECT_FALSE(world.dragged);
    EXPECT_EQ(effects.letGo, 1);

    // Melting again, a hidden ball, and a ball off every screen: gone without a puff.
    world.meltBall(ball(onRight));
    const int hidden = ballOn(ground, 100, 10);
    ball(hidden).hidden = true;
    world.meltBall(ball(hidden));
    const int away = flyingBall({-500, 300}, 10);
    world.meltBall(ball(away));
    EXPECT_TRUE(ball(hidden).gone);
    EXPECT_TRUE(ball(away).gone);
    EXPECT_EQ(effects.puffs.size(), 1U);
    EXPECT_EQ(effects.letGo, 1);
}

TEST_F(SnowWorldTest, MeltingAStackMeltsEveryBallBottomFirst)
{
    const int bottom = stackOn(ground, 500, {20, 15, 10});
    const int other = ballOn(ground, 900, 10);
    // Called with the head on purpose: the stack is found from any of its balls, and the lone ball
    // elsewhere is untouched.
    world.meltStack(ball(bottom + 2));
    for (int id = bottom; id < bottom + 3; ++id)
        EXPECT_TRUE(ball(id).gone);
    EXPECT_FALSE(ball(other).gone);
    ASSERT_EQ(effects.puffs.size(), 3U);
    EXPECT_EQ(effects.puffs[0].burst.point.y, float(ball(bottom).center.y));
}

TEST_F(SnowWorldTest, SendableSnowmenStandOnALedgeWithTwoBallsOrMore)
{
    SnowmanLook look;
    look.face = SnowmanLook::Face::wink;
    const int lone = ballOn(ground, 100, 10);
    const int pair = stackOn(ground, 500, {20, 15});
    ball(pair).look = look;
    ball(pair + 1).angle = 0.25;
    const int flying = stackOn(ground, 900, {20, 15, 10});
    ball(flying).support.reset();
    const int melted = stackOn(ground, 1200, {20, 15});
    ball(melted).gone = true;

    EXPECT_FALSE(world.sendableSnowman(ball(lone)));
    // Asking for an upper ball gives nothing, so a scan over all balls reports a snowman once,
    // under its base's id.
    EXPECT_FALSE(world.sendableSnowman(ball(pair + 1)));
    EXPECT_FALSE(world.sendableSnowman(ball(flying)));
    EXPECT_FALSE(world.sendableSnowman(ball(melted)));

    // The radii, seeds and angles run bottom first, the look is the base's, and 500 is the x where
    // the base stands.
    const OutboxSnowman expected{pair,
        SentSnowman{{20, 15}, std::vector{ball(pair).seed, ball(pair + 1).seed}, std::vector<double>{0, 0.25}, look},
        500};
    EXPECT_EQ(world.sendableSnowmen(), std::vector{expected});
}

} // namespace
} // namespace nivola::desk
