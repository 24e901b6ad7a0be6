/*
 * Steps StarfallField frame by frame with seeded random numbers and checks its meteors from launch
 * to landing, burst and GPU records. The probe empties the field, launches or plants meteors and
 * sparks and calls the landing search directly, so a test can start from a known state; update
 * then ages everything, and writeTrails and writeStars turn the result into records. Heights grow
 * upward from the ground at groundY, so a falling meteor has a negative vertical velocity. Exact
 * counts depend on quiet keeping chance meteors away.
 */
#include "frame_time.h"
#include "starfall_field_probe.h"
#include "weather/layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace nivola::weather {
namespace {

// Steep directions in radians, about 57 degrees below the horizontal. The left one mirrors the
// right: -3.14 + 0.99 = -2.15.
constexpr float rightAimed = -0.99F;
constexpr float leftAimed = -2.15F;

float direction(Vec2 velocity)
{
    return std::atan2(velocity.y, velocity.x);
}

// Where an aimed meteor's head is after 65 % of its life, unhindered.
Vec2 aimedAt(const StarfallField::Meteor& meteor)
{
    // Holds only for a meteor just launched, since the head must still be at its start with the
    // whole life ahead.
    return meteor.head + meteor.velocity * (meteor.life * 0.65F);
}

std::vector<starfallGpu::Trail> trails(const StarfallField& field)
{
    // writeTrails gets a bare pointer, so the buffer needs a record for each meteor beforehand.
    // Record i belongs to meteor i.
    std::vector<starfallGpu::Trail> records(field.meteors().size());
    field.writeTrails(records.data());
    return records;
}

TEST(StarfallFieldMeteors, MeteorsComeAtAPaceSetByShareAndReduceMotion)
{
    struct Row {
        bool reduceMotion;
        float share;
        float pace; // times as often as at share 1
    };
    for (const Row& row :
        {Row{false, 1, 1}, Row{false, 2, 2}, Row{false, 0.5F, 0.5F}, Row{false, 0.2F, 0.5F}, Row{true, 1, 0.5F}}) {
        StarfallField field(row.reduceMotion, 400, 300, Random(7));
        EXPECT_GE(field.nextMeteor(), 0.5);
        EXPECT_LE(field.nextMeteor(), 2.0);
        field.setShare(row.share);
        int quick = 0;
        int slow = 0;
        constexpr double seconds = 600;
        while (field.clock() < seconds) {
            const double next = field.nextMeteor();
            field.update(std::nullopt, frameTime);
            // nextMeteor is a time on the field's clock that stays put between arrivals, so a
            // change is counted as one arrival.
            if (field.nextMeteor() == next)
                continue;
            // Multiplying by the pace undoes it: at share 2 a quick gap of 0.15 to 0.4 s becomes
            // 0.3 to 0.8 again, so the same two ranges fit all rows.
            const double gap = (field.nextMeteor() - field.clock()) * row.pace;
            const bool isQuick = gap >= 0.3 - 1e-4 && gap <= 0.8 + 1e-4;
            EXPECT_TRUE(isQuick || (gap >= 1.8 - 1e-4 && gap <= 4.5 + 1e-4)) << gap << " at share " << row.share;
            quick += isQuick ? 1 : 0;
            slow += isQuick ? 0 : 1;
        }
        // A gap averages 0.18 x 0.55 + 0.82 x 3.15 = 2.68 s at share 1.
        const double expected = seconds * row.pace / 2.68;
        EXPECT_NEAR(quick + slow, expected, 0.15 * expected) << row.share;
        EXPECT_NEAR(double(quick) / (quick + slow), 0.18, 0.09) << row.share;
    }
}

TEST(StarfallFieldMeteors, AllMeteorsOfAScreenComeFromOneSideAndFourInTenAreAimed)
{
    int aimed = 0;
    int all = 0;
    int rightward = 0;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        StarfallField field(false, 1200, 800, Random(seed));
        field.setShare(2);
        field.setLedges({starfallLedge(3, 200, 900, 500)});
        const bool right = field.radiant() == StarfallField::rightRadiant;
        EXPECT_TRUE(right || field.radiant() == StarfallField::leftRadiant);
        rightward += right ? 1 : 0;
        while (field.clock() < 60) {
            field.update(std::nullopt, frameTime);
            for (const StarfallField::Meteor& meteor : field.meteors()) {
                // A meteor is launched at age 0 and aged in the same update, so its age equals one
                // frame exactly once, and it is counted only then.
                if (meteor.age != frameTime)
                    continue;
                ++all;
                const float a = direction(meteor.velocity);
                const float steep = right ? rightAimed : leftAimed;
                const bool isAimed = std::abs(a - steep) <= 0.15F + 1e-4F;
                aimed += isAimed ? 1 : 0;
                EXPECT_TRUE(isAimed || std::abs(a - field.radiant()) <= 0.22F + 1e-4F) << a << " seed " << seed;
                EXPECT_EQ(std::cos(a) > 0, right);
            }
        }
    }
    EXPECT_GT(rightward, 0);
    EXPECT_LT(rightward, 12);
    EXPECT_NEAR(double(aimed) / all, 0.4, 0.06) << all;
}

