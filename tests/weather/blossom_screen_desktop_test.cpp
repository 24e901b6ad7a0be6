/*
 * Builds real snow screens on an open desktop and looks at the field that falls on them. The first
 * test reads the field's kind through the loop's lock, waits for frames and then tears the screen
 * down; the second makes the renderer fail and expects nothing left behind. Both count the snow
 * threads, which must be back at zero once no screen lives.
 */
#include "desktop_snow.h"
#include "platform/desktop.h"
#include "support/manual_clock.h"
#include "support/wait.h"
#include "weather/blossom.h"
#include "weather/layer.h"
#include "weather/screen_spot.h"
#include "weather/snow_screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

namespace nivola::weather {
namespace {

class BlossomScreenDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion here keeps the test body from running, so the bodies can use the
        // desktop without a null check.
        ASSERT_TRUE(m_desktop);
        // A thread left from an earlier test would spoil the counts below.
        ASSERT_EQ(test::snowThreads(), 0);
    }
    static ScreenSpot primary()
    {
        return screenSpots({QGuiApplication::primaryScreen()}, CoordinateSpace::current()).front();
    }

    test::ManualClock m_clock;
    // Opened with the clock above, so the clock has to be declared first and is destroyed last.
    std::unique_ptr<Desktop> m_desktop = Desktop::open(m_clock);
};

TEST_F(BlossomScreenDesktop, PetalsAndLeavesEachFallOnAScreenOfTheirOwnKind)
{
    struct Row {
        ScreenWeather weather;
        SakuraField::Kind kind;
    };
    for (const Row& row : {Row{ScreenWeather::sakura, SakuraField::Kind::petals},
             Row{ScreenWeather::leaves, SakuraField::Kind::leaves}}) {
        std::unique_ptr<SnowScreen> screen
            = SnowScreen::make(primary(), row.weather, nullptr, false, true, {m_desktop->levels(), m_clock});
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->panelCount(), 1) << "nothing to show in front of the windows";
        // The kind is copied out while the lock is held, so nothing of the field is touched
        // afterwards. A field that is not a Blossom gives an empty optional, which fails the
        // comparison instead of crashing.
        const auto kind = screen->loop().locked([](SnowLoop::Shared&, Falling& fall) {
            auto* blossom = dynamic_cast<Blossom*>(&fall);
            return blossom ? std::optional(blossom->field().kind()) : std::nullopt;
        });
        EXPECT_EQ(kind, row.kind);
        EXPECT_TRUE(test::waitUntil([&] { return screen->loop().framesDrawn() > 10; }, 20000));
        // Destroying the screen must have ended its thread by the time reset returns, as the count
        // follows with no wait.
        screen.reset();
        EXPECT_EQ(test::snowThreads(), 0);
    }
}

TEST_F(BlossomScreenDesktop, NoRendererMeansNoScreenAndNoPanel)
{
    const int windows = int(QGuiApplication::allWindows().size());
    SnowScreen::Services services{m_desktop->levels(), m_clock};
    // The cast gives the lambda a pointer return type; a bare nullptr would make it
    // std::nullptr_t.
    services.sakuraRenderer = [] { return static_cast<SakuraRenderer*>(nullptr); };
    EXPECT_EQ(SnowScreen::make(primary(), ScreenWeather::sakura, nullptr, false, false, services), nullptr);
    EXPECT_EQ(SnowScreen::make(primary(), ScreenWeather::leaves, nullptr, false, false, services), nullptr);
    // Compared with the count taken at the start, as the application may have other windows open;
    // a panel made before the renderer failed would show here.
    EXPECT_EQ(int(QGuiApplication::allWindows().size()), windows);
    EXPECT_EQ(test::snowThreads(), 0);
}

} // namespace
} // namespace nivola::weather
