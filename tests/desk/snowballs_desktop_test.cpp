#include "core/attention_queue.h"
#include "core/core_fixtures.h"
#include "desk/desk_desktop_fixture.h"
#include "desk/layer.h"
#include "desk/snowball_panel.h"
#include "desk/snowballs.h"
#include "desk/snowman_memory.h"
#include "deskkit/desk_board.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/root_windows.h"
#include "platform/window_owners.h"
#include "support/wait.h"
#include "support/x11_tools.h"
#include "weather/snow_controller.h"

#include <QProcess>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace nivola::desk {
namespace {

using namespace Qt::StringLiterals;

// Generous bounds for a machine drawing in software and busy with other builds.
constexpr int settles = 20000; // ms for balls to land and windows to be read
constexpr int snowPiles = 150000; // ms for heavy snow to lie on the ground deep enough to gather

int xdotool(const QStringList& arguments)
{
    return test::runTool(u"xdotool"_s, arguments);
}

// Runs the event loop for a while: the world's frames go on meanwhile.
void pause(int milliseconds)
{
    test::waitUntil([] { return false; }, milliseconds);
}

// Runs xdotool while the world's frames go on, so that they see the pointer move as a user
// moves it; `arguments` may chain several commands.
void xdotoolLive(const QStringList& arguments)
{
    QProcess tool;
    tool.start(u"xdotool"_s, arguments);
    ASSERT_TRUE(tool.waitForStarted());
    ASSERT_TRUE(test::waitUntil([&] { return tool.state() == QProcess::NotRunning; }, 30000));
    ASSERT_EQ(tool.exitCode(), 0);
}

// The snow world and the weather on the session's desktop, as the program makes them, with
// heavy snow; the standing snowmen the test stores before `start` stand when the world starts.
class SnowballsDesktop : public test::DeskDesktopTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DeskDesktopTest::SetUp());
        launch();
        settings().setWeather(ScreenWeather::snow);
        settings().setHeavySnow(true);
        // Away from the balls, so that the pointer shoves none.
        moveTo({1700, 150});
    }

    void TearDown() override
    {
        quit();
        xdotool({u"mouseup"_s, u"1"_s});
        DeskDesktopTest::TearDown();
    }

    void start()
    {
        m_world = std::make_unique<Snowballs>(deskServices());
        m_weather = weatherFeeding(m_world->feed());
        ASSERT_TRUE(test::waitUntil([&] { return !world().ledges.empty(); }, settles));
    }
    // The program ends: the weather first, which reports to the world's feed.
    void quit()
    {
        m_weather.reset();
        m_world.reset();
    }

    // Stores stacks standing where the last run left them.
    void standing(const std::vector<SavedStack>& stacks) { SnowmanMemory(stored()).write(stacks); }
    static SavedStack onGround(double x, std::vector<double> radii)
    {
        SavedStack stack;
        stack.place.value = SavedStack::Place::Ground{};
        stack.across = x;
        stack.radii = std::move(radii);
        return stack;
    }

    const SnowWorld& world() const { return m_world->world(); }
    const std::vector<Ball>& balls() const { return world().balls; }
    const Ball* ball(int id) const { return world().find(id); }
    bool standsOnBall(int upper, int lower) const
    {
        const Ball* ball = world().find(upper);
        return ball && ball->support && *ball->support == Support::onBall(lower);
    }
    bool rests(int id) const
    {
        const Ball* ball = world().find(id);
        return ball && ball->support;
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
    // The pointer goes to the ball, which then takes it, and presses it.
    void press(int id)
    {
        moveTo(rootOf(ball(id)->center));
        pause(300);
        xdotoolLive({u"mousedown"_s, u"1"_s});
    }
    void grab(int id)
    {
        press(id);
        ASSERT_TRUE(test::waitUntil([&] { return world().dragged.has_value(); }, settles))
            << "the ball's panel did not take the press";
    }
    // Moves the pressed pointer in `steps` even steps to a root point, each `seconds` apart,
    // and lets go at once when `release`.
    static void dragTo(QPoint from, QPoint to, int steps, double seconds, bool release = false)
    {
        QStringList commands;
        for (int i = 1; i <= steps; ++i) {
            const QPoint at = from + (to - from) * i / steps;
            commands << u"mousemove"_s << QString::number(at.x()) << QString::number(at.y()) << u"sleep"_s
                     << QString::number(seconds);
        }
        if (release)
            commands << u"mouseup"_s << u"1"_s;
        xdotoolLive(commands);
    }
    static void letGo() { xdotoolLive({u"mouseup"_s, u"1"_s}); }

    std::unique_ptr<Snowballs> m_world;
    std::unique_ptr<SnowController> m_weather;
};

