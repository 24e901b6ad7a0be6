/*
 * Checks the figures' animation maths against worked numbers: timing curves, keyframe tracks,
 * tweens and springs, with no window involved. Curves, tracks and tweens are asked for their value
 * at a time passed in, mostly from tables of named samples whose names turn up in the failure
 * messages. The spring animation is followed frame by frame on a manual clock up to its settling
 * time and just past it. The last test steps Spring directly and compares different ways to reach
 * the same moment.
 */
#include "kit/figure/keyframe_track.h"
#include "kit/figure/spring_animation.h"
#include "kit/figure/tween.h"
#include "kit/figure_frames.h"
#include "kit/layer.h"
#include "kit/spring.h"
#include "support/manual_clock.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

namespace nivola::kit {
namespace {

struct CurveSample {
    const char* name;
    TimingCurve curve;
    double time;
    double progress;
};

TEST(TimingCurve, MapsTimeToTheWayGone)
{
    // The rows check one another: easing out is easing in run backwards, so easeOut at 0.25 is 1 -
    // easeIn at 0.75 = 1 - 0.6219 = 0.3781, and the easeInEaseOut values at 0.25 and 0.75 add up
    // to 1. Times outside 0 to 1 give the nearer end's progress.
    const std::vector<CurveSample> samples = {
        {"linear", TimingCurve::linear(), 0.25, 0.25},
        {"linear", TimingCurve::linear(), 0.8, 0.8},
        {"easeIn", TimingCurve::easeIn(), 0.25, 0.0935},
        {"easeIn", TimingCurve::easeIn(), 0.5, 0.3154},
        {"easeIn", TimingCurve::easeIn(), 0.75, 0.6219},
        {"easeOut", TimingCurve::easeOut(), 0.25, 0.3781},
        {"easeOut", TimingCurve::easeOut(), 0.5, 0.6846},
        {"easeOut", TimingCurve::easeOut(), 0.75, 0.9065},
        {"easeInEaseOut", TimingCurve::easeInEaseOut(), 0.25, 0.1292},
        {"easeInEaseOut", TimingCurve::easeInEaseOut(), 0.5, 0.5},
        {"easeInEaseOut", TimingCurve::easeInEaseOut(), 0.75, 0.8708},
        {"control points", TimingCurve(0.25, 0.1, 0.25, 1), 0.25, 0.4085},
        {"control points", TimingCurve(0.25, 0.1, 0.25, 1), 0.5, 0.8024},
        {"before the start", TimingCurve::easeIn(), -0.5, 0},
        {"after the end", TimingCurve::easeOut(), 1.5, 1},
    };
    for (const CurveSample& sample : samples)
        EXPECT_NEAR(sample.curve.progress(sample.time), sample.progress, 1e-3) << sample.name << " at " << sample.time;
}

struct TrackSample {
    const char* name;
    double time; // since the clock's start
    // Empty where the track must give no value at all, which is not the same as a value of 0.
    std::optional<double> value;
};

void expectSamples(const KeyframeTrack& track, const std::vector<TrackSample>& samples)
{
    for (const TrackSample& sample : samples) {
        const std::optional<double> value = track.value(sample.time);
        // A failed assertion leaves only this function: the rest of these samples are skipped, but
        // the calling test goes on with its next track.
        ASSERT_EQ(value.has_value(), sample.value.has_value()) << sample.name << " at " << sample.time;
        if (value) {
            EXPECT_NEAR(*value, *sample.value, 1e-3) << sample.name << " at " << sample.time;
        }
    }
}

TEST(KeyframeTrack, KeyTimesAndCurvesShapeEachStretch)
{
    // A swing of 1 rad in the first 42 % of a 10 s cycle, each stretch eased in and out.
    const KeyframeTrack rock{
        .values = {0, 1, -0.75, 0.45, -0.2, 0, 0},
        .keyTimes = {0, 0.08, 0.17, 0.26, 0.34, 0.42, 1},
        .curves = {TimingCurve::easeInEaseOut()},
        .duration = 10,
        .repeatCount = KeyframeTrack::forever,
    };
    // The one curve serves all six stretches. 0.2 s is 0.02 of the cycle, a quarter of the first
    // stretch, so the value is the eased 0.1292; 2.15 s is half way from key 0.17 to key 0.26,
    // giving (-0.75 + 0.45) / 2 = -0.15.
    expectSamples(rock,
        {
            {"start", 0, 0},
            {"half way to the first key, eased", 0.4, 0.5},
            {"a quarter of the way, eased", 0.2, 0.1292},
            {"first key", 0.8, 1},
            {"between the second and third keys", 2.15, -0.15},
            {"resting", 6, 0},
            {"next cycle's first key", 10.8, 1},
        });

    // Evenly spread values, linear: a blink that keys its own times and a glow that does not.
    const KeyframeTrack blink{.values = {1, 1, 0.12, 0.12, 1}, .keyTimes = {0, 0.42, 0.5, 0.92, 1}, .duration = 1.8};
    // 0.828 s of 1.8 s is 0.46 of the cycle, half way from 0.42 to 0.5, so (1 + 0.12) / 2 = 0.56.
    expectSamples(blink, {{"lit", 0.5, 1}, {"dimming", 0.828, 0.56}, {"dark", 1.2, 0.12}});
    const KeyframeTrack glow{.values = {0.65, 1, 0.75}, .duration = 2};
    // Three values without key times stand at 0, 0.5 and 1 of the cycle: 0.5 s of 2 s is half of
    // the first stretch, (0.65 + 1) / 2 = 0.825.
    expectSamples(glow, {{"a quarter", 0.5, 0.825}, {"middle", 1, 1}, {"three quarters", 1.5, 0.875}});

    // Key times that do not fit the values are spread evenly instead.
    const KeyframeTrack misfit{.values = {0, 10, 0}, .keyTimes = {0, 0.9}, .duration = 1};
    expectSamples(misfit, {{"evenly spread", 0.5, 10}});
}

TEST(KeyframeTrack, RepeatsBeginTimeAndTimeOffset)
{
    const KeyframeTrack twice{.values = {0, 10}, .duration = 1, .repeatCount = 2, .beginTime = 100};
    // Two runs of 1 s from 100 cover 100 up to but not including 102: at 102 itself the value is
    // already gone.
    expectSamples(twice,
        {
            {"before it begins", 99.5, std::nullopt},
            {"first run", 100.25, 2.5},
            {"second run", 101.5, 5},
            {"run out", 102, std::nullopt},
            {"long after", 500, std::nullopt},
        });

    const KeyframeTrack forever{.values = {0, 10}, .duration = 1, .repeatCount = KeyframeTrack::forever};
    expectSamples(forever, {{"a thousand runs later", 1000.25, 2.5}});

    // Starting 0.3 s into its cycle, it plays to the end, wraps round and ends after one
    // duration, where it began its cycle.
    const KeyframeTrack offset{.values = {0, 10}, .duration = 1, .timeOffset = 0.3, .beginTime = 50};
    // The offset shifts the place in the cycle, not the length of the run: at 50.8 the track is at
    // 0.8 + 0.3 = 1.1, which wraps to 0.1 and gives 1.
    expectSamples(offset,
        {
            {"begins mid-cycle", 50, 3},
            {"near the cycle's end", 50.6, 9},
            {"wrapped round", 50.8, 1},
            {"run out", 51, std::nullopt},
        });
}

TEST(Tween, RunsFromItsStartToItsEndAndHoldsThere)
{
    const Tween shrink{.from = 1, .to = 0.1, .beginTime = 20, .duration = 0.2, .curve = TimingCurve::easeIn()};
    EXPECT_DOUBLE_EQ(shrink.value(19), 1);
    // 0.1 s of 0.2 s is half the time, where easeIn has gone 0.3154 of the way from 1 down to 0.1.
    EXPECT_NEAR(shrink.value(20.1), 1 - 0.9 * 0.3154, 1e-3);
    EXPECT_FALSE(shrink.finished(20.19));
    EXPECT_TRUE(shrink.finished(20.2));
    EXPECT_DOUBLE_EQ(shrink.value(20.2), 0.1);
    EXPECT_DOUBLE_EQ(shrink.value(30), 0.1);
}

struct SpringCase {
    const char* name;
    SpringAnimation::Physics physics;
    bool overshoots;
};

TEST(SpringAnimation, SettlesOnItsTargetWithinItsSettlingTime)
{
    // Critical damping is 2 * sqrt(stiffness * mass): about 29.7 for stiffness 220 and mass 1, so
    // 9 overshoots; exactly 20 for the second case; about 28.3 for the third, which 60 far
    // exceeds.
    const std::vector<SpringCase> cases = {
        {"a pop", {.mass = 1, .stiffness = 220, .damping = 9}, true},
        {"critically damped", {.mass = 1, .stiffness = 100, .damping = 20}, false},
        {"overdamped", {.mass = 2, .stiffness = 100, .damping = 60}, false},
        {"thrown towards its target", {.mass = 1, .stiffness = 220, .damping = 9, .initialVelocity = 5}, true},
    };
    for (const SpringCase& c : cases) {
        test::ManualClock clock;
        constexpr double from = 0.2;
        constexpr double to = 1.0;
        constexpr double distance = to - from;
        SpringAnimation spring(from, to, clock.now(), c.physics);
        const double settling = spring.settlingDuration();
        // An infinite settling time would keep the loop below from ending.
        ASSERT_TRUE(std::isfinite(settling)) << c.name;
        ASSERT_GT(settling, 0.1) << c.name;

        const double start = clock.now();
        double highest = from;
        bool farLate = false; // still far from the target in the last fifth before settling
        // Stops before a frame would reach the settling time, so the spring must still have a
        // value at each step.
        while (clock.now() + frameStep < start + settling) {
            clock.advance(frameStep);
            const std::optional<double> value = spring.value(clock.now());
            ASSERT_TRUE(value) << c.name;
            highest = std::max(highest, *value);
            if (clock.now() - start > 0.8 * settling && std::abs(*value - to) > 0.001 * distance)
                farLate = true;
        }
        // Goes to a nanosecond before the settling time, the last moment checked for a value.
        // There the spring must be within a thousandth of its distance, here 0.0008, with a little
        // slack for rounding.
        clock.advance(start + settling - clock.now() - 1e-9);
        const std::optional<double> last = spring.value(clock.now());
        ASSERT_TRUE(last) << c.name;
        EXPECT_NEAR(*last, to, 0.001 * distance * 1.001) << c.name << " at its settling time";
        EXPECT_EQ(highest > to + 0.001, c.overshoots) << c.name;
        // The settling time is no longer than it takes: a spring that does not overshoot
        // still moves in its last fifth.
        if (!c.overshoots) {
            EXPECT_TRUE(farLate) << c.name;
        }

        clock.advance(frameStep);
        EXPECT_FALSE(spring.value(clock.now())) << c.name << ": settled, the layer's own value shows";
    }
}

TEST(Spring, StepsAlongTheSamePathHoweverTheTimeIsCut)
{
    // The interface kit's springs and the figures' are one spring.
    Spring fine(0.3, 0.7, 0);
    Spring coarse(0.3, 0.7, 0);
    fine.setTarget(1);
    coarse.setTarget(1);
    for (int i = 0; i < 6; ++i)
        fine.step(frameStep);
    // One step of 0.1 s must land where six steps of a sixtieth do. An approximate integration,
    // such as Euler's, would make the result depend on the frame rate.
    coarse.step(6 * frameStep);
    EXPECT_NEAR(fine.value(), coarse.value(), 1e-9);
    EXPECT_NEAR(fine.velocity(), coarse.velocity(), 1e-9);

    // Response 0.3 s is a stiffness of (2π / 0.3)² for a unit mass.
    const double stiffness = std::pow(2 * std::numbers::pi / 0.3, 2);
    // Mass 2 with doubled stiffness and damping moves just as mass 1 does. The damping for a unit
    // mass is 2 * 0.7 * (2π / 0.3), the 0.7 being the damping ratio given to the springs above.
    Spring physical = Spring::physical(2, 2 * stiffness, 2 * 4 * std::numbers::pi * 0.7 / 0.3, 0);
    physical.setTarget(1);
    physical.step(6 * frameStep);
    EXPECT_NEAR(physical.value(), coarse.value(), 1e-9);

    // Without damping the spring swings for ever and never settles.
    EXPECT_TRUE(std::isinf(Spring::physical(1, 100, 0).settlingTime()));
}

} // namespace
} // namespace nivola::kit
