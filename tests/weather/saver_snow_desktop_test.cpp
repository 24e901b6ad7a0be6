#include "core/app_settings.h"
#include "desktop_snow.h"
#include "platform/random.h"
#include "platform/render_surface.h"
#include "support/wait.h"
#include "weather/saver_snow.h"
#include "weather/snow_loop.h"
#include "weather/snowfall.h"

#include <gtest/gtest.h>

namespace nivola {
namespace {

TEST(SaverSnow, SnowsDenselyIntoTheSurfaceItIsGiven)
{
    EXPECT_EQ(SaverSnow::make(QRectF(0, 0, 800, 600), nullptr), nullptr);

    auto saver = SaverSnow::make(QRectF(0, 0, 800, 600), SnowRenderer::shared());
    ASSERT_TRUE(saver);
    EXPECT_EQ(saver->layer().size(), QSize(800, 600));
    EXPECT_EQ(test::snowThreads(), 1);
    // As dense as heavy snow on a screen of the same size.
    Snowfall ordinary(std::make_unique<SnowField>(false, 800, 600, Random(1)), *SnowRenderer::shared());
    ordinary.setShare(float(AppSettings::heavySnowDensity));
    const int heavy = ordinary.field().targetFlakes();
    saver->loop().locked([&](SnowLoop::Shared&, Falling& fall) {
        EXPECT_EQ(test::snowOf(fall).field().targetFlakes(), heavy);
        EXPECT_EQ(test::snowOf(fall).field().width(), 800);
        return 0;
    });
    // It draws once the screen saver shows its surface.
    EXPECT_EQ(saver->loop().framesDrawn(), 0U);
    saver->layer().show();
    EXPECT_TRUE(test::waitUntil([&] { return saver->loop().framesDrawn() > 10; }, 10000));
    saver.reset();
    EXPECT_EQ(test::snowThreads(), 0);
}

} // namespace
} // namespace nivola