TEST_F(SnowballsDesktop, DraggingThroughLyingSnowMakesABallUnderThePointer)
{
    start();
    // Along the bottom of the screen, left of the dock, through the snow lying there, slowly
    // enough that the snow the pointer cuts can be caught (a few pixels a frame).
    QStringList pass{u"mousedown"_s, u"1"_s};
    for (int x = 120; x <= 640; x += 2) {
        const QPoint at = rootOf({double(x), 8});
        pass << u"mousemove"_s << QString::number(at.x()) << QString::number(at.y()) << u"sleep"_s << u"0.025"_s;
    }
    pass << u"mouseup"_s << u"1"_s;
    std::optional<double> pointerAtBirth;
    const bool made = test::waitUntil(
        [&] {
            moveTo(rootOf({118, 8}));
            pause(100);
            QProcess tool;
            tool.start(u"xdotool"_s, pass);
            test::waitUntil([&] { return !balls().empty() || tool.state() == QProcess::NotRunning; }, 60000);
            if (!balls().empty() && world().pointer)
                pointerAtBirth = world().pointer->x;
            tool.kill();
            tool.waitForFinished();
            letGo();
            return pointerAtBirth.has_value();
        },
        snowPiles);
    ASSERT_TRUE(made) << "no ball from the snow on the ground";
    EXPECT_NEAR(balls().front().center.x, *pointerAtBirth, 40) << "the ball starts under the pointer";
    EXPECT_TRUE(test::waitUntil([&] { return rests(balls().front().id); }, settles));
}

TEST_F(SnowballsDesktop, ABallDraggedOntoAnotherStaysOnIt)
{
    standing({onGround(300, {22}), onGround(520, {16})});
    start();
    ASSERT_TRUE(test::waitUntil([&] { return balls().size() == 2 && rests(0) && rests(1); }, settles));
    grab(1);
    const QPoint above = rootOf(ball(0)->center + Vec2d{4, 60});
    dragTo(rootOf(ball(1)->center), above, 20, 0.04);
    pause(300); // still, so that it is dropped rather than thrown
    letGo();
    EXPECT_TRUE(test::waitUntil([&] { return standsOnBall(1, 0); }, settles));
    EXPECT_NEAR(ball(1)->center.x, ball(0)->center.x, 1);
}

TEST_F(SnowballsDesktop, ASnowmanStandsOnAWindowTopAndRidesItWhenItMoves)
{
    SavedStack snowman;
    const double top = globalOf(m_oneFrame.topLeft()).y;
    const double middle = globalOf(m_oneFrame.center()).x;
    snowman.place.value = SavedStack::Place::Window{m_one, windowOwners(m_desktop->windows()).at(m_one), middle, top};
    snowman.radii = {24, 18, 13};
    standing({snowman});
    start();
    ASSERT_TRUE(test::waitUntil([&] { return balls().size() == 3; }, settles)) << "the snowman was not put up";
    const Ball& base = balls().front();
    ASSERT_TRUE(base.support);
    EXPECT_EQ(base.support->key.id, m_one);
    EXPECT_NEAR(base.center.y - base.radius, top - 1, 3) << "on the top edge of the window's frame";
    EXPECT_NEAR(base.center.x, middle, 3);
    ASSERT_TRUE(test::waitUntil([&] { return standsOnBall(2, 1) && standsOnBall(1, 0); }, settles));

    // The window is dragged 200 pixels to the right, a few pixels a frame.
    const double before = base.center.x;
    for (int step = 1; step <= 50; ++step) {
        xdotool({u"windowmove"_s, QString::number(m_one), QString::number(m_oneFrame.x() + 4 * step),
            QString::number(m_oneFrame.y())});
        pause(25);
    }
    test::waitUntil(
        [&] { return balls().size() == 3 && balls().front().support && balls().front().center.x - before > 100; },
        settles);
    ASSERT_TRUE(balls().size() == 3 && balls().front().support) << "fell off the window";
    EXPECT_EQ(balls().front().support->key.id, m_one);
    EXPECT_GT(balls().front().center.x - before, 100) << "rode along with the window";
    EXPECT_TRUE(standsOnBall(2, 1) && standsOnBall(1, 0)) << "still a snowman";
}

