/*
 * Renders hand-made rain fields and judges the result by its pixels. RainFieldProbe puts drops,
 * droplets, ripples, strikes or a rainbow straight into a field. stage() turns the field into a
 * RainFrame, draw() renders that into the bound framebuffer, and read() fetches the pixels that
 * at() then returns. The fields are not updated, so the ages and positions given are the ones
 * drawn. Coordinates count upward from the bottom, in the field and in the pixels alike.
 */
#include "gl_target.h"
#include "rain_field_probe.h"
#include "target_size.h"
#include "weather/layer.h"
#include "weather/rain_renderer.h"

#include <gtest/gtest.h>

namespace nivola::weather {
namespace {

using test::clear;
using test::Pixel;

// Draws rain fields into a framebuffer of its own, in a context that shares the renderer's
// programs as every render thread's does.
class RainRendererTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_renderer = RainRenderer::shared();
        ASSERT_NE(m_renderer, nullptr) << "no rain renderer in the desktop session";
        ASSERT_TRUE(m_target.ready());
        m_frames = std::make_unique<RainFrames>(*m_renderer);
    }
    void TearDown() override
    {
        // The frames are null when SetUp stopped at a failed assertion, as TearDown still runs
        // then.
        if (m_frames)
            m_frames->release();
    }

    // Draws a frame of the field into the framebuffer, at `scale` pixels per point.
    void draw(float scale = 1)
    {
        // The target is bound first so that the drawing lands in it, and read last so that at()
        // sees this frame. A failed assertion here leaves draw() but not the calling test, which
        // then goes on with the earlier pixels.
        m_target.bind();
        ASSERT_TRUE(m_frames->acquire());
        RainRenderer::stage(m_field, scale, m_frame);
        m_renderer->draw(m_frame, *m_frames, m_target.size());
        m_target.read();
    }
    Pixel at(int x, int y) const { return m_target.at(x, y); }
    int clearPixels() const
    {
        int count = 0;
        for (int y = 0; y < m_target.size().height(); ++y) {
            for (int x = 0; x < m_target.size().width(); ++x)
                count += int(clear(at(x, y)));
        }
        return count;
    }

    RainRenderer* m_renderer = nullptr;
    // Declared before m_frames, so it is destroyed after them.
    test::GlTarget m_target{QSize(targetWidth, targetHeight)};
    std::unique_ptr<RainFrames> m_frames;
    RainFrame m_frame;
    RainField m_field = dryField(targetWidth, targetHeight);
};

TEST_F(RainRendererTest, AnEmptyFieldLeavesTheFrameClear)
{
    m_target.bind();
    // Red is laid down first, so a draw that kept old pixels would be caught.
    m_target.gl().glClearColor(1, 0, 0, 1);
    m_target.gl().glClear(GL_COLOR_BUFFER_BIT);
    draw();
    EXPECT_EQ(clearPixels(), targetWidth * targetHeight);
}

TEST_F(RainRendererTest, ADropIsABlueWhiteStreakBrightestAtItsHead)
{
    RainField::Drop drop = fallingDrop({100, 100}, 1000, 2); // a streak of 22 points up to y 122
    drop.alpha = 0.9F;
    RainFieldProbe::drops(m_field).push_back(drop);
    draw();
    // The head is the lower end, as the drop falls toward smaller y. The samples sit 2 above the
    // head and 3 below the tail's end.
    const Pixel head = at(100, 102);
    const Pixel tail = at(100, 119);
    EXPECT_GT(head.a, 150);
    EXPECT_GE(head.b, head.r) << "blue-white";
    EXPECT_GT(head.a, 3 * tail.a) << "fading toward the tail";
    EXPECT_GT(tail.a, 0);
    EXPECT_TRUE(clear(at(100, 130)));
    EXPECT_TRUE(clear(at(106, 110)));
    EXPECT_EQ(
        clearPixels(),
        targetWidth * targetHeight -
            [&] {
                // Counts the lit pixels in a box around the streak. The clear pixels equal the
                // whole target less this count just when nothing outside the box is lit.
                int lit = 0;
                for (int y = 95; y < 128; ++y) {
                    for (int x = 95; x < 106; ++x)
                        lit += int(!clear(at(x, y)));
                }
                return lit;
            }())
        << "nothing beyond the streak";
}