TEST(StarfallFieldMeteors, AMeteorAimedAtAWindowTopStrikesItAndBurstsUpward)
{
    bool struckWindow = false;
    bool struckGround = false;
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
        StarfallField field(false, 1000, 800, Random(seed));
        StarfallFieldProbe::quiet(field);
        field.setLedges({starfallLedge(5, 300, 700, 400)});
        StarfallFieldProbe::aimMeteor(field);
        ASSERT_EQ(field.meteors().size(), 1U);
        const StarfallField::Meteor launched = field.meteors()[0];
        const Vec2 target = aimedAt(launched);
        // An aimed shot goes either for the window's top, at least 30 in from its ends, or for the
        // ground between x 100 and 900. The target's height tells which.
        const bool onWindow = std::abs(target.y - 400) < 0.01F;
        if (onWindow) {
            EXPECT_GE(target.x, 330 - 0.01F);
            EXPECT_LE(target.x, 670 + 0.01F);
        } else {
            EXPECT_NEAR(target.y, StarfallField::groundY, 0.01F);
            EXPECT_GE(target.x, 100 - 0.01F);
            EXPECT_LE(target.x, 900 + 0.01F);
        }
        struckWindow = struckWindow || onWindow;

        // The meteor must strike before it is removed, or the index would run past an empty list.
        // It stays listed for a while after the strike, with hitAt holding its age at that moment.
        while (!field.meteors()[0].hitAt)
            field.update(std::nullopt, frameTime);
        const StarfallField::Meteor& struck = field.meteors()[0];
        if (!onWindow && std::abs(struck.head.y - 400) < 0.01F)
            continue; // a ground shot that crossed the window top on its way
        struckGround = struckGround || !onWindow;
        EXPECT_NEAR(struck.head.x, target.x, 0.05F);
        EXPECT_NEAR(struck.head.y, target.y, 0.01F);
        EXPECT_NEAR(*struck.hitAt, 0.65F * launched.life, frameTime);

        // A bright one shed sparks on its way; the burst's are heavy.
        int flashes = 0;
        int burst = 0;
        // Gravity tells burst sparks, 700, from those shed in flight, 60. The flash is set apart
        // by its flag and sits 2 above the landing.
        for (const StarfallField::Spark& spark : field.sparks()) {
            if (spark.flash) {
                ++flashes;
                EXPECT_EQ(spark.size, launched.bright ? 34 : 24);
                EXPECT_NEAR(spark.position.y, target.y + 2, 0.01F);
            } else if (spark.gravity == 700) {
                ++burst;
                EXPECT_GT(spark.velocity.y, 0);
            }
        }
        EXPECT_EQ(flashes, 1);
        EXPECT_EQ(burst, launched.bright ? 30 : 18);

        // The streak shrinks to nothing in 0.16 s, and the meteor is gone.
        const float hitAt = *struck.hitAt;
        while (field.meteors()[0].age < hitAt + 0.08F)
            field.update(std::nullopt, frameTime);
        const starfallGpu::Trail half = trails(field)[0];
        // h is the part of the shrinking time that has passed. At h = 0.5 half the length is left
        // and 0.75 of the brightness; at 1 the streak has no length and half the brightness.
        const float h = std::min(1.0F, (field.meteors()[0].age - hitAt) / 0.16F);
        EXPECT_NEAR(length(half.head - half.tail), launched.length * (1 - h), 0.01F);
        EXPECT_NEAR(half.alpha, (1 - 0.5F * h) * launched.brightness, 1e-4F);
        // At most 0.08 s of the shrinking is left, which six frames must outlast.
        for (int frame = 0; frame < 6; ++frame)
            field.update(std::nullopt, frameTime);
        EXPECT_TRUE(field.meteors().empty());
    }
    EXPECT_TRUE(struckWindow);
    EXPECT_TRUE(struckGround);
}

