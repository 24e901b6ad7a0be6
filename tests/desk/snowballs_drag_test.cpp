#include "snowballs_fixture.h"
#include "support/layer.h"

#include "desk/snowball_panel.h"
#include "desk/snowman_memory.h"

namespace nivola::test {
namespace {

using namespace Qt::StringLiterals;

class SnowballsDrag : public SnowballsTest {
protected:
    void SetUp() override
    {
        SnowballsTest::SetUp();
        start();
        report({snowyScreen()});
        frames();
    }

    // Presses the ball under the pointer, as its panel reports it.
    void pressAt(int id)
    {
        pointAt(ball(id).center, true);
        frames();
        world->press(id);
    }
    // Moves the pointer by `step` every frame for `count` frames.
    void drag(Vec2d step, int count)
    {
        for (int i = 0; i < count; ++i) {
            pointAt(*world->world().pointer + step, true);
            frames();
        }
    }
    void letGo()
    {
        pointAt(*world->world().pointer);
        world->release();
    }
    // A snowman of three balls standing on the ground at x; the id of its bottom ball.
    int snowmanAt(double x)
    {
        SavedStack stack;
        stack.place.value = SavedStack::Place::Ground{};
        stack.across = x;
        stack.radii = {24, 18, 12};
        SnowmanMemory(stored()).write({stack});
        world.reset();
        start();
        report({snowyScreen()});
        frames(2);
        return balls().front().id;
    }
};

// The pointer that comes onto a small ball and rests there has no speed, whatever it had coming:
// it shoves nothing, and the ball is still under it to be pressed.
TEST_F(SnowballsDrag, APointerRestingOnASmallBallShovesItNot)
{
    SavedStack small;
    small.place.value = SavedStack::Place::Ground{};
    small.across = 300;
    small.radii = {7};
    SnowmanMemory(stored()).write({small});
    world.reset();
    start();
    report({snowyScreen()});
    frames(2);
    ASSERT_EQ(balls().size(), 1U);
    const int id = balls().front().id;
    const Vec2d resting = ball(id).center;
    for (const double speed : {2000.0, 800.0}) {
        SCOPED_TRACE(speed);
        pointAt(resting + Vec2d{400, 0});
        frames(3);
        // In from the right at this speed, to stand still on the ball's middle.
        pointAt(resting + Vec2d{speed * frame, 3});
        frames();
        pointAt(resting + Vec2d{0, 3});
        for (int i = 0; i < 30; ++i) {
            frames();
            EXPECT_NEAR(ball(id).center.x, resting.x, 0.5) << "shoved at frame " << i;
        }
    }
}

TEST_F(SnowballsDrag, ADraggedBallFollowsThePointerAndIsThrownWhenLetGoFast)
{
    struct Row {
        const char* name;
        double perFrame; // how far the pointer moves each frame, points
        bool thrown;
        double speed; // of the ball as it is let go
    };
    const std::vector<Row> rows{
        {"slowly", 5, false, 300},
        {"fast", 12, true, 720},
        {"faster than a throw goes", 40, true, 1500},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        const int id = ballFromSnow({400, 8});
        pressAt(id);
        ASSERT_TRUE(world->world().dragged);
        EXPECT_FALSE(ball(id).support) << "off the ground";
        EXPECT_EQ(world->panelOf(id)->figure().cursor().value_or(QCursor()).shape(), Qt::ClosedHandCursor);
        drag({row.perFrame, 0}, 20);
        EXPECT_NEAR(ball(id).center.x - world->world().pointer->x, 0, 1) << "under the pointer";
        events().events.clear();
        letGo();
        EXPECT_FALSE(world->world().dragged);
        EXPECT_FALSE(world->panelOf(id)->figure().cursor()) << "the desktop's own again";
        EXPECT_EQ(ball(id).thrown, row.thrown);
        EXPECT_NEAR(length(ball(id).velocity), row.speed, 1);
        if (row.thrown) {
            ASSERT_EQ(events().names(), QStringList{u"snowball thrown"_s});
            EXPECT_NEAR(events().events[0].properties[u"speed"_s].toDouble(), row.perFrame * 60, 2);
        } else {
            EXPECT_TRUE(events().events.empty());
        }
    }
}

TEST_F(SnowballsDrag, ABallLetGoSlowlyOverAFreeBallIsPutOnIt)
{
    const int below = ballFromSnow({400, 8}, 800);
    const int dropped = ballFromSnow({800, 8});
    pressAt(dropped);
    const Vec2d to = ball(below).center + Vec2d{6, 50};
    const Vec2d step = (to - ball(dropped).center) / 30;
    drag(step, 30);
    frames(3); // holding still
    letGo();
    frames(30);
    ASSERT_TRUE(ball(dropped).support);
    EXPECT_EQ(*ball(dropped).support, Support::onBall(below));
    EXPECT_EQ(ball(dropped).center.x, ball(below).center.x);
}

TEST_F(SnowballsDrag, ClickingASnowmanOpensItsCardAndAgainClosesIt)
{
    const int base = snowmanAt(700);
    const int head = balls().back().id;
    pressAt(head);
    EXPECT_FALSE(world->world().dragged) << "a snowman is not grabbed at once";
    pointAt(ball(head).center + Vec2d{3, 0}, true);
    frames();
    letGo();
    ASSERT_EQ(cards.opened.size(), 1U);
    EXPECT_TRUE(cards.isOpen);
    EXPECT_EQ(cards.opened[0].look, ball(base).look);
    // Beside the snowman as it shows: its balls' panels, with the room of its head and arms.
    QRectF panels;
    QRectF discs;
    for (const Ball& member : balls()) {
        panels |= SnowballPanel::frameFor(member);
        discs |= QRectF(
            member.center.x - member.radius, member.center.y - member.radius, 2 * member.radius, 2 * member.radius);
    }
    EXPECT_EQ(cards.opened[0].snowman, panels);
    EXPECT_GT(panels.width(), discs.width() + 10) << "the arms";
    EXPECT_EQ(events().names().last(), u"snowman card opened"_s);

    // A new dress is written at the next frame.
    cards.change(SnowmanLook{
        SnowmanLook::Hat::topHat, SnowmanLook::Face::happy, SnowmanLook::Arms::broom, SnowmanLook::Outfit::scarf});
    frames();
    EXPECT_EQ(SnowmanMemory(stored()).read().at(0).look, ball(base).look);

    pressAt(head);
    letGo();
    EXPECT_FALSE(cards.isOpen);
    EXPECT_EQ(cards.opened.size(), 1U);
}

TEST_F(SnowballsDrag, ASnowmanPressedAndMovedIsDraggedByThePressedBall)
{
    const int base = snowmanAt(700);
    pressAt(base);
    pointAt(ball(base).center + Vec2d{4, 0}, true);
    frames();
    ASSERT_TRUE(world->world().dragged);
    EXPECT_EQ(world->world().dragged->id, base);
    const double baseBefore = ball(base).center.y;
    const double headBefore = balls().back().center.y;
    drag({0, 10}, 10);
    EXPECT_GT(ball(base).center.y, baseBefore + 90);
    EXPECT_NEAR(balls().back().center.y - headBefore, ball(base).center.y - baseBefore, 1)
        << "the whole snowman comes along";
    letGo();
    EXPECT_TRUE(cards.opened.empty());
}

} // namespace
} // namespace nivola::test