TEST_F(RainRendererTest, SplashDropletsAndSparksShowAsDotsAndStreaks)
{
    RainFieldProbe::droplets(m_field).push_back({{50.5F, 50.5F}, {0, 0}, 1.5F, 0.7F, 0, 0, 0}); // water, still
    RainFieldProbe::droplets(m_field).push_back({{150, 50.5F}, {300, 0}, 1.5F, 0.9F, 0, 0, 1}); // a spark
    draw();
    EXPECT_GT(at(50, 50).a, 60);
    EXPECT_TRUE(clear(at(50, 55)));
    // The spark moves right, so its streak trails to the left of x 150: lit at 147, clear again by
    // 140.
    const Pixel spark = at(147, 50);
    EXPECT_GT(spark.a, 100) << "along its travel";
    EXPECT_GT(spark.r, 150) << "white at its middle";
    EXPECT_TRUE(clear(at(140, 50)));
}

TEST_F(RainRendererTest, ARippleIsAFlatRingWhoseNearHalfIsBrighter)
{
    // A quarter through its life: radius 20 × (0.25 + 0.75 × 0.5) = 12.5, alpha × 0.5625.
    RainFieldProbe::ripples(m_field).push_back({{200, 100}, 20, 1, 0.4F, 0.1F});
    draw();
    EXPECT_GT(at(212, 99).a, 100) << "on the ring";
    EXPECT_TRUE(clear(at(200, 100))) << "inside it";
    EXPECT_TRUE(clear(at(216, 100))) << "outside it";
    // The centres of pixel rows 96 and 103 lie 3.5 below and 3.5 above the ripple's centre, so the
    // two samples are at equal distances and differ by the shading alone. That the ring is met at
    // 3.5 here but at about 12.5 sideways shows how flat it is.
    const Pixel nearSide = at(200, 96);
    const Pixel farSide = at(200, 103);
    EXPECT_GT(nearSide.a, 0);
    EXPECT_NEAR(double(farSide.a) / nearSide.a, 0.55, 0.08);
    EXPECT_GT(nearSide.b, nearSide.r);
}

TEST_F(RainRendererTest, AFlashTooFaintToSeeIsNotDrawn)
{
    // 0.0015 × 255 is about 0.4, less than one step of an 8-bit channel.
    RainFieldProbe::strikes(m_field).assign(1, {{}, {0}, 0.0015F, 0});
    draw();
    EXPECT_EQ(clearPixels(), targetWidth * targetHeight);
}

// GL counts pixel rows from the bottom, at any scale.
TEST(RainRenderer, TheFlashLightsTheSkyBrightestAtTheTop)
{
    RainRenderer* renderer = RainRenderer::shared();
    ASSERT_NE(renderer, nullptr);
    RainField field = dryField(targetWidth, targetHeight);
    RainFieldProbe::strikes(field).assign(1, {{}, {0}, 0.5F, 0});
    // At scale 2 the target doubles while the field keeps its size in points, so the same relative
    // heights must show the same light.
    for (const float scale : {1.0F, 2.0F}) {
        test::GlTarget target(QSize(int(targetWidth * scale), int(targetHeight * scale)));
        ASSERT_TRUE(target.ready());
        RainFrames frames(*renderer);
        RainFrame frame;
        target.bind();
        ASSERT_TRUE(frames.acquire());
        RainRenderer::stage(field, scale, frame);
        renderer->draw(frame, frames, target.size());
        target.read();
        frames.release();
        const int top = target.size().height() - 1;
        const int middle = top / 2;
        // The light falls evenly from full at the top to 0.4 of it at the bottom, with 0.7
        // halfway. For a strength of 0.5 the alphas are about 127, 89 and 51.
        EXPECT_NEAR(target.at(10, top).a, 0.5 * 255, 3) << scale;
        EXPECT_NEAR(target.at(10, 0).a, 0.4 * 0.5 * 255, 3) << scale;
        EXPECT_NEAR(target.at(10, middle).a, 0.7 * 0.5 * 255, 3) << scale;
        EXPECT_GT(target.at(10, top).b, target.at(10, top).r) << "a cold light";
    }
}

