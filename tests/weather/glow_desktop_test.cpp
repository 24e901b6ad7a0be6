/*
 * Runs the fireflies on a real desktop session and judges them by screen grabs, since the glow is
 * only visible once composed over what lies beneath. Each test makes a SnowScreen on the primary
 * screen from the desktop's levels and a manual clock, then checks the fly count, the window and
 * the render threads. The thread count must be zero at the start, or the zero expected after a
 * screen is gone would prove nothing.
 */
#include "desktop_snow.h"
#include "platform/desktop.h"
#include "platform/render_surface.h"
#include "support/manual_clock.h"
#include "support/wait.h"
#include "support/x11_tools.h"
#include "weather/glow.h"
#include "weather/layer.h"
#include "weather/screen_spot.h"
#include "weather/snow_screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

namespace nivola::weather {
namespace {

// Pixels of `image` that glow: much redder and greener than in `before`.
int glowing(const QImage& before, const QImage& image)
{
    // Both channels must rise by more than 40: red going from 100 to 141 counts, to 140 does not.
    // Both images are read as 32-bit pixels, and `before` must be at least as large as `image`.
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* was = reinterpret_cast<const QRgb*>(before.constScanLine(y));
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            count += int(qRed(line[x]) > qRed(was[x]) + 40 && qGreen(line[x]) > qGreen(was[x]) + 40);
    }
    return count;
}

class GlowDesktop : public ::testing::Test {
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
    std::unique_ptr<SnowScreen> make(const SnowScreen::Services& services)
    {
        return SnowScreen::make(primary(), ScreenWeather::fireflies, nullptr, false, true, services);
    }
    std::size_t flies(SnowScreen& screen)
    {
        // The flies are counted under the loop's lock because the loop has a thread of its own.
        // The cast to a reference throws if the weather is not a Glow, rather than giving a null.
        return screen.loop().locked(
            [](SnowLoop::Shared&, Falling& fall) { return dynamic_cast<Glow&>(fall).field().flies().size(); });
    }

    test::ManualClock m_clock;
    std::unique_ptr<Desktop> m_desktop = Desktop::open(m_clock);
};

TEST_F(GlowDesktop, FirefliesGlowOverTheDesktopAndFollowTheShare)
{
    const QImage before = test::grabScreen();
    auto screen = make({m_desktop->levels(), m_clock});
    ASSERT_TRUE(screen) << "no fireflies renderer in the desktop session";
    EXPECT_EQ(screen->panelCount(), 1) << "fireflies need no panel in front of the windows";
    EXPECT_EQ(flies(*screen), 87U);

    // Every fly blinks within its first five seconds.
    int after = 0;
    EXPECT_TRUE(test::waitUntil(
        [&] {
            after = glowing(before, test::grabScreen());
            return after > 1500;
        },
        20000))
        << "glowing pixels: " << after;

    // Half of 87 is 43.5, and the count comes down to 43.
    screen->setShare(0.5F);
    EXPECT_EQ(flies(*screen), 43U);

    // The window's id has to be taken while the screen still exists; afterwards it serves to ask
    // the X server whether the window is gone.
    const auto panel = xcb_window_t(screen->window().winId());
    screen.reset();
    EXPECT_EQ(test::snowThreads(), 0);
    EXPECT_FALSE(test::windowExists(panel));
}

TEST_F(GlowDesktop, WithoutItsRendererThereIsNoScreen)
{
    // Compared again after the failed make, so a window left behind would show up.
    const int windows = int(QGuiApplication::allWindows().size());
    SnowScreen::Services services{m_desktop->levels(), m_clock};
    services.fireflyRenderer = [] { return static_cast<FireflyRenderer*>(nullptr); };
    EXPECT_EQ(make(services), nullptr);
    EXPECT_EQ(int(QGuiApplication::allWindows().size()), windows);
    EXPECT_EQ(test::snowThreads(), 0);
}

} // namespace
} // namespace nivola::weather
