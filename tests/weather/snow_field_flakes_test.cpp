/*
 * Checks how falling flakes behave in a SnowField: their number, speed, landing, push by the
 * pointer and exact replay. Many tests empty the sky, add flakes through SnowFieldProbe, step
 * update() and read flakes(), settles() and landings(), which share one index. Flake times are
 * floats counted from epoch(), so a test takes clock() minus epoch() before it asks position() for
 * a place. y grows upwards from the bottom of the panel, and snow columns are 2 points wide.
 * Landing checks come 0.05 s apart and look 0.1 s ahead, so one must run before a landing can be
 * read.
 */
#include "core/saved_mirrors.h"
#include "frame_time.h"
#include "snow_field_probe.h"
#include "weather/layer.h"

#include <gtest/gtest.h>

#include "weather/breeze.h"

#include <QRectF>
#include <cmath>
#include <cstring>
#include <numeric>

namespace nivola::weather {
namespace {

// A window's top as a ledge, read at 1000 s: the snow stands on the top edge of `frame`.
SnowLedge seenWindowTop(std::uint32_t id, QRectF frame)
{
    SnowLedge ledge;
    ledge.id = id;
    ledge.frame = frame;
    ledge.seenAt = 1000;
    return ledge;
}

void run(SnowField& field, double seconds, float dt = frameTime, std::optional<Vec2> cursor = std::nullopt)
{
    // Rounded, not cut off: 0.05F is slightly more than 0.05, so 1 s divided by it is just under
    // 20 and a plain int() would run 19 frames.
    for (int frames = int(std::lround(seconds / double(dt))); frames > 0; --frames)
        field.update(cursor, dt);
}

// The shortest distance between two x positions on the band flakes wrap around in.
float wrappedDistance(float a, float b, float span)
{
    // With a span of 560, x -29 and x 529 are 558 apart on the line but only 2 apart on the band,
    // and the smaller value counts.
    const float d = std::fmod(std::abs(a - b), span);
    return std::min(d, span - d);
}

TEST(SnowFieldFlakes, TheSkyHoldsFlakesInProportionToAreaAndShare)
{
    struct Row {
        float width;
        float height;
        float share;
        int flakes;
    };
    // The count is cut off only after the share is applied: 1920 x 1080 gives 787.97 flakes, times
    // 1.25 is 984.96, so 984. Cutting off first would give 787 x 1.25 = 983.
    for (const Row& row : {Row{1000, 1000, 1, 380}, Row{100, 100, 1, 3}, Row{1920, 1080, 1.25F, 984},
             Row{3840, 2160, 3.125F, 9849}, Row{1000, 1000, 0, 0}}) {
        SnowField field(false, row.width, row.height, Random(1));
        // The constructor fills the sky at once, so this holds before the first update().
        EXPECT_EQ(int(field.flakes().size()), int(row.width * row.height * 380 / 1e6)) << "made with share 1";
        field.setFlakeShare(row.share);
        // The target follows the share at once, while the flakes themselves catch up check by
        // check. The largest row has to add 9849 - 3151 = 6698 flakes, which takes 335 checks at
        // 20 each and fits in the 30 s. With share 0 the sky empties only as flakes leave, hence
        // the longer run.
        EXPECT_EQ(field.targetFlakes(), row.flakes) << row.width << "x" << row.height << " at " << row.share;
        // Up to 20 new flakes a check; removed ones are not replaced above the target.
        run(field, row.share == 0 ? 120.0 : 30.0);
        EXPECT_EQ(int(field.flakes().size()), row.flakes) << row.width << "x" << row.height << " at " << row.share;
        // The three lists run in parallel, so adding or removing a flake must change them
        // together.
        EXPECT_EQ(field.settles().size(), field.flakes().size());
        EXPECT_EQ(field.landings().size(), field.flakes().size());
    }
}

TEST(SnowFieldFlakes, AFiftiethOfTheFlakesAreBigAndNeverSettle)
{
    SnowField field(false, 3840, 2160, Random(3));
    // The large panel and share give a sample of more than 3000 flakes, about 60 of them big, so
    // that the share measured below is steady.
    field.setFlakeShare(3.125F);
    run(field, 2);
    int big = 0;
    for (std::size_t i = 0; i < field.flakes().size(); ++i) {
        const SnowFlake& flake = field.flakes()[i];
        // A false entry in settles() marks a big flake. The flag is kept beside the flake, not in
        // it.
        if (!field.settles()[i]) {
            ++big;
            EXPECT_GE(flake.size, 8);
            EXPECT_GE(flake.fall, 75);
            EXPECT_FLOAT_EQ(flake.alpha, 0.28F);
        } else {
            EXPECT_LT(flake.size, 6.9F);
            EXPECT_LE(flake.fall, 76);
        }
        EXPECT_EQ(flake.gone, std::numeric_limits<float>::max());
    }
    const double share = double(big) / double(field.flakes().size());
    // A fiftieth is 0.02. The bounds leave room for chance on both sides, since each seed draws a
    // slightly different number.
    EXPECT_GT(share, 0.013);
    EXPECT_LT(share, 0.027);
}

TEST(SnowFieldFlakes, ReduceMotionSlowsTheFlakes)
{
    // The same seed makes flake i of both fields the same draw, so they can be compared one to
    // one. This holds only while reduced motion uses as many random numbers as normal motion.
    const SnowField calm(true, 1000, 1000, Random(5));
    const SnowField lively(false, 1000, 1000, Random(5));
    for (std::size_t i = 0; i < calm.flakes().size(); ++i) {
        EXPECT_FLOAT_EQ(calm.flakes()[i].fall, lively.flakes()[i].fall * 0.6F);
        EXPECT_FLOAT_EQ(calm.flakes()[i].sway, lively.flakes()[i].sway * 0.5F);
    }
}

// A flat window top at y 100 from x 100 to 300 on a 400 x 300 panel, an empty sky and no
// ground; the first landing check has run.
class LandingTest : public ::testing::Test {
protected:
    LandingTest()
    {
        // The sky must stay empty after this, because the tests read their own flake at index 0.
        SnowFieldProbe::emptySky(m_field);
        m_field.setGroundShown(false);
        m_field.setLedges({seenWindowTop(7, QRectF(100, 0, 200, 100))}, false, 0);
        // Runs the first check now, so the next one is due a known 0.05 s later and check() can
        // step straight onto it.
        m_field.update(std::nullopt, frameTime);
    }
    SnowDrift& ledge() { return *m_field.ledges().at(7); }
    // A straight flake at x whose height is `y` after `after` seconds from now.
    SnowFlake flakeAt(float x, float y, float after, float fall = 40)
    {
        // Works backwards: the flake is first made with top 0, position() tells where it would be
        // at time t, and top takes up the difference. If it would be at -6 and y is 100, top
        // becomes 106. This relies on top being a plain offset to the height.
        SnowFlake flake = straightFlake(m_field, x, 0, fall);
        const auto t = float(m_field.clock() - m_field.epoch()) + after;
        flake.top = y - m_field.position(flake, t, m_field.windShift()).y;
        return flake;
    }
    // Runs frames until the next landing check has happened.
    void check() { m_field.update(std::nullopt, 0.05F); }
    float now() const { return float(m_field.clock() - m_field.epoch()); }

