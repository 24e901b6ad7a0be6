/*
 * Draws small starfall frames with the shared renderer and reads the pixels back to check shape,
 * colour and blending. A test fills m_frame with glints and streaks, or has stage() fill it from a
 * field; draw() renders it, and at() and litOutside() look into the pixels of that last draw. Many
 * checks compare pixels with one another or with loose limits, which leaves room for small
 * differences in rounding.
 */
#include "gl_target.h"
#include "starfall_field_probe.h"
#include "target_size.h"
#include "weather/layer.h"
#include "weather/starfall_renderer.h"

#include <gtest/gtest.h>

#include <array>
#include <numbers>
#include <string>

namespace nivola::weather {
namespace {

using test::Pixel;

// Draws starfall frames into a framebuffer of its own, in a context that shares the renderer's
// programs as every render thread's does. Pixel centres sit at half points: a record at
// (x + 0.5, y + 0.5) is centred on pixel (x, y).
class StarfallRendererTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_renderer = StarfallRenderer::shared();
        ASSERT_NE(m_renderer, nullptr) << "no starfall renderer in the desktop session";
        ASSERT_TRUE(m_target.ready());
        m_frames = std::make_unique<StarfallRenderer::Frames>(*m_renderer);
        m_frame.scene = {float(targetWidth), float(targetHeight), {}};
    }
    void TearDown() override
    {
        // SetUp may stop at a failed assertion before the frames exist, and TearDown runs all the
        // same.
        if (m_frames)
            m_frames->release();
    }

    void draw()
    {
        // The target is bound first because the renderer is handed no framebuffer to draw into,
        // and read() comes last so that at() sees this frame.
        m_target.bind();
        ASSERT_TRUE(m_frames->acquire());
        m_renderer->draw(m_frame, *m_frames, QSize(targetWidth, targetHeight));
        m_target.read();
    }
    Pixel at(int x, int y) const { return m_target.at(x, y); }
    // Pixels with anything drawn outside the rectangle from (left, bottom) to (right, top).
    int litOutside(int left, int bottom, int right, int top) const
    {
        // Counts by alpha, with the rectangle's edges belonging to its inside. When right is less
        // than left it holds no pixel, so (0, 0, -1, -1) checks the whole frame.
        int lit = 0;
        for (int y = 0; y < targetHeight; ++y) {
            for (int x = 0; x < targetWidth; ++x) {
                const bool inside = x >= left && x <= right && y >= bottom && y <= top;
                lit += !inside && at(x, y).a > 0 ? 1 : 0;
            }
        }
        return lit;
    }

    static starfallGpu::Star glint(Vec2 position, float size, float angle = 0, float alpha = 1, float hue = 0)
    {
        return {position, size, angle, alpha, hue};
    }
    static starfallGpu::Trail streak(Vec2 head, Vec2 tail, float hue = 0) { return {head, tail, 2, 1, hue, 0}; }

    StarfallRenderer* m_renderer = nullptr;
    test::GlTarget m_target{QSize(targetWidth, targetHeight)};
    // Declared after m_target, so it is destroyed before it.
    std::unique_ptr<StarfallRenderer::Frames> m_frames;
    StarfallRenderer::Frame m_frame;
};

std::string show(Pixel p)
{
    return std::to_string(p.r) + " " + std::to_string(p.g) + " " + std::to_string(p.b) + " " + std::to_string(p.a);
}

