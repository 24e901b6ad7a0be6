/*
 * Checks how the snow lying on windows, the Dock and the ground reacts when those ledges appear,
 * move, shrink or vanish. Ledges go in through setLedges() as readings with a time, or through
 * track() during a drag; update() then lets the snow move, sink or fly off. Results are read from
 * the drifts in ledges() and away() and from the loose grains. Each new reading needs a later
 * seenAt than the one before. Tests that compare settings build a field per row, so that no snow
 * carries over.
 */
#include "frame_time.h"
#include "snow_field_probe.h"
#include "weather/layer.h"

#include <gtest/gtest.h>

#include <QRectF>
#include <cmath>
#include <numbers>
#include <numeric>

namespace nivola::weather {
namespace {

// A 1200 x 800 panel with no falling flakes, so only what a test does moves snow.
class LedgesTest : public ::testing::Test {
protected:
    LedgesTest() { SnowFieldProbe::emptySky(m_field); }

    SnowLedge window(std::uint32_t id, QRectF frame)
    {
        SnowLedge ledge;
        ledge.id = id;
        ledge.frame = frame;
        ledge.seenAt = m_seenAt;
        return ledge;
    }
    // Hands the ledges in as the weather tick does, `dt` after the last time.
    void handOver(std::vector<SnowLedge> ledges, bool early = false, float dt = 0.2F)
    {
        // The time advances before the ledges are stamped, so each hand-over is newer than the
        // last. The seenAt a test got from window() is overwritten here.
        m_seenAt += dt;
        for (SnowLedge& ledge : ledges)
            ledge.seenAt = m_seenAt;
        m_field.setLedges(ledges, early, dt);
    }
    // One frame of a window moved to `frame`: the tick's hand-over and the render thread's step.
    void frameAt(std::uint32_t id, QRectF frame)
    {
        handOver({window(id, frame)}, false, frameTime);
        m_field.update(std::nullopt, frameTime);
    }
    // The reference is good only while the window is in the field. Read what is needed before a
    // hand-over that leaves the window out.
    SnowDrift& drift(std::uint32_t id) { return *m_field.ledges().at(id); }
    void snowOn(std::uint32_t id, float height)
    {
        SnowDrift& d = drift(id);
        // An even layer makes areas easy to work out: 400 points at height 6 is 200 columns x 2
        // points x 6 = 2400.
        d.heights.assign(d.heights.size(), height);
        d.updateShape();
    }

