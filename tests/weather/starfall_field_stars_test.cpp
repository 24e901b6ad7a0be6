/*
 * Steps a starfall field frame by frame and checks how it fills, moves and lets go of its stars,
 * through the stars themselves and the records it writes for drawing. The first tests let the
 * field make its own stars; the fixture and the pointer test empty it through the probe and place
 * stars by hand, so that the outcome can be worked out beforehand. Heights grow upwards: falling
 * lowers y, and a window's top edge is a ledge to land on.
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

// Steps the field in whole frames. Rounding matters because seconds / frameTime may come out just
// under a whole number, and cutting it off would lose a frame.
void run(StarfallField& field, double seconds, std::optional<Vec2> cursor = std::nullopt)
{
    for (int frames = int(std::lround(seconds / double(frameTime))); frames > 0; --frames)
        field.update(cursor, frameTime);
}

int fallingStars(const StarfallField& field)
{
    return int(std::count_if(
        field.stars().begin(), field.stars().end(), [](const StarfallField::Star& star) { return !star.rest; }));
}

// writeStars gets a bare pointer, so the buffer is sized beforehand for one record per star and
// one per spark. Without sparks, record i belongs to star i, which the tests below rely on.
std::vector<starfallGpu::Star> glints(const StarfallField& field)
{
    std::vector<starfallGpu::Star> records(field.stars().size() + field.sparks().size());
    field.writeStars(records.data());
    return records;
}

TEST(StarfallFieldStars, TheScreenKeepsStarsInProportionToAreaAndShare)
{
    struct Row {
        float width;
        float height;
        float share;
        int stars;
    };
    // The wanted count is area x share x 28 per million square points, cut down to a whole number:
    // 1512 x 982 gives 41.57, so 41, and 100 x 100 gives 0.28, so none.
    for (const Row& row : {Row{1512, 982, 1, 41}, Row{1920, 1080, 1, 58}, Row{3840, 2160, 3.125F, 725},
             Row{1000, 1000, 0, 0}, Row{100, 100, 1, 0}}) {
        StarfallField field(false, row.width, row.height, Random(1));
        EXPECT_EQ(int(field.stars().size()), int(row.width * row.height * 28 / 1e6)) << "made with share 1";
        for (const StarfallField::Star& star : field.stars()) {
            EXPECT_GE(star.position.y, 0);
            EXPECT_LT(star.position.y, row.height);
        }
        field.setShare(row.share);
        EXPECT_EQ(field.wantedStars(), row.stars) << row.width << "x" << row.height << " at " << row.share;
        // Long enough for every star made at share 1 to come down.
        run(field, 80);
        EXPECT_EQ(fallingStars(field), row.stars) << row.width << "x" << row.height << " at " << row.share;
    }
}

TEST(StarfallFieldStars, AtMostThreeStarsAreMadeAFrameAboveTheTopEdge)
{
    StarfallField field(false, 1000, 1000, Random(2));
    const std::size_t before = field.stars().size();
    field.setShare(3);
    field.update(std::nullopt, frameTime);
    // At share 3 the field wants 84 stars and holds 28, so 56 are missing and the limit of three a
    // frame decides the growth.
    ASSERT_EQ(field.stars().size(), before + 3);
    for (std::size_t i = before; i < field.stars().size(); ++i) {
        EXPECT_GE(field.stars()[i].position.y, 1000 + 5 - 1);
        EXPECT_LE(field.stars()[i].position.y, 1000 + 40);
    }
}

TEST(StarfallFieldStars, AFrameThatDoesNotMoveForwardChangesNothing)
{
    // A second's run first puts the stars in mid-motion, so a step of zero or backwards would show
    // if it moved them.
    StarfallField field(false, 800, 600, Random(3));
    run(field, 1);
    const std::vector<starfallGpu::Star> before = glints(field);
    for (float dt : {0.0F, -0.1F}) {
        field.update(Vec2{10, 10}, dt);
        const std::vector<starfallGpu::Star> after = glints(field);
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < after.size(); ++i)
            EXPECT_EQ(after[i].position, before[i].position);
    }
    EXPECT_NEAR(field.clock(), 1, 1e-4);
}

// A quiet 800 x 600 field with a window top at y 300 from x 200 to 600.
class StarfallRestingStars : public ::testing::Test {
protected:
    StarfallRestingStars()
    {
        StarfallFieldProbe::quiet(m_field);
        m_field.setLedges({m_window});
    }
    const StarfallField::Star& star() const { return m_field.stars().at(0); }
    // Runs until the first star has come to rest.
    void settle()
    {
        // The frame limit ends the loop if the star doesn't land. star() throws once the list is
        // empty, so this suits stars that come to rest before they are removed.
        for (int frame = 0; frame < 60 * 30 && !star().rest; ++frame)
            m_field.update(std::nullopt, frameTime);
        ASSERT_TRUE(star().rest.has_value());
    }

    StarfallField m_field{false, 800, 600, Random(4)};
    SnowLedge m_window = starfallLedge(9, 200, 600, 300);
};

TEST_F(StarfallRestingStars, AStarRestsOnTheWindowTopTwinklingTwiceAsFastThenFadesAndGoes)
{
    StarfallFieldProbe::addStar(m_field, fallingStar({300, 320}));
    m_field.update(std::nullopt, frameTime);
    const float fallingStep = star().twinkle;
    settle();
    // A copy, because the star is gone by the end of the test while rest.until is still needed.
    const StarfallField::Rest rest = *star().rest;
    EXPECT_EQ(rest.on, 9U);
    // A star lies with its centre 0.35 of its size above the edge: 300 + 0.35 x 5 = 301.75.
    EXPECT_NEAR(star().position.y, 300 + 0.35F * 5, 1e-3);
    EXPECT_NEAR(rest.along, star().position.x - 200, 1e-3);
    EXPECT_GE(rest.until - m_field.clock(), 4 - 0.02);
    EXPECT_LE(rest.until - m_field.clock(), 9);

    const float twinkle = star().twinkle;
    m_field.update(std::nullopt, frameTime);
    EXPECT_NEAR(star().twinkle - twinkle, 2 * 2 * frameTime, 1e-5);
    EXPECT_NEAR(fallingStep, 2 * frameTime, 1e-5);

    // Fully lit until its last second, then fading; gone at its time.
    while (m_field.clock() < rest.until - 1.2)
        m_field.update(std::nullopt, frameTime);
    const float lit = glints(m_field)[0].alpha;
    EXPECT_GT(lit, 0.5F);
    while (m_field.clock() < rest.until - 0.5)
        m_field.update(std::nullopt, frameTime);
    // Half a second from the end the fade is at one half or less, which caps the alpha wherever
    // the twinkle stands.
    EXPECT_LE(glints(m_field)[0].alpha, 0.5F + 1e-4F);
    while (m_field.clock() < rest.until + 0.05)
        m_field.update(std::nullopt, frameTime);
    EXPECT_TRUE(m_field.stars().empty());
}

TEST_F(StarfallRestingStars, ARestingStarFollowsItsWindowAndFallsOnWhenTheWindowGoes)
{
    StarfallFieldProbe::addStar(m_field, fallingStar({500, 310}));
    settle();
    // The offset from the window's left edge is what stays with the star: the move puts that edge
    // at 100 and the top at 350, so the star must lie at 100 + along and 351.75.
    const float along = star().rest->along;

    m_window.frame.translate(-100, 50);
    m_field.setLedges({m_window});
    m_field.update(std::nullopt, frameTime);
    EXPECT_NEAR(star().position.x, 100 + along, 1e-3);
    EXPECT_NEAR(star().position.y, 350 + 0.35F * 5, 1e-3);

    // Closed: it falls from where it lay down to the bottom of the screen.
    const Vec2 lay = star().position;
    m_field.setLedges({});
    ASSERT_FALSE(star().rest.has_value());
    m_field.update(std::nullopt, frameTime);
    EXPECT_LT(star().position.y, lay.y);
    settle();
    EXPECT_EQ(star().rest->on, StarfallField::groundId);
    EXPECT_NEAR(star().position.y, StarfallField::groundY + 0.35F * 5, 1e-3);
    EXPECT_NEAR(star().position.x, lay.x, 40);
}

TEST_F(StarfallRestingStars, AStarCoveredByAWindowInFrontIsDrawnClear)
{
    m_window.blockers = {{350, 290, 450, 400}};
    m_field.setLedges({m_window});
    // The middle one falls fast through the part a window in front covers, down to the ground.
    StarfallField::Star fast = fallingStar({400, 310}, 300);
    // Starting at its full 300 points a second, it needs about one second for the 310 points down.
    // Rests last at least 4 seconds, so the three stars are still there after the 2 seconds run.
    fast.velocity = {0, -300};
    StarfallFieldProbe::addStar(m_field, fallingStar({300, 310}));
    StarfallFieldProbe::addStar(m_field, fast);
    StarfallFieldProbe::addStar(m_field, fallingStar({500, 310}));
    run(m_field, 2);
    ASSERT_EQ(m_field.stars().size(), 3U);
    std::vector<starfallGpu::Star> records = glints(m_field);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const StarfallField::Star& s = m_field.stars()[i];
        ASSERT_TRUE(s.rest.has_value());
        EXPECT_EQ(s.rest->on, s.fall > 100 ? StarfallField::groundId : 9U) << s.position.x;
        EXPECT_GT(records[i].alpha, 0.5F);
    }

    // A window moved in front over the resting stars hides them while it stays.
    m_window.blockers = {{250, 290, 550, 400}};
    m_field.setLedges({m_window});
    records = glints(m_field);
    for (std::size_t i = 0; i < records.size(); ++i)
        EXPECT_EQ(records[i].alpha > 0, m_field.stars()[i].rest->on == StarfallField::groundId) << i;
}

TEST_F(StarfallRestingStars, StarsWrapAroundTheSidesAndFadeOverTheLowestPoints)
{
    StarfallFieldProbe::addStar(m_field, fallingStar({800 + 40.2F, 500}));
    StarfallFieldProbe::addStar(m_field, fallingStar({-40.2F, 500}));
    StarfallFieldProbe::addStar(m_field, fallingStar({100, 30}));
    m_field.update(std::nullopt, frameTime);
    EXPECT_LT(m_field.stars()[0].position.x, 0);
    EXPECT_GT(m_field.stars()[1].position.x, 800);
    const starfallGpu::Star low = glints(m_field)[2];
    // The record's size is 5 x (0.8 + 0.3 x t), with t the twinkle factor, so t can be taken back
    // out of it. Near the ground the alpha is t x y / 60, about half of t for this star at y 30.
    const float tw = low.size / 5 - 0.8F; // 0.3 x the twinkle factor
    EXPECT_NEAR(low.alpha, (tw / 0.3F) * m_field.stars()[2].position.y / 60, 1e-4);
}

TEST(StarfallFieldStars, AFastPointerPushesNearbyFallingStarsOnly)
{
    // Frames of 1/32 s keep the pointer's speed exact.
    constexpr float dt = 1.0F / 32;
    struct Row {
        float speed; // points per second to the right
        float distance; // from the star to the pointer
        bool resting;
        float push; // expected gain in horizontal speed
    };
    // The push is speed x (1 - distance / 90) x 2 x dt: 300 x 0.444 x 2 / 32 = 8.33. The other
    // rows get none: 20 points a second is too slow, 95 points is beyond the reach of 90, and a
    // resting star isn't moved.
    for (const Row& row : {Row{300, 50, false, 300 * (1 - 50.0F / 90) * 2 * dt}, Row{20, 50, false, 0},
             Row{300, 95, false, 0}, Row{300, 30, true, 0}}) {
        // Two fields alike but for the pointer's movement.
        std::vector<Vec2> velocities;
        std::vector<Vec2> positions;
        for (float speed : {row.speed, 0.0F}) {
            // The same seed gives both fields the same sway, so subtracting one velocity from the
            // other leaves the pointer's push alone.
            StarfallField field(false, 800, 600, Random(6));
            StarfallFieldProbe::quiet(field);
            if (row.resting) {
                StarfallFieldProbe::addStar(field, fallingStar({200, 10}));
                run(field, 1);
            } else {
                StarfallFieldProbe::addStar(field, fallingStar({200, 400}));
            }
            const Vec2 pointer = field.stars()[0].position + Vec2{-row.distance, 0};
            // The first update sets where the pointer was and the second moves it by speed x dt,
            // since the field gets the speed from two positions.
            field.update(pointer - Vec2{speed * dt, 0}, dt);
            field.update(pointer, dt);
            velocities.push_back(field.stars()[0].velocity);
            positions.push_back(field.stars()[0].position);
        }
        EXPECT_NEAR(velocities[0].x - velocities[1].x, row.push, 1e-3) << row.speed << " at " << row.distance;
        EXPECT_NEAR(velocities[0].y, velocities[1].y, 1e-4);
        if (row.resting) {
            EXPECT_EQ(positions[0], positions[1]);
        }
    }
}

} // namespace
} // namespace nivola::weather