TEST(StarfallFieldMeteors, NarrowAndCoveredWindowTopsAreNeverAimedAt)
{
    SnowLedge covered = starfallLedge(2, 500, 900, 600);
    covered.blockers = {{480, 550, 920, 700}};
    StarfallField field(false, 1000, 800, Random(8));
    StarfallFieldProbe::quiet(field);
    // The first top is open but only 120 wide, the second is 400 wide but wholly under its
    // blocker, so each is ruled out for one reason alone.
    field.setLedges({starfallLedge(1, 100, 220, 500), covered});
    // No update runs between the launches, so every meteor is still at its start when aimedAt is
    // applied.
    for (int i = 0; i < 40; ++i)
        StarfallFieldProbe::aimMeteor(field);
    for (const StarfallField::Meteor& meteor : field.meteors())
        EXPECT_NEAR(aimedAt(meteor).y, StarfallField::groundY, 0.01F);
}

TEST(StarfallFieldMeteors, ALandingIsTheHighestOpenWindowTopCrossedElseTheGround)
{
    SnowLedge high = starfallLedge(1, 100, 500, 600, 20);
    high.blockers = {{300, 590, 400, 620}};
    StarfallField field(false, 1000, 800, Random(9));
    field.setLedges({starfallLedge(2, 0, 1000, 400), high});
    struct Row {
        Vec2 from;
        Vec2 to;
        std::optional<Vec2> hit;
    };
    // Each row is a straight path. The higher window starts at x 100 with a corner radius of 20,
    // so its flat top begins at 110 and x 105 falls past it. The slanted path meets height 600
    // halfway, at x 200. In the last row the path ends exactly on the ground, which counts as
    // landing.
    for (const Row& row : {
             Row{{200, 700}, {200, 300}, Vec2{200, 600}}, // both tops crossed: the higher one
             Row{{350, 700}, {350, 300}, Vec2{350, 400}}, // through the blocker to the lower
             Row{{105, 700}, {105, 300}, Vec2{105, 400}}, // within half the corner radius
             Row{{100, 700}, {300, 500}, Vec2{200, 600}}, // crossing on a slant
             Row{{200, 650}, {200, 610}, std::nullopt}, // not reaching a top
             Row{{200, 402}, {210, 401}, std::nullopt},
             Row{{1200, 100}, {1200, 0}, Vec2{1200, 3}}, // off every window: the ground
             Row{{0, 13}, {20, 3}, Vec2{20, 3}},
         }) {
        const std::optional<Vec2> hit = StarfallFieldProbe::findLanding(field, row.from, row.to);
        ASSERT_EQ(hit.has_value(), row.hit.has_value()) << row.from.x << "," << row.from.y;
        if (hit) {
            EXPECT_NEAR(hit->x, row.hit->x, 1e-3) << row.from.x << "," << row.from.y;
            EXPECT_NEAR(hit->y, row.hit->y, 1e-3) << row.from.x << "," << row.from.y;
        }
    }
}

