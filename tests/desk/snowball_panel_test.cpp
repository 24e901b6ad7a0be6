#include "desk/layer.h"
#include "desk/pick_panel.h"
#include "desk/snowball_panel.h"
#include "deskkit/cover_holes.h"
#include "deskkit/desk_board.h"
#include "deskkit/desk_boards.h"
#include "platform/coordinate_space.h"
#include "platform/figure_levels.h"
#include "platform/null_desktop.h"
#include "support/manual_clock.h"
#include "support/manual_compositor.h"

#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nivola::desk {
namespace {

const SnowmanLook classic;

// A plain ball of radius 20 in the middle of the first screen, resting on its ground.
Ball restingBall()
{
    Ball ball;
    ball.center = {300, 200};
    ball.radius = 20;
    ball.support = Support::on({0, 0, LedgeKey::groundId});
    return ball;
}

class SnowballPanelTest : public ::testing::Test {
protected:
    NullWindowLevels levels;
    test::ManualCompositor compositor;
    test::ManualClock clock;
    CoordinateSpace space = CoordinateSpace::current();
    FigureWindow::Services services{levels, compositor, clock};
    DeskBoards boards{services, space};
    SnowballPanel panel{7, boards};
    Ball ball = restingBall();
    Ledge ground{.ground = true};
    Ledge windowTop{.onWindow = true};
};

// A ball's panel is the ball with its margin for the decor: a little for a plain ball, the room
// a snowman's body or head draws in.
TEST_F(SnowballPanelTest, IsASquareOfTheBallAndItsDecorsRoomCentredOnTheBall)
{
    struct Row {
        double radius;
        SnowballDecor decor;
        double side;
    };
    const std::vector<Row> rows{
        {20, SnowballDecor::plain(), 46}, // 0.1 × 20 is less than the least margin of 3
        {40, SnowballDecor::plain(), 88},
        {20, SnowballDecor::body(classic), 2 * (20 + snowballMargin(SnowballDecor::Kind::body, 20))},
        {20, SnowballDecor::head(classic), 2 * (20 + snowballMargin(SnowballDecor::Kind::head, 20))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.side);
        ball.radius = row.radius;
        ball.decor = row.decor;
        panel.layOut(ball, {});
        EXPECT_EQ(panel.frame(), QRectF(300 - row.side / 2, 200 - row.side / 2, row.side, row.side));
        const QRectF window = panel.figure().canvas();
        EXPECT_EQ(window.width(), row.side);
        EXPECT_NEAR(window.center().x(), 300, 0.5);
        EXPECT_NEAR(window.center().y(), 200, 0.5);
    }
}

TEST_F(SnowballPanelTest, MovesOnlyForMoreThanAFifthOfAPoint)
{
    panel.layOut(ball, {});
    const QRectF first = panel.frame();
    ball.center.x += 0.15;
    ball.radius += 0.05;
    panel.layOut(ball, {});
    EXPECT_EQ(panel.frame(), first);
    ball.center.y -= 0.25;
    panel.layOut(ball, {});
    EXPECT_EQ(panel.frame(), SnowballPanel::frameFor(ball));
}

// Things in front of windows stand at the front level. Behind windows a ball stands just above
// the desktop, but is lifted in front of the windows while its stack stands on a window top, and
// keeps the level it had while it flies or is dragged.
TEST_F(SnowballPanelTest, StandsAtTheLevelOfItsPlace)
{
    const int front = figureLevel::front;
    const int desk = figureLevel::deskLevel;
    struct Step {
        std::string what;
        bool behind;
        const Ledge* base;
        bool supported;
        bool dragged;
        bool gone;
        int level;
    };
    const std::vector<Step> steps{
        {"on the ground, things in front", false, &ground, true, false, false, front},
        {"on the ground, things behind", true, &ground, true, false, false, desk},
        {"flying up from the ground", true, nullptr, false, false, false, desk},
        {"landed on a window top", true, &windowTop, true, false, false, front},
        {"dragged off the window", true, nullptr, false, true, false, front},
        {"thrown from the window", true, nullptr, false, false, false, front},
        {"landed on the ground", true, &ground, true, false, false, desk},
        {"on a window whose ledge is not known", true, nullptr, true, false, false, desk},
        {"on a window top again", true, &windowTop, true, false, false, front},
        {"gone", true, &windowTop, true, false, true, desk},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        ball.support.reset();
        if (step.supported)
            ball.support = Support::on({0, 0, 12});
        ball.gone = step.gone;
        panel.layOut(ball, {.dragged = step.dragged, .thingsBehindWindows = step.behind, .baseLedge = step.base});
        EXPECT_EQ(panel.level(), step.level);
        EXPECT_EQ(levels.level(panel.figure().board()->window()), step.level);
    }
}

TEST_F(SnowballPanelTest, TakesTheSettingOfThingsBehindWindowsWhenTold)
{
    panel.layOut(ball, {.dragged = false, .thingsBehindWindows = true, .baseLedge = &windowTop});
    ASSERT_TRUE(panel.raised());
    panel.applyLevel(false);
    EXPECT_EQ(panel.level(), figureLevel::front);
    panel.applyLevel(true);
    EXPECT_EQ(panel.level(), figureLevel::front) << "raised over the windows";

    panel.layOut(ball, {.dragged = false, .thingsBehindWindows = true, .baseLedge = &ground});
    panel.applyLevel(false);
    EXPECT_EQ(levels.level(panel.figure().board()->window()), figureLevel::front);
    panel.applyLevel(true);
    EXPECT_EQ(levels.level(panel.figure().board()->window()), figureLevel::deskLevel);
}

// The panel takes the pointer over the ball it draws whenever the ball shows, outside the windows
// in front, so that a press finds it as soon as the pointer arrives; never while it is hidden.
TEST_F(SnowballPanelTest, TakesThePointerOverTheBallWhileItShows)
{
    const QRectF cover(250, 150, 40, 100); // holds the ball's left edge
    ball.covers = {cover};
    for (const bool dragged : {false, true}) {
        ball.hidden = false;
        panel.layOut(ball, {.dragged = dragged});
        EXPECT_FALSE(panel.figure().inputShape().isEmpty());
        ball.hidden = true;
        panel.layOut(ball, {.dragged = dragged});
        EXPECT_TRUE(panel.figure().inputShape().isEmpty());
        EXPECT_EQ(panel.figure().opacity(), 0);
    }
    // Over the ball and 2 pt around it, but not under the cover.
    ball.hidden = false;
    panel.layOut(ball, {});
    EXPECT_EQ(panel.figure().opacity(), 1);
    const QPointF middle(panel.figure().canvas().width() / 2, panel.figure().canvas().height() / 2);
    EXPECT_TRUE(panel.figure().inputShape().contains(middle + QPointF(21.5, 0)));
    EXPECT_FALSE(panel.figure().inputShape().contains(middle + QPointF(22.5, 0)));
    EXPECT_FALSE(panel.figure().inputShape().contains(middle + QPointF(-18, 0)));
}

TEST_F(SnowballPanelTest, StopsTakingThePointerWhenItFades)
{
    panel.layOut(ball, {});
    ASSERT_FALSE(panel.figure().inputShape().isEmpty());
    panel.fadeTo(0, 0.4);
    EXPECT_TRUE(panel.figure().inputShape().isEmpty());
    clock.advance(0.4);
    EXPECT_EQ(panel.figure().opacity(), 0);
}

TEST(CoverHoles, AreTheCoversMeetingThePanelWithRoundedCorners)
{
    struct Row {
        QSizeF hole;
        double radius;
    };
    for (const Row& row : std::vector<Row>{{{200, 20}, 10}, {{100, 100}, 18}, {{8, 50}, 4}, {{36, 36}, 18}})
        EXPECT_EQ(holeCornerRadius(row.hole), row.radius) << row.hole.width() << " × " << row.hole.height();

    const QRectF frame(100, 100, 46, 46);
    const QPainterPath holes = coverHoles({{120, 90, 100, 30}, {300, 300, 50, 50}, {0, 0, 500, 100}}, frame);
    EXPECT_EQ(holes.boundingRect(), QRectF(20, -10, 100, 30)) << "the cover meeting the panel, in its points";
    EXPECT_TRUE(holes.contains(QPointF(30, 10)));
    EXPECT_FALSE(holes.contains(QPointF(21, 19))) << "a rounded corner";

    // Overlapping holes add up.
    const QPainterPath both = coverHoles({{100, 100, 30, 30}, {110, 110, 30, 30}}, frame);
    EXPECT_TRUE(both.contains(QPointF(20, 20)));
}

// A ball under a window that holds it whole is hidden; one partly under a window is cut there.
TEST_F(SnowballPanelTest, IsCutWhereWindowsLieInFrontAndHiddenUnderOneThatHoldsItWhole)
{
    ball.covers = {QRectF(310, 0, 200, 400)};
    panel.layOut(ball, {});
    const QRectF canvas = panel.figure().canvas();
    EXPECT_EQ(panel.figure().cutOut().boundingRect(), ball.covers[0].translated(-canvas.topLeft()));
    EXPECT_EQ(panel.figure().opacity(), 1);

    ball.covers = {QRectF(250, 150, 100, 100)};
    ball.hidden = true; // as the world hides it
    panel.layOut(ball, {});
    EXPECT_EQ(panel.figure().opacity(), 0);
    EXPECT_TRUE(panel.figure().inputShape().isEmpty());

    ball.covers.clear();
    ball.hidden = false;
    panel.layOut(ball, {});
    EXPECT_TRUE(panel.figure().cutOut().isEmpty());
    EXPECT_EQ(panel.figure().opacity(), 1);
}

// The pictures are painted again only for a radius half a point or more away, another decor or
// another scale.
TEST(PaintedFor, ServesWhileTheBallLooksTheSame)
{
    const PaintedFor painted{20, SnowballDecor::plain(), 1};
    EXPECT_TRUE(painted.serves(20.4, SnowballDecor::plain(), 1));
    EXPECT_TRUE(painted.serves(19.6, SnowballDecor::plain(), 1));
    EXPECT_FALSE(painted.serves(20.5, SnowballDecor::plain(), 1));
    EXPECT_FALSE(painted.serves(20, SnowballDecor::head(classic), 1));
    EXPECT_FALSE(painted.serves(20, SnowballDecor::plain(), 2));
    const PaintedFor head{20, SnowballDecor::head(classic), 1};
    SnowmanLook hatted = classic;
    hatted.hat = SnowmanLook::Hat::topHat;
    EXPECT_FALSE(head.serves(20, SnowballDecor::head(hatted), 1));
}

TEST_F(SnowballPanelTest, PickPanelStandsOneLevelAboveTheBallsAndTakesThePointerOverItsRectangle)
{
    PickPanel picker(services, space);
    EXPECT_EQ(picker.level(), figureLevel::front + 1);
    picker.applyLevel(true);
    EXPECT_EQ(levels.level(picker.window()), figureLevel::deskLevel + 1);

    EXPECT_FALSE(picker.isShown());
    picker.place(QRectF(200, 100, 60, 150));
    picker.show();
    EXPECT_TRUE(picker.isShown());
    EXPECT_EQ(space.toGlobal(QRectF(picker.window().geometry())), QRectF(200, 100, 60, 150));
}

} // namespace
} // namespace nivola::desk