TEST_F(StarfallRendererTest, AGlintShinesInFourRaysAroundItsCoreTurnedItsWay)
{
    struct Row {
        float angle = 0;
        std::array<QPoint, 4> rays; // seven points out from the centre
        std::array<QPoint, 4> between;
    };
    // The points between lie 5 across and 5 up or down, 7.07 from the centre, about as far as the
    // ray points at 7. The difference is thus one of direction, and an eighth of a turn swaps the
    // two sets.
    const QPoint c(100, 150);
    for (const Row& row : {Row{0, {c + QPoint(7, 0), c - QPoint(7, 0), c + QPoint(0, 7), c - QPoint(0, 7)},
                               {c + QPoint(5, 5), c - QPoint(5, 5), c + QPoint(5, -5), c + QPoint(-5, 5)}},
             Row{std::numbers::pi_v<float> / 4,
                 {c + QPoint(5, 5), c - QPoint(5, 5), c + QPoint(5, -5), c + QPoint(-5, 5)},
                 {c + QPoint(7, 0), c - QPoint(7, 0), c + QPoint(0, 7), c - QPoint(0, 7)}}}) {
        m_frame.stars = {glint({100.5F, 150.5F}, 10, row.angle)};
        draw();
        const Pixel centre = at(c.x(), c.y());
        EXPECT_EQ(centre.r, 255) << show(centre);
        EXPECT_EQ(centre.a, 255) << show(centre);
        for (std::size_t i = 0; i < 4; ++i) {
            const Pixel ray = at(row.rays[i].x(), row.rays[i].y());
            const Pixel off = at(row.between[i].x(), row.between[i].y());
            EXPECT_GT(ray.r, 45) << row.angle << ": " << show(ray);
            EXPECT_LT(off.r * 3, ray.r) << row.angle << ": " << show(off);
            EXPECT_LT(ray.a, ray.r) << "light adds more colour than cover";
        }
        // Nothing past the rays' reach and 2 points (rotated, the quad reaches 12 x 1.42).
        EXPECT_EQ(litOutside(83, 133, 117, 167), 0) << row.angle;
    }
}

TEST_F(StarfallRendererTest, GlintsAndStreaksTakeTheirHues)
{
    // Seven points out along a glint's ray, and the middle of a streak: light well below full.
    m_frame.stars = {glint({60.5F, 60.5F}, 10, 0, 1, 0), glint({160.5F, 60.5F}, 10, 0, 1, 0.5F),
        glint({260.5F, 60.5F}, 10, 0, 1, 1)};
    m_frame.trails
        = {streak({200, 150}, {20, 150}, 0.2F), streak({200, 200}, {20, 200}, 0.5F), streak({200, 250}, {20, 250}, 1)};
    draw();
    const Pixel white = at(67, 60);
    const Pixel warm = at(167, 60);
    const Pixel cool = at(267, 60);
    EXPECT_NEAR(white.r, white.b, 2) << show(white);
    EXPECT_GT(warm.r, warm.b + 15) << show(warm);
    EXPECT_LT(cool.r + 10, cool.b) << show(cool);

    // x 110 is halfway between head and tail. Row 149 has its centre at 149.5, half a point off
    // the streak's line at 150.
    const Pixel blueWhite = at(110, 149);
    const Pixel lavender = at(110, 199);
    const Pixel pink = at(110, 249);
    EXPECT_GT(blueWhite.b, blueWhite.r) << show(blueWhite);
    EXPECT_NEAR(blueWhite.g, blueWhite.r, 4) << show(blueWhite);
    EXPECT_GT(lavender.b, lavender.r) << show(lavender);
    EXPECT_GT(lavender.r, lavender.g + 10) << show(lavender);
    EXPECT_GT(pink.r, pink.b) << show(pink);
    EXPECT_GT(pink.b, pink.g + 5) << show(pink);
}

TEST_F(StarfallRendererTest, AStreakBrightensTowardsItsHeadAndShowsNothingAround)
{
    m_frame.trails = {streak({300.5F, 200.5F}, {100.5F, 200.5F})};
    draw();
    const Pixel head = at(300, 200);
    const Pixel middle = at(200, 200);
    const Pixel tail = at(110, 200);
    EXPECT_EQ(head.b, 255) << show(head);
    EXPECT_GT(middle.b, 60) << show(middle);
    EXPECT_LT(middle.b, 200) << show(middle);
    EXPECT_LT(tail.b * 4, middle.b) << show(tail);
    // The quad reaches the halo (5 x width + 2 = 12 points) past the streak.
    EXPECT_EQ(litOutside(88, 188, 312, 212), 0);

    // A struck meteor's streak at its end: head and tail in one place draw nothing.
    m_frame.trails = {streak({200.5F, 100.5F}, {200.5F, 100.5F})};
    // A streak without length gives no direction to lay its quad along, so this checks that
    // nothing odd comes of it. The streak drawn before must be gone too, as a draw starts from a
    // cleared frame.
    draw();
    EXPECT_EQ(litOutside(0, 0, -1, -1), 0);
}