TEST(StarfallFieldMeteors, ABurstNeverTakesTheSparksPastFiveHundred)
{
    struct Row {
        int before;
        bool bright;
        int added; // the flash included
    };
    // A strike adds a flash and 18 or 30 sparks, cut to what is left below 500: from 480 a bright
    // one gets 20 instead of 31, and from 499 only the flash, which is added first.
    for (const Row& row :
        {Row{0, false, 19}, Row{0, true, 31}, Row{495, false, 5}, Row{480, true, 20}, Row{499, true, 1}}) {
        StarfallField field(false, 1000, 800, Random(10));
        StarfallFieldProbe::quiet(field);
        for (int i = 0; i < row.before; ++i)
            StarfallFieldProbe::addSpark(field, {{}, {}, 100, 0, 2, 0, 0, false});
        StarfallFieldProbe::burst(field, {500, 3}, {-800, -600}, row.bright);
        EXPECT_EQ(int(field.sparks().size()), row.before + row.added) << row.before;
        const StarfallField::Spark& flash = field.sparks()[std::size_t(row.before)];
        EXPECT_TRUE(flash.flash);
        EXPECT_EQ(flash.position, (Vec2{500, 5}));
        // An upward fan.
        for (std::size_t i = std::size_t(row.before) + 1; i < field.sparks().size(); ++i) {
            const StarfallField::Spark& spark = field.sparks()[i];
            EXPECT_EQ(spark.position, (Vec2{500, 4}));
            // The slowest and flattest spark allowed leaves at 90 and 0.15 radians above the
            // horizontal, rising at about 13.4.
            EXPECT_GE(spark.velocity.y, 90 * std::sin(0.15F) - 1e-3F);
            EXPECT_EQ(spark.gravity, 700);
        }
    }
}

TEST(StarfallFieldMeteors, SparksFlyFallAndFadeWithoutEverSettling)
{
    StarfallField field(false, 1000, 800, Random(11));
    StarfallFieldProbe::quiet(field);
    field.setLedges({starfallLedge(1, 0, 1000, 200)});
    StarfallFieldProbe::burst(field, {500, 300}, {800, -600}, true);
    bool fellThrough = false;
    // The burst starts above the window's top at 200. Seventy frames must outlast every spark, and
    // an empty star list shows that none came to rest on the way down.
    for (int frame = 0; frame < 70; ++frame) {
        field.update(std::nullopt, frameTime);
        for (const StarfallField::Spark& spark : field.sparks())
            fellThrough = fellThrough || (!spark.flash && spark.position.y < 200);
    }
    EXPECT_TRUE(fellThrough);
    EXPECT_TRUE(field.sparks().empty());
    EXPECT_TRUE(field.stars().empty());
}

TEST(StarfallFieldMeteors, ABrightMeteorShedsSparksUntilFourHundredAndEndsInAFlash)
{
    StarfallField field(false, 1000, 800, Random(12));
    StarfallFieldProbe::quiet(field);
    StarfallField::Meteor meteor;
    // Level flight at 600 with no windows set: the meteor hits nothing and dies of age after 0.5
    // s, at x = 1000 x 0.5 = 500.
    meteor.head = {0, 600};
    meteor.velocity = {1000, 0};
    meteor.length = 300;
    meteor.width = 2.5F;
    meteor.brightness = 1;
    meteor.life = 0.5F;
    meteor.bright = true;
    StarfallFieldProbe::addMeteor(field, meteor);
    // A pair every 0.02 s of its age: the first after two frames.
    field.update(std::nullopt, frameTime);
    EXPECT_TRUE(field.sparks().empty());
    field.update(std::nullopt, frameTime);
    ASSERT_EQ(field.sparks().size(), 2U);
    for (const StarfallField::Spark& spark : field.sparks()) {
        EXPECT_EQ(spark.gravity, 60);
        EXPECT_EQ(spark.hue, 0.5F);
        // Behind the head, drifting back.
        EXPECT_LE(spark.position.x, field.meteors()[0].head.x + 1);
        EXPECT_GE(spark.position.x, field.meteors()[0].head.x - 22);
        EXPECT_LT(spark.velocity.x, 30 - 20);
    }
    while (!field.meteors().empty())
        field.update(std::nullopt, frameTime);
    const auto flash = *std::find_if(
        field.sparks().begin(), field.sparks().end(), [](const StarfallField::Spark& spark) { return spark.flash; });
    EXPECT_EQ(flash.size, 22);
    EXPECT_EQ(flash.life, 0.7F);
    EXPECT_NEAR(flash.position.x, 500, 1000 * frameTime);

    // With 399 sparks about, one more pair comes and then no more.
    StarfallFieldProbe::quiet(field);
    // A life of 100 keeps these fillers alive through the ten frames, and the meteor's life of 10
    // keeps it flying. The limit of 400 is checked before a pair, not after: 399 lets one through,
    // making 401, and then shedding stops.
    for (int i = 0; i < 399; ++i)
        StarfallFieldProbe::addSpark(field, {{}, {}, 100, 0, 2, 0, 0, false});
    meteor.life = 10;
    StarfallFieldProbe::addMeteor(field, meteor);
    for (int frame = 0; frame < 10; ++frame)
        field.update(std::nullopt, frameTime);
    EXPECT_EQ(field.sparks().size(), 401U);
}

