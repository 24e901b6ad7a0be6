/*
 * Runs starfall on a real screen with its own render thread, and checks that it starts, takes its
 * share and ledges, and stops without leaving a thread or window behind. The tests make a
 * SnowScreen, feed it from their own thread and look at the field through read(), which holds the
 * loop's lock because the render thread may be using the field.
 */
#include "desktop_snow.h"
#include "platform/desktop.h"
#include "support/manual_clock.h"
#include "support/wait.h"
#include "weather/layer.h"
#include "weather/screen_spot.h"
#include "weather/snow_screen.h"
#include "weather/stars.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

namespace nivola::weather {
namespace {

class StarsDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_desktop);
        ASSERT_EQ(test::snowThreads(), 0);
    }

    static ScreenSpot primary()
    {
        return screenSpots({QGuiApplication::primaryScreen()}, CoordinateSpace::current()).front();
    }
    // What the screen's field holds now, under its loop's lock.
    template <typename Read>
    static auto read(SnowScreen& screen, Read read)
    {
        // The cast holds only for a screen made with ScreenWeather::starfall, whose Falling is a
        // Stars.
        return screen.loop().locked(
            [&](SnowLoop::Shared&, Falling& fall) { return read(static_cast<Stars&>(fall).field()); });
    }

    // Must come before m_desktop, whose initialiser takes the clock.
    test::ManualClock m_clock;
    std::unique_ptr<Desktop> m_desktop = Desktop::open(m_clock);
};

TEST_F(StarsDesktop, StarfallRunsOnAScreensRenderThreadAndTakesItsShareAndLedges)
{
    std::unique_ptr<SnowScreen> screen
        = SnowScreen::make(primary(), ScreenWeather::starfall, nullptr, false, false, {m_desktop->levels(), m_clock});
    ASSERT_TRUE(screen) << "no starfall renderer in the desktop session";
    EXPECT_EQ(screen->panelCount(), 1) << "starfall draws no above panel";
    EXPECT_EQ(test::snowThreads(), 1);
    ASSERT_TRUE(test::waitUntil([&] { return screen->loop().framesDrawn() > 20; }, 20000));
    EXPECT_GT(read(*screen, [](const StarfallField& field) { return field.clock(); }), 0.2);
    EXPECT_EQ(read(*screen, [](const StarfallField& field) { return field.width(); }), 1920);

    screen->setShare(2);
    SnowLedge window;
    window.id = 42;
    window.frame = QRectF(100, 300, 600, 400);
    ScreenFeed feed;
    feed.ledges = {window};
    screen->feed(feed);
    EXPECT_EQ(read(*screen, [](const StarfallField& field) { return field.share(); }), 2);
    // The ledge's address is only compared with null: the lock is gone by then, and the render
    // thread may go on changing the field.
    EXPECT_NE(read(*screen, [](const StarfallField& field) { return field.ledge(42); }), nullptr);

    screen->stop();
    EXPECT_EQ(test::snowThreads(), 0);
}

TEST_F(StarsDesktop, NoRendererMeansNoStarfall)
{
    // Counted beforehand, since other windows may exist; a make that fails must leave the number
    // as it was.
    const int windows = int(QGuiApplication::allWindows().size());
    SnowScreen::Services services{m_desktop->levels(), m_clock};
    services.starfallRenderer = [] { return static_cast<StarfallRenderer*>(nullptr); };
    EXPECT_EQ(SnowScreen::make(primary(), ScreenWeather::starfall, nullptr, false, false, services), nullptr);
    EXPECT_EQ(int(QGuiApplication::allWindows().size()), windows);
    EXPECT_EQ(test::snowThreads(), 0);
}

} // namespace
} // namespace nivola::weather
