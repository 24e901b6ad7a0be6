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

} // namespace
} // namespace nivola::visitors