TEST_F(StarfallRendererTest, LightAddsUpWhileCoverBlendsOver)
{
    // Alpha 0.1 keeps twice the light well below 255, where it would be cut off and no longer
    // double.
    m_frame.stars = {glint({100.5F, 100.5F}, 10, 0, 0.1F)};
    draw();
    const Pixel one = at(100, 100);
    m_frame.stars.push_back(m_frame.stars[0]);
    draw();
    const Pixel two = at(100, 100);
    EXPECT_NEAR(two.r, 2 * one.r, 2) << show(one) << " / " << show(two);
    // Covering twice leaves a + a x (1 - a): an alpha of 26 grows to about 49, where plain adding
    // would give 52.
    const double a = one.a / 255.0;
    EXPECT_NEAR(two.a, 255 * (a + a * (1 - a)), 2) << show(one) << " / " << show(two);

    // Streaks are drawn over glints: the streak's light adds to the glint's.
    m_frame.trails = {streak({100.5F, 100.5F}, {0.5F, 100.5F})};
    draw();
    EXPECT_GT(at(100, 100).a, two.a);
}

TEST_F(StarfallRendererTest, AnEmptyFrameClearsThePanel)
{
    m_target.bind();
    // Opaque red from edge to edge, so whatever a draw leaves uncleared would count as lit.
    m_target.gl().glClearColor(1, 0, 0, 1);
    m_target.gl().glClear(GL_COLOR_BUFFER_BIT);
    draw();
    EXPECT_EQ(litOutside(0, 0, -1, -1), 0);
}

TEST_F(StarfallRendererTest, AFieldIsDrawnAsItsStarsSparksAndMeteorsShowThem)
{
    StarfallField field(false, targetWidth, targetHeight, Random(3));
    StarfallFieldProbe::quiet(field);
    StarfallFieldProbe::addStar(field, fallingStar({100.5F, 200.5F}));
    StarfallFieldProbe::burst(field, {300.5F, 40.5F}, {800, -600}, false);
    StarfallField::Meteor meteor;
    meteor.head = {300.5F, 250.5F};
    meteor.velocity = {1000, 0};
    meteor.length = 200;
    meteor.width = 2;
    meteor.brightness = 1;
    meteor.life = 1;
    meteor.age = 0.5F;
    StarfallFieldProbe::addMeteor(field, meteor);
    // No update runs between placing things and staging them, so they are drawn just where they
    // were put.
    StarfallRenderer::stage(field, m_frame);
    EXPECT_EQ(m_frame.scene.width, targetWidth);
    EXPECT_EQ(m_frame.scene.height, targetHeight);
    // One star, then the burst's flash and 18 sparks, which share the glint records: 20 in all.
    // The meteor is a streak and goes to the trails.
    ASSERT_EQ(m_frame.stars.size(), 1 + 1 + 18U);
    ASSERT_EQ(m_frame.trails.size(), 1U);
    draw();
    EXPECT_GT(at(100, 200).a, 100) << "the star";
    EXPECT_GT(at(300, 42).a, 100) << "the flash";
    EXPECT_GT(at(300, 250).a, 100) << "the meteor's head";
    // The meteor flies to the right, so its 200 points of streak lie to the left of the head, from
    // 300.5 back to 100.5, with x 200 in the middle.
    EXPECT_GT(at(200, 250).a, 10) << "its streak";
    EXPECT_EQ(at(100, 100).a, 0);
    EXPECT_EQ(at(30, 270).a, 0);
}

} // namespace
} // namespace nivola::weather
