/*
 * Checks the wind's push and the way a Blow follows it over time. windPush turns a case and a
 * moment into a push; Blow::step eases its steady push towards that target times the constructor's
 * factor, adds gusts to get the speed, and sums the speed into the distance carried. Most steps
 * are given the target directly, while the last test lets step read the process-wide wind.
 */
#include "weather/blow.h"
#include "weather/layer.h"

#include "core/saved_mirrors.h"

#include <gtest/gtest.h>

#include <cmath>

namespace nivola::weather {
namespace {

TEST(Wind, PushesByItsCase)
{
    struct Row {
        Wind wind;
        float push;
    };
    // The moment is arbitrary: these cases must give their fixed push whatever the time.
    for (const Row& row : {Row{Wind::none, 0}, Row{Wind::gentleLeft, -45}, Row{Wind::strongLeft, -120},
             Row{Wind::gentleRight, 45}, Row{Wind::strongRight, 120}})
        EXPECT_EQ(windPush(row.wind, 12345.0), row.push) << caseName(row.wind);
}

TEST(Wind, TheChangingWindSwingsWithinItsLimitsOnTheMediaClock)
{
    float lowest = 0;
    float highest = 0;
    for (int half = 0; half < 8000; ++half) { // 4000 s in half seconds
        const float push = windPush(Wind::changing, half * 0.5);
        lowest = std::min(lowest, push);
        highest = std::max(highest, push);
    }
    // The outer limits alone would pass for a wind that never moved, so the run must also get
    // beyond 80 each way.
    EXPECT_GE(lowest, -130);
    EXPECT_LE(highest, 130);
    EXPECT_LT(lowest, -80);
    EXPECT_GT(highest, 80);
    // The same moment gives the same push, whatever field asks.
    EXPECT_EQ(windPush(Wind::changing, 777.25), windPush(Wind::changing, 777.25));
}

TEST(Blow, EasesTowardsTheTargetAndCapsTheFactor)
{
    Blow blow(1);
    blow.step(0.1F, 0, 100);
    EXPECT_FLOAT_EQ(blow.steady, 6); // 0.6 x 0.1 of the way

    // A step of 5/3 s or more lands on the target at once.
    Blow slow(3);
    // 0.6 x 5/3 is 1, the whole way, to a target of 3 x 120 = 360.
    slow.step(5.0F / 3, 0, 120);
    EXPECT_FLOAT_EQ(slow.steady, 360);

    // A zero step changes neither the steady push nor the distance carried.
    const Blow before = slow;
    slow.step(0, 50, -120);
    EXPECT_EQ(slow.steady, before.steady);
    EXPECT_EQ(slow.carried, before.carried);
}

TEST(Blow, GustsStayWithinTheirRangeAndCarryTheIntegral)
{
    Blow blow(1);
    // Uncapped, 0.6 x 10 would go six times the way and overshoot.
    blow.step(10, 0, 100); // steady 100
    // Taken after the first step, which has already carried some distance.
    double carried = blow.carried;
    for (int frame = 0; frame < 600 * 60; ++frame) {
        blow.step(1.0F / 60, frame / 60.0, 100);
        EXPECT_GE(blow.speed, 35 - 0.01);
        EXPECT_LE(blow.speed, 185 + 0.01);
        // Sums speed times frame time by hand over 600 s; the result may differ from the Blow's
        // own by a thousandth.
        carried += double(blow.speed) / 60;
    }
    EXPECT_NEAR(blow.carried, carried, 1e-3 * carried);
}

TEST(Blow, TurningTheWindAroundCrossesZeroSmoothlyAndCalmDecays)
{
    Blow blow(1);
    blow.step(5, 0, windPush(Wind::strongLeft, 0));
    float previous = blow.steady;
    for (int frame = 0; frame < 600; ++frame) {
        blow.step(1.0F / 60, 0, windPush(Wind::strongRight, 0));
        EXPECT_GT(blow.steady, previous); // no jump back, no overshoot step
        // The first frame moves furthest: the gap from -120 to 120 is 240, and 240 x 0.6 / 60 is
        // 2.4. The rest is room for float rounding.
        EXPECT_LT(blow.steady - previous, 120.0F * 2 * 0.6F / 60 + 1e-3F);
        previous = blow.steady;
    }
    // Each frame leaves 0.99 of the gap, so after 600 frames about 0.6 of the 240 remains.
    EXPECT_NEAR(blow.steady, 120, 1);

    for (int frame = 0; frame < 60 * 30; ++frame)
        blow.step(1.0F / 60, 0, windPush(Wind::none, 0));
    EXPECT_NEAR(blow.steady, 0, 1e-3);
}

TEST(Blow, FollowsTheProcessWideWind)
{
    // The wind set below is shared by the whole process, so this is made before the write and
    // lives until the test ends.
    const test::SavedMirrors saved;
    currentWind = Wind::gentleRight;
    Blow blow(3);
    // Without a target argument the step takes currentWind: 45 x 3 = 135, reached at once because
    // 2 s is past the cap.
    blow.step(2, 0);
    EXPECT_FLOAT_EQ(blow.steady, 135);
}

} // namespace
} // namespace nivola::weather
