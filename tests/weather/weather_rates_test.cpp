/*
 * Checks the numbers behind the weather's pace: what power facts do to the snow and the frame
 * target, how long a tick lasts for a given activity, and how long a fading window counts as
 * leaving. The first two are tables of input and expected answer. The last feeds one
 * LeavingWindows a series of window lists with hand-written times, so each update builds on those
 * before it.
 */
#include "weather/layer.h"
#include "weather/leaving_windows.h"
#include "weather/power_policy.h"
#include "weather/tick_interval.h"

#include <gtest/gtest.h>
#include <limits>

namespace nivola::weather {
namespace {

TEST(PowerPolicy, SavingHalvesTheSnowAndRulesOutSmoothMotion)
{
    struct Case {
        PowerFacts facts;
        PowerChoice choice;
    };
    // Battery or low power mode halves the factor and overrules smoothMotion; serious heat also
    // rules out the fast target but leaves the factor at 1.0.
    const Case cases[] = {
        {{}, {false, 1.0, false, 60}},
        {{.smoothMotion = true}, {false, 1.0, true, 120}},
        {{.onBattery = true, .smoothMotion = true}, {true, 0.5, false, 60}},
        {{.lowPowerMode = true, .smoothMotion = true}, {true, 0.5, false, 60}},
        {{.thermal = ThermalState::fair, .smoothMotion = true}, {false, 1.0, true, 120}},
        {{.thermal = ThermalState::serious, .smoothMotion = true}, {false, 1.0, false, 60}},
        {{.thermal = ThermalState::critical}, {false, 1.0, false, 60}},
    };
    for (const Case& c : cases) {
        const PowerChoice choice = choosePower(c.facts);
        EXPECT_EQ(choice.saving, c.choice.saving);
        EXPECT_EQ(choice.factor, c.choice.factor);
        EXPECT_EQ(choice.fast, c.choice.fast);
        EXPECT_EQ(choice.target, c.choice.target);
    }
}

TEST(TickInterval, QuickWhileTheUserActsSlowWhenIdle)
{
    const double never = std::numeric_limits<double>::infinity();
    const TickActivity idle{.sinceLeftRelease = never, .sinceMoved = 10};
    EXPECT_DOUBLE_EQ(tickInterval(idle), 0.2);
    EXPECT_DOUBLE_EQ(tickInterval({.sinceLeftRelease = never, .sinceMoved = 10, .saving = true}), 0.5);
    // Each entry has one reason to be quick. The first also saves power, yet the held button wins
    // over the 0.5 s of saving.
    const TickActivity busy[] = {
        {.leftDown = true, .sinceLeftRelease = never, .sinceMoved = 10, .saving = true},
        {.sinceLeftRelease = 0.49, .sinceMoved = 10},
        {.sinceLeftRelease = never, .sinceMoved = 0.99},
        {.sinceLeftRelease = never, .sinceMoved = 10, .leaving = true},
    };
    for (const TickActivity& activity : busy)
        EXPECT_DOUBLE_EQ(tickInterval(activity), 1.0 / 60);
    // Both limits are exclusive: 0.49 and 0.99 s are still quick, exactly 0.5 and 1 s are not.
    EXPECT_DOUBLE_EQ(tickInterval({.sinceLeftRelease = 0.5, .sinceMoved = 1}), 0.2);
}

Listed fading(std::uint32_t id, double alpha, int layer = 0)
{
    return {id, std::nullopt, QRectF(0, 0, 300, 300), QRectF(0, 0, 300, 300), layer, alpha};
}

TEST(LeavingWindows, AWindowFadingOutLeavesForASecond)
{
    LeavingWindows leaving;
    leaving.update({fading(1, 1.0), fading(2, 1.0)}, 10);
    EXPECT_TRUE(leaving.empty());

    leaving.update({fading(1, 0.97), fading(2, 1.0)}, 10.2); // starts to fade
    EXPECT_TRUE(leaving.contains(1));
    EXPECT_FALSE(leaving.contains(2));
    // The drop from 0.97 to 0.6 renews the second: it now ends at 11.7, not at 11.2.
    leaving.update({fading(1, 0.6), fading(2, 1.0)}, 10.7); // still fading: a second from now
    leaving.update({fading(1, 0.6), fading(2, 1.0)}, 11.5);
    EXPECT_TRUE(leaving.contains(1));
    leaving.update({fading(1, 0.6), fading(2, 1.0)}, 11.7); // steady since: it stays
    EXPECT_TRUE(leaving.empty());

    // A translucent window is marked once, when first seen; floating windows never.
    leaving.update({fading(3, 0.8), fading(4, 0.5, 3)}, 20);
    EXPECT_TRUE(leaving.contains(3));
    EXPECT_FALSE(leaving.contains(4));
    leaving.update({fading(3, 0.795)}, 21); // within 0.01: not fading
    EXPECT_TRUE(leaving.empty());
}

} // namespace
} // namespace nivola::weather
