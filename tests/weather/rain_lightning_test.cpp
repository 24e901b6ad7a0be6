/*
 * Drives a RainField through its lightning and checks when strikes come, where bolts end and what
 * they leave behind. A field starts dry. A strike then comes either by stepping frames until one
 * falls due, by moving the due time to now through RainFieldProbe and updating once, or by a
 * direct call to strike(). The tests then read the lists the strike fills: strikes, droplets,
 * ripples, scorches and later puffs. Outcomes left to chance are checked over many seeds, with
 * bounds or shares instead of exact values.
 */
#include "frame_time.h"
#include "rain_field_probe.h"
#include "weather/layer.h"
#include "window_top.h"

#include <gtest/gtest.h>

#include <cmath>

namespace nivola::weather {
namespace {

// A dry field with natural lightning on.
RainField stormField(std::uint64_t seed, bool reduceMotion = false, float width = 1000, float height = 800)
{
    RainField field = dryField(width, height, seed, reduceMotion);
    field.setLightning(true);
    return field;
}

// Steps `field` until a new strike appears, at most `seconds`; the field time it came at.
std::optional<double> nextEvent(RainField& field, double seconds, float dt = frameTime)
{
    // A strike that fires also draws the time of the next one, so a changed nextStrike() is the
    // sign that one has come.
    const double before = field.nextStrike();
    for (int frames = int(seconds / double(dt)); frames > 0; --frames) {
        field.update(std::nullopt, dt);
        if (field.nextStrike() != before)
            return field.clock();
    }
    // Empty means the time ran out without a strike, which ends the caller's loop.
    return std::nullopt;
}

TEST(RainLightning, NaturalLightningComesEightToTwentySixSecondsApartAQuarterQuickly)
{
    int events = 0;
    int quick = 0;
    int sheets = 0;
    int threePulses = 0;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        RainField field = stormField(seed);
        const double made = field.clock();
        // The first strike is due 4 to 10 s after the field is made, so 11 s is enough to meet it.
        // The upper bound below has one frame to spare because a strike shows at the end of the
        // frame in which it fell due.
        const std::optional<double> first = nextEvent(field, 11);
        ASSERT_TRUE(first) << seed;
        EXPECT_GE(*first - made, 4);
        EXPECT_LE(*first - made, 10 + frameTime);
        // 30 s is longer than the longest wait of 26 s, so the search should not run dry before
        // the 600 s limit below ends the loop.
        for (std::optional<double> at = first; at; at = nextEvent(field, 30)) {
            ++events;
            const double wait = field.nextStrike() - *at;
            const bool isQuick = wait <= 1.8;
            quick += int(isQuick);
            // A wait between 1.8 and 8 s counts as slow and fails the lower bound, so the gap
            // between the two ranges is checked as well.
            EXPECT_TRUE(isQuick ? wait >= 0.8 : wait >= 8 && wait <= 26) << wait;
            // The newest strike is the last in the list.
            const RainField::Strike& strike = field.strikes().back();
            EXPECT_EQ(strike.pulses.front(), 0);
            threePulses += int(strike.pulses.size() == 3);
            if (strike.segments.empty()) {
                ++sheets;
                EXPECT_FLOAT_EQ(strike.strength, 0.06F);
            } else {
                EXPECT_FLOAT_EQ(strike.strength, 0.11F);
                // The path from sky to ground takes 64 segments, and two to four further runs of
                // 16 follow it: 96 to 128 in total.
                EXPECT_GE(strike.segments.size(), 64U + 16 * 2);
                EXPECT_LE(strike.segments.size(), 64U + 16 * 4);
            }
            if (field.clock() - made > 600)
                break;
        }
    }
    // With waits at the middle of their ranges the mean is 0.25 × 1.3 + 0.75 × 17, about 13 s, so
    // 12 seeds of 600 s give roughly 550 events. Fewer than 300 would make the shares below too
    // noisy.
    ASSERT_GT(events, 300);
    // For 300 events a share of 0.25 has a standard deviation of about 0.025, so 0.06 allows more
    // than two of them.
    EXPECT_NEAR(double(quick) / events, 0.25, 0.06);
    EXPECT_NEAR(double(sheets) / events, 0.25, 0.06);
    EXPECT_NEAR(double(threePulses) / events, 0.6, 0.07);
}

TEST(RainLightning, ASheetFlashLightsOnlyTheSky)
{
    // About one strike in four is a sheet, so 40 seeds without one have a chance of 0.75^40, about
    // 1 in 100,000. The test ends at the first sheet it meets.
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        RainField field = stormField(seed);
        // Making the strike due now lets a single frame fire it, without stepping through the
        // seconds of waiting.
        RainFieldProbe::setNextStrike(field, field.clock());
        field.update(std::nullopt, frameTime);
        ASSERT_EQ(field.strikes().size(), 1U);
        if (!field.strikes().front().segments.empty())
            continue;
        EXPECT_TRUE(field.droplets().empty());
        EXPECT_TRUE(field.ripples().empty());
        EXPECT_TRUE(field.scorches().empty());
        // A sheet starts at 0.06 and decays as exp(-11 t), which takes about 17 ms to reach 0.05,
        // so the flash must be read in its first moments.
        EXPECT_GT(field.flashLevel(), 0.05F);
        return;
    }
    FAIL() << "no sheet flash in 40 events";
}

