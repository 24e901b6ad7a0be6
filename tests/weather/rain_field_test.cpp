/*
 * Tests the rain's simulation and the strokes it hands to the painters, without drawing anything.
 * Most cases start from a dry field, place drops, water or strikes through the probe, advance the
 * field by a frame or by seconds, and then read its lists or the probe's references. Rows of
 * numbers carry the expected values, worked out from the same constants the field uses, so a
 * change to a speed, cap or factor there shows up here. Window tops go in through setLedges, which
 * has to come before a ledge's water can be set.
 */
#include "frame_time.h"
#include "rain_field_probe.h"
#include "weather/layer.h"
#include "window_top.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace nivola::weather {
namespace {

// The number of frames is rounded rather than cut off, since the quotient may fall just short of a
// whole number: 0.3 s at 1/60 s a frame must give 18 frames, not 17. The pointer rests at the same
// place in every frame.
void run(RainField& field, double seconds, float dt = frameTime, std::optional<Vec2> pointer = std::nullopt)
{
    for (int frames = int(std::lround(seconds / double(dt))); frames > 0; --frames)
        field.update(pointer, dt);
}

TEST(RainField, TheSkyHoldsDropsInProportionToAreaAndShareAddingThirtyAFrame)
{
    // The expected count is area times share times 300 drops per million square points, the
    // fraction dropped: 1920 x 1080 at share 1 gives 622.08, so 622.
    struct Row {
        float width;
        float height;
        float share;
        int drops;
    };
    for (const Row& row : {Row{1920, 1080, 1, 622}, Row{3840, 2160, 3.125F, 7776}, Row{1000, 1000, 0, 0}}) {
        // A field made with a share is filled at once; the limit of thirty a frame concerns only
        // drops added later, which the second field shows by starting from share 0.
        RainField made(false, row.width, row.height, 1, Random(4));
        EXPECT_EQ(int(made.drops().size()), int(row.width * row.height * 300 / 1e6)) << "made with share 1";

        RainField field(false, row.width, row.height, 0, Random(5));
        field.setLightning(false);
        EXPECT_TRUE(field.drops().empty());
        field.setDropShare(row.share);
        EXPECT_EQ(field.targetDrops(), row.drops);
        field.update(std::nullopt, frameTime);
        EXPECT_EQ(int(field.drops().size()), std::min(30, row.drops)) << row.width << "x" << row.height;
        // The first term is the time needed to add the drops at 30 a frame and 60 frames a second,
        // 7776 / 30 = 259.2 frames or 4.32 s. The five seconds on top are slack, and also show
        // that the count stays at its target while drops land and are replaced.
        run(field, row.drops / 30.0 / 60 + 5);
        EXPECT_EQ(int(field.drops().size()), row.drops) << row.width << "x" << row.height << " at " << row.share;
    }
}

// The target falls from 622 to 311, half of 622.08 cut to a whole number. The surplus goes by not
// being replaced, so the count after a single frame is still near the old one.
TEST(RainField, ALowerShareThinsTheRainAsDropsLeave)
{
    RainField field(false, 1920, 1080, 1, Random(6));
    field.setLightning(false);
    field.setDropShare(0.5F);
    field.update(std::nullopt, frameTime);
    EXPECT_GT(int(field.drops().size()), 500) << "nothing is removed at once";
    run(field, 10);
    EXPECT_EQ(int(field.drops().size()), 311);
}

// Positions and clock are compared exactly, as a step of zero or less must leave both untouched
// even while the pointer jumps 100 points between the calls.
TEST(RainField, AFrameThatDoesNotMoveForwardChangesNothing)
{
    RainField field(false, 800, 600, 1, Random(7));
    const double clock = field.clock();
    const Vec2 first = field.drops().front().position;
    field.update(Vec2{100, 100}, 0);
    field.update(Vec2{200, 100}, -1);
    EXPECT_EQ(field.clock(), clock);
    EXPECT_EQ(field.drops().front().position, first);
}

TEST(RainField, FastStreaksAreFewAndNeverLand)
{
    // A large screen makes the share measurable: 2488 drops give about 75 streaks, and the
    // tolerance of 0.01 allows about 25 more or fewer.
    RainField field(false, 3840, 2160, 1, Random(8));
    int streaks = 0;
    for (const RainField::Drop& drop : field.drops()) {
        if (drop.lands)
            continue;
        ++streaks;
        EXPECT_FLOAT_EQ(drop.alpha, 0.16F);
        EXPECT_GE(-drop.velocity.y, 1500);
    }
    EXPECT_NEAR(double(streaks) / double(field.drops().size()), 0.03, 0.01);

    // A streak falls through the pointer and through window tops and leaves 40 pt below the screen.
    RainField dry = dryField();
    dry.setLedges({windowTop(1, {0, 0, 1000, 500})}, false, frameTime);
    RainField::Drop streak = fallingDrop({500, 520}, 1600);
    streak.lands = false;
    RainFieldProbe::drops(dry).push_back(streak);
    // At 1600 pt/s the streak covers 480 points in 18 frames, from 520 to 40, past the top at 500
    // and the pointer at 480. The next 6 frames take it 160 points further, to -120, beyond the
    // limit of 40 below the screen.
    run(dry, 0.3, frameTime, Vec2{495, 480});
    EXPECT_TRUE(dry.droplets().empty());
    ASSERT_EQ(dry.drops().size(), 1U);
    run(dry, 0.1);
    EXPECT_TRUE(dry.drops().empty());
}

// The pointer's sweep moves drops along the way the pointer moved.
TEST(RainField, AMovingPointerPushesNearbyDropsItsOwnWay)
{
    struct Row {
        Vec2 move; // pointer travel in one frame
        Vec2 drop; // where the drop rests, relative to the pointer's new place
        Vec2 pushed;
    };
    // A push moves the drop by half the pointer's speed times the frame's time, weakened linearly
    // to nothing at 80 points. For the first row that is 0.875 * 600 * 0.5 / 60 = 4.375 points.
    const float f = 0.5F * frameTime;
    for (const Row& row : {Row{{10, 0}, {10, 0}, {(1 - 10.0F / 80) * 600 * f, 0}}, // 600 pt/s to the right
             Row{{0, -6}, {0, -40}, {0, (1 - 40.0F / 80) * -360 * f}}, // downwards
             Row{{10, 0}, {0, 85}, {}}, // out of reach
             Row{{0.3F, 0}, {5, 0}, {}}, // 18 pt/s: too slow
             Row{{}, {5, 0}, {}}}) { // resting
        RainField field = dryField();
        RainField::Drop resting = fallingDrop({}, 0);
        // A drop that may land could splash on the pointer five or ten points away; this one
        // passes through it and stays to be measured.
        resting.lands = false;
        const Vec2 start{500, 400};
        const Vec2 end = start + row.move;
        resting.position = end + row.drop;
        RainFieldProbe::drops(field).push_back(resting);
        // The first update only tells the field where the pointer is; its speed comes from the
        // difference to the second, so both are needed.
        field.update(start, frameTime);
        field.update(end, frameTime);
        const Vec2 moved = field.drops().front().position - resting.position;
        EXPECT_NEAR(moved.x, row.pushed.x, 1e-3) << row.move.x << "," << row.move.y;
        EXPECT_NEAR(moved.y, row.pushed.y, 1e-3) << row.move.x << "," << row.move.y;
    }
}

TEST(RainField, ADropLandsOnTheHighestTopItCrossesWhereDropsMayLand)
{
    RainField field = dryField();
    SnowLedge higher = windowTop(2, {200, 0, 400, 600}, 20); // lands between 208 and 592
    // The blocker covers the higher top between 450 and 550, as a window in front would, so a drop
    // at 500 passes on to the lower top at 500.
    higher.blockers.push_back({450, 590, 550, 620});
    field.setLedges({windowTop(1, {100, 0, 800, 500}), higher}, false, frameTime);
    struct Row {
        Vec2 from;
        Vec2 to;
        std::optional<Vec2> pointer;
        std::optional<Vec2> hit;
    };
    // The corner rows lie within the higher window, 200 to 600, but outside the 208 to 592 where
    // drops land. The pointer given here is the dome's centre itself: with a radius of 9, a drop 3
    // points aside meets it sqrt(81 - 9) above the centre, and one 9.5 aside misses.
    for (const Row& row : {
             Row{{300, 650}, {300, 450}, {}, Vec2{300, 600}}, // over both: the higher
             Row{{300, 650}, {320, 550}, {}, Vec2{310, 600}}, // slanted: where it crosses
             Row{{205, 650}, {205, 450}, {}, Vec2{205, 500}}, // inside the higher one's corner
             Row{{595, 650}, {595, 450}, {}, Vec2{595, 500}}, // the other corner
             Row{{500, 650}, {500, 450}, {}, Vec2{500, 500}}, // under a blocker
             Row{{300, 700}, {300, 650}, {}, {}}, // not there yet
             Row{{900, 10}, {900, 2}, {}, Vec2{900, 3}}, // the ground
             Row{{900, 400}, {900, 380}, {}, {}},
             Row{{603, 320}, {603, 290}, Vec2{600, 300}, Vec2{603, 300 + std::sqrt(72.0F)}}, // the pointer's dome
             Row{{609.5F, 320}, {609.5F, 290}, Vec2{600, 300}, {}}, // beside it
         }) {
        const std::optional<Vec2> hit = RainFieldProbe::hit(field, row.from, row.to, row.pointer);
        ASSERT_EQ(hit.has_value(), row.hit.has_value()) << row.from.x << "," << row.from.y;
        if (hit) {
            EXPECT_NEAR(hit->x, row.hit->x, 1e-3) << row.from.x << "," << row.from.y;
            EXPECT_NEAR(hit->y, row.hit->y, 1e-3) << row.from.x << "," << row.from.y;
        }
    }
}

// A drop that wraps around the side it leaves crosses no top on the far side of the screen.
TEST(RainField, ADropWrappingAroundTheSideLandsOnlyOnItsOwnPath)
{
    RainField field = dryField(1000, 800);
    field.setLedges({windowTop(1, {0, 0, 1000, 500})}, false, frameTime);
    // One frame takes the drop 3.3 points left and 10 down, from 505 to 495, so it wraps in the
    // very frame in which it passes the height of the top. A line from its old place to the
    // wrapped one would cross the whole window and wrongly count as a landing.
    RainField::Drop drop = fallingDrop({-59, 505}, 600);
    drop.velocity.x = -200;
    RainFieldProbe::drops(field).push_back(drop);
    field.update(std::nullopt, frameTime);
    ASSERT_EQ(field.drops().size(), 1U);
    EXPECT_GT(field.drops().front().position.x, 1000);
    EXPECT_TRUE(field.droplets().empty());
    EXPECT_TRUE(field.ripples().empty());
}

TEST(RainField, SplashesThrowDropletsAndLeaveRipplesExceptOnThePointer)
{
    struct Row {
        bool pointer;
        float factor;
        float floorDepth;
    };
    for (const Row& row : {Row{false, 2.5F, 2}, Row{true, 3.5F, 30}}) {
        for (std::uint64_t seed = 1; seed <= 6; ++seed) {
            RainField field = dryField(1000, 800, seed);
            const Vec2 hot{500, 300};
            // In an update the pointer's dome is centred 5 points right of and 8 below the hot
            // spot, and its highest point is 9 above that centre: 301 here. The ground's surface
            // is at 3.
            const Vec2 body = hot + Vec2{5, -8};
            const float surfaceY = row.pointer ? body.y + 9 : 3;
            RainFieldProbe::drops(field).push_back(fallingDrop({body.x, surfaceY + 5}, 1300, 1.6F));
            field.update(row.pointer ? std::optional<Vec2>(hot) : std::nullopt, frameTime);
            // For a drop 1.6 wide this is 1.12, so the ground throws 2.8 droplets and the pointer
            // 3.92. The fraction is left to chance, hence one droplet more is allowed and several
            // seeds are tried.
            const float e = (0.45F * 1.6F + 0.4F) * 1;
            const auto least = std::size_t(e * row.factor);
            EXPECT_GE(field.droplets().size(), least) << row.pointer;
            EXPECT_LE(field.droplets().size(), least + 1) << row.pointer;
            for (const RainField::Droplet& droplet : field.droplets()) {
                EXPECT_NEAR(droplet.floor, surfaceY - row.floorDepth, 1e-3);
                EXPECT_FLOAT_EQ(droplet.alpha, 0.42F);
            }
            EXPECT_EQ(field.ripples().size(), row.pointer ? 0U : 1U) << "wide drops always leave a ripple";
            EXPECT_EQ(field.drops().size(), 0U) << "share 0 replaces nothing";
        }
    }
}

TEST(RainField, NoDropletBeyondTheCapButStillARipple)
{
    RainField field = dryField();
    // The list is filled to the cap with resting droplets high above the ground. The step of a
    // millisecond is short enough to keep them all, yet takes the drop 1.3 points down, from 4
    // through the ground at 3.
    RainFieldProbe::droplets(field).resize(RainField::mostDroplets, RainField::Droplet{{500, 700}, {}, 1, 1, 0, 0, 0});
    RainFieldProbe::drops(field).push_back(fallingDrop({200, 4}, 1300, 2));
    field.update(std::nullopt, 0.001F);
    EXPECT_EQ(int(field.droplets().size()), RainField::mostDroplets);
    EXPECT_EQ(field.ripples().size(), 1U);
}

TEST(RainField, ALedgeCollectsWaterAndDripsOffTheNearerEnd)
{
    struct Row {
        float x; // where the drop lands
        float dripX;
    };
    // The nearer end of a ledge spanning 100 to 500.
    for (const Row& row : {Row{200, 99.5F}, Row{450, 500.5F}}) {
        RainField field = dryField();
        field.setLedges({windowTop(1, {100, 0, 400, 500}, 10)}, false, frameTime);
        RainField::Ledge& ledge = RainFieldProbe::ledge(field, 1);
        ledge.water = 2.9F;
        // This is an amount of water, not a time: the ledge drips once its water reaches it. The
        // landing drop adds 0.35 to 2.9, which passes 3; half of the 3.25 leaves with the drip,
        // and a new threshold between 3 and 9 is drawn.
        ledge.dripAt = 3;
        RainFieldProbe::drops(field).push_back(fallingDrop({row.x, 505}, 600, 1));
        field.update(std::nullopt, frameTime);
        ASSERT_EQ(field.drops().size(), 1U) << row.x;
        const RainField::Drop& drip = field.drops().front();
        EXPECT_TRUE(drip.dripping);
        EXPECT_TRUE(drip.lands);
        EXPECT_EQ(drip.position, (Vec2{row.dripX, 500 - 0.6F * 10})) << row.x;
        EXPECT_EQ(drip.velocity.x < 0, row.dripX < 300) << row.x;
        EXPECT_FLOAT_EQ(drip.width, 1.3F + 0.12F * (2.9F + 0.35F) * 0.5F);
        EXPECT_NEAR(RainFieldProbe::ledge(field, 1).water, (2.9F + 0.35F) * 0.5F, 1e-4);
        EXPECT_GE(RainFieldProbe::ledge(field, 1).dripAt, 3);
        EXPECT_LT(RainFieldProbe::ledge(field, 1).dripAt, 9);

        // It falls under gravity, splashes on the ground and is not replaced.
        int frames = 0;
        // The count of frames ends the loop if the drip never lands, so that a fault fails the
        // test instead of hanging it. Falling 491 points in under 45 frames takes more than 650
        // pt/s on average.
        while (!field.drops().empty() && frames++ < 60)
            field.update(std::nullopt, frameTime);
        EXPECT_TRUE(field.drops().empty());
        EXPECT_LT(frames, 45) << "falls faster and faster";
        EXPECT_EQ(field.ripples().size(), 1U);
    }
}

TEST(RainField, ALedgeHoldsAtMostFortyWithoutDripping)
{
    RainField field = dryField();
    field.setLedges({windowTop(1, {100, 0, 400, 500})}, false, frameTime);
    RainField::Ledge& ledge = RainFieldProbe::ledge(field, 1);
    ledge.water = 39.9F;
    // Above the 40 a ledge can hold, so it cannot drip; 39.9 + 0.35 would be 40.25 and has to be
    // cut to the cap.
    ledge.dripAt = 100;
    RainFieldProbe::drops(field).push_back(fallingDrop({200, 505}, 600, 1));
    field.update(std::nullopt, frameTime);
    EXPECT_FLOAT_EQ(RainFieldProbe::ledge(field, 1).water, RainField::mostWater);
    EXPECT_TRUE(field.drops().empty());
}

TEST(RainField, AWindowDraggedFastFlingsItsWater)
{
    struct Row {
        float shift; // points moved in one hand-over of 1/60 s
        float grow; // change of width
        int droplets;
        float water;
    };
    // 960 pt/s: f = 0.64, amount 6.4, 10 droplets. 1800 pt/s: f > 1, everything.
    for (const Row& row : {Row{16, 0, 10, 3.6F}, Row{30, 0, 16, 0}, Row{60, 0, 16, 0}, Row{5, 0, 0, 10},
             Row{101, 0, 0, 10}, Row{15, 15, 0, 10}}) {
        RainField field = dryField();
        const QRectF frame{100, 0, 300, 500};
        field.setLedges({windowTop(1, frame)}, false, frameTime);
        RainFieldProbe::ledge(field, 1).water = 10;
        // The same id ties this frame to the one before; the field gets the window's speed from
        // the two and the time given. Droplets appear within this call, without an update, so the
        // positions checked below are where they start.
        field.setLedges({windowTop(1, frame.translated(row.shift, 0).adjusted(0, 0, row.grow, 0))}, false, frameTime);
        EXPECT_EQ(int(field.droplets().size()), row.droplets) << row.shift;
        EXPECT_NEAR(RainFieldProbe::ledge(field, 1).water, row.water, 1e-4) << row.shift;
        const float speed = row.shift * 60;
        for (const RainField::Droplet& droplet : field.droplets()) {
            EXPECT_GE(droplet.velocity.x, 0.3F * speed - 40);
            EXPECT_LE(droplet.velocity.x, 0.7F * speed + 40);
            EXPECT_EQ(droplet.position.y, 501);
            EXPECT_GE(droplet.position.x, 100 + row.shift);
            EXPECT_LE(droplet.position.x, 400 + row.shift);
        }
    }
}

TEST(RainField, AWindowThatGoesSpillsItsWaterUnlessEarly)
{
    struct Row {
        float water;
        bool early;
        int drips;
    };
    // One drip for every two units of water, cut to a whole number and at most 14: 9 gives 4, 1.9
    // gives none, and 40 gives no more than 28.
    for (const Row& row :
        {Row{28, false, 14}, Row{40, false, 14}, Row{9, false, 4}, Row{1.9F, false, 0}, Row{28, true, 0}}) {
        RainField field = dryField();
        field.setLedges({windowTop(1, {100, 0, 300, 500}), windowTop(2, {500, 0, 300, 300})}, false, frameTime);
        RainFieldProbe::ledge(field, 1).water = row.water;
        field.setLedges({windowTop(2, {500, 0, 300, 300})}, row.early, frameTime);
        EXPECT_EQ(field.ledges().size(), 1U);
        ASSERT_EQ(int(field.drops().size()), row.drips) << row.water << (row.early ? " early" : "");
        for (const RainField::Drop& drop : field.drops()) {
            EXPECT_TRUE(drop.dripping);
            EXPECT_GE(drop.position.x, 100);
            EXPECT_LE(drop.position.x, 400);
            EXPECT_NEAR(drop.position.y, 500, 2);
        }
    }
}

TEST(RainField, WithReduceMotionRainFallsAtHalfSpeed)
{
    // The same seed gives both fields the same random draws, so their fastest drops correspond and
    // the ratio can be tested almost exactly.
    RainField calm(true, 1000, 1000, 1, Random(9));
    RainField lively(false, 1000, 1000, 1, Random(9));
    float fastestCalm = 0;
    float fastestLively = 0;
    for (const RainField::Drop& drop : calm.drops())
        fastestCalm = std::max(fastestCalm, -drop.velocity.y);
    for (const RainField::Drop& drop : lively.drops())
        fastestLively = std::max(fastestLively, -drop.velocity.y);
    EXPECT_FLOAT_EQ(fastestCalm, 0.5F * fastestLively);
}

TEST(RainField, TheRainbowFadesInOverEightSecondsAndOutOverThree)
{
    RainField field = dryField(1920, 1080);
    EXPECT_FALSE(field.bowUniform());
    field.setRainbow(true);
    run(field, 4);
    EXPECT_NEAR(field.rainbowShown(), 0.5F, 1e-3);
    // The tenth of a second beyond eight, like the one beyond three below, carries the fade past
    // its end despite rounding, so the clamped value can be compared exactly.
    run(field, 4.1);
    EXPECT_EQ(field.rainbowShown(), 1);
    field.setRainbow(false);
    run(field, 1.5);
    EXPECT_NEAR(field.rainbowShown(), 0.5F, 1e-3);
    run(field, 1.6);
    EXPECT_EQ(field.rainbowShown(), 0);
    EXPECT_FALSE(field.bowUniform());
}

TEST(RainField, TheRainbowArcsFromTheBottomEdgeOverTheTopAndHidesInAFlash)
{
    RainField field = dryField(1920, 1080);
    RainFieldProbe::setRainbowShown(field, 1);
    const std::optional<RainField::Bow> bow = field.bowUniform();
    ASSERT_TRUE(bow);
    const float radius = 0.78F * 1920;
    EXPECT_FLOAT_EQ(bow->radius, radius);
    EXPECT_FLOAT_EQ(bow->width, 0.055F * radius);
    EXPECT_FLOAT_EQ(bow->center.x, 1920 * field.rainbowCenter());
    EXPECT_GE(field.rainbowCenter(), 0.35F);
    EXPECT_LT(field.rainbowCenter(), 0.65F);
    EXPECT_FLOAT_EQ(bow->center.y + radius, 0.92F * 1080) << "its top at 92 % of the height";
    // The centre lies below the screen: 993.6 - 1497.6 = -504. The arc therefore starts where its
    // sine is 504 / 1497.6, about 0.34 radians, and ends at the mirrored angle.
    EXPECT_NEAR(bow->center.y + radius * std::sin(bow->from), 0, 1e-3) << "meets the bottom edge";
    EXPECT_FLOAT_EQ(bow->to, std::numbers::pi_v<float> - bow->from);
    EXPECT_GE(bow->alpha, 0.16F * 0.7F - 1e-4);
    EXPECT_LE(bow->alpha, 0.16F + 1e-4);

    // A flash of 1/12 halves it; one of 1/6 or more hides it.
    RainFieldProbe::strikes(field).push_back({{}, {0}, 1.0F / 12, 0});
    ASSERT_TRUE(field.bowUniform());
    // The strength left is one minus six times the flash: 1 - 6 / 12 = 0.5. No update runs between
    // the readings, so nothing else can change the alpha.
    EXPECT_NEAR(field.bowUniform()->alpha, 0.5F * bow->alpha, 1e-4);
    RainFieldProbe::strikes(field).push_back({{}, {0}, 1.0F / 6, 0});
    EXPECT_FALSE(field.bowUniform());
}

TEST(RainField, StrokesListEveryLineShapedThingInDrawingOrder)
{
    RainField field = dryField();
    RainFieldProbe::drops(field).push_back(fallingDrop({100, 200}, 1000, 1.2F));
    RainFieldProbe::drops(field).push_back(fallingDrop({300, 200}, 0, 2)); // at rest
    RainFieldProbe::scorches(field).push_back(
        {{400, 50}, 40, {{{400, 50}, {420, 60}, 1.8F}, {{420, 60}, {430, 65}, 1.6F}}, 9, 1.35F});
    RainFieldProbe::puffs(field).push_back({{400, 70}, {}, 12, 20, 1.2F, 0.3F});
    RainFieldProbe::droplets(field).push_back({{500, 20}, {120, 60}, 1, 0.6F, 0, 0.45F, 0}); // a streak
    RainFieldProbe::droplets(field).push_back({{520, 20}, {30, 0}, 1, 0.9F, 0, 0, 1}); // a dot
    RainFieldProbe::strikes(field).push_back({{{{0, 800}, {10, 700}, 2.4F, 1}}, {0, 0.1F}, 0.11F, 0.05F});

    // Drops, then a scorch's glow and its two segments, a puff, two droplets, and a bolt's halo
    // and core. The array is sized by this count before writeStrokes fills it, so the two must
    // agree for every kind of thing.
    ASSERT_EQ(field.strokeCount(), 2U + 3U + 1U + 2U + 2U);
    std::vector<RainField::Stroke> strokes(field.strokeCount());
    field.writeStrokes(strokes.data());
    std::vector<float> looks;
    looks.reserve(strokes.size());
    for (const RainField::Stroke& stroke : strokes)
        looks.push_back(stroke.glow);
    // The order matters as much as the looks, since later strokes are drawn over earlier ones: the
    // scorch's glow, 4, comes before its segments, 3, and the bolt's halo, 2, before its core, 1.
    EXPECT_EQ(looks, (std::vector<float>{0, 0, 4, 3, 3, 4, 0, 1, 2, 1}));

    EXPECT_EQ(strokes[0].tail, (Vec2{100, 222})) << "the travel of 0.022 s";
    EXPECT_EQ(strokes[1].tail, (Vec2{300, 203})) << "at rest: 1.5 widths pointing up";
    EXPECT_FLOAT_EQ(strokes[2].alpha, 0.35F * 0.5F) << "half faded";
    EXPECT_FLOAT_EQ(strokes[2].width, 28);
    EXPECT_EQ(strokes[3].heat, 0) << "cooled after 0.6 s";
    EXPECT_EQ(strokes[3].head, (Vec2{420, 60}));
    // The puff is 0.3 s into a life of 1.2 s, a quarter: it has grown by a quarter of 20, to 17,
    // and kept three quarters of its alpha.
    EXPECT_FLOAT_EQ(strokes[5].width, 12 + 20 * 0.25F);
    EXPECT_FLOAT_EQ(strokes[5].alpha, 0.3F * 0.75F);
    EXPECT_EQ(strokes[6].tail, (Vec2{500 - 120 * 0.016F, 20 - 60 * 0.016F}));
    EXPECT_FLOAT_EQ(strokes[6].alpha, 0.3F);
    // In 0.016 s it moves 0.48 points, less than its width of 1. The tail is set 0.01 below the
    // head, so the stroke still has a length and a direction.
    EXPECT_EQ(strokes[7].tail, (Vec2{520, 19.99F})) << "slower than its width a frame: a dot";
    // At an age of 0.05 s the flash at 0 has faded to about 0.58, and the one at 0.1 has not
    // begun.
    const float level = std::exp(-11 * 0.05F);
    EXPECT_FLOAT_EQ(strokes[8].width, 7 * 2.4F);
    EXPECT_FLOAT_EQ(strokes[8].alpha, 0.2F * level);
    EXPECT_FLOAT_EQ(strokes[9].alpha, level);
    EXPECT_EQ(strokes[9].head, (Vec2{10, 700}));
}

} // namespace
} // namespace nivola::weather
