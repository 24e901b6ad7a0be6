/*
 * Steps a field of falling petals or leaves frame by frame and checks where they fly, land, rest
 * and vanish. Petals are placed by hand in an emptied field. setLedges hands over the window tops
 * with the seconds since the last hand-over, update moves what flies and lets it settle on a top
 * it crosses, and writeSprites gives what is to be drawn. Heights grow upward. Rests end by the
 * field's own clock, which moves with the updates, so tests set their ends relative to clock().
 */
#include "frame_time.h"
#include "weather/layer.h"
#include "weather/sakura_field.h"
#include "window_top.h"

#include <gtest/gtest.h>

#include <QRectF>
#include <cmath>
#include <numbers>

namespace nivola::weather {

// Reaches into a field to set up exact situations: petals placed by hand.
struct SakuraFieldProbe {
    // Removes every petal and stops new ones from coming.
    static void emptySky(SakuraField& field)
    {
        // A share of 0 brings the target to 0, so later updates add nothing. It removes none of
        // the petals the constructor placed, so the list has to be cleared as well.
        field.setPetalShare(0);
        field.m_petals.clear();
    }
    // The field's own list, not a copy: what a test writes here is what the next update moves. A
    // reference to one petal lasts until the list grows or an update removes something.
    static std::vector<SakuraField::Petal>& petals(SakuraField& field) { return field.m_petals; }
};

namespace {

using Kind = SakuraField::Kind;
using Petal = SakuraField::Petal;

constexpr float pi = std::numbers::pi_v<float>;

// A petal that drifts nowhere and falls straight down at `fall` x 0.6, lying flat.
Petal still(Vec2 position, float fall = 60)
{
    Petal p;
    p.position = position;
    // With the default fall of 60 this is 36 points a second downward, 0.6 points a frame.
    p.velocity = {0, -fall * 0.6F};
    p.size = 6;
    p.fall = fall;
    p.alpha = 1;
    return p;
}

// A petal already at rest on the ledge `on`, `along` points from its left end, until the field's
// clock reads `until`. The position passed in hardly matters: while that ledge exists, an update
// works it out anew from the ledge.
Petal lying(Vec2 position, std::uint32_t on, float along, double until)
{
    Petal p = still(position);
    p.velocity = {};
    p.rest = SakuraField::Rest{on, along, 0.4F, until};
    return p;
}

// A 1200 x 800 screen with no petals, so only what a test places moves.
class SakuraTest : public ::testing::Test {
protected:
    SakuraTest() { SakuraFieldProbe::emptySky(m_field); }

    std::vector<Petal>& petals() { return SakuraFieldProbe::petals(m_field); }
    Petal& add(const Petal& petal) { return petals().emplace_back(petal); }
    void run(int frames, std::optional<Vec2> cursor = std::nullopt)
    {
        for (; frames > 0; --frames)
            m_field.update(cursor, frameTime);
    }
    // Steps until the first petal rests or is gone, for at most `seconds`.
    void runUntilSettled(float seconds = 10)
    {
        // Emptiness is tested before petals()[0] is read, as an update may have removed the petal.
        // The default limit of 10 seconds is about 600 frames.
        for (int frames = int(seconds / frameTime); frames > 0 && !petals().empty() && !petals()[0].rest; --frames)
            m_field.update(std::nullopt, frameTime);
    }
    SakuraSprite sprite(std::size_t index)
    {
        // One slot per petal, because writeSprites fills the buffer in the order of the list. With
        // at(), an index past the last petal throws instead of reading beyond the buffer.
        std::vector<SakuraSprite> sprites(petals().size());
        m_field.writeSprites(sprites.data());
        return sprites.at(index);
    }