// Where the bolts of many natural strikes end.
std::vector<Vec2> boltEnds(const std::vector<SnowLedge>& ledges, int count = 40)
{
    std::vector<Vec2> ends;
    // Seeds that give a sheet flash are skipped, so more seeds than `count` may be used; the loop
    // counts bolts found.
    for (std::uint64_t seed = 1; ends.size() < std::size_t(count); ++seed) {
        RainField field = stormField(seed);
        // The ledges go in before the strike fires, because the bolt's end is settled in that
        // update.
        field.setLedges(ledges, false, frameTime);
        RainFieldProbe::setNextStrike(field, field.clock());
        field.update(std::nullopt, frameTime);
        const RainField::Strike& strike = field.strikes().front();
        if (strike.segments.empty())
            continue;
        EXPECT_EQ(strike.segments.front().from.y, 810) << "starts above the screen";
        EXPECT_GE(strike.segments.front().from.x, 100);
        EXPECT_LE(strike.segments.front().from.x, 900);
        // The first 64 segments run in order from the sky to the impact, so index 63 holds the
        // end; the side runs come after it.
        const Vec2 end = strike.segments[63].to;
        ends.push_back(end);
        // Sparks fly from it and a ripple spreads there.
        EXPECT_EQ(field.droplets().size(), 18U);
        for (const RainField::Droplet& spark : field.droplets()) {
            EXPECT_EQ(spark.glow, 1);
            // The sparks' floor lies 40 below the impact, so they can fall past the top they flew
            // from.
            EXPECT_EQ(spark.floor, end.y - 40);
        }
        EXPECT_EQ(field.ripples().size(), 1U);
        EXPECT_EQ(field.ripples().front().center, end);
        EXPECT_EQ(field.ripples().front().reach, 26);
    }
    return ends;
}

TEST(RainLightning, ANaturalBoltEndsOnTheHighestTopItCrossesOrTheGround)
{
    for (const Vec2 end : boltEnds({}))
        EXPECT_EQ(end.y, 3);
    // A high top under a blocker and a higher one too narrow between its corners are passed by.
    SnowLedge blocked = windowTop(2, {-500, 0, 2000, 600});
    // The blocker spans the full width of the top at 600 and covers that height, leaving no open
    // stretch for a bolt to end on.
    blocked.blockers.push_back({-500, 590, 2000, 610});
    // Corners of 1300 on a window 1000 wide leave nothing flat between them, so 700 is passed by
    // too and the plain top at 300 remains.
    const SnowLedge cornered = windowTop(3, {0, 0, 1000, 700}, 1300);
    for (const Vec2 end : boltEnds({windowTop(1, {-500, 0, 2000, 300}), blocked, cornered}))
        EXPECT_EQ(end.y, 300);
}