// A window dragged fast by its title bar, 400 pixels in a tenth of a second, takes the snowman
// on it along: it stands where it stood on the window, whole.
TEST_F(SnowballsDesktop, ASnowmanRidesAWindowDraggedFastByItsTitleBar)
{
    SavedStack snowman;
    const double top = globalOf(m_oneFrame.topLeft()).y;
    const double middle = globalOf(m_oneFrame.center()).x;
    // Near the window's left end, which a snowman left behind would slip off.
    const double across = -(m_oneFrame.width() / 2.0 - 70);
    snowman.place.value = SavedStack::Place::Window{m_one, windowOwners(m_desktop->windows()).at(m_one), middle, top};
    snowman.across = across;
    snowman.radii = {24, 18, 13};
    standing({snowman});
    start();
    ASSERT_TRUE(
        test::waitUntil([&] { return balls().size() == 3 && standsOnBall(2, 1) && standsOnBall(1, 0); }, settles))
        << "the snowman was not put up";
    ASSERT_EQ(balls().front().support, Support::on({0, 0, m_one}));
    pause(500);

    const QPoint titleBar(m_oneFrame.center().x(), m_oneFrame.top() + 8);
    moveTo(titleBar);
    pause(300);
    xdotoolLive({u"mousedown"_s, u"1"_s});
    dragTo(titleBar, titleBar + QPoint(400, 0), 10, 0.01, true);
    const auto moved = [&] { return test::outerGeometry(test::topLevelOf(m_one)).x() - m_oneFrame.x(); };
    ASSERT_TRUE(test::waitUntil([&] { return moved() > 350; }, settles)) << "the window was not dragged";
    pause(2000);
    ASSERT_EQ(balls().size(), 3U) << "the snowman was lost";
    const Ball& base = balls().front();
    ASSERT_TRUE(base.support);
    EXPECT_EQ(base.support->key.id, m_one) << "it fell off the window";
    EXPECT_NEAR(base.center.x, globalOf(test::outerGeometry(test::topLevelOf(m_one)).center()).x + across, 12);
    EXPECT_TRUE(standsOnBall(2, 1) && standsOnBall(1, 0)) << "still a snowman";
}

// A snowman let go over a window too near the screen's top for it is set down on the ground
// under the window, whole, rather than falling through the window and melting below.
TEST_F(SnowballsDesktop, ASnowmanLetGoWhereItDoesNotFitIsSetDownWhereItDoes)
{
    xdotool({u"windowmove"_s, QString::number(m_one), QString::number(m_oneFrame.x()), u"40"_s});
    standing({onGround(400, {24, 18, 13})});
    start();
    ASSERT_TRUE(test::waitUntil([&] { return balls().size() == 3 && rests(0) && standsOnBall(2, 1); }, settles));
    const auto windowTop = [&]() -> const Ledge* {
        const auto found = world().ledges.find({0, 0, m_one});
        return found == world().ledges.end() ? nullptr : &found->second;
    };
    ASSERT_TRUE(test::waitUntil([&] { return windowTop() && windowTop()->room < 90; }, settles))
        << "the window is not near the screen's top";
    const Ledge window = *windowTop();

    press(0);
    const Vec2d from = ball(0)->center;
    const Vec2d over{window.middle, window.top + 34};
    dragTo(rootOf(from), rootOf(over), 20, 0.04);
    ASSERT_TRUE(world().dragged && world().dragged->id == 0) << "dragged by its bottom ball";
    pause(300); // still, so that it is let go rather than thrown
    letGo();
    ASSERT_TRUE(test::waitUntil([&] { return balls().size() != 3 || (rests(0) && !world().dragged); }, settles));
    pause(1000);
    ASSERT_EQ(balls().size(), 3U) << "the snowman melted";
    EXPECT_EQ(ball(0)->support, Support::on(LedgeKey{0, 0, LedgeKey::groundId})) << "on the ground";
    EXPECT_NEAR(ball(0)->center.x, window.middle, 2) << "under where it was let go";
    EXPECT_TRUE(standsOnBall(2, 1) && standsOnBall(1, 0)) << "still a snowman";
}

