#include "weather/frame_pacer.h"
#include "weather/frame_rate.h"
#include "weather/layer.h"

#include <array>
#include <gtest/gtest.h>

namespace nivola::weather {
namespace {

TEST(FrameRate, DividesTheScreensRefreshEvenly)
{
    struct Case {
        float fastest;
        float steady;
        float drag;
    };
    const std::array cases{
        Case{120, 60, 120}, Case{144, 48, 72}, Case{165, 55, 82.5F}, Case{100, 50, 100}, Case{90, 45, 90},
        Case{75, 60, 75}, // 37.5 would stutter: capped at 60 instead
        Case{60, 60, 60}, Case{30, 30, 30}, Case{0, 60, 60}, // no rate reported
        Case{-1, 60, 60}, Case{0.5F, 60, 0.5F}, // a new screen needs at least 1 Hz to count
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(steadyFrameRate(c.fastest), c.steady) << c.fastest << " Hz";
        EXPECT_FLOAT_EQ(dragFrameRate(c.fastest), c.drag) << c.fastest << " Hz";
    }
}

TEST(FrameRate, StepsTheSimulationByTheFrameTimeCappedAfterAPause)
{
    struct Case {
        double previous;
        double target;
        double step;
    };
    const std::array cases{
        Case{0, 500, 1.0 / 60}, // the first frame
        Case{500, 500 + 1.0 / 60, 1.0 / 60},
        Case{500, 500 + 1.0 / 48, 1.0 / 48},
        Case{500, 502, 0.05}, // after a 2 s pause
        Case{500, 500.05, 0.05},
        Case{500, 500, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(frameStep(c.previous, c.target), c.step, 1e-9) << c.previous << " -> " << c.target;
}

TEST(FramePacer, TellsSwapsThatWaitForTheDisplayFromOnesThatReturnAtOnce)
{
    // The first three may be queued at once; the others wait for a refresh each.
    EXPECT_TRUE(FramePacer::swapsWait({0.001, 0.001, 0.002, 0.016, 0.0165, 0.015, 0.016}, 60));
    EXPECT_TRUE(FramePacer::swapsWait({0.001, 0.001, 0.001, 0.008, 0.0082, 0.002, 0.0079}, 120));
    // Xvfb: every swap is a copy, quick or slow.
    EXPECT_FALSE(FramePacer::swapsWait({0.003, 0.003, 0.002, 0.003, 0.004, 0.003, 0.003}, 60));
    EXPECT_FALSE(FramePacer::swapsWait({0.03, 0.007, 0.006, 0.008, 0.007, 0.009, 0.02}, 60));
    EXPECT_FALSE(FramePacer::swapsWait({1.0, 1.0, 1.0}, 60)); // too few to tell
    EXPECT_TRUE(FramePacer::swapsWait({0, 0, 0, 0.016, 0.016}, 0)); // an unknown refresh counts as 60 Hz
}

TEST(FramePacer, StepsEvenlyAtItsRateAndStartsAfreshAfterFallingBehind)
{
    FramePacer pacer(60);
    double now = 100;
    const double first = pacer.nextFrame(now, 60);
    EXPECT_DOUBLE_EQ(first, now);
    // Frames due every 1/60 s, whenever the loop comes back within the frame.
    EXPECT_NEAR(pacer.nextFrame(now + 0.004, 60), now + 1.0 / 60, 1e-9);
    EXPECT_NEAR(pacer.nextFrame(now + 1.0 / 60 + 0.002, 60), now + 2.0 / 60, 1e-9);
    // At 48 a second after a frame drawn at 2/60.
    EXPECT_NEAR(pacer.nextFrame(now + 2.0 / 60 + 0.001, 48), now + 2.0 / 60 + 1.0 / 48, 1e-9);
    // A pause: the next frame is now, not a burst of catching up.
    now = 105;
    EXPECT_DOUBLE_EQ(pacer.nextFrame(now, 60), now);
    EXPECT_NEAR(pacer.nextFrame(now + 0.001, 60), now + 1.0 / 60, 1e-9);
}

TEST(FramePacer, LetsWaitingSwapsPaceEveryRefresh)
{
    FramePacer pacer(60);
    pacer.setSwapsWait(true);
    EXPECT_DOUBLE_EQ(pacer.nextFrame(100, 60), 100);
    EXPECT_DOUBLE_EQ(pacer.nextFrame(100.001, 60), 100.001);
    // Below the refresh rate the pacer still sleeps between frames.
    const double due = pacer.nextFrame(100.002, 30);
    EXPECT_NEAR(due, 100.001 + 1.0 / 30, 1e-9);
}

} // namespace
} // namespace nivola::weather