TEST(RainLightning, ADirectedStrikeEndsWhereItIsAimedAndScorches)
{
    struct Row {
        Vec2 point;
        float size = 0;
    };
    // The second and third points lie outside the 1000 by 800 field, since a strike may be aimed
    // beyond its edges and must still end exactly there.
    for (const Row& row : {Row{{500, 40}, 48}, Row{{1200, -30}, 30}, Row{{-80, 100}, 60}}) {
        RainField field = dryField(1000, 800, 3);
        ASSERT_FALSE(field.lightning());
        field.strike(row.point, row.size);
        ASSERT_EQ(field.strikes().size(), 1U);
        const RainField::Strike& strike = field.strikes().front();
        EXPECT_EQ(strike.pulses.size(), 2U);
        EXPECT_EQ(strike.segments[63].to, row.point);
        EXPECT_EQ(strike.segments.front().from.y, 810);
        // The start stays within the field's width even for aims at x 1200 and -80.
        EXPECT_GE(strike.segments.front().from.x, 0);
        EXPECT_LE(strike.segments.front().from.x, 1000);
        ASSERT_EQ(field.scorches().size(), 1U);
        const RainField::Scorch& scorch = field.scorches().front();
        EXPECT_EQ(scorch.center, row.point);
        EXPECT_EQ(scorch.size, row.size);
        // The bounds are four to six cracks of 8 to 12 pieces, 32 to 72 in total, and no piece may
        // end farther from the centre than the scorch's size.
        EXPECT_GE(scorch.cracks.size(), 4U * 8);
        EXPECT_LE(scorch.cracks.size(), 6U * 12);
        for (const RainField::Crack& crack : scorch.cracks)
            EXPECT_LE(length(crack.to - row.point), row.size);
    }
}

TEST(RainLightning, ADirectedStrikePostponesNaturalLightningForFourSeconds)
{
    RainField field = stormField(4);
    const double now = field.clock();
    RainFieldProbe::setNextStrike(field, now + 1);
    field.strike({500, 100}, 40);
    // The strike due in 1 s moves to 4 s from now. No update runs in this test, so the clock stays
    // at `now`.
    EXPECT_EQ(field.nextStrike(), now + 4);
    RainFieldProbe::setNextStrike(field, now + 20);
    field.strike({500, 100}, 40);
    EXPECT_EQ(field.nextStrike(), now + 20) << "a later one stays";
}

TEST(RainLightning, WithReduceMotionEveryEventFlashesOnceAndFainter)
{
    RainField aimed = stormField(5, true);
    aimed.strike({300, 100}, 40);
    EXPECT_EQ(aimed.strikes().front().pulses, std::vector<float>{0});
    EXPECT_FLOAT_EQ(aimed.strikes().front().strength, 0.03F);
    bool sheet = false;
    bool bolt = false;
    // The search goes on until both kinds have been seen, and the check after the loop fails if
    // one never came, so neither expected strength can go untested.
    for (std::uint64_t seed = 1; seed <= 40 && !(sheet && bolt); ++seed) {
        RainField field = stormField(seed, true);
        RainFieldProbe::setNextStrike(field, field.clock());
        field.update(std::nullopt, frameTime);
        const RainField::Strike& strike = field.strikes().front();
        EXPECT_EQ(strike.pulses, std::vector<float>{0});
        const bool isSheet = strike.segments.empty();
        EXPECT_FLOAT_EQ(strike.strength, isSheet ? 0.02F : 0.03F);
        (isSheet ? sheet : bolt) = true;
    }
    EXPECT_TRUE(sheet && bolt);
}