TEST_F(RainRendererTest, TheRainbowArcsRedOutsideAndVioletInsideAtItsTop)
{
    // Shows the bow in full at once, without stepping through its appearance.
    RainFieldProbe::setRainbowShown(m_field, 1);
    const std::optional<RainField::Bow> bow = m_field.bowUniform();
    ASSERT_TRUE(bow);
    draw();
    const int x = int(bow->center.x);
    const float top = bow->center.y + bow->radius; // 92 % of the height
    // Samples are placed in fractions of the band's width, 0.3 above its middle line and 0.35
    // below, so they stay in the band if its size changes.
    const Pixel outer = at(x, int(top + 0.3F * bow->width));
    const Pixel inner = at(x, int(top - 0.35F * bow->width));
    EXPECT_GT(outer.a, 10);
    EXPECT_GT(outer.r, outer.g);
    EXPECT_GT(outer.g, outer.b) << "orange-red outside";
    EXPECT_GT(inner.b, inner.r);
    EXPECT_GT(inner.b, inner.g) << "blue to violet inside";
    // Colours are premultiplied, where plain cover keeps a channel at or below its alpha; red
    // above alpha is light added to what lies behind.
    EXPECT_GT(outer.r, outer.a) << "adds more light than it covers";
    EXPECT_TRUE(clear(at(x, int(top + bow->width))));
    EXPECT_TRUE(clear(at(x, int(top - 3 * bow->width))));
    EXPECT_TRUE(clear(at(x, 2))) << "the arc fades out toward the bottom";
}

TEST_F(RainRendererTest, ABoltIsAWhiteCoreInASoftHaloAndAScorchGlowsOrange)
{
    // Strength 0 keeps the sky flash out, so the pixels around the bolt show its core and halo
    // alone.
    RainFieldProbe::strikes(m_field).push_back({{{{300, 250}, {300, 50}, 2.4F, 1}}, {0}, 0.0F, 0});
    RainFieldProbe::scorches(m_field).push_back({{100, 200}, 40, {{{100, 200}, {130, 200}, 1.8F}}, 9, 0.01F});
    draw();
    const Pixel core = at(300, 150);
    EXPECT_GT(core.a, 200);
    EXPECT_GT(core.r, 200);
    const Pixel halo = at(306, 150);
    EXPECT_GT(halo.a, 0);
    EXPECT_LT(halo.a, 60) << "soft";
    EXPECT_TRUE(clear(at(312, 150)));
    // The crack runs from x 100 to 130 at y 200, so this sample lies on it, away from its ends.
    const Pixel crack = at(120, 200);
    EXPECT_GT(crack.a, 150);
    EXPECT_GT(crack.r, crack.g);
    EXPECT_GT(crack.g, crack.b) << "hot";
}

TEST(RainRenderer, ProgramsThatDoNotBuildGiveNoRenderer)
{
    RainShaderSources sources = RainShaderSources::standard(RainRenderer::bowSteps);
    // One broken shader among otherwise standard sources must be enough for make() to return null.
    sources.flashFragment = "#version 330 core\nnot a shader";
    EXPECT_EQ(RainRenderer::make(sources), nullptr);
}

} // namespace
} // namespace nivola::weather
