/*
 * Runs a real rain screen on the desktop and checks it from both ends: by comparing screen grabs
 * before and after, and by reading the field inside the running loop. Switches go through the
 * screen and a strike goes straight to the Rainfall; the field then shows whether they arrived.
 * The thread count is zero before the screen is made and must be zero again once it is destroyed.
 */
#include "desktop_snow.h"
#include "platform/desktop.h"
#include "support/manual_clock.h"
#include "weather/layer.h"
#include "weather/rainfall.h"
#include "weather/screen_spot.h"
#include "weather/snow_screen.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

namespace nivola::weather {
namespace {

using test::sky;

// A screen made for rain rains over the desktop, and the switches and strikes the controller hands
// the screen reach its field.
TEST(RainfallDesktop, RainsOnAScreenAndFollowsItsSwitches)
{
    test::ManualClock clock;
    const std::unique_ptr<Desktop> desktop = Desktop::open(clock);
    ASSERT_TRUE(desktop);
    ASSERT_EQ(test::snowThreads(), 0);
    const ScreenSpot spot = screenSpots({QGuiApplication::primaryScreen()}, CoordinateSpace::current()).front();
    // Grabbed before the screen exists, as the dry picture to compare with.
    const QImage before = test::grabScreen();

    auto screen = SnowScreen::make(spot, ScreenWeather::rain, nullptr, false, false, {desktop->levels(), clock});
    ASSERT_TRUE(screen) << "no rain renderer in the desktop session";
    EXPECT_EQ(screen->panelCount(), 1);
    EXPECT_TRUE(test::waitUntil([&] { return screen->loop().framesDrawn() > 20; }, 20000));
    // Reads the field under the loop's lock, since the loop uses it while the test runs. The cast
    // to a reference throws if the screen holds some other kind of fall.
    const auto rain = [&](auto&& read) {
        return screen->loop().locked(
            [&](SnowLoop::Shared&, Falling& fall) { return read(dynamic_cast<Rainfall&>(fall).field()); });
    };
    EXPECT_EQ(rain([](const RainField& field) { return field.targetDrops(); }), 622);
    QImage after;
    EXPECT_TRUE(test::waitUntil([&] {
        after = test::grabScreen();
        return test::changed(before, after, sky) > 0.002;
    })) << "no rain over the desktop";

    screen->setLightning(false);
    screen->setRainbow(true);
    screen->setShare(0.5F);
    EXPECT_FALSE(rain([](const RainField& field) { return field.lightning(); }));
    EXPECT_TRUE(rain([](const RainField& field) { return field.rainbow(); }));
    // Half of the full 622 drops.
    EXPECT_EQ(rain([](const RainField& field) { return field.targetDrops(); }), 311);
    screen->loop().locked([](SnowLoop::Shared&, Falling& fall) { dynamic_cast<Rainfall&>(fall).strike(300, 40, 48); });
    EXPECT_EQ(rain([](const RainField& field) { return field.scorches().size(); }), 1U);

    screen.reset();
    // Checked right after the reset, so destroying the screen has to wait for its thread to end.
    EXPECT_EQ(test::snowThreads(), 0);
}

} // namespace
} // namespace nivola::weather