TEST(RainLightning, AScorchSmokesNinePuffsHoweverLongTheFrames)
{
    struct Row {
        std::vector<float> frames;
        std::size_t puffs;
    };
    // A long frame makes up for the puffs that fell due within it: one frame of 1 s gives the same
    // nine as two of 0.5 s. The first puff comes at once, as the 1 ms row shows.
    for (const Row& row : {Row{{0.001F}, 1}, Row{{0.5F}, 5}, Row{{0.5F, 0.5F}, 9}, Row{{1.0F}, 9},
             Row{{0.001F, 0.2F, 0.2F, 0.2F, 0.2F, 0.2F}, 9}}) {
        RainField field = dryField();
        field.strike({500, 50}, 48);
        for (const float dt : row.frames)
            field.update(std::nullopt, dt);
        EXPECT_EQ(field.puffs().size(), row.puffs) << row.frames.size();
        EXPECT_EQ(field.scorches().front().puffs, int(row.puffs));
        // A puff may start a little below the centre, by at most a tenth of the size: 50 - 4.8 =
        // 45.2.
        for (const RainField::Puff& puff : field.puffs())
            EXPECT_GT(puff.position.y, 50 - 0.1F * 48) << "rising";
    }
    RainField field = dryField();
    field.strike({500, 50}, 48);
    // The scorch is there at 1.79 s and gone at 1.81 s, which pins its life to about 1.8 s. Its
    // smoke outlasts it and has cleared 1.6 s later.
    field.update(std::nullopt, 1.79F);
    EXPECT_EQ(field.scorches().size(), 1U);
    field.update(std::nullopt, 0.02F);
    EXPECT_TRUE(field.scorches().empty());
    field.update(std::nullopt, 1.6F);
    EXPECT_TRUE(field.puffs().empty());
}

TEST(RainLightning, AnImpactAmongTooManyDropletsMakesOnlyARipple)
{
    RainField field = dryField();
    // Five places are left, fewer than the sparks of one impact, so the first strike fills the
    // list to its limit and the second adds none. Both still make their ripple.
    RainFieldProbe::droplets(field).resize(
        RainField::mostDroplets - 5, RainField::Droplet{{500, 700}, {}, 1, 1, 0, 0, 0});
    field.strike({200, 100}, 40);
    EXPECT_EQ(int(field.droplets().size()), RainField::mostDroplets);
    field.strike({300, 100}, 40);
    EXPECT_EQ(int(field.droplets().size()), RainField::mostDroplets);
    EXPECT_EQ(field.ripples().size(), 2U);
}

TEST(RainLightning, PulsesFlareAndDecayUntilHalfASecondAfterTheLast)
{
    RainField field = dryField();
    // A strike without segments is enough here, as the level depends on its pulses and age: pulses
    // at 0 and 0.2 s, strength 0.11.
    RainFieldProbe::strikes(field).push_back({{}, {0, 0.2F}, 0.11F, 0});
    struct Row {
        float age;
        float level;
    };
    // A pulse adds exp(-11 × time since it began), the second weighted by 0.75, and nothing before
    // it begins. At 0.3 s that is 0.037 + 0.75 × 0.333, about 0.287.
    for (const Row& row : {Row{0, 1}, Row{0.1F, std::exp(-1.1F)}, Row{0.2F, std::exp(-2.2F) + 0.75F},
             Row{0.3F, std::exp(-3.3F) + 0.75F * std::exp(-1.1F)},
             Row{0.69F, 0.75F * std::exp(-11 * 0.49F) + std::exp(-11 * 0.69F)}}) {
        RainFieldProbe::strikes(field).front().age = row.age;
        EXPECT_NEAR(RainField::pulseLevel(field.strikes().front()), row.level, 1e-5) << row.age;
        EXPECT_NEAR(field.flashLevel(), 0.11F * row.level, 1e-6) << row.age;
    }
    // The last pulse began at 0.2 s, so the strike ends at 0.7 s: it remains at 0.695 s and is
    // dropped at 0.715 s.
    field.update(std::nullopt, 0.005F);
    EXPECT_EQ(field.strikes().size(), 1U);
    field.update(std::nullopt, 0.02F);
    EXPECT_TRUE(field.strikes().empty());
    EXPECT_EQ(field.flashLevel(), 0);
}

} // namespace
} // namespace nivola::weather
