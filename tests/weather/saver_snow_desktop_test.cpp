/*
 * Starts the screen saver's snow on the primary screen and checks its size, its density and its
 * thread. The snow belongs to a running loop, so the test looks at it under the loop's lock, then
 * shows the layer and waits for frames.
 */
#include "core/app_settings.h"
#include "desktop_snow.h"
#include "platform/random.h"
#include "platform/render_surface.h"
#include "support/wait.h"
#include "weather/layer.h"
#include "weather/saver_snow.h"
#include "weather/snow_loop.h"
#include "weather/snowfall.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

namespace nivola::weather {
namespace {

TEST(SaverSnow, SnowsDenselyOverAWholeScreen)
{
    QScreen& screen = *QGuiApplication::primaryScreen();
    EXPECT_EQ(SaverSnow::make(screen, nullptr), nullptr);

    auto saver = SaverSnow::make(screen, SnowRenderer::shared());
    ASSERT_TRUE(saver);
    EXPECT_EQ(saver->layer().geometry(), screen.geometry());
    EXPECT_EQ(test::snowThreads(), 1);
    // As dense as heavy snow on a screen of the same size.
    const QSize size = screen.geometry().size();
    // The yardstick: ordinary snow of the same size, set to the heavy density, whose target the
    // saver must match.
    Snowfall ordinary(
        std::make_unique<SnowField>(false, size.width(), size.height(), Random(1)), *SnowRenderer::shared());
    ordinary.setShare(float(AppSettings::heavySnowDensity));
    const int heavy = ordinary.field().targetFlakes();
    saver->loop().locked([&](SnowLoop::Shared&, Falling& fall) {
        EXPECT_EQ(test::snowOf(fall).field().targetFlakes(), heavy);
        EXPECT_EQ(test::snowOf(fall).field().width(), float(size.width()));
        return 0;
    });
    // It draws once the screen saver shows its surface.
    EXPECT_EQ(saver->loop().framesDrawn(), 0U);
    saver->layer().show();
    EXPECT_TRUE(test::waitUntil([&] { return saver->loop().framesDrawn() > 10; }, 10000));
    // Destroying the saver must end its thread before reset() returns, as the count is read at
    // once.
    saver.reset();
    EXPECT_EQ(test::snowThreads(), 0);
}

} // namespace
} // namespace nivola::weather