    SnowField m_field{false, 400, 300, Random(11)};
};

// The rows sit on both sides of the 0.1 s look-ahead. At 40 points per second, the flake due after
// 0.105 s is still 0.2 points above the snow at the end of it and gets no landing at this check.
TEST_F(LandingTest, AFlakeCrossingTheSurfaceWithinTheLookAheadGetsItsTime)
{
    struct Row {
        float surfaceIn; // seconds after the coming check at which the flake reaches y 100
        bool landing;
        float gone; // after that check
    };
    for (const Row& row : {Row{0.1F, true, 0.1F}, Row{0.105F, false, 0}, Row{0.04F, true, 0.04F}}) {
        SnowFieldProbe::emptySky(m_field);
        // The 0.05 s until the check is added, so surfaceIn counts from the check and not from
        // now.
        SnowFieldProbe::addFlake(m_field, flakeAt(200, 100, 0.05F + row.surfaceIn));
        check();
        ASSERT_EQ(m_field.flakes().size(), 1U);
        EXPECT_EQ(m_field.landings()[0].has_value(), row.landing) << row.surfaceIn;
        if (row.landing) {
            // now() is read after the check, so it is the time of the check itself.
            EXPECT_NEAR(m_field.flakes()[0].gone, now() + row.gone, 1e-3) << row.surfaceIn;
            EXPECT_EQ(m_field.landings()[0]->drift.get(), &ledge());
            EXPECT_NEAR(m_field.landings()[0]->x, 200, 1e-3);
        }
    }
}

// At the check the flake is at 103, between the bed at 100 and the surface at 106. It has no fall
// left to wait for, so its landing time is the check's own.
TEST_F(LandingTest, AFlakeAlreadyInTheSnowLandsAtOnceAndTheSnowGrows)
{
    ledge().heights.assign(std::size_t(ledge().columns()), 6); // surface at 106
    SnowFieldProbe::addFlake(m_field, flakeAt(200, 103, 0.05F));
    check();
    ASSERT_TRUE(m_field.landings()[0]);
    EXPECT_FLOAT_EQ(m_field.flakes()[0].gone, now());
    // Column 50 lies at x 100 + 50 x 2 = 200, under the flake. The first check only books the
    // landing; the snow is added and the flake removed in the next update.
    const float before = ledge().heights[50];
    check();
    EXPECT_TRUE(m_field.flakes().empty());
    EXPECT_GT(ledge().heights[50], before);
}

TEST_F(LandingTest, FlakesMissingTheLedgeFallOutBelowTheBottom)
{
    // x 50 is left of the ledge and the ground is off, so nothing can catch the flake. From y 40
    // at 40 points per second it reaches the bottom edge after 1 s and must still exist then,
    // since part of it would show.
    SnowFieldProbe::addFlake(m_field, flakeAt(50, 40, 0));
    run(m_field, 1.0, 0.05F);
    EXPECT_EQ(m_field.flakes().size(), 1U);
    run(m_field, 2.0, 0.05F); // below -2 x size after about 1.15 s more
    EXPECT_TRUE(m_field.flakes().empty());
}

TEST_F(LandingTest, BigNearFlakesFallThroughEveryLedge)
{
    m_field.setGroundShown(true);
    ledge().heights.assign(std::size_t(ledge().columns()), 1);
    // The false makes it a flake that does not settle. It starts above the window at 150 and has
    // to pass both the ledge at 100 and the ground at 0.
    SnowFieldProbe::addFlake(m_field, flakeAt(200, 150, 0, 90), false);
    float lastY = 150;
    // The frame limit ends the loop even if the flake never leaves; the check after the loop then
    // fails.
    for (int frame = 0; frame < 60 * 4 && !m_field.flakes().empty(); ++frame) {
        EXPECT_FALSE(m_field.landings()[0]);
        // Read before the update, because the flake may be gone after it. lastY is thus the last
        // height at which it existed.
        lastY = m_field.position(m_field.flakes()[0], now(), m_field.windShift()).y;
        m_field.update(std::nullopt, frameTime);
    }
    EXPECT_TRUE(m_field.flakes().empty());
    EXPECT_LT(lastY, 0); // it left only below the bottom edge
    EXPECT_LE(ledge().top, 1);
    EXPECT_EQ(m_field.ground().top, 0);
}

TEST_F(LandingTest, KeepClearMakesFlakesBoundForAWindowVanish)
{
    for (const bool keepClear : {false, true}) {
        SnowField field(false, 400, 300, Random(21));
        // Twenty times the usual flakes, a target of 912 on this small panel, so that 20 s are
        // enough to build up snow that can be measured.
        field.setFlakeShare(20);
        field.setKeepClear(keepClear);
        field.setLedges({seenWindowTop(7, QRectF(50, 0, 300, 150))}, false, 0);
        run(field, 20);
        const SnowDrift& window = *field.ledges().at(7);
        if (keepClear) {
            // Exactly 0: with keepClear on, a flake bound for the window must not leave even a
            // trace.
            EXPECT_EQ(window.top, 0);
            // Flakes settle on the ground only where it is lower than 3 points.
            const std::vector<float>& ground = field.ground().heights;
            const float mean = std::accumulate(ground.begin(), ground.end(), 0.0F) / float(ground.size());
            EXPECT_GT(mean, 1);
            EXPECT_LT(mean, 3);
        } else {
            EXPECT_GT(window.top, 1);
        }
    }
}

// The landing check first rules out flakes far from every ledge with quick bounds; they must
// never change a decision of the plain rule, whatever the flakes' sway, drift and wind.
TEST(SnowFieldFlakes, TheQuickBoundsNeverChangeWhereFlakesLand)
{
    // Keep this above the change to currentWind: the object is built while the wind still has its
    // earlier value, and destroyed after the field.
    const test::SavedMirrors saved;
    currentWind = Wind::strongLeft;
    SnowField field(false, 1600, 1000, Random(31));
    SnowFieldProbe::emptySky(field);
    Random random(77);
    run(field, 3);
    scatterWindows(field, random, 20, 700, 12);
    // ground() returns a const reference, so the cast is needed to lay snow by hand. Uneven
    // heights make the result depend on the right column.
    for (float& height : const_cast<SnowDrift&>(field.ground()).heights)
        height = random.uniform(0, 12);

    const auto now = float(field.clock() - field.epoch());
    const float wind = field.windShift();
    for (int i = 0; i < 4000; ++i) {
        SnowFlake flake{};
        flake.x = random.uniform(-30, 1630);
        flake.born = now - random.uniform(0, 40);
        flake.fall = random.uniform(10, 110);
        flake.drift = random.uniform(0.35F, 1);
        flake.windAtBirth = wind - random.uniform(-300, 300);
        flake.phase = random.uniform(0, 6.28F);
        flake.swayRate = random.uniform(0.5F, 1.4F);
        flake.sway = random.uniform(0, 20);
        flake.size = 3;
        flake.gone = std::numeric_limits<float>::max();
        const SnowDrift& near = *field.ledgeList()[std::size_t(i) % field.ledgeList().size()];
        // Each fifth flake is placed around the ground and the others around a ledge, from 5
        // points below to 25 above, so many cases are close calls. The next line solves for top as
        // flakeAt() does.
        const float y = (i % 5 == 0 ? 0 : near.origin.y) + random.uniform(-5, 25);
        flake.top = y - field.position(flake, now, wind).y;
        SnowFieldProbe::addFlake(field, flake);
    }
    // Copied before the check, which writes landing times into the flakes. The check is called
    // directly, so the clock stands still and now and wind stay correct.
    const std::vector<SnowFlake> flakes = field.flakes();
    SnowFieldProbe::checkLandings(field);
    ASSERT_EQ(field.flakes().size(), flakes.size());

    const double clock = field.clock();
    const float ahead = now + 0.1F;
    // The wind shift as it will be at the end of the look-ahead: the breeze is taken at that later
    // time, and the carried part is extended by 0.1 s at its present speed.
    const auto windAhead
        = float(breezeShift(clock + 0.1 - breezeLag) + double(field.blow().carried)) + 0.1F * field.blow().speed;
    int landings = 0;
    for (std::size_t i = 0; i < flakes.size(); ++i) {
        const float yNow = field.position(flakes[i], now, wind).y;
        const Vec2 at = field.position(flakes[i], ahead, windAhead);
        const SnowDrift* expected = nullptr;
        float surface = -1e30F;
        // The plain rule, tried on each ledge without shortcuts. A flake lands if it is now at or
        // above the bed and will be at or below the surface, both in the column it will be over.
        // Of several such ledges the highest surface wins. With a bed at 100 and 6 points of snow,
        // a flake going from 107 to 104 lands.
        for (const auto& drift : field.ledgeList()) {
            const std::optional<int> column = drift->column(at.x);
            if (column && drift->visible[std::size_t(*column)] && yNow >= drift->bedY(*column)
                && at.y <= drift->surfaceY(*column) && drift->surfaceY(*column) > surface) {
                expected = drift.get();
                surface = drift->surfaceY(*column);
            }
        }
        // The ground counts only if no ledge caught the flake, and it needs no test against the
        // bed.
        const std::optional<int> groundColumn = field.ground().column(at.x);
        if (!expected && groundColumn && at.y <= field.ground().surfaceY(*groundColumn))
            expected = &field.ground();
        const auto& landing = field.landings()[i];
        ASSERT_EQ(landing.has_value(), expected != nullptr) << i;
        if (landing) {
            ++landings;
            EXPECT_EQ(landing->drift.get(), expected) << i;
        }
    }
    // Guards against an empty success: if hardly any flake landed, the comparison above would
    // prove little.
    EXPECT_GT(landings, 300);
}

TEST(SnowFieldFlakes, ShiftingTheEpochMovesNoFlake)
{
    const test::SavedMirrors saved;
    currentWind = Wind::strongRight; // lets the wind carry a long way first
    SnowField field(false, 500, 300, Random(9));
    // Stops at about 590 s, short of the 600 s at which the field would shift its epoch by itself.
    run(field, 590, 0.05F);
    const double epoch = field.epoch();
    std::vector<Vec2> before;
    const auto t = float(field.clock() - field.epoch());
    for (const SnowFlake& flake : field.flakes())
        before.push_back(field.position(flake, t, field.windShift()));
    SnowFieldProbe::shiftEpoch(field);
    EXPECT_EQ(field.epoch(), epoch + 600);
    EXPECT_EQ(field.blow().carried, 0);
    // Now about 590 - 600 = -10 s. Flake times may be negative after a shift, and position() has
    // to cope with that.
    const auto shifted = float(field.clock() - field.epoch());
    for (std::size_t i = 0; i < before.size(); ++i) {
        const Vec2 after = field.position(field.flakes()[i], shifted, field.windShift());
        // Compared around the band, 500 + 2 x 30 = 560 wide, because a tiny rounding error can
        // carry a flake across its end. The tolerance covers the float times.
        EXPECT_LT(wrappedDistance(after.x, before[i].x, 560), 0.05F) << i;
        EXPECT_NEAR(after.y, before[i].y, 0.05F) << i;
    }
    // Left to itself the field shifts its epoch once its times pass 600 s.
    run(field, 620, 0.05F);
    EXPECT_EQ(field.epoch(), epoch + 1200);
    EXPECT_LT(field.clock() - field.epoch(), 600.1);
}

TEST(SnowFieldFlakes, OnlyAPointerFasterThanTwentyPointsASecondPushesFlakes)
{
    struct Row {
        float speed;
        bool pushes;
    };
    for (const Row& row : {Row{0, false}, Row{20, false}, Row{21, true}, Row{600, true}}) {
        SnowField field(false, 400, 300, Random(4));
        SnowFieldProbe::emptySky(field);
        field.setGroundShown(false);
        SnowFieldProbe::addFlake(field, straightFlake(field, 200, 5000, 0)); // hovers far above
        SnowFieldProbe::addFlake(field, straightFlake(field, 200, 150, 0.001F)); // near the pointer
        // At 20 points per second a step is 20 / 64 = 0.3125 points, which a float holds exactly.
        // The measured speed is therefore exactly 20 and not a little above the limit.
        constexpr float exactStep = 1.0F / 64; // exact in binary, like the moves below
        Vec2 pointer{190, 150};
        // The first update only gives the pointer a place to start from. The flake is copied after
        // it, so later changes can be seen.
        field.update(pointer, exactStep);
        const SnowFlake near = field.flakes()[1];
        for (int frame = 0; frame < 10; ++frame) {
            pointer.x += row.speed * exactStep;
            field.update(pointer, exactStep);
        }
        EXPECT_EQ(field.flakes()[1].x != near.x, row.pushes) << row.speed;
        EXPECT_EQ(field.flakes()[0].x, 200) << "out of reach";
        if (row.pushes) {
            EXPECT_GT(field.flakes()[1].x, near.x);
        }
    }
}

TEST(SnowFieldFlakes, APushedFlakeLosesItsLanding)
{
    SnowField field(false, 400, 300, Random(4));
    SnowFieldProbe::emptySky(field);
    field.update(std::nullopt, frameTime);
    // At 30 points per second it is at 0.5 after the check's 0.05 s and would be at -2.5 another
    // 0.1 s on, so the check books a landing.
    SnowFieldProbe::addFlake(field, straightFlake(field, 200, 2, 30)); // just above the ground
    field.update(std::nullopt, 0.05F);
    ASSERT_TRUE(field.landings()[0]);
    // Two positions are needed for a speed: 10 points in one frame is about 600 points per second,
    // well above the limit of 20.
    field.update(Vec2{150, 10}, frameTime);
    field.update(Vec2{160, 10}, frameTime);
    EXPECT_FALSE(field.landings()[0]);
    // The landing and its time must be cleared together, or the flake would keep the time of a
    // landing that no longer happens.
    EXPECT_EQ(field.flakes()[0].gone, std::numeric_limits<float>::max());
}

TEST(SnowFieldFlakes, ATimeThatDoesNotMoveForwardChangesNothing)
{
    SnowField field(false, 400, 300, Random(8));
    run(field, 1);
    const double clock = field.clock();
    const Blow blow = field.blow();
    const std::vector<SnowFlake> flakes = field.flakes();
    // NaN needs its own case: comparisons with it are false, so a guard such as dt <= 0 would let
    // it through and the clock would become NaN.
    for (const float dt : {0.0F, -0.5F, std::nanf("")}) {
        field.update(std::nullopt, dt);
        EXPECT_EQ(field.clock(), clock) << dt;
        EXPECT_EQ(field.blow().carried, blow.carried) << dt;
        EXPECT_EQ(field.flakes().size(), flakes.size()) << dt;
    }
}

TEST(SnowFieldFlakes, TheSameSeedReplaysTheSameSnow)
{
    SnowField first(false, 500, 400, Random(42));
    SnowField second(false, 500, 400, Random(42));
    run(first, 3);
    run(second, 3);
    // Must stop the test on failure, because the loop uses indices of the first list in the
    // second.
    ASSERT_EQ(first.flakes().size(), second.flakes().size());
    for (std::size_t i = 0; i < first.flakes().size(); ++i)
        // Bit for bit on purpose: a replay must not differ even in a rounding.
        // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
        EXPECT_EQ(std::memcmp(&first.flakes()[i], &second.flakes()[i], sizeof(SnowFlake)), 0);
    EXPECT_EQ(first.ground().heights, second.ground().heights);
}

TEST(SnowFieldFlakes, TheRendererGetsItsFrameConstants)
{
    SnowField field(false, 800, 600, Random(2));
    run(field, 1);
    const SnowField::Weather weather = field.weather();
    EXPECT_FLOAT_EQ(weather.now, float(field.clock() - field.epoch()));
    // 800 points of panel plus a margin of 30 on each side. The band is half open: a flake at x
    // 830 is the same as one at -30.
    EXPECT_FLOAT_EQ(weather.span, 860);
    EXPECT_FLOAT_EQ(weather.margin, 30);
    EXPECT_FLOAT_EQ(weather.wind, field.windShift());
    EXPECT_FLOAT_EQ(weather.breeze, field.windSpeed());
    // Wrapped positions stay inside the band.
    for (const SnowFlake& flake : field.flakes()) {
        const Vec2 at = field.position(flake, weather.now, weather.wind);
        EXPECT_GE(at.x, -30);
        EXPECT_LT(at.x, 830);
    }
}

} // namespace
} // namespace nivola::weather