// The pointer brought onto the smallest ball takes it: pressed 0.3 s after it came to rest
// there, and pressed at once.
TEST_F(SnowballsDesktop, APressOnASmallBallTakesItWhenThePointerRestsOrAtOnce)
{
    standing({onGround(400, {7})});
    start();
    ASSERT_TRUE(test::waitUntil([&] { return balls().size() == 1 && rests(0); }, settles));
    pause(500);
    struct Case {
        const char* name = nullptr;
        const char* rest = nullptr; // seconds between coming onto the ball and the press
    };
    for (const Case& c : {Case{"after 0.3 s", "0.3"}, Case{"at once", "0"}}) {
        SCOPED_TRACE(c.name);
        moveTo(rootOf(ball(0)->center + Vec2d{300, 0}));
        pause(500);
        const Vec2d lying = ball(0)->center;
        const QPoint on = rootOf(lying);
        xdotoolLive({u"mousemove"_s, QString::number(on.x()), QString::number(on.y()), u"sleep"_s,
            QString::fromLatin1(c.rest), u"mousedown"_s, u"1"_s});
        EXPECT_TRUE(test::waitUntil([&] { return world().dragged.has_value(); }, 3000))
            << "the press did not reach the ball";
        letGo();
        EXPECT_NEAR(lying.x, ball(0)->center.x, 2) << "the pointer shoved it";
        ASSERT_TRUE(test::waitUntil([&] { return rests(0); }, settles));
        pause(500);
    }
}

TEST_F(SnowballsDesktop, AThrownBallFliesAndLands)
{
    standing({onGround(300, {16})});
    start();
    ASSERT_TRUE(test::waitUntil([&] { return balls().size() == 1 && rests(0); }, settles));
    grab(0);
    const QPoint lifted = rootOf(ball(0)->center + Vec2d{0, 120});
    dragTo(rootOf(ball(0)->center), lifted, 10, 0.04);
    // A flick to the right, let go while moving.
    dragTo(lifted, lifted + QPoint(240, 0), 6, 0.02, true);
    ASSERT_TRUE(test::waitUntil([&] { return events().names().contains(u"snowball thrown"_s); }, settles));
    const double thrownAt = globalOf(lifted).x + 240;
    EXPECT_TRUE(test::waitUntil([&] { return rests(0); }, settles)) << "it never landed";
    ASSERT_TRUE(ball(0));
    EXPECT_GT(ball(0)->center.x, thrownAt + 50) << "it flew on";
}

TEST_F(SnowballsDesktop, AfterQuittingAndStartingAgainTheSnowmanStandsWhereItStood)
{
    standing({onGround(400, {24, 18, 13})});
    start();
    ASSERT_TRUE(test::waitUntil([&] { return balls().size() == 3 && rests(0); }, settles));
    // Pressed and moved, the snowman is carried off by its bottom ball, and put down again.
    // A snowman is not grabbed at once: it is dragged once the pointer moves.
    press(0);
    const Vec2d from = ball(0)->center;
    dragTo(rootOf(from), rootOf(from + Vec2d{220, 0}), 20, 0.04);
    ASSERT_TRUE(world().dragged && world().dragged->id == 0) << "dragged by its bottom ball";
    pause(300);
    letGo();
    ASSERT_TRUE(test::waitUntil([&] { return rests(0) && standsOnBall(2, 1) && standsOnBall(1, 0); }, settles));
    pause(300);
    const double stood = ball(0)->center.x;
    ASSERT_GT(stood, 550);
    ASSERT_TRUE(test::waitUntil(
        [&] {
            const std::vector<SavedStack> saved = SnowmanMemory(stored()).read();
            return saved.size() == 1 && std::abs(saved[0].across - stood) < 1;
        },
        settles))
        << "the snowman was not written where it stood";

    quit();
    start();
    ASSERT_TRUE(test::waitUntil([&] { return balls().size() == 3; }, settles));
    EXPECT_NEAR(balls().front().center.x, stood, 1);
    EXPECT_EQ(balls().front().support, Support::on(LedgeKey{0, 0, LedgeKey::groundId}));
}