TEST(StarfallFieldMeteors, StreaksGrowFadeInAndOutAndGlintsFollowTheirSparks)
{
    StarfallField field(false, 1000, 800, Random(13));
    StarfallFieldProbe::quiet(field);
    struct Row {
        float age;
        float shown; // part of the length
        float fade;
    };
    // Velocity (600, -800) has the direction (0.6, -0.8), and the tail lies opposite. At age 0.05,
    // 0.3 x 300 = 90 is shown, so the tail is at (446, 572) and alpha is 0.8 x 0.417 = 0.33.
    const std::vector<Row> rows{{0.05F, 0.3F, 0.05F / 0.12F}, {0.5F, 1, 1}, {0.8F, 1, 0.5F}, {1, 1, 0}};
    for (const Row& row : rows) {
        StarfallField::Meteor meteor;
        meteor.head = {500, 500};
        meteor.velocity = {600, -800};
        meteor.length = 300;
        meteor.width = 2;
        meteor.brightness = 0.8F;
        meteor.life = 1;
        meteor.age = row.age;
        meteor.hue = 0.7F;
        StarfallFieldProbe::addMeteor(field, meteor);
    }
    const std::vector<starfallGpu::Trail> records = trails(field);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const float shown = 300 * rows[i].shown;
        EXPECT_EQ(records[i].head, (Vec2{500, 500}));
        EXPECT_NEAR(records[i].tail.x, 500 - 0.6F * shown, 1e-3) << rows[i].age;
        EXPECT_NEAR(records[i].tail.y, 500 + 0.8F * shown, 1e-3) << rows[i].age;
        EXPECT_NEAR(records[i].alpha, 0.8F * rows[i].fade, 1e-5) << rows[i].age;
        EXPECT_EQ(records[i].width, 2);
        EXPECT_EQ(records[i].hue, 0.7F);
    }

    // A flash swells and fades in place; a spark keeps its size and fades.
    StarfallFieldProbe::addSpark(field, {{10, 20}, {}, 0.5F, 0.25F, 22, 0, 0, true});
    StarfallFieldProbe::addSpark(field, {{30, 40}, {}, 0.5F, 0.25F, 3, 60, 0.5F, false});
    std::vector<starfallGpu::Star> glints(2);
    field.writeStars(glints.data());
    EXPECT_EQ(glints[0].position, (Vec2{10, 20}));
    EXPECT_FLOAT_EQ(glints[0].size, 22);
    EXPECT_FLOAT_EQ(glints[0].angle, 0.4F);
    EXPECT_FLOAT_EQ(glints[0].alpha, 0.25F);
    EXPECT_EQ(glints[1].position, (Vec2{30, 40}));
    EXPECT_FLOAT_EQ(glints[1].size, 3);
    EXPECT_FLOAT_EQ(glints[1].angle, 0);
    EXPECT_FLOAT_EQ(glints[1].alpha, 0.425F);
    EXPECT_FLOAT_EQ(glints[1].hue, 0.5F);
}

} // namespace
} // namespace nivola::weather
