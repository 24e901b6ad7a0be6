/*
 * Steps a firefly field frame by frame at 60 Hz from fixed seeds and compares the flies' places,
 * glow and velocity with expected numbers. A field is made empty, is filled by fitFlies() and then
 * moves only through update(), which takes the pointer, if there is one, and the frame's seconds.
 * Several tests copy the flies or the whole field, or make a twin from the same seed, so that a
 * difference can come only from the step under test. Lengths are in points, with y growing upwards
 * from the bottom of the screen.
 */
#include "frame_time.h"
#include "weather/firefly_field.h"
#include "weather/layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

namespace nivola::weather {
namespace {

// The same size, seed and motion setting give the same flies, which the twins in the sweep test
// rely on.
FireflyField fittedField(float width, float height, std::uint64_t seed = 1, bool reduceMotion = false)
{
    FireflyField field(reduceMotion, width, height, Random(seed));
    field.fitFlies();
    return field;
}

// Rounds to whole frames, because the float frameTime is slightly more than 1/60: 1.1 s divided by
// it is just under 66, which a plain cast would cut to 65. The pointer is the same in each frame,
// so it counts as resting.
void run(FireflyField& field, double seconds, std::optional<Vec2> pointer = std::nullopt)
{
    for (int frames = int(std::lround(seconds / double(frameTime))); frames > 0; --frames)
        field.update(pointer, frameTime);
}

// The angle of `point` round `centre`, radians.
float angleAround(Vec2 point, Vec2 centre)
{
    // With y upwards the angle grows counter-clockwise. It jumps by a full turn at the left of the
    // centre, so subtract two of these angles through turnBetween().
    return std::atan2(point.y - centre.y, point.x - centre.x);
}

// The shortest turn from angle `from` to angle `to`, radians.
float turnBetween(float from, float to)
{
    // The remainder lies between -pi and pi, so crossing the jump costs nothing: from 3 to -3 is a
    // turn of about 0.28, not -6.
    return std::remainder(to - from, 2 * std::numbers::pi_v<float>);
}

// The larger rows fit 42 flies per million square points times the share, rounded down: 1920 x
// 1080 gives 87.09, so 87, and half a million gives 21. 200 x 150 would give 1, so the minimum of
// eight applies, as it does for a share of zero or NaN.
TEST(FireflyField, HoldsFliesInProportionToAreaAndShareButAtLeastEight)
{
    struct Row {
        float width;
        float height;
        float share;
        int flies;
    };
    for (const Row& row : {Row{1920, 1080, 1, 87}, Row{3840, 2160, 3.125F, 1088}, Row{1000, 1000, 0.5F, 21},
             Row{200, 150, 1, 8}, Row{1920, 1080, 0, 8}, Row{1920, 1080, std::nanf(""), 8}}) {
        FireflyField field(false, row.width, row.height, Random(1));
        EXPECT_TRUE(field.flies().empty()) << "made empty";
        field.setShare(row.share);
        field.fitFlies();
        EXPECT_EQ(int(field.flies().size()), row.flies) << row.width << "x" << row.height << " at " << row.share;
    }
}

// Half of 87.09 is 43.5, so 43 flies stay and growing back adds 44. The flies fly for 7 s first,
// so that the old ones are lit and a fresh one can be told by its glow of exactly 0.
TEST(FireflyField, RefittingKeepsTheOldestFliesAndAddsFreshUnlitOnes)
{
    FireflyField field = fittedField(1920, 1080);
    run(field, 7);
    const std::vector<Firefly> before = field.flies();

    field.setShare(0.5F);
    field.fitFlies();
    ASSERT_EQ(field.flies().size(), 43U);
    for (std::size_t i = 0; i < field.flies().size(); ++i)
        EXPECT_EQ(field.flies()[i].position, before[i].position) << "fly " << i << " stays as it was";

    field.setShare(1);
    field.fitFlies();
    ASSERT_EQ(field.flies().size(), 87U);
    int moved = 0;
    // The first 43 are the survivors; from there on, `before` holds the dropped flies, whose homes
    // must not come back.
    for (std::size_t i = 43; i < field.flies().size(); ++i) {
        const Firefly& fly = field.flies()[i];
        EXPECT_EQ(fly.lit, 0) << "new fly " << i;
        EXPECT_GE(fly.blinkAt, field.clock());
        EXPECT_LE(fly.blinkAt, field.clock() + 5);
        moved += int(fly.home != before[i].home);
    }
    EXPECT_EQ(moved, 44) << "the new flies have homes of their own";
}

// A share of 3 gives enough flies for the spread of homes to show. The bottom third is y below
// 360, and the highest home allowed is at 0.85 * 1080 + 20 = 938.
TEST(FireflyField, HomesLieInTheLowerPartOfTheScreen)
{
    constexpr float width = 1920;
    constexpr float height = 1080;
    FireflyField field(false, width, height, Random(5));
    field.setShare(3);
    field.fitFlies();
    int low = 0;
    for (const Firefly& fly : field.flies()) {
        EXPECT_GE(fly.home.x, 0);
        EXPECT_LE(fly.home.x, width);
        EXPECT_GE(fly.home.y, 20);
        EXPECT_LE(fly.home.y, 0.85F * height + 20) << "none in the top 15 %";
        EXPECT_LE(std::abs(fly.position.x - fly.home.x), 60);
        EXPECT_LE(std::abs(fly.position.y - fly.home.y), 40);
        low += int(fly.home.y < height / 3);
    }
    EXPECT_GT(low, int(field.flies().size()) * 55 / 100) << "most homes lie in the bottom third";
}

// Watches one minute. `rising` remembers whether a fly was above the faint glow in the last frame,
// so a blink counts once, at its start, however many frames it lasts.
TEST(FireflyField, FliesBlinkOneByOneAndGlowFaintlyBetweenBlinks)
{
    FireflyField field = fittedField(1920, 1080, 9);
    const std::size_t count = field.flies().size();
    std::vector<float> brightest(count, 0);
    std::vector<int> blinks(count, 0);
    std::vector<bool> rising(count, false);
    std::size_t mostLit = 0;
    for (int frame = 0; frame < 60 * 60; ++frame) {
        field.update(std::nullopt, frameTime);
        std::size_t lit = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const Firefly& fly = field.flies()[i];
            EXPECT_GE(fly.lit, FireflyField::faintGlow);
            EXPECT_LE(fly.lit, 1);
            // A first blink may start as late as 5 s; the 40 frames more let it reach its peak.
            if (frame < 60 * 5 + 40)
                brightest[i] = std::max(brightest[i], fly.lit);
            // A blink starts when the glow rises above the faint one.
            const bool up = fly.lit > FireflyField::faintGlow;
            blinks[i] += int(up && !rising[i]);
            rising[i] = up;
            lit += std::size_t(fly.lit > 0.5F);
        }
        mostLit = std::max(mostLit, lit);
    }
    for (std::size_t i = 0; i < count; ++i) {
        EXPECT_GT(brightest[i], 0.97F) << "fly " << i << " blinks fully within its first 5 s";
        // Blinks start 2 to 6.25 s apart.
        EXPECT_GE(blinks[i], 9) << "fly " << i;
        // A fly that starts at once and blinks every 2 s starts 31 times in 60 s. One that starts
        // at 5 s and then blinks every 6.25 s starts its ninth at 55 s.
        EXPECT_LE(blinks[i], 31) << "fly " << i;
    }
    EXPECT_LT(mostLit, count / 2) << "the flies do not blink together";
}

// NaN equals nothing, itself included, so these comparisons also fail if a NaN step gets into the
// clock or a position.
TEST(FireflyField, AFrameThatDoesNotMoveForwardChangesNothing)
{
    FireflyField field = fittedField(800, 600);
    run(field, 1);
    const std::vector<Firefly> before = field.flies();
    const double clock = field.clock();
    for (const float dt : {0.0F, -0.5F, std::nanf("")}) {
        field.update(Vec2{400, 300}, dt);
        EXPECT_EQ(field.clock(), clock) << dt;
        for (std::size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(field.flies()[i].position, before[i].position) << dt;
    }
}

// A pointer resting over the low part of the screen, where most flies live.
TEST(FireflyField, FliesGatherInRingsRoundARestingPointerTurningBothWays)
{
    struct Row {
        bool reduceMotion;
        float turnRate; // radians per second
    };
    for (const Row& row : {Row{false, 0.5F}, Row{true, 0.25F}}) {
        const Vec2 pointer{700, 260};
        FireflyField field = fittedField(1920, 1080, 3, row.reduceMotion);
        run(field, 2);
        const std::vector<Firefly> start = field.flies();

        // Nothing gathers before the pointer has rested for 1.2 s: the flies go as they would
        // without it.
        FireflyField alone = field;
        // 66 frames, just short of the 1.2 s rest. The copy gets the same steps without a pointer,
        // so the positions must match exactly.
        run(field, 1.1, pointer);
        run(alone, 1.1);
        for (std::size_t i = 0; i < start.size(); ++i)
            EXPECT_EQ(field.flies()[i].position, alone.flies()[i].position) << "fly " << i;
        // Time for the near flies to reach their rings before their turning is measured.
        run(field, 20, pointer);

        std::vector<float> angles;
        for (const Firefly& fly : field.flies())
            angles.push_back(angleAround(fly.position, pointer));
        std::vector<float> turned(angles.size(), 0);
        for (int frame = 0; frame < 60 * 12; ++frame) {
            field.update(pointer, frameTime);
            for (std::size_t i = 0; i < angles.size(); ++i) {
                const float now = angleAround(field.flies()[i].position, pointer);
                // Adds up small turns, since the whole way is too long for one: 0.5 radians per
                // second over 12 s is 6 radians, which turnBetween() would take for -0.28.
                turned[i] += turnBetween(angles[i], now);
                angles[i] = now;
            }
        }

        int gathered = 0;
        int counterClockwise = 0;
        for (std::size_t i = 0; i < start.size(); ++i) {
            const Firefly& fly = field.flies()[i];
            const float distance = length(fly.position - pointer);
            const float startDistance = length(start[i].position - pointer);
            // Judged by where a fly was before the pointer came. Flies that started between 300
            // and 950 points away are not checked, as they may or may not have been drawn in.
            if (startDistance < 300) {
                ++gathered;
                EXPECT_GT(distance, 0.6F * fly.orbitRadius) << "fly " << i;
                EXPECT_LT(distance, fly.orbitRadius + 15) << "fly " << i;
                const float rate = turned[i] / 12;
                EXPECT_NEAR(std::abs(rate), row.turnRate, 0.25F * row.turnRate) << "fly " << i;
                EXPECT_EQ(rate > 0, fly.hue > 0.5F) << "fly " << i << " of hue " << fly.hue;
                counterClockwise += int(rate > 0);
            } else if (startDistance > 950) {
                EXPECT_GT(distance, 420) << "fly " << i << " out of reach keeps wandering";
            }
        }
        EXPECT_GT(gathered, 10) << row.reduceMotion;
        EXPECT_GT(counterClockwise, 0);
        EXPECT_LT(counterClockwise, gathered);
    }
}

// The kick points from the pointer to the fly, whatever way the pointer moves: the sweep runs
// along x, yet the fly below is kicked straight down. The two full kicks fit 240 * (1 - distance /
// 160): 180 at 40 points and 120 at 80. At 0.05 points there is no kick at all.
TEST(FireflyField, AFastSweepKicksNearFliesAway)
{
    struct Row {
        const char* what = nullptr;
        Vec2 offset; // from the pointer to the fly
        float sweep = 0; // pointer speed, points per second
        bool reduceMotion = false;
        Vec2 kick; // the velocity the fly is kicked with
    };
    for (const Row& row : {
             Row{"near, fast", {40, 0}, 600, false, {180, 0}},
             Row{"below, fast", {0, -80}, 600, false, {0, -120}},
             Row{"near, fast, less motion", {40, 0}, 600, true, {90, 0}},
             Row{"near, too slow", {40, 0}, 300, false, {}},
             Row{"out of reach", {170, 0}, 600, false, {}},
             Row{"right under it", {0.05F, 0}, 600, false, {}},
         }) {
        // Twins from the same seed; only one sees the pointer.
        FireflyField swept = fittedField(1920, 1080, 11, row.reduceMotion);
        FireflyField calm = fittedField(1920, 1080, 11, row.reduceMotion);
        constexpr std::size_t watched = 5;
        // A speed needs two pointer places. At 600 points per second they lie 10 points apart, and
        // the second is taken from where the fly is by then, so the offset holds when the kick
        // comes.
        const Vec2 from = swept.flies()[watched].position - row.offset - Vec2{row.sweep * frameTime, 0};
        swept.update(from, frameTime);
        calm.update(std::nullopt, frameTime);
        const Vec2 to = swept.flies()[watched].position - row.offset;
        swept.update(to, frameTime);
        calm.update(std::nullopt, frameTime);

        // The kick comes on top of the velocity, which then eases for one frame.
        const Vec2 kick = (swept.flies()[watched].velocity - calm.flies()[watched].velocity) / (1 - 1.6F * frameTime);
        // In the first row the twins' velocities differ by about 175.2; divided by 0.9733 that is
        // 180 again.
        EXPECT_NEAR(kick.x, row.kick.x, 1) << row.what;
        EXPECT_NEAR(kick.y, row.kick.y, 1) << row.what;
    }
}

TEST(FireflyField, FliesStayWithinTwentyPointsOfTheScreen)
{
    constexpr float width = 300;
    constexpr float height = 200;
    FireflyField field = fittedField(width, height, 4);
    // The pointer sweeps back and forth across the little screen, kicking flies outwards.
    for (int frame = 0; frame < 60 * 30; ++frame) {
        // Runs from the right edge to the left and back in 60 frames, 10 points a frame or 600 a
        // second: as fast as the sweeps that kick above.
        const float x = std::abs(float(frame % 60) / 60 * 2 - 1) * width;
        field.update(Vec2{x, height / 2}, frameTime);
        for (const Firefly& fly : field.flies()) {
            ASSERT_GE(fly.position.x, -20);
            ASSERT_LE(fly.position.x, width + 20);
            ASSERT_GE(fly.position.y, -20);
            ASSERT_LE(fly.position.y, height + 20);
        }
    }
}

// Both fields start from the same seed and are averaged over 20 s, after 5 s to get up to speed.
// The ratio may lie between 0.38 and 0.62.
TEST(FireflyField, LessMotionHalvesTheWander)
{
    auto meanSpeed = [](bool reduceMotion) {
        FireflyField field = fittedField(1920, 1080, 6, reduceMotion);
        run(field, 5);
        double sum = 0;
        int samples = 0;
        for (int frame = 0; frame < 60 * 20; ++frame) {
            field.update(std::nullopt, frameTime);
            for (const Firefly& fly : field.flies()) {
                sum += double(length(fly.velocity));
                ++samples;
            }
        }
        return sum / samples;
    };
    EXPECT_NEAR(meanSpeed(true) / meanSpeed(false), 0.5, 0.12);
}

// After days of flight the wander phases are large numbers; they must still move on every frame
// by their rate, or the flies would stop wandering.
TEST(FireflyField, FliesKeepWanderingAfterDaysOfFlight)
{
    FireflyField field = fittedField(1920, 1080, 8);
    // Floats near 300000 are 1/32 apart, so a phase left to grow that large would lose a frame's
    // step of 0.008 to rounding.
    field.update(std::nullopt, 3.0e5F); // some 83 hours in one step
    std::vector<Firefly> before = field.flies();
    run(field, 1);
    for (std::size_t i = 0; i < before.size(); ++i) {
        const Firefly& fly = field.flies()[i];
        for (const auto& [was, now, rate] : {std::tuple{before[i].phase.x, fly.phase.x, fly.rate.x},
                 std::tuple{before[i].phase.y, fly.phase.y, fly.rate.y}}) {
            // The sums repeat every 20 pi, so the phase is compared on that cycle.
            const float moved = std::remainder(now - was, 20 * std::numbers::pi_v<float>);
            // The run lasted one second, so the phase has moved by the rate itself, within 2 %.
            EXPECT_NEAR(moved, rate, 0.02F * rate) << "fly " << i;
        }
    }
}

} // namespace
} // namespace nivola::weather
