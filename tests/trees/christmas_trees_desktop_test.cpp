#include "app/desk_snow_world.h"
#include "core/attention_queue.h"
#include "core/core_fixtures.h"
#include "desk/desk_desktop_fixture.h"
#include "desk/snowman_memory.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/root_windows.h"
#include "platform/window_owners.h"
#include "support/canvas_probe.h"
#include "support/wait.h"
#include "support/x11_tools.h"
#include "trees/layer.h"
#include "trees/tree_limit_panel.h"
#include "trees/tree_memory.h"
#include "weather/snow_controller.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace nivola::trees {
namespace {

using namespace Qt::StringLiterals;
// The trees are tested living in the snow world as the app registers them, beside its balls.
using app::DeskSnowWorld;
using desk::Ball;
using desk::SavedStack;
using desk::SnowmanMemory;
using desk::SnowWorld;
using desk::Support;

// Generous for a machine drawing in software and busy with other builds.
constexpr int settles = 20000; // ms

int xdotool(const QStringList& arguments)
{
    return test::runTool(u"xdotool"_s, arguments);
}

// Runs xdotool while the world's frames go on, so that they see the pointer move as a user moves
// it; `arguments` may chain several commands.
void xdotoolLive(const QStringList& arguments)
{
    QProcess tool;
    tool.start(u"xdotool"_s, arguments);
    ASSERT_TRUE(tool.waitForStarted());
    ASSERT_TRUE(test::waitUntil([&] { return tool.state() == QProcess::NotRunning; }, 30000));
    ASSERT_EQ(tool.exitCode(), 0);
}

// Presses at `from`, moves in even steps to `to` (root pixels) at a hand's pace, and lets go.
void dragLive(QPoint from, QPoint to)
{
    QStringList commands{u"mousedown"_s, u"1"_s, u"sleep"_s, u"0.3"_s};
    constexpr int steps = 25;
    for (int i = 1; i <= steps; ++i) {
        const QPoint at = from + (to - from) * i / steps;
        commands << u"mousemove"_s << QString::number(at.x()) << QString::number(at.y()) << u"sleep"_s << u"0.04"_s;
    }
    commands << u"sleep"_s << u"0.3"_s << u"mouseup"_s << u"1"_s;
    xdotoolLive(commands);
}

// The desk snow world with its trees and the weather on the session's desktop, as the program
// makes them; the trees the test stores before `start` stand when the world starts.
class TreesDesktop : public test::DeskDesktopTest {
protected:
    using Tree = ChristmasTrees::Tree;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DeskDesktopTest::SetUp());
        launch();
        settings().setWeather(ScreenWeather::snow);
        moveTo({700, 500});
    }

    void TearDown() override
    {
        quit();
        DeskDesktopTest::TearDown();
    }

    void start()
    {
        m_world = std::make_unique<DeskSnowWorld>(deskServices());
        m_weather = weatherFeeding(m_world->feed());
        ASSERT_TRUE(
            test::waitUntil([&] { return m_world->trees().running() && m_world->trees().hasLedges(); }, settles));
    }
    // The program ends: the weather first, which reports to the world's feed.
    void quit()
    {
        m_weather.reset();
        m_world.reset();
    }

    const std::vector<std::unique_ptr<Tree>>& trees() { return m_world->christmasTrees().trees(); }
    // The only tree, once it stands fully grown.
    const Tree* grown()
    {
        return trees().size() == 1 && trees()[0]->support && trees()[0]->growth >= 1 ? trees()[0].get() : nullptr;
    }

    // Root pixels of a global point, and back.
    static QPoint rootOf(Vec2d global)
    {
        const CoordinateSpace space = CoordinateSpace::current();
        return space.toNative(space.fromGlobal(QPointF(global.x, global.y))).toPoint();
    }
    static Vec2d globalOf(QPoint root)
    {
        const CoordinateSpace space = CoordinateSpace::current();
        const QPointF global = space.toGlobal(space.fromNative(QPointF(root)));
        return {global.x(), global.y()};
    }
    static void moveTo(QPoint root) { xdotool({u"mousemove"_s, QString::number(root.x()), QString::number(root.y())}); }
    // The pointer rests at a point for a few frames, as a user's does, and clicks there: time
    // for a tree to take a click that is not its own, were it to.
    static void clickAt(QPoint root)
    {
        moveTo(root);
        QTest::qWait(400);
        xdotool({u"click"_s, u"1"_s});
    }
    // Clicks on a tree once it takes the pointer, which it does only while the pointer is over it.
    static void clickOnTree(QPoint root)
    {
        moveTo(root);
        EXPECT_TRUE(test::waitUntil([] { return overOwnWindow(); }, settles)) << "the tree does not take the pointer";
        xdotool({u"click"_s, u"1"_s});
    }
    // A click at the pointer would reach one of this program's windows.
    static bool overOwnWindow()
    {
        const xcb_window_t under = test::topWindowUnderPointer();
        const QWindowList windows = QGuiApplication::topLevelWindows();
        return std::any_of(windows.begin(), windows.end(),
            [under](const QWindow* window) { return window->handle() && xcb_window_t(window->winId()) == under; });
    }

    std::unique_ptr<DeskSnowWorld> m_world;
    std::unique_ptr<SnowController> m_weather;
};