    SnowField m_field{false, 1200, 800, Random(17)};
    double m_seenAt = 2000;
};

TEST_F(LedgesTest, AWindowGoneDuringAnEarlyHandOverKeepsItsSnowForItsReturn)
{
    handOver({window(5, QRectF(100, 0, 400, 300)), window(0, QRectF(300, 0, 600, 60))});
    snowOn(5, 6);
    snowOn(0, 6);
    // An empty list means that both windows vanished. The early flag decides what becomes of their
    // snow: it is set aside in away() instead of falling.
    handOver({}, true);
    EXPECT_TRUE(m_field.ledges().empty());
    EXPECT_TRUE(m_field.ledgeList().empty());
    ASSERT_TRUE(m_field.away().contains(5));
    EXPECT_FALSE(m_field.away().contains(0)) << "the Dock is never kept";
    EXPECT_FLOAT_EQ(m_field.away().at(5)->heights[100], 6);

    handOver({window(5, QRectF(100, 0, 400, 300))});
    // The drift is moved back, not copied, so no second one stays behind to be returned again.
    EXPECT_TRUE(m_field.away().empty());
    EXPECT_FLOAT_EQ(drift(5).heights[100], 6);
}

TEST_F(LedgesTest, AWindowGoneAtAnyOtherTimeDropsItsSnowAsLooseSnow)
{
    handOver({window(5, QRectF(100, 0, 400, 300))});
    snowOn(5, 6);
    // Measured before the hand-over, since the drift is no longer in ledges() after it.
    const float lying = area(drift(5));
    handOver({});
    EXPECT_TRUE(m_field.ledges().empty());
    EXPECT_TRUE(m_field.away().empty());
    // Nothing may be lost or made on the way: 2400 points of area lying become 2400 in the air,
    // give or take 1 %.
    EXPECT_NEAR(looseArea(m_field), lying, lying * 0.01F);
    for (const SnowField::Grain& grain : m_field.grains()) {
        // The grains start where the snow lay, from x 100 to 500 at y 300, with 5 points to spare
        // for scatter.
        EXPECT_GE(grain.position.x, 95);
        EXPECT_LE(grain.position.x, 505);
        EXPECT_GT(grain.position.y, 295);
    }
    // A window coming back later starts bare.
    handOver({window(5, QRectF(100, 0, 400, 300))});
    EXPECT_EQ(drift(5).top, 0);
}

TEST_F(LedgesTest, AtMostAHundredVanishedDriftsAreKept)
{
    std::vector<SnowLedge> many;
    for (std::uint32_t id = 1; id <= 150; ++id)
        many.push_back(window(id, QRectF(id, 0, 50, 100)));
    handOver(many);
    handOver({}, true); // all 150 vanish at once
    EXPECT_EQ(m_field.away().size(), 100U);

    // A 101st pushes one of the kept ones out.
    handOver({window(500, QRectF(0, 0, 50, 100))}, true);
    handOver({}, true);
    EXPECT_EQ(m_field.away().size(), 100U);
    // The newest drift must be kept and an earlier one dropped. Which of the earlier ones goes is
    // left open here.
    EXPECT_TRUE(m_field.away().contains(500));
}

TEST_F(LedgesTest, ANarrowedWindowThrowsItsSurplusOffTheEdgeThatMoved)
{
    struct Row {
        QRectF narrowed;
        bool offTheRight = false;
    };
    // The first row pulls the right edge from 500 to 400, the second pushes the left edge from 100
    // to 200. Both leave 300 points, but the snow has to fall at different ends.
    for (const Row& row : {Row{QRectF(100, 0, 300, 300), true}, Row{QRectF(200, 0, 300, 300), false}}) {
        LedgesTest::SetUp();
        SnowField field(false, 1200, 800, Random(3));
        SnowFieldProbe::emptySky(field);
        field.setLedges({window(5, QRectF(100, 0, 400, 300))}, false, 0.2F);
        // The reference stays good through the next hand-over, because a window with the same id
        // keeps its drift.
        SnowDrift& d = *field.ledges().at(5);
        d.heights.assign(d.heights.size(), 10);
        d.updateShape();
        SnowLedge narrowed = window(5, row.narrowed);
        narrowed.seenAt += 1;
        field.setLedges({narrowed}, false, 0.2F);
        EXPECT_EQ(d.columns(), 150);
        EXPECT_FLOAT_EQ(area(d), 3000);
        // The window loses 100 points of width, so 50 columns x 2 points x height 10 = 1000 become
        // loose, and the 3000 on the rest stay.
        EXPECT_NEAR(looseArea(field), 1000, 1); // 50 columns of 10 points
        for (const SnowField::Grain& grain : field.grains()) {
            if (row.offTheRight)
                EXPECT_GE(grain.position.x, 398);
            else
                EXPECT_LE(grain.position.x, 202);
        }
    }
}

TEST_F(LedgesTest, AWindowThatJumpsLosesItsSnowAndOneThatStoodStillCatchesUp)
{
    struct Row {
        float moveBy; // in a hand-over 0.2 s after the last
        bool keepsSnow;
        float catchUpSpeed;
    };
    // Divided by 0.2 s, the moves are 6500, 250 and 5500 points per second. The limit for a jump
    // lies between 5500 and 6500, so only the first row loses its snow.
    for (const Row& row : {Row{1300, false, 0}, Row{50, true, 250}, Row{1100, true, 5500}}) {
        SnowField field(false, 2000, 800, Random(3));
        SnowFieldProbe::emptySky(field);
        SnowLedge ledge = window(5, QRectF(100, 0, 400, 300));
        field.setLedges({ledge}, false, 0.2F);
        SnowDrift& d = *field.ledges().at(5);
        d.heights.assign(d.heights.size(), 5);
        d.updateShape();
        ledge.frame.translate(row.moveBy, 0);
        // Matches the 0.2 s handed in below, from which the catch-up speed follows: 50 / 0.2 =
        // 250.
        ledge.seenAt += 0.2;
        field.setLedges({ledge}, false, 0.2F);
        EXPECT_EQ(d.origin, (Vec2{100 + row.moveBy, 300}));
        if (row.keepsSnow) {
            EXPECT_FLOAT_EQ(area(d), 2000) << row.moveBy;
            EXPECT_FLOAT_EQ(d.velocity.x, row.catchUpSpeed) << row.moveBy;
            // The origin jumps to the new place at once, while the track starts 0.12 s of travel
            // behind it. For the move by 50 that is 150 - 0.12 x 250 = 120.
            EXPECT_FLOAT_EQ(d.track.x, d.origin.x - 0.12F * row.catchUpSpeed) << row.moveBy;
        } else {
            EXPECT_LT(area(d), 2000 * 0.05F) << row.moveBy;
            // After a jump there is nothing to catch up with, so the track sits on the origin at
            // once.
            EXPECT_EQ(d.velocity, Vec2{});
            EXPECT_EQ(d.track, d.origin);
            for (const SnowField::Grain& grain : field.grains())
                EXPECT_GT(grain.position.x, 100 + row.moveBy - 10) << "falls at the new place";
        }
    }
}

TEST_F(LedgesTest, SnowOnAWindowDraggedSidewaysHoldsUntilTheAccelerationOvercomesFriction)
{
    struct Row {
        float acceleration; // points per second squared, to the right
        bool slides;
    };
    for (const Row& row : {Row{5000, false}, Row{60000, true}}) {
        SnowField field(false, 2000, 800, Random(3));
        SnowFieldProbe::emptySky(field);
        field.setGroundShown(false);
        SnowLedge ledge = window(5, QRectF(200, 0, 400, 300));
        field.setLedges({ledge}, false, frameTime);
        SnowDrift& d = *field.ledges().at(5);
        d.heights.assign(d.heights.size(), 1); // low enough not to slump off its ends
        d.updateShape();
        // One frame at rest first, so that the drag starts from a standstill.
        field.update(std::nullopt, frameTime);
        for (int frame = 1; frame <= 6; ++frame) {
            const float t = float(frame) * frameTime;
            // The place comes from the formula for constant acceleration, so each step is longer
            // than the last by the same amount: about 1.4 points at 5000 and 16.7 at 60000.
            // moveLeft() keeps the width; setLeft() would resize the window.
            ledge.frame.moveLeft(200 + 0.5 * row.acceleration * t * t);
            ledge.seenAt += frameTime;
            field.setLedges({ledge}, false, frameTime);
            field.update(std::nullopt, frameTime);
        }
        // Sliding towards the trailing (left) edge moves the snow along column by column and
        // empties the leading end.
        EXPECT_EQ(d.heights.back() == 0, row.slides) << row.acceleration;
        EXPECT_EQ(d.offsetVelocity.x < 0, row.slides) << row.acceleration;
        if (!row.slides) {
            EXPECT_EQ(d.offset.x, 0);
            EXPECT_TRUE(field.grains().empty());
        }
    }
}

TEST_F(LedgesTest, SnowJumpsOffAWindowPulledDownFasterThanItFalls)
{
    for (const bool shakeOff : {true, false}) {
        SnowField field(false, 1000, 2000, Random(3));
        SnowFieldProbe::emptySky(field);
        field.setShakeOff(shakeOff);
        field.setGroundShown(false);
        SnowLedge ledge = window(5, QRectF(200, 1000, 400, 800));
        field.setLedges({ledge}, false, frameTime);
        SnowDrift& d = *field.ledges().at(5);
        d.heights.assign(d.heights.size(), 1);
        d.updateShape();
        field.update(std::nullopt, frameTime);
        bool lifted = false;
        for (int frame = 1; frame <= 9; ++frame) {
            const float t = float(frame) * frameTime;
            // y grows upwards here, so Qt's top is the window's lower edge and a smaller value
            // moves the window down. Over 9 frames of 1/60 s it drops 0.5 x 40000 x 0.15 x 0.15 =
            // 450 points.
            ledge.frame.moveTop(1000 - 0.5 * 40000 * t * t); // moved down, not resized
            ledge.seenAt += frameTime;
            field.setLedges({ledge}, false, frameTime);
            field.update(std::nullopt, frameTime);
            // Remembered over the frames, because snow that has been thrown clear may no longer
            // show an offset at the end.
            lifted = lifted || d.offset.y > 0;
        }
        EXPECT_EQ(lifted, shakeOff);
        if (shakeOff)
            EXPECT_LT(area(d), 400 * 0.05F) << "thrown clear";
        else
            EXPECT_NEAR(area(d), 400, 10);
    }
}

TEST_F(LedgesTest, AShakenWindowLosesItsSnowOnlyWithShakeOffOn)
{
    for (const bool shakeOff : {true, false}) {
        SnowField field(false, 2000, 800, Random(3));
        SnowFieldProbe::emptySky(field);
        field.setShakeOff(shakeOff);
        field.setGroundShown(false);
        SnowLedge ledge = window(5, QRectF(600, 0, 400, 300));
        field.setLedges({ledge}, false, frameTime);
        SnowDrift& d = *field.ledges().at(5);
        d.heights.assign(d.heights.size(), 1);
        d.updateShape();
        const float before = area(d);
        float agitation = 0;
        for (int frame = 1; frame <= 180; ++frame) {
            const double t = frame * double(frameTime);
            // Two swings a second, 150 points to each side. The top speed is 150 x 4 pi, about
            // 1885 points per second, which stays below the speed that counts as a jump, so any
            // loss comes from the shaking.
            ledge.frame.moveLeft(600 + 150 * std::sin(2 * std::numbers::pi * 2 * t));
            ledge.seenAt += frameTime;
            field.setLedges({ledge}, false, frameTime);
            field.update(std::nullopt, frameTime);
            // The peak is kept, since the value after the last frame may already be lower.
            agitation = std::max(agitation, d.agitation);
        }
        // Holds with the setting on and off: the shaking is measured either way, and only its
        // effect on the snow depends on shakeOff.
        EXPECT_GT(agitation, 3);
        // Three seconds of melting alone take about 10 %.
        if (shakeOff)
            EXPECT_LT(area(d), before * 0.7F);
        else
            EXPECT_GT(area(d), before * 0.88F);
    }
}

TEST_F(LedgesTest, SettledSnowSinksTowardsItsFloor)
{
    struct Row {
        bool keepClear;
        bool deeper;
        float ground; // after 8 s, from 20
        float window; // after 8 s, from 10
    };
    // The first and last rows expect the same depths, so keepClear overrides deeper. Without it,
    // deeper slows the sinking: the ground loses 1.7 points in 8 s instead of 4.6.
    for (const Row& row : {Row{true, false, 9.06F, 3.5F}, Row{false, false, 15.4F, 7.59F},
             Row{false, true, 18.3F, 9.05F}, Row{true, true, 9.06F, 3.5F}}) {
        SnowField field(false, 1200, 800, Random(3));
        SnowFieldProbe::emptySky(field);
        field.setKeepClear(row.keepClear);
        field.setDeeper(row.deeper);
        field.setLedges({window(5, QRectF(100, 0, 800, 300))}, false, 0.2F);
        SnowDrift& ground = const_cast<SnowDrift&>(field.ground());
        ground.heights.assign(ground.heights.size(), 20);
        ground.updateShape();
        SnowDrift& d = *field.ledges().at(5);
        d.heights.assign(d.heights.size(), 10);
        d.updateShape();
        for (int frame = 0; frame < 8 * 60; ++frame)
            field.update(std::nullopt, frameTime);
        // Columns 300 and 200 lie in the middle of the ground and of the window, far from the
        // ends, where snow could slide off and disturb the depth.
        EXPECT_NEAR(ground.heights[300], row.ground, 0.2F) << row.keepClear << row.deeper;
        EXPECT_NEAR(d.heights[200], row.window, 0.2F) << row.keepClear << row.deeper;
    }
}

TEST_F(LedgesTest, DeeperSnowDoublesEveryDriftsDepth)
{
    handOver({window(5, QRectF(100, 0, 400, 300)), window(6, QRectF(600, 0, 400, 300))});
    // Window 6 vanishes in an early hand-over, so its drift waits in away() while the setting
    // changes.
    handOver({window(5, QRectF(100, 0, 400, 300))}, true);
    const float capacity = drift(5).capacity[10];
    m_field.setDeeper(true);
    EXPECT_EQ(m_field.ground().depth, 80);
    EXPECT_EQ(drift(5).depth, 28);
    // Drifts set aside must change too, or a window would come back with the old depth.
    EXPECT_EQ(m_field.away().at(6)->depth, 28);
    // Capacity is worked out per column from the depth, so it has to be renewed in the same call.
    EXPECT_FLOAT_EQ(drift(5).capacity[10], 2 * capacity);
    handOver({window(5, QRectF(100, 0, 400, 300)), window(7, QRectF(600, 0, 400, 300))});
    EXPECT_EQ(drift(7).depth, 28) << "new drifts are made deep";
    m_field.setDeeper(false);
    EXPECT_EQ(m_field.ground().depth, 40);
    EXPECT_EQ(drift(7).depth, 14);
}

TEST_F(LedgesTest, TheDocksSnowFadesUnderThePointer)
{
    struct Row {
        float grows = 0;
        std::optional<Vec2> pointer;
        int frames = 0;
        float shown = 0;
    };
    // y 30 is inside the Dock's frame, which reaches from 0 to 60, and y 300 is well above it.
    const std::optional<Vec2> overDock = Vec2{500, 30};
    const std::optional<Vec2> elsewhere = Vec2{500, 300};
    // The snow fades by a ninth each frame, so 4 frames leave 1 - 4/9, about 0.56, and 9 leave
    // nothing. With grows at 0 it stays, even under the pointer.
    for (const Row& row : {Row{10, overDock, 9, 0}, Row{10, overDock, 4, 1 - 4.0F / 9}, Row{0, overDock, 60, 1},
             Row{10, elsewhere, 60, 1}, Row{10, std::nullopt, 60, 1}}) {
        SnowLedge dock = window(0, QRectF(300, 0, 400, 60));
        dock.grows = row.grows;
        handOver({dock});
        for (int frame = 0; frame < row.frames; ++frame)
            m_field.update(row.pointer, frameTime);
        EXPECT_NEAR(drift(0).shown, row.shown, 1e-3) << row.grows << " " << row.frames;
        // It comes back within half a second once the pointer leaves.
        for (int frame = 0; frame < 30; ++frame)
            m_field.update(elsewhere, frameTime);
        EXPECT_FLOAT_EQ(drift(0).shown, 1);
    }
}

TEST_F(LedgesTest, ADraggedWindowsSnowLeadsAheadOfTheLastReading)
{
    handOver({window(5, QRectF(100, 0, 400, 300))});
    snowOn(5, 3);
    double time = m_seenAt + 1;
    for (int frame = 0; frame < 6; ++frame) {
        time += frameTime;
        // Subtracting the same start time makes the drag begin at x 100 and run at 600 points per
        // second. The last argument is the time to predict for, 0.03 s after the reading.
        m_field.track(5, QRectF(100 + 600 * (time - m_seenAt - 1), 0, 400, 300), time, time + 0.03);
        m_field.update(std::nullopt, frameTime);
    }
    // The lead is the predicted way, scaled down: 600 x 0.03 = 18 points, times 0.7 is 12.6.
    EXPECT_NEAR(drift(5).lead.x, 600 * 0.03F * 0.7F, 0.5F);
    EXPECT_NEAR(drift(5).lead.y, 0, 1e-3);
    EXPECT_GT(area(drift(5)), 0) << "a steady drag keeps the snow";

    // A reading older than the drag samples changes nothing.
    const Vec2 origin = drift(5).origin;
    SnowLedge stale = window(5, QRectF(100, 0, 400, 300));
    // Falls before the last drag sample. If it were used, the window would jump back to x 100 in
    // the middle of the drag.
    stale.seenAt = time - 0.01;
    m_field.setLedges({stale}, false, frameTime);
    EXPECT_EQ(drift(5).origin, origin);

    // A fresh reading after the drag ends drops the lead.
    SnowLedge fresh = window(5, QRectF(origin.x, 0, 400, 300));
    fresh.seenAt = time + 0.2;
    m_field.setLedges({fresh}, false, frameTime);
    EXPECT_EQ(drift(5).lead, Vec2{});
    EXPECT_TRUE(drift(5).moves.empty());

    // Dragged 200 points within one frame (12000 points a second) it drops its snow.
    m_field.track(5, QRectF(origin.x + 1, 0, 400, 300), time + 0.3, time + 0.3);
    m_field.track(5, QRectF(origin.x + 201, 0, 400, 300), time + 0.3 + frameTime, time + 0.3 + frameTime);
    EXPECT_LT(area(drift(5)), 50);
}

TEST_F(LedgesTest, LandingsOnAVanishedWindowStayValid)
{
    handOver({window(5, QRectF(100, 0, 400, 300)), window(6, QRectF(600, 0, 400, 300))});
    // Runs the first landing check, so the next one falls on the 0.05 s step below.
    m_field.update(std::nullopt, frameTime);
    // At 40 points per second the flake is at 302 at the check and would be at 298 after the
    // look-ahead, so it is booked to land on the window at 300.
    SnowFieldProbe::addFlake(m_field, straightFlake(m_field, 300, 304, 40));
    SnowFieldProbe::addFlake(m_field, straightFlake(m_field, 800, 304, 40));
    m_field.update(std::nullopt, 0.05F);
    ASSERT_TRUE(m_field.landings()[0] && m_field.landings()[1]);
    handOver({}, false); // window 5 drops its drift
    handOver({}, true);
    m_field.setGroundShown(false);
    // Half a second is far too short to fall 300 points at this speed, so the flakes can be gone
    // only because their landings were carried out. Each landing has to keep its drift alive until
    // then.
    for (int frame = 0; frame < 30; ++frame)
        m_field.update(std::nullopt, frameTime);
    EXPECT_TRUE(m_field.flakes().empty()) << "both landed on drifts no longer in the field";
}

} // namespace
} // namespace nivola::weather
