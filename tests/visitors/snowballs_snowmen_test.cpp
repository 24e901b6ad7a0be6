#include "desk/snowballs_fixture.h"
#include "desk/snowman_memory.h"
#include "visitors/layer.h"
#include "visitors/snowballs_snowmen.h"

#include <gtest/gtest.h>

namespace nivola::visitors {
namespace {

class SnowballsSnowmenTest : public test::SnowballsTest {
protected:
    // A snowman of three balls standing on the ground at x 700, then a single ball at 400.
    void SetUp() override
    {
        test::SnowballsTest::SetUp();
        SavedStack stack;
        stack.place.value = SavedStack::Place::Ground{};
        stack.across = 700;
        stack.radii = {24, 18, 12};
        SnowmanMemory(stored()).write({stack});
        start();
        report({snowyScreen()});
        frames(2);
        ballFromSnow({400, 8});
    }
};

TEST_F(SnowballsSnowmenTest, StacksBottomFirstInTheOrderTheyWereMade)
{
    const SnowballsSnowmen snowmen(*world);
    const std::vector<DeskSnowmen::Stack> stacks = snowmen.stacks();
    ASSERT_EQ(stacks.size(), 2U);
    const DeskSnowmen::Stack& snowman = stacks[0];
    ASSERT_EQ(snowman.balls.size(), 3U);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(snowman.balls[i].id, balls()[i].id);
        EXPECT_EQ(snowman.balls[i].radius, balls()[i].radius);
        EXPECT_EQ(snowman.balls[i].center, balls()[i].center);
    }
    EXPECT_GT(snowman.balls[1].center.y, snowman.balls[0].center.y);
    EXPECT_TRUE(snowman.onFloor);
    EXPECT_FALSE(snowman.hidden);
    EXPECT_FALSE(snowman.carried);
    EXPECT_EQ(stacks[1].balls.size(), 1U);
    EXPECT_EQ(snowmen.ballCount(), 4);
    EXPECT_FALSE(snowmen.dragged());
}

TEST_F(SnowballsSnowmenTest, AMeltedSnowmanPuffsIntoSnowAndADraggedOneIsOffTheFloor)
{
    SnowballsSnowmen snowmen(*world);
    const int base = balls()[0].id;
    pointAt(ball(base).center + Vec2d{0, 0}, true);
    frames();
    world->press(base);
    pointAt(ball(base).center + Vec2d{6, 0}, true);
    frames();
    ASSERT_EQ(snowmen.dragged(), base);
    EXPECT_FALSE(snowmen.stacks()[0].onFloor);
    EXPECT_EQ(snowmen.stacks()[0].balls.size(), 3U) << "the snowman comes along";

    (void)world->feed().takeBursts(screen);
    snowmen.melt(balls()[2].id); // by its head
    frames();
    EXPECT_FALSE(snowmen.dragged()) << "let go";
    EXPECT_EQ(snowmen.ballCount(), 1);
    EXPECT_EQ(world->feed().takeBursts(screen).size(), 3U) << "a puff for every ball";
    snowmen.melt(base); // gone already: nothing
    EXPECT_EQ(snowmen.ballCount(), 1);
}

// The train fetches the snowman: it leaves the ground, glides onto the wagon (a tenth of the way
// left gone each frame, snapping at 0.2 pt) and then rides where the wagon is, its balls stacked
// as they stood and out of reach of the pointer and the physics.
TEST_F(SnowballsSnowmenTest, ABoardedSnowmanGlidesOntoTheWagonAndRidesWithIt)
{
    SnowballsSnowmen snowmen(*world);
    const int base = balls()[0].id;
    const Vec2d standing = ball(base).center;
    const Vec2d upper = ball(balls()[2].id).center - standing;
    const Vec2d wagon{900, 30};
    snowmen.board(base, wagon);
    ASSERT_EQ(snowmen.riders().size(), 3U);
    EXPECT_TRUE(snowmen.stacks()[0].carried);

    const Vec2d seat{900, 30 + 24};
    const Vec2d glide = standing - seat;
    snowmen.ride(wagon);
    EXPECT_NEAR(ball(base).center.x, seat.x + 0.9 * glide.x, 1e-9);
    EXPECT_NEAR(ball(base).center.y, seat.y + 0.9 * glide.y, 1e-9);
    frames(30);
    EXPECT_NEAR(ball(base).center.x, seat.x + 0.9 * glide.x, 1e-9) << "the physics leaves riders alone";
    for (int i = 0; i < 200; ++i)
        snowmen.ride(wagon);
    EXPECT_EQ(ball(base).center, seat) << "the glide snapped to nothing";
    EXPECT_EQ(ball(balls()[2].id).center, seat + upper);

    // The wagon moves on; the snowman stays aboard and takes no press.
    snowmen.ride({1200, 30});
    EXPECT_EQ(ball(base).center, (Vec2d{1200, 54}));
    pointAt(ball(base).center, true);
    frames();
    world->press(base);
    EXPECT_FALSE(snowmen.dragged());
}

// A friend's snowman is built on the wagon, each ball sunk into the one below as snowmen stand,
// and is put down where the train leaves it: the riders vanish without a puff, the snowman
// stands on the ground with one.
TEST_F(SnowballsSnowmenTest, AFriendsSnowmanRidesInAndIsPutDown)
{
    SnowballsSnowmen snowmen(*world);
    SentSnowman sent;
    sent.radii = {26, 19, 13};
    sent.seeds = std::vector<std::uint64_t>{7, 8, 9};
    SnowmanLook look;
    look.hat = SnowmanLook::Hat::bobble;
    sent.look = look;
    const std::size_t before = balls().size();
    snowmen.load(sent, {500, 5});
    const std::vector<DeskSnowmen::Ball> riders = snowmen.riders();
    ASSERT_EQ(riders.size(), 3U);
    EXPECT_EQ(riders[0].center, (Vec2d{500, 31}));
    EXPECT_DOUBLE_EQ(riders[1].center.y, 31 + (26 + 19) * 0.82);
    EXPECT_DOUBLE_EQ(riders[2].center.y, riders[1].center.y + (19 + 13) * 0.82);
    EXPECT_EQ(ball(riders[0].id).look, look);
    EXPECT_EQ(ball(riders[2].id).seed, 9U);
    EXPECT_TRUE(ball(riders[2].id).carried);
    snowmen.ride({520, 5});
    frames();
    EXPECT_EQ(ball(riders[0].id).center, (Vec2d{520, 31}));
    EXPECT_EQ(snowmen.stacks()[2].balls.size(), 3U) << "stacked as one snowman";

    (void)world->feed().takeBursts(screen);
    ASSERT_TRUE(snowmen.arrive(sent, 520, screen));
    EXPECT_TRUE(snowmen.riders().empty());
    frames();
    EXPECT_EQ(balls().size(), before + 3) << "the riders went, the snowman stands";
    EXPECT_EQ(world->feed().takeBursts(screen).size(), 1U) << "one puff, at the snowman's bottom";
    const DeskSnowmen::Stack arrived = snowmen.stacks().back();
    EXPECT_TRUE(arrived.onFloor);
    EXPECT_FALSE(arrived.carried);
    EXPECT_DOUBLE_EQ(arrived.balls[0].center.x, 520);

    // A load that cannot stand does not board.
    sent.radii = {26, 0.5};
    snowmen.load(sent, {500, 5});
    EXPECT_TRUE(snowmen.riders().empty());
}

TEST_F(SnowballsSnowmenTest, FriendsSnowmenStandOnlyWithinTheDesksThirtyBalls)
{
    SnowballsSnowmen snowmen(*world);
    SentSnowman sent;
    sent.radii = {20, 15, 10};
    int put = 0;
    while (snowmen.hasRoom(sent.radii.size()) && put < 20) {
        ASSERT_TRUE(snowmen.arrive(sent, 100 + 150 * put, screen));
        ++put;
    }
    frames();
    EXPECT_EQ(put, 8) << "four balls stood already";
    EXPECT_EQ(snowmen.ballCount(), 28);
    EXPECT_FALSE(snowmen.arrive(sent, 1800, screen));
    frames();
    EXPECT_EQ(snowmen.ballCount(), 28) << "no room: it waits";

    // The snowman riding in is not counted against the room it will stand in.
    sent.radii = {20, 15};
    snowmen.load(sent, {500, 5});
    ASSERT_EQ(snowmen.riders().size(), 2U);
    EXPECT_TRUE(snowmen.hasRoom(2));
    EXPECT_FALSE(snowmen.hasRoom(3));
    EXPECT_TRUE(snowmen.arrive(sent, 1800, screen));
    frames();
    EXPECT_EQ(snowmen.ballCount(), int(SnowWorld::mostBalls));
}

TEST_F(SnowballsSnowmenTest, DroppedRidersVanishWithoutAPuff)
{
    SnowballsSnowmen snowmen(*world);
    const int base = balls()[0].id;
    snowmen.board(base, std::nullopt);
    snowmen.ride({900, 30});
    EXPECT_EQ(ball(base).center, (Vec2d{900, 54})) << "no carry point: no glide";
    (void)world->feed().takeBursts(screen);
    snowmen.dropRiders();
    frames();
    EXPECT_EQ(snowmen.ballCount(), 1) << "only the single ball is left";
    EXPECT_TRUE(world->feed().takeBursts(screen).empty());
    EXPECT_TRUE(snowmen.riders().empty());
}

} // namespace
} // namespace nivola::visitors