    SakuraField m_field{Kind::petals, false, 1200, 800, Random(23)};
};

TEST(SakuraFieldCount, FillsTheScreenForItsAreaAndShareAndAddsAtMostFourAFrame)
{
    struct Row {
        Kind kind;
        float width;
        float height;
        int count;
    };
    // The counts fit 90 petals or 55 leaves per million square points, rounded down: 1512 x 982 is
    // 1,484,784, which gives 133.6 petals and so 133, or 81.7 leaves and so 81. A field of 100 x
    // 100 has room for 0.55 of a leaf and stays empty.
    for (const Row& row : {Row{Kind::petals, 1512, 982, 133}, Row{Kind::leaves, 1512, 982, 81},
             Row{Kind::petals, 1920, 1080, 186}, Row{Kind::leaves, 100, 100, 0}}) {
        SakuraField field(row.kind, false, row.width, row.height, Random(5));
        EXPECT_EQ(int(field.petals().size()), row.count) << row.width << "x" << row.height;
        EXPECT_EQ(field.targetCount(), row.count);
        for (const Petal& p : field.petals()) {
            // A new field starts filled: spread over the whole height and a tenth above it, and up
            // to 40 points past either side.
            EXPECT_GE(p.position.y, 0);
            EXPECT_LE(p.position.y, 1.1F * row.height);
            EXPECT_GE(p.position.x, -40);
            EXPECT_LE(p.position.x, row.width + 40);
            EXPECT_EQ(p.shape == 0, row.kind == Kind::petals);
        }
    }

    SakuraField field(Kind::petals, false, 1512, 982, Random(5));
    field.setPetalShare(3);
    EXPECT_EQ(field.petals().size(), 133U) << "a new share changes nothing at once";
    field.update(std::nullopt, frameTime);
    // A share of 3 asks for about 400, but one frame adds four at most: 133 + 4 = 137.
    EXPECT_LE(field.petals().size(), 137U);
    EXPECT_GE(field.petals().size(), 136U) << "four new ones, less any that fell out";
    // New ones go to the end of the list, so the last four are those just added. They start 10 to
    // 80 points above the screen, out of sight.
    for (std::size_t i = field.petals().size() - 4; i < field.petals().size(); ++i) {
        EXPECT_GT(field.petals()[i].position.y, 982 + 10);
        EXPECT_LE(field.petals()[i].position.y, 982 + 80);
    }
    // Some 267 are still to come, about 67 frames at four a frame. The rest of the 120 frames
    // makes up for those that land or fall out meanwhile.
    for (int frame = 0; frame < 120; ++frame)
        field.update(std::nullopt, frameTime);
    const auto flying
        = std::count_if(field.petals().begin(), field.petals().end(), [](const Petal& p) { return !p.rest; });
    EXPECT_EQ(int(flying), field.targetCount()) << "resting ones do not count";
}

TEST(SakuraFieldCount, NearOnesAreAFewLargeBlurredAndNeverLand)
{
    // A field this large holds about 2250 petals, so 3 % is some 67 near ones and the tolerance of
    // 0.01 allows roughly 45 to 90. A small screen would have too few to measure a share.
    SakuraField field(Kind::petals, false, 5000, 5000, Random(8));
    int near = 0;
    for (const Petal& p : field.petals()) {
        EXPECT_EQ(p.lands, p.soft == 0);
        if (!p.lands) {
            ++near;
            EXPECT_GE(p.size, 12);
            EXPECT_FLOAT_EQ(p.alpha, 0.6F);
            EXPECT_FLOAT_EQ(p.drift, 1.3F);
        }
    }
    EXPECT_NEAR(double(near) / double(field.petals().size()), 0.03, 0.01);
}

TEST(SakuraFieldCount, ReducedMotionHalvesEverySpeedOfANewOne)
{
    for (const Kind kind : {Kind::petals, Kind::leaves}) {
        // The same seed gives both fields the same random draws, so petal i of one is petal i of
        // the other and they can be compared in pairs. Size and drift are no speeds and stay
        // whole.
        const SakuraField brisk(kind, false, 800, 600, Random(3));
        const SakuraField calm(kind, true, 800, 600, Random(3));
        ASSERT_EQ(brisk.petals().size(), calm.petals().size());
        for (std::size_t i = 0; i < brisk.petals().size(); ++i) {
            const Petal& b = brisk.petals()[i];
            const Petal& c = calm.petals()[i];
            EXPECT_FLOAT_EQ(c.spin, b.spin / 2);
            EXPECT_FLOAT_EQ(c.tumbleRate, b.tumbleRate / 2);
            EXPECT_FLOAT_EQ(c.sway, b.sway / 2);
            EXPECT_FLOAT_EQ(c.swayRate, b.swayRate / 2);
            EXPECT_FLOAT_EQ(c.fall, b.fall / 2);
            EXPECT_FLOAT_EQ(c.size, b.size);
            EXPECT_FLOAT_EQ(c.drift, b.drift);
        }
    }
}

TEST_F(SakuraTest, WithoutWindTheBreezeCarriesThemToTheRight)
{
    // Falling at 5 x 0.6 = 3 points a second, it loses about 360 points in two minutes, so it is
    // still in the air and petals()[0] exists throughout.
    Petal p = still({600, 790}, 5);
    p.drift = 1;
    add(p);
    // Two minutes, longer than the breeze's slow swings.
    float travelled = 0;
    for (int frame = 0; frame < 120 * 60; ++frame) {
        run(1);
        // The velocity is summed instead of comparing positions, since a petal that leaves at one
        // side comes back at the other and its x would jump.
        travelled += petals()[0].velocity.x * frameTime;
    }
    EXPECT_GT(travelled / 120, 10);
}

TEST_F(SakuraTest, AFrameThatDoesNotMoveForwardChangesNothing)
{
    add(still({100, 500}));
    const double clock = m_field.clock();
    // NaN is neither above nor below 0: every ordered comparison with it is false, so a test for
    // dt <= 0 alone would let it through.
    for (const float dt : {0.0F, -0.1F, std::nanf("")}) {
        m_field.update(Vec2{100, 500}, dt);
        EXPECT_EQ(m_field.clock(), clock);
        EXPECT_EQ(petals()[0].position, (Vec2{100, 500}));
    }
}

TEST_F(SakuraTest, APetalComesToRestOnAWindowTopFollowsItAndFadesAtItsEnd)
{
    // This top runs from x = 100 to 500 at height 300. The petal starts 30 points above it and
    // gets there in about a second.
    m_field.setLedges({windowTop(5, QRectF(100, 0, 400, 300))}, false, 0.2F);
    add(still({250, 330}));
    runUntilSettled();
    ASSERT_EQ(petals().size(), 1U);
    ASSERT_TRUE(petals()[0].rest);
    // A copy, because the petal itself is gone by the end of the test while its end time is still
    // needed.
    const SakuraField::Rest rest = *petals()[0].rest;
    EXPECT_EQ(rest.on, 5U);
    // Counted from the window's left edge: 250 - 100 = 150.
    EXPECT_NEAR(rest.along, 150, 1);
    EXPECT_GE(std::abs(rest.flip), 0.28F);
    EXPECT_LE(std::abs(rest.flip), 0.5F);
    EXPECT_NEAR(std::abs(petals()[0].angle), pi / 2, 0.2F);
    // It lies on its side, so its height above the top follows from its width and flip: with size
    // 6 and a flip of 0.4 that is 0.72 x 0.8 x 6 x 0.4, about 1.4 points.
    EXPECT_FLOAT_EQ(petals()[0].position.y, 300 + 0.72F * 0.8F * 6 * std::abs(rest.flip));
    // The end time includes the 1.5 seconds of fading, so these are taken off to get the 6 to 16
    // seconds of plain rest. The 0.02 makes up for the frame that may have passed since landing.
    const double restTime = rest.until - m_field.clock() - 1.5;
    EXPECT_GE(restTime, 6 - 0.02);
    EXPECT_LE(restTime, 16);

    // A slow move carries it along.
    m_field.setLedges({windowTop(5, QRectF(103, 10, 400, 300))}, false, 0.2F);
    run(1);
    // The place along the top stays the same and the position is derived from the moved window:
    // 103 + 150 = 253.
    EXPECT_FLOAT_EQ(petals()[0].position.x, 103 + rest.along);
    EXPECT_FLOAT_EQ(petals()[0].position.y, 310 + 0.72F * 0.8F * 6 * std::abs(rest.flip));
    EXPECT_FLOAT_EQ(sprite(0).alpha, 1);
    EXPECT_FLOAT_EQ(sprite(0).flip, rest.flip);

    while (m_field.clock() < rest.until - 0.75)
        run(1);
    // The opacity is the time left over the 1.5 seconds of fading, so 0.75 seconds before the end
    // it is 0.5. The loop overshoots by one frame at most, about 0.011 of opacity, hence the 0.02.
    EXPECT_NEAR(sprite(0).alpha, float(rest.until - m_field.clock()) / 1.5F, 1e-3F);
    EXPECT_NEAR(sprite(0).alpha, 0.5F, 0.02F);
    while (m_field.clock() < rest.until && !petals().empty())
        run(1);
    EXPECT_TRUE(petals().empty());
}

TEST_F(SakuraTest, APetalLandsOnTheBottomOfTheScreen)
{
    add(still({300, 40}));
    runUntilSettled();
    ASSERT_TRUE(petals()[0].rest);
    EXPECT_EQ(petals()[0].rest->on, SakuraField::bottomId);
    // On the bottom the distance is counted from the screen's left edge, so it equals x.
    EXPECT_NEAR(petals()[0].rest->along, 300, 1);
    EXPECT_FLOAT_EQ(petals()[0].position.y, 2 + 0.72F * 0.8F * 6 * std::abs(petals()[0].rest->flip));
}

TEST_F(SakuraTest, ARestingPetalHiddenBehindAWindowInFrontIsDrawnClear)
{
    SnowLedge top = windowTop(5, QRectF(100, 0, 400, 300));
    // Left, bottom, right and top of the window in front. The second petal, at 100 + 120 = 220,
    // lies within 200 to 260 and is hidden; the first, at 300, is not. Hidden means clear, not
    // removed: both stay in the list.
    top.blockers.push_back({200, 290, 260, 400});
    m_field.setLedges({top}, false, 0.2F);
    add(lying({0, 0}, 5, 200, m_field.clock() + 10));
    add(lying({0, 0}, 5, 120, m_field.clock() + 10));
    run(1);
    EXPECT_FLOAT_EQ(sprite(0).alpha, 1);
    EXPECT_FLOAT_EQ(sprite(1).alpha, 0);
    EXPECT_EQ(petals().size(), 2U);
}

TEST_F(SakuraTest, LandingFindsTheHighestTopNotBlockedAndAwayFromTheCorners)
{
    struct Row {
        float x;
        std::uint32_t on;
    };
    SnowLedge lower = windowTop(1, QRectF(0, 0, 1200, 200));
    SnowLedge upper = windowTop(2, QRectF(300, 0, 400, 210));
    // The corners take 20 points off each end, so this top catches petals from 320 to 680 only.
    // Those at 305 and 695 fall on to the lower one, as does the one at 530 behind the blocker.
    upper.cornerRadius = 20;
    upper.blockers.push_back({500, 200, 560, 260});
    // Each falls through both tops in one frame.
    for (const Row& row : {Row{400, 2}, Row{305, 1}, Row{530, 1}, Row{695, 1}, Row{100, 1}}) {
        petals().clear();
        m_field.setLedges({lower, upper}, false, 0.2F);
        // At 1200 points a second a frame covers 20 points, from 215 to 195, past both 210 and
        // 200. The higher top must win although both are crossed.
        Petal p = still({row.x, 215}, 2000);
        p.velocity = {0, -1200};
        add(p);
        run(1);
        ASSERT_TRUE(petals()[0].rest) << row.x;
        EXPECT_EQ(petals()[0].rest->on, row.on) << row.x;
    }
}

TEST(SakuraFieldRoom, ALedgeHoldsAsManyAsItsWidthHasRoomFor)
{
    struct Row {
        Kind kind;
        bool bottom; // else a window 320 wide
        int lyingThere;
        bool lands;
    };
    // Each pair of rows brackets a limit: the window takes 8 petals or 10 leaves, the bottom 34
    // petals or 168 leaves. With 7 petals lying there the eighth lands; with 8 the ninth does not.
    for (const Row& row :
        {Row{Kind::petals, false, 7, true}, Row{Kind::petals, false, 8, false}, Row{Kind::leaves, false, 9, true},
            Row{Kind::leaves, false, 10, false}, Row{Kind::petals, true, 33, true}, Row{Kind::petals, true, 34, false},
            Row{Kind::leaves, true, 167, true}, Row{Kind::leaves, true, 168, false}}) {
        SakuraField field(row.kind, false, 1512, 800, Random(4));
        SakuraFieldProbe::emptySky(field);
        std::vector<Petal>& list = SakuraFieldProbe::petals(field);
        const std::uint32_t on = row.bottom ? SakuraField::bottomId : 7;
        field.setLedges({windowTop(7, QRectF(600, 0, 320, 300))}, false, 0.2F);
        list.push_back(still({row.bottom ? 300.0F : 700.0F, row.bottom ? 4.0F : 302.0F}));
        // All lie at the same spot, so it is their number that fills the ledge and not where they
        // are. They rest for 100 seconds, far longer than the test runs.
        for (int i = 0; i < row.lyingThere; ++i)
            list.push_back(lying({0, 0}, on, 1, field.clock() + 100));
        // Should the flying petal be removed, list[0] becomes a resting one and the loop ends.
        for (int frame = 0; frame < 10 && !list[0].rest; ++frame)
            field.update(std::nullopt, frameTime);
        const std::string where = (row.kind == Kind::petals ? "petal, " : "leaf, ") + std::to_string(row.lyingThere);
        // Without room at the bottom the petal is removed, so list[0] is no longer the one under
        // test and the checks below must be skipped.
        if (!row.lands && row.bottom) {
            EXPECT_EQ(int(list.size()), row.lyingThere) << "gone at the bottom: " << where;
            continue;
        }
        EXPECT_EQ(list[0].rest.has_value(), row.lands) << where;
        if (!row.lands) {
            EXPECT_LT(list[0].position.y, 300) << "flew through the top: " << where;
        }
    }
}

TEST(SakuraFieldRoom, ManyRestingBeforeItInTheWalkKeepAFlyingPetalFromLanding)
{
    struct Row {
        Kind kind;
        int resting;
        bool overWindow;
        bool lands;
        bool stays;
    };
    // The whole field has a limit too, 160 resting petals or 260 leaves. Beyond it a petal flies
    // on through a window top, but is removed at the bottom.
    for (const Row& row : {Row{Kind::petals, 159, false, true, true}, Row{Kind::petals, 160, false, false, false},
             Row{Kind::petals, 160, true, false, true}, Row{Kind::leaves, 259, false, true, true},
             Row{Kind::leaves, 260, false, false, false}}) {
        SakuraField field(row.kind, false, 1200, 800, Random(4));
        SakuraFieldProbe::emptySky(field);
        std::vector<Petal>& list = SakuraFieldProbe::petals(field);
        field.setLedges({windowTop(7, QRectF(600, 0, 320, 300))}, false, 0.2F);
        list.push_back(still({row.overWindow ? 700.0F : 300.0F, row.overWindow ? 302.0F : 4.0F}));
        // Lying on a ledge that is gone, so they neither move nor take room where it lands.
        for (int i = 0; i < row.resting; ++i)
            list.push_back(lying({0, 0}, 99, 1, field.clock() + 100));
        for (int frame = 0; frame < 10; ++frame)
            field.update(std::nullopt, frameTime);
        const bool stays = int(list.size()) == row.resting + 1;
        EXPECT_EQ(stays, row.stays) << row.resting;
        // Only while nothing was removed is list[0] still the flying petal.
        if (stays) {
            EXPECT_EQ(list[0].rest.has_value(), row.lands) << row.resting;
        }
    }
}

TEST_F(SakuraTest, NearPetalsPassThroughTopsAndTheBottomAndGoBelowIt)
{
    m_field.setLedges({windowTop(5, QRectF(100, 0, 400, 300))}, false, 0.2F);
    Petal p = still({250, 320});
    p.lands = false;
    add(p);
    float lowest = 320;
    // Twenty seconds at most. From 320 at about 36 points a second it reaches the bottom after
    // some 9 and is removed a little below it.
    for (int frame = 0; frame < 60 * 20 && !petals().empty(); ++frame) {
        run(1);
        if (!petals().empty()) {
            EXPECT_FALSE(petals()[0].rest);
            lowest = std::min(lowest, petals()[0].position.y);
        }
    }
    EXPECT_TRUE(petals().empty());
    EXPECT_LT(lowest, 0);
    EXPECT_GT(lowest, -30);
}

TEST_F(SakuraTest, AFastPointerPushesFlyingPetalsAndFlicksRestingOnes)
{
    struct Row {
        float speed;
        bool flicks;
    };
    for (const Row& row : {Row{100, false}, Row{200, true}}) {
        // The pointer's speed comes from its places in two successive frames. A frame without a
        // pointer keeps the last place of the row before from counting as a move.
        m_field.update(std::nullopt, frameTime);
        petals().clear();
        add(still({400, 500}));
        add(lying({600, 5}, SakuraField::bottomId, 600, m_field.clock() + 100));
        // A copy with the same petals and the same random state, stepped without a pointer. Both
        // feel the same breeze, so what differs between them is the push alone.
        SakuraField calm = m_field;
        const float step = row.speed * frameTime;
        // The pointer passes 40 points above the flying one, then 10 above the resting one.
        m_field.update(Vec2{400 - step, 540}, frameTime);
        m_field.update(Vec2{400, 540}, frameTime);
        calm.update(std::nullopt, frameTime);
        calm.update(std::nullopt, frameTime);
        const Petal& flying = petals()[0];
        const Petal& quiet = SakuraFieldProbe::petals(calm)[0];
        // The push: the pointer's velocity x 2.5 x (1 - 40 / 90) x dt.
        EXPECT_NEAR(flying.velocity.x - quiet.velocity.x, row.speed * 2.5F * (50.0F / 90) * frameTime, 0.1F)
            << row.speed;
        EXPECT_NEAR(flying.velocity.y, quiet.velocity.y, 1e-3F);
        ASSERT_TRUE(petals()[1].rest) << "too far from the pointer";

        m_field.update(std::nullopt, frameTime);
        m_field.update(Vec2{600 - step, 15}, frameTime);
        m_field.update(Vec2{600, 15}, frameTime);
        const Petal& rested = petals()[1];
        EXPECT_EQ(!rested.rest, row.flicks) << row.speed;
        if (row.flicks) {
            // A flicked petal takes a quarter to a half of the pointer's speed, here 50 to 100,
            // and is thrown upward.
            EXPECT_GE(rested.velocity.x, row.speed * 0.25F);
            EXPECT_LE(rested.velocity.x, row.speed * 0.5F);
            EXPECT_GE(rested.velocity.y, 80);
            EXPECT_LE(rested.velocity.y, 200);
        }
    }
}

TEST_F(SakuraTest, AWindowMovedFastFlingsItsPetalsButNotAJumpOrAResize)
{
    struct Row {
        float dx;
        float dwidth;
        bool flung;
    };
    // One hand-over a 60th of a second later: 500 and 7000 points per second, and a resize.
    for (const Row& row :
        {Row{500.0F / 60, 0, true}, Row{7000.0F / 60, 0, false}, Row{500.0F / 60, 20, false}, Row{2, 0, false}}) {
        // Cleared before the window is put back, so that this move finds no petals to fling.
        petals().clear();
        m_field.setLedges({windowTop(5, QRectF(100, 0, 400, 300))}, false, frameTime);
        add(lying({0, 0}, 5, 100, m_field.clock() + 100));
        add(lying({0, 0}, 5, 300, m_field.clock() + 100));
        m_field.setLedges({windowTop(5, QRectF(100 + row.dx, 0, 400 + row.dwidth, 300))}, false, frameTime);
        for (const Petal& p : petals()) {
            EXPECT_EQ(!p.rest, row.flung) << row.dx << " " << row.dwidth;
            if (row.flung) {
                // It takes 0.3 to 0.6 of the window's speed, give or take 40: between 110 and 340
                // points a second here.
                EXPECT_GE(p.velocity.x, 500 * 0.3F - 40);
                EXPECT_LE(p.velocity.x, 500 * 0.6F + 40);
                EXPECT_GE(p.velocity.y, 60);
                EXPECT_LE(p.velocity.y, 180);
            }
        }
    }
}

TEST_F(SakuraTest, AWindowMadeNarrowerSlidesOffWhatLiesPastItsNewEnd)
{
    m_field.setLedges({windowTop(5, QRectF(100, 0, 400, 300))}, false, 0.2F);
    add(lying({0, 0}, 5, 50, m_field.clock() + 100));
    add(lying({0, 0}, 5, 350, m_field.clock() + 100));
    // The top now ends 300 points along, so the petal at 350 has nothing under it and slides off
    // to the right, while the one at 50 stays.
    m_field.setLedges({windowTop(5, QRectF(100, 0, 300, 300))}, false, 0.2F);
    EXPECT_TRUE(petals()[0].rest);
    ASSERT_FALSE(petals()[1].rest);
    EXPECT_GE(petals()[1].velocity.x, 10);
    EXPECT_LE(petals()[1].velocity.x, 30);
    EXPECT_EQ(petals()[1].velocity.y, 0);
}

TEST_F(SakuraTest, AClosedWindowDropsItsPetalsOrOnASpaceSwitchTheyVanish)
{
    for (const bool early : {false, true}) {
        petals().clear();
        m_field.setLedges(
            {windowTop(5, QRectF(100, 0, 400, 300)), windowTop(6, QRectF(600, 0, 400, 500))}, false, 0.2F);
        // Petals of both windows are mixed, so that taking out the second and fourth would show if
        // the rest changed places: 10, 20 and 30 must remain in that order.
        add(lying({0, 0}, 6, 10, m_field.clock() + 100));
        add(lying({0, 0}, 5, 50, m_field.clock() + 100));
        add(lying({0, 0}, 6, 20, m_field.clock() + 100));
        add(lying({0, 0}, 5, 70, m_field.clock() + 100));
        add(lying({0, 0}, 6, 30, m_field.clock() + 100));
        m_field.setLedges({windowTop(6, QRectF(600, 0, 400, 500))}, early, 0.2F);
        ASSERT_EQ(m_field.ledges().size(), 1U);
        EXPECT_EQ(m_field.ledge(5), nullptr);
        if (early) {
            ASSERT_EQ(petals().size(), 3U);
            for (std::size_t i = 0; i < 3; ++i)
                EXPECT_FLOAT_EQ(petals()[i].rest->along, float(10 * (i + 1))) << "the others keep their order";
            continue;
        }
        ASSERT_EQ(petals().size(), 5U);
        // The two from the closed window stay in the list and fall from where they lay, with a
        // slight random push.
        for (const std::size_t i : {1U, 3U}) {
            ASSERT_FALSE(petals()[i].rest);
            EXPECT_GE(petals()[i].velocity.x, -20);
            EXPECT_LE(petals()[i].velocity.x, 20);
            EXPECT_GE(petals()[i].velocity.y, -30);
            EXPECT_LE(petals()[i].velocity.y, 10);
        }
        EXPECT_TRUE(petals()[4].rest);
    }
}

TEST_F(SakuraTest, APetalWrappingPastTheLeftEdgeDoesNotLandAcrossTheScreen)
{
    // The move goes out past the left side and comes back in on the right, crossing the height
    // of a top that spans the whole screen: not a crossing of that top.
    m_field.setLedges({windowTop(5, QRectF(0, 0, 1200, 100))}, false, 0.2F);
    // One frame takes it 2 points left and 2 down, to -41.5 and 98.5. That is past the margin of
    // 40 on the left, so it returns on the right, and past the top's height of 100 in the same
    // move.
    Petal p = still({-39.5F, 100.5F});
    p.velocity = {-120, -120};
    p.fall = 200;
    add(p);
    run(1);
    ASSERT_EQ(petals().size(), 1U);
    EXPECT_FALSE(petals()[0].rest);
    EXPECT_GT(petals()[0].position.x, 1200);
}

TEST_F(SakuraTest, FlyingPetalsShowTheirTurnAndTheirOwnOpacity)
{
    Petal p = still({300, 500});
    p.tumble = 2;
    p.alpha = 0.8F;
    p.soft = 0.35F;
    p.tint = 0.4F;
    add(p);
    // Read without a step, so these are the values as placed. A tumble of 2 radians gives a flip
    // of about -0.42, the negative sign showing the other side.
    const SakuraSprite s = sprite(0);
    EXPECT_FLOAT_EQ(s.flip, std::cos(2.0F));
    EXPECT_FLOAT_EQ(s.alpha, 0.8F);
    EXPECT_FLOAT_EQ(s.soft, 0.35F);
    EXPECT_FLOAT_EQ(s.tint, 0.4F);
    EXPECT_EQ(s.position, (Vec2{300, 500}));
}

} // namespace
} // namespace nivola::weather
