/*
 * Checks what the running world makes of each reading: snow pooled into balls, window tops and
 * docks turned into ledges, screens passed on to the visitors, and standing stacks written down
 * and put up again. SetUp leaves a started world with one snowy screen and one window top already
 * read. Tests then offer snow or report new screens and let a frame pass, since both take effect
 * in a frame. The memory tests also build a second world over the same store.
 */
#include "snowballs_fixture.h"
#include "support/layer.h"

#include "desk/snowman_memory.h"

#include <cmath>
#include <functional>

namespace nivola::test {
namespace {

using namespace Qt::StringLiterals;

// A window's top: 600 pt wide with its top edge at 500, 400 pt of room above it.
const QRectF xterm(300, 100, 600, 400);
// Serves both as the ledge's id and as the number in the window list, which is how a ledge is
// matched with its owner.
constexpr std::uint32_t xtermId = 7;

class SnowballsTick : public SnowballsTest {
protected:
    // The table tests call this again for every row to begin with a fresh world, so all the
    // preparation has to be here. The start comes before the report, which needs the world's feed.
    void SetUp() override
    {
        SnowballsTest::SetUp();
        start();
        report({snowyScreen({windowTop(xtermId, xterm)})});
        frames();
    }
    const Ledges& ledges() const { return world->world().ledges; }
    const Ledge& xtermLedge() const { return ledges().at({0, 0, xtermId}); }
};

TEST_F(SnowballsTick, GatheredSnowPoolsIntoANewBallOrFeedsANearOne)
{
    // The ground's ledge takes 0.4 of the snow offered: 100 gathers 40, 137.5 gathers 55.
    struct Row {
        const char* name;
        Vec2d second; // where the second heap falls
        double after; // seconds after the first
        bool ballNear; // a ball already rests near the second heap
        std::size_t balls; // then
        bool grown; // the ball near grew
    };
    // Neither 40 nor 55 is enough for a ball alone, but 95 is. Heaps 30 points and 0.3 s apart
    // pool; 70 points or 0.6 s is too much.
    const std::vector<Row> rows{
        {"95 together makes a ball", {1130, 8}, 0.3, false, 1, false},
        {"too late to pool", {1130, 8}, 0.6, false, 0, false},
        {"too far to pool", {1170, 8}, 0.3, false, 0, false},
        {"a ball there catches it", {1130, 8}, 0.3, true, 1, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        std::optional<double> radius;
        if (row.ballNear) {
            ballFromSnow({1140, 8});
            radius = balls().back().radius;
            // Time for the ball to come to rest, so that the growth measured later comes from the
            // heaps.
            frames(60);
        }
        offer(100, {1100, 8});
        frames();
        // One frame has already passed since the first heap, so it is taken off to make the whole
        // distance in time equal to the row's.
        m_clock.advance(row.after - frame);
        offer(137.5, row.second);
        frames();
        EXPECT_EQ(balls().size(), row.balls);
        if (row.grown) {
            EXPECT_GT(balls().back().radius, *radius);
        }
        if (!row.ballNear && row.balls == 1) {
            // The new ball appears where the second heap fell, at 1130, and not between the heaps.
            EXPECT_NEAR(balls().back().center.x, row.second.x, 1);
        }
    }
}

TEST_F(SnowballsTick, ThirtyBallsAreTheMost)
{
    // The places are 60 points apart, so each heap makes its own ball instead of feeding a
    // neighbour; the last is at 40 + 60 × 29 = 1780.
    for (int i = 0; i < 30; ++i)
        ballFromSnow({40.0 + 60 * i, 8});
    ASSERT_EQ(balls().size(), 30U);
    EXPECT_FALSE(groundTakesSnow()) << "the weather is told no ball may be born";
    // More snow than made each of the others, 70 points from the last ball, so only the limit can
    // keep a new one from forming.
    offer(500, {1850, 8});
    frames();
    EXPECT_EQ(balls().size(), 30U);
}

TEST_F(SnowballsTick, SnowCaughtByALoneBallGrowsIt)
{
    const int id = ballFromSnow({600, 8});
    const double before = ball(id).radius;
    const Vec2d at = ball(id).center;
    // Calls the feed directly because the amount taken matters here, which the offer helper throws
    // away.
    EXPECT_GT(world->feed().gather(20, Vec2{float(at.x), float(at.y)}, {}, screen), 0);
    frames();
    EXPECT_GT(ball(id).radius, before);
}

TEST_F(SnowballsTick, WindowTopsBecomeLedgesThatMoveAndJump)
{
    struct Row {
        const char* name;
        double seconds; // between the two readings
        QPointF by; // how far the window moved
        Vec2d velocity;
        bool jumped;
    };
    // Velocity is distance over time: 10 points in 0.2 s is 50 a second. The 500 points in 0.05 s
    // count as a jump with no velocity, and after 0.5 s the move is not measured, though it would
    // come to 20 a second.
    const std::vector<Row> rows{
        {"dragged", 0.2, {10, 0}, {50, 0}, false},
        {"moved at once", 0.05, {500, 0}, {0, 0}, true},
        {"too long ago to measure", 0.5, {10, 0}, {0, 0}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        EXPECT_EQ(xtermLedge().minX, 300);
        EXPECT_EQ(xtermLedge().maxX, 900);
        EXPECT_EQ(xtermLedge().top, 500);
        EXPECT_TRUE(xtermLedge().onWindow);
        // The frame that reads the second report adds the missing frame, so the readings lie
        // exactly the row's time apart.
        m_clock.advance(row.seconds - frame);
        report({snowyScreen({windowTop(xtermId, xterm.translated(row.by))})});
        frames();
        EXPECT_NEAR(xtermLedge().velocity.x, row.velocity.x, 1e-6);
        EXPECT_NEAR(xtermLedge().velocity.y, row.velocity.y, 1e-6);
        EXPECT_EQ(xtermLedge().jumped, row.jumped);
    }
}

TEST_F(SnowballsTick, AMissingDockIsRememberedForAWhile)
{
    const SnowLedge dock = windowTop(LedgeKey::dockId, QRectF(600, 0, 700, 60));
    const LedgeKey dockKey{0, 0, LedgeKey::dockId};
    report({snowyScreen({dock})});
    frames();
    ASSERT_TRUE(ledges().contains(dockKey));
    report({snowyScreen()});
    frames();
    EXPECT_TRUE(ledges().contains(dockKey)) << "missing from one reading";
    m_clock.advance(2.5);
    report({snowyScreen()});
    frames();
    EXPECT_TRUE(ledges().contains(dockKey));
    // With the 2.5 s before and the frames between, this reading falls just past 3 s after the
    // dock was last reported.
    m_clock.advance(0.5);
    report({snowyScreen()});
    frames();
    EXPECT_FALSE(ledges().contains(dockKey)) << "3 s after it was last seen";

    // A screen whose ground shows no snow keeps its dock as long as it reports none.
    SnowWatcher::Screen bare = snowyScreen({dock});
    bare.ground = false;
    report({bare});
    frames();
    bare.ledges.clear();
    // Far longer than the 3 s that dropped the dock above, so time alone does not remove it here.
    m_clock.advance(10);
    report({bare});
    frames();
    EXPECT_TRUE(ledges().contains(dockKey));
}

TEST_F(SnowballsTick, TheVisitorsSeeEveryScreenWithItsDock)
{
    const QRectF right(1920, 0, 1280, 1024);
    SnowWatcher::Screen second = snowyScreen({windowTop(LedgeKey::dockId, QRectF(100, 0, 400, 50))}, right);
    report({snowyScreen(), second});
    frames();
    const VisitScreens& screens = world->visitScreens();
    ASSERT_EQ(screens.shown.size(), 2U);
    EXPECT_EQ(screens.shown[1].frame, right);
    EXPECT_EQ(screens.shown[1].visible, right) << "a screen the desktop does not list keeps no band";
    // The dock was reported from the screen's own left edge and is passed on in global
    // coordinates: 1920 + 100 = 2020 to 1920 + 500 = 2420, 50 high.
    EXPECT_EQ(screens.shown[1].dock, (VisitScreen::Dock{2020, 2420, 50}));
    EXPECT_FALSE(screens.shown[0].dock);
    EXPECT_EQ(screens.visit, screens.shown);
    EXPECT_EQ(screens.plough, screens.shown);
    EXPECT_EQ(world->world().screens, (std::vector<QRectF>{screen, right}));

    // With no screens left, their ledges go at once, the dock's too, without the 3 s of grace.
    report({});
    frames();
    EXPECT_TRUE(ledges().empty());
    EXPECT_TRUE(world->visitScreens().shown.empty());
}

// Standing stacks are written down every 3 s and come back on their places after a relaunch.
class SnowballsMemory : public SnowballsTick {
protected:
    std::vector<SavedStack> storedSnowmen() { return SnowmanMemory(stored()).read(); }
    // Replaces only the world; the settings, the store, the clock and the window list stay as they
    // were.
    void relaunch()
    {
        world.reset();
        start();
    }
};

TEST_F(SnowballsMemory, StandingBallsAreWrittenAndComeBackWhereTheyStood)
{
    windows.add(xtermId, u"XTerm"_s);
    const int onWindow = ballFromSnow({500, 503});
    ballFromSnow({1500, 8});
    m_clock.advance(Snowballs::rememberInterval);
    const std::vector<SavedStack> saved = storedSnowmen();
    ASSERT_EQ(saved.size(), 2U);
    const auto* window = std::get_if<SavedStack::Place::Window>(&saved[0].place.value);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->owner, u"XTerm"_s);
    EXPECT_EQ(window->top, 500);
    // The place across a window is measured from its middle, 300 + 600 / 2 = 600, so a ball near
    // 500 is saved as about -100.
    EXPECT_NEAR(saved[0].across, ball(onWindow).center.x - 600, 1e-9);
    EXPECT_EQ(saved[0].radii, std::vector<double>{ball(onWindow).radius});
    EXPECT_TRUE(std::holds_alternative<SavedStack::Place::Ground>(saved[1].place.value));

    // The window was closed and opened again 30 pt lower, with another number.
    relaunch();
    windows.list.clear();
    // The number differs from the saved one, so the owner's name has to find the window again,
    // even with its top at 470 instead of 500.
    windows.add(9, u"XTerm"_s);
    report({snowyScreen({windowTop(9, xterm.translated(0, -30))})});
    frames(2);
    ASSERT_EQ(balls().size(), 2U);
    EXPECT_TRUE(world->waiting().empty());
    EXPECT_EQ(balls()[0].support, Support::on({0, 0, 9}));
    EXPECT_NEAR(balls()[0].center.x, saved[0].across + 600, 1e-9);
}

TEST_F(SnowballsMemory, AWindowWithoutAnOwnerPutsTheWritingOff)
{
    // The window's top is reported as a ledge, but the window list is empty, so nobody can say
    // whose window the ball stands on.
    ballFromSnow({500, 503});
    m_clock.advance(Snowballs::rememberInterval);
    EXPECT_TRUE(storedSnowmen().empty()) << "the window's owner is not known";
    windows.add(xtermId, u"XTerm"_s);
    m_clock.advance(Snowballs::rememberInterval);
    EXPECT_EQ(storedSnowmen().size(), 1U) << "tried again 3 s later";
}

TEST_F(SnowballsMemory, WaitingSnowmenComeBackWithinTheirTimeAndAreKeptMeanwhile)
{
    SavedStack onWindow;
    // The last two numbers are the window's middle and its top, as in the writing test above.
    onWindow.place.value = SavedStack::Place::Window{xtermId, u"XTerm"_s, 600, 500};
    onWindow.across = -50;
    onWindow.radii = {20, 14, 10};
    SavedStack onDock;
    onDock.place.value = SavedStack::Place::Dock{};
    onDock.across = 900;
    onDock.radii = {12};
    struct Row {
        const char* name;
        SavedStack saved;
        double appearsAfter; // when its place shows up; never when negative
        double lookAfter; // when to look
        std::size_t balls;
        std::size_t waiting;
        bool behindWindows = false; // desk things stay behind windows
    };
    // A stack waits about 180 s for its window and is then forgotten, but only about 6 s for the
    // dock, after which it stands on the ground. The window stack counts as three balls, the dock
    // stack as one.
    const std::vector<Row> rows{
        {"its window shows up after 170 s", onWindow, 170, 171, 3, 0},
        {"behind windows, on its window all the same", onWindow, 0, 0.1, 3, 0, true},
        {"its window is still missing at 150 s", onWindow, -1, 150, 0, 1},
        {"its window never shows up", onWindow, -1, 181, 0, 0},
        {"the dock never shows up: on the ground after 6 s", onDock, -1, 6.5, 1, 0},
        {"waiting for the dock", onDock, -1, 5, 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        launch();
        settings().setWeather(ScreenWeather::snow);
        settings().setThingsBehindWindows(row.behindWindows);
        SnowmanMemory(stored()).write({row.saved});
        // Takes away the window an earlier row added, so that this row's window is missing until
        // it is meant to appear.
        windows.list.clear();
        start();
        report({snowyScreen()});
        if (row.appearsAfter >= 0) {
            m_clock.advance(row.appearsAfter);
            windows.add(xtermId, u"XTerm"_s);
            report({snowyScreen({windowTop(xtermId, xterm)})});
        }
        // Only the rest of the time is left to pass: 171 - 170 = 1 s in the first row, and the
        // full 150 s where nothing appears, since a negative time counts as zero.
        m_clock.advance(row.lookAfter - std::max(0.0, row.appearsAfter));
        EXPECT_EQ(balls().size(), row.balls);
        EXPECT_EQ(world->waiting().size(), row.waiting);
        // Written back meanwhile with the placed ones: none is lost.
        EXPECT_EQ(storedSnowmen().size(), row.balls + row.waiting > 0 ? 1U : 0U);
    }
}

} // namespace
} // namespace nivola::test