// With the terminal the lowest window, the ball going behind it takes the terminal's place in the
// stacking: both places are read at once, each time.
TEST_F(SnowballsDesktop, WithThingsBehindWindowsTheBallsStandBehindTheWindows)
{
    const xcb_window_t terminal = test::topLevelOf(m_one);
    // As once the panel kept below the windows has made its window anew, which it does when a
    // compositor comes or goes: the panel then stands above the terminals.
    {
        const test::CompositorStopped restarted;
    }
    ASSERT_TRUE(test::activate(m_two));
    const auto lowest = [&] {
        xcb_connection_t* c = x11::connection();
        for (const xcb_window_t child : test::rootChildren()) {
            if (child == terminal)
                return true;
            const x11::Reply<xcb_get_window_attributes_reply_t> attributes(
                xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, child), nullptr));
            if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
                return false;
        }
        return false;
    };
    ASSERT_TRUE(test::waitUntil(lowest, settles)) << "a window shows below the terminal";

    standing({onGround(300, {20})});
    start();
    ASSERT_TRUE(test::waitUntil([&] { return balls().size() == 1 && rests(0); }, settles));
    // Whether the ball's board stands in front of the terminal; none while either is missing.
    const auto inFront = [&]() -> std::optional<bool> {
        const DeskBoard* board = m_world->panelOf(0)->figure().board();
        if (!board)
            return std::nullopt;
        const std::vector<xcb_window_t> stack = test::rootChildren();
        const auto ball = std::find(stack.begin(), stack.end(), xcb_window_t(board->window().winId()));
        const auto frame = std::find(stack.begin(), stack.end(), terminal);
        if (ball == stack.end() || frame == stack.end())
            return std::nullopt;
        return ball > frame;
    };
    ASSERT_TRUE(test::waitUntil([&] { return inFront() == true; }, settles)) << "in front at first";

    settings().setThingsBehindWindows(true);
    EXPECT_TRUE(test::waitUntil([&] { return inFront() == false; }, settles));
    settings().setThingsBehindWindows(false);
    EXPECT_TRUE(test::waitUntil([&] { return inFront() == true; }, settles));
}

// The balls of a screen share one window, which takes the pointer only over them: the pointer
// between two balls reaches what lies under it, and a press on one of them picks that ball.
TEST_F(SnowballsDesktop, TheBallsOfAScreenShareOneWindowThatTakesThePointerOnlyOverThem)
{
    standing({onGround(300, {20}), onGround(420, {20}), onGround(540, {20})});
    start();
    ASSERT_TRUE(test::waitUntil([&] { return balls().size() == 3 && rests(0) && rests(1) && rests(2); }, settles));
    pause(300);
    const DeskBoard* board = m_world->panelOf(0)->figure().board();
    ASSERT_TRUE(board);
    EXPECT_EQ(m_world->panelOf(1)->figure().board(), board);
    EXPECT_EQ(m_world->panelOf(2)->figure().board(), board);
    const auto window = xcb_window_t(board->window().winId());

    const Ball* middle = nullptr;
    for (const Ball& each : balls())
        middle = std::abs(each.center.x - 420) < 10 ? &each : middle;
    ASSERT_TRUE(middle);
    const int id = middle->id;
    moveTo(rootOf({360, middle->center.y}));
    pause(300);
    EXPECT_NE(test::topWindowUnderPointer(), window) << "between the balls the window took the pointer";
    moveTo(rootOf(middle->center));
    pause(300);
    EXPECT_EQ(test::topWindowUnderPointer(), window) << "over a ball the window passed the pointer";

    grab(id);
    EXPECT_EQ(world().dragged->id, id) << "another ball than the one pressed";
    EXPECT_EQ(board->window().cursor().shape(), Qt::ClosedHandCursor);
    xdotoolLive({u"mouseup"_s, u"1"_s});
    EXPECT_TRUE(test::waitUntil([&] { return !world().dragged; }, settles)) << "the release did not reach the ball";
}

} // namespace
} // namespace nivola::desk