// Mostly the tree's green in a patch of the screen around a point (root pixels).
bool greenAt(QPoint point)
{
    const QImage screen = test::grabScreen();
    int green = 0;
    for (int dy = -6; dy <= 6; dy += 2) {
        for (int dx = -6; dx <= 6; dx += 2) {
            const QColor colour = screen.pixelColor(point + QPoint(dx, dy));
            green += colour.green() > colour.red() + 40 && colour.green() > colour.blue() ? 1 : 0;
        }
    }
    return green > 20;
}

TEST_F(TreesDesktop, AGrownTreeStandsOnTheGroundAndAgainAfterARelaunch)
{
    start();
    m_world->trees().grow();
    ASSERT_TRUE(test::waitUntil([&] { return grown() != nullptr; }, settles)) << "no tree grew";
    const LedgeKey ground{0, 0, LedgeKey::groundId};
    EXPECT_EQ(grown()->support, ground);
    EXPECT_EQ(grown()->foot.y, 4) << "on the bottom of the screen";
    const Vec2d foot = grown()->foot;
    EXPECT_TRUE(test::waitUntil(
        [&] {
            return greenAt(rootOf(foot + Vec2d{0, 115}));
        },
        settles))
        << "the tree does not show";
    EXPECT_TRUE(events().names().contains(u"tree card opened"_s));

    ASSERT_TRUE(test::waitUntil([&] { return TreeMemory(stored()).read().size() == 1; }, settles))
        << "the tree was not written";
    quit();
    start();
    ASSERT_TRUE(test::waitUntil([&] { return grown() != nullptr; }, settles)) << "the tree did not come back";
    EXPECT_EQ(grown()->support, ground);
    EXPECT_NEAR(grown()->foot.x, foot.x, 0.01);
}

TEST_F(TreesDesktop, ATreeOnAWindowTakesClicksOnlyOnItselfAndRidesTheWindow)
{
    const double top = globalOf(m_oneFrame.topLeft()).y;
    const double middle = globalOf(m_oneFrame.center()).x;
    SavedTree saved;
    saved.place.value = SavedPlace::Window{m_one, windowOwners(m_desktop->windows()).at(m_one), middle, top};
    saved.look = TreeLook{1, TreeTopper::star, {}}; // low enough for the room above the xterm
    saved.seed = 5;
    TreeMemory(stored()).write({saved});
    start();
    ASSERT_TRUE(test::waitUntil([&] { return grown() != nullptr; }, settles)) << "the tree was not put up";
    ASSERT_EQ(grown()->support->id, m_one);
    EXPECT_NEAR(grown()->foot.y, top - 1, 3) << "on the top edge of the window's frame";
    EXPECT_NEAR(grown()->foot.x, middle, 3);

    // Beside the tree in its window's panel, over the xterm's top: the xterm takes the click.
    const Vec2d foot = grown()->foot;
    ASSERT_TRUE(test::activate(m_two));
    clickAt(rootOf(foot + Vec2d{-100, -5}));
    EXPECT_TRUE(test::waitUntil([&] { return test::activeWindow() == m_one; })) << "a click beside the tree stopped";
    EXPECT_FALSE(events().names().contains(u"tree card opened"_s));

    // On its trunk, over the desktop: the tree takes it.
    ASSERT_TRUE(test::activate(m_two));
    clickOnTree(rootOf(foot + Vec2d{0, 12}));
    EXPECT_TRUE(test::waitUntil([&] { return events().names().contains(u"tree card opened"_s); }))
        << "a click on the tree did not reach it";
    EXPECT_EQ(test::activeWindow(), m_two) << "a click on the tree reached what lies under it";
    moveTo({1700, 500});

    // The window is dragged 200 pixels to the right, a few pixels a frame.
    for (int step = 1; step <= 50; ++step) {
        xdotool({u"windowmove"_s, QString::number(m_one), QString::number(m_oneFrame.x() + 4 * step),
            QString::number(m_oneFrame.y())});
        QTest::qWait(25);
    }
    test::waitUntil(
        [&] { return grown() && grown()->support && std::abs(grown()->foot.x - foot.x - 200) <= 5; }, settles);
    ASSERT_TRUE(grown() && grown()->support) << "fell off the window";
    EXPECT_EQ(grown()->support->id, m_one);
    EXPECT_NEAR(grown()->foot.x - foot.x, 200, 5) << "rode along with the window";
}

// A press goes to what is drawn under the pointer: a small ball beside the tree's trunk, under
// its lowest branches, over which the tree's panel stands, is the ball's to drag, and the tree's
// green the tree's.
TEST_F(TreesDesktop, APressGoesToTheBallOrTheTreeDrawnUnderThePointer)
{
    const TreeShape shape(2);
    constexpr double treeX = 700;
    constexpr double radius = 10;
    SavedStack ball;
    ball.place.value = SavedPlace::Ground{};
    ball.across = treeX + shape.trunkHalf + radius + 3;
    ball.radii = {radius};
    SnowmanMemory(stored()).write({ball});
    SavedTree tree;
    tree.place.value = SavedPlace::Ground{};
    tree.across = treeX;
    tree.look = TreeLook{2, TreeTopper::star, {}};
    tree.seed = 5;
    TreeMemory(stored()).write({tree});

    start();
    const SnowWorld& world = m_world->snowballs().world();
    const auto resting = [&] { return world.balls.size() == 1 && world.balls[0].support; };
    ASSERT_TRUE(test::waitUntil([&] { return resting() && grown(); }, settles))
        << "the ball and the tree did not stand";
    const Vec2d foot = grown()->foot;
    // Below the branches' lowest hem.
    const Vec2d centre = world.balls[0].center - Vec2d{0, 3};

    // On the ball: the ball is dragged away, the tree stays.
    moveTo(rootOf(centre));
    ASSERT_TRUE(test::waitUntil([] { return overOwnWindow(); }, settles)) << "the ball does not take the pointer";
    bool ballDragged = false;
    bool treeLifted = false;
    const auto watching = m_deskFrames.listen(DeskClock::Order::decorations, [&](const DeskFrame&) {
        ballDragged = ballDragged || world.dragged.has_value();
        treeLifted = treeLifted || !grown();
    });
    dragLive(rootOf(centre), rootOf(centre + Vec2d{150, 60}));
    EXPECT_TRUE(ballDragged) << "the press on the ball did not reach it";
    EXPECT_FALSE(treeLifted) << "the press on the ball lifted the tree";
    ASSERT_TRUE(test::waitUntil([&] { return resting() && grown(); }, settles));
    EXPECT_GT(world.balls[0].center.x, centre.x + 100) << "the ball was not dragged";
    EXPECT_EQ(grown()->foot, foot);

    // On the tree's green, held a moment and moved: the tree goes along.
    const Vec2d green = foot + Vec2d{0, 0.5 * shape.height};
    moveTo(rootOf(green));
    ASSERT_TRUE(test::waitUntil([] { return overOwnWindow(); }, settles)) << "the tree does not take the pointer";
    ballDragged = false;
    dragLive(rootOf(green), rootOf(green - Vec2d{250, 0}));
    EXPECT_TRUE(treeLifted) << "the drag on the tree did not lift it";
    EXPECT_FALSE(ballDragged);
    ASSERT_TRUE(test::waitUntil([&] { return grown() != nullptr; }, settles)) << "the tree did not stand again";
    EXPECT_NEAR(grown()->foot.x, foot.x - 250, 30) << "the tree was not dragged along";
}

// The weather going behind the windows and the desk things right after it change only what
// stands in front of what: a snowman and a tree standing on the xterm stay where they stand, and
// stay written down there.
TEST_F(TreesDesktop, GoingBehindTheWindowsMovesNothingAndForgetsNothing)
{
    settings().setBehindWindows(false);
    const SavedPlace::Window onTerminal{m_one, windowOwners(m_desktop->windows()).at(m_one),
        globalOf(m_oneFrame.center()).x, globalOf(m_oneFrame.topLeft()).y};
    SavedStack snowman;
    snowman.place.value = onTerminal;
    snowman.across = -130;
    snowman.radii = {24, 18, 13};
    SnowmanMemory(stored()).write({snowman});
    SavedTree tree;
    tree.place.value = onTerminal;
    tree.across = 130;
    tree.look = TreeLook{1, TreeTopper::star, {}}; // low enough for the room above the xterm
    tree.seed = 5;
    TreeMemory(stored()).write({tree});

    start();
    const std::vector<Ball>& balls = m_world->snowballs().world().balls;
    const auto onBall = [&](std::size_t upper, std::size_t lower) {
        return balls[upper].support && *balls[upper].support == Support::onBall(balls[lower].id);
    };
    const auto standing = [&] {
        return balls.size() == 3 && balls[0].support && balls[0].support->key.id == m_one && onBall(1, 0)
            && onBall(2, 1) && grown() && grown()->support->id == m_one;
    };
    ASSERT_TRUE(test::waitUntil(standing, settles)) << "the snowman and the tree were not put up on the xterm";
    const Vec2d base = balls[0].center;
    const Vec2d foot = grown()->foot;

    settings().setBehindWindows(true);
    int frames = 0;
    const auto counting = m_deskFrames.listen(DeskClock::Order::decorations, [&](const DeskFrame&) { ++frames; });
    QTest::qWait(200);
    settings().setThingsBehindWindows(true);
    // Long enough for both to be written down again: the snowmen every 3 s, the trees every 6 s.
    const double switched = Clock::system().now();
    test::waitUntil([&] { return frames >= 60 && Clock::system().now() - switched > 7; }, 4 * settles);

    ASSERT_TRUE(standing()) << "the snowman or the tree left the xterm";
    EXPECT_NEAR(balls[0].center.x, base.x, 1);
    EXPECT_NEAR(balls[0].center.y, base.y, 1);
    EXPECT_NEAR(grown()->foot.x, foot.x, 1);
    EXPECT_NEAR(grown()->foot.y, foot.y, 1);
    const std::vector<SavedStack> snowmen = SnowmanMemory(stored()).read();
    ASSERT_EQ(snowmen.size(), 1U) << "the snowman was forgotten";
    EXPECT_TRUE(std::holds_alternative<SavedPlace::Window>(snowmen[0].place.value));
    EXPECT_EQ(snowmen[0].radii.size(), 3U);
    const std::vector<SavedTree> trees = TreeMemory(stored()).read();
    ASSERT_EQ(trees.size(), 1U) << "the tree was forgotten";
    EXPECT_TRUE(std::holds_alternative<SavedPlace::Window>(trees[0].place.value));
}

TEST_F(TreesDesktop, TheThirdRefusalAtTheLimitBringsTheLimitSnowmanAtTheBottomRight)
{
    std::vector<SavedTree> saved;
    for (const double x : {400.0, 700.0, 1000.0}) {
        SavedTree tree;
        tree.place.value = SavedPlace::Ground{};
        tree.across = x;
        tree.look = TreeLook{1, TreeTopper::star, {}};
        tree.seed = 3;
        saved.push_back(tree);
    }
    TreeMemory(stored()).write(saved);
    start();
    ASSERT_TRUE(test::waitUntil([&] { return trees().size() == 3; }, settles));

    TreeLimitSnowmanShow& snowmen = m_world->limitSnowman();
    m_world->trees().grow();
    m_world->trees().grow();
    EXPECT_EQ(snowmen.current(), nullptr) << "the first two refusals open a card";
    m_world->trees().grow();
    ASSERT_NE(snowmen.current(), nullptr);
    const TreeLimitPanel& panel = *snowmen.current();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(panel.geometry(), QRect(screen.right() + 1 - 322, screen.bottom() + 1 - 176, 322, 176));

    // The panel as it draws itself, shown where the geometry above puts it: a compositor starved
    // by the other sessions may put it on the screen seconds late, past its few seconds there.
    const qreal ratio = panel.devicePixelRatio();
    const QRect standing(QPoint(panel.width() - 70, panel.height() - 120) * ratio, QSize(70, 120) * ratio);
    const auto red = [&] {
        return snowmen.current() == &panel && panel.isVisible()
            ? test::redPixels(const_cast<TreeLimitPanel&>(panel).grab().toImage(), standing)
            : 0;
    };
    EXPECT_TRUE(test::waitUntil([&] { return red() > 50; }, settles)) << "no snowman at the bottom right";
    EXPECT_TRUE(test::waitUntil([&] { return snowmen.current() == nullptr; }, settles)) << "it never left";
}

} // namespace
} // namespace nivola::trees
