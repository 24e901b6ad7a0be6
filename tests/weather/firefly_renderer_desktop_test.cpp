#include "gl_target.h"
#include "target_size.h"
#include "weather/firefly_field.h"
#include "weather/firefly_renderer.h"
#include "weather/firefly_shaders.h"
#include "weather/layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace nivola::weather {
namespace {

constexpr QSize scenePixels{400, 300}; // at scale 1

using test::clear;
using test::Pixel;

// Draws frames of fireflies into a framebuffer of its own, in a context that shares the
// renderer's program as every render thread's does.
class FireflyRendererTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_renderer = FireflyRenderer::shared();
        ASSERT_NE(m_renderer, nullptr) << "no fireflies renderer in the desktop session";
    }

    // Draws `frame` into `target` (its size in pixels; the scene is 400 x 300 points) and reads
    // it back, with the shared renderer or another.
    void draw(const FireflyFrame& frame, test::GlTarget& target) const { draw(*m_renderer, frame, target); }
    static void draw(const FireflyRenderer& renderer, const FireflyFrame& frame, test::GlTarget& target)
    {
        ASSERT_TRUE(target.ready());
        FireflyRenderer::Frames frames(renderer);
        target.bind();
        ASSERT_TRUE(frames.acquire());
        renderer.draw(frame, frames, target.size());
        target.read();
        frames.release();
    }

    static FireflyFrame frameOf(std::vector<FlyInstance> flies)
    {
        return {{sceneWidth, sceneHeight, {}}, std::move(flies)};
    }

    FireflyRenderer* m_renderer = nullptr;
};

TEST_F(FireflyRendererTest, AFlyGlowsWhereItIsAndNowhereElse)
{
    for (const int scale : {1, 2}) {
        test::GlTarget target{scenePixels * scale};
        draw(frameOf({{{100, 150}, 1, 0, 1, 0}}), target);
        const auto at = [&](float x, float y) { return target.at(int(x * float(scale)), int(y * float(scale))); };

        const Pixel centre = at(100, 150);
        EXPECT_GT(centre.a, 200) << scale;
        EXPECT_GT(centre.r, 240) << scale;
        EXPECT_GT(centre.g, 240) << scale;
        EXPECT_GT(centre.b, 200) << "whitish at the centre, at " << scale;
        // The halo fades with the distance and ends within 36 points.
        const Pixel near = at(108, 150);
        const Pixel far = at(125, 150);
        EXPECT_LT(near.a, centre.a) << scale;
        EXPECT_GT(far.a, 0) << scale;
        EXPECT_LT(far.a, near.a) << scale;
        for (const auto& [x, y] : {std::pair{140.0F, 150.0F}, std::pair{100.0F, 110.0F}, std::pair{300.0F, 150.0F},
                 std::pair{5.0F, 5.0F}, std::pair{395.0F, 295.0F}})
            EXPECT_TRUE(clear(at(x, y))) << x << "," << y << " at " << scale;
    }
}

TEST_F(FireflyRendererTest, ABlinkingFlyOutshinesAFaintOneAndHueTurnsItGreen)
{
    test::GlTarget target{scenePixels};
    // Blinking warm, faint warm, blinking green.
    draw(frameOf({{{80, 150}, 1, 0, 1, 0}, {{200, 150}, FireflyField::faintGlow, 0, 1, 0}, {{320, 150}, 1, 1, 1, 0}}),
        target);
    const Pixel lit = target.at(80, 150);
    const Pixel faint = target.at(200, 150);
    EXPECT_GT(faint.a, 0);
    EXPECT_LT(faint.a * 4, lit.a) << "a fly between blinks glows at an eighth";

    // In the halo the whitish centre has faded: the hue shows.
    const Pixel warm = target.at(88, 150);
    const Pixel green = target.at(328, 150);
    EXPECT_GT(warm.r, warm.g);
    EXPECT_GT(warm.g, warm.b);
    EXPECT_GT(green.g, green.r);
    EXPECT_GT(green.r, green.b);
}

TEST_F(FireflyRendererTest, LightAddsUpWhereFliesMeetWhileCoverageBlendsOver)
{
    test::GlTarget target{scenePixels};
    // The pixel (103, 150) has its centre 3.5 points from either fly.
    draw(frameOf({{{100, 150.5F}, 0.5F, 0, 1, 0}}), target);
    const Pixel one = target.at(103, 150);
    ASSERT_GT(one.r, 80);
    ASSERT_LT(one.r, 120);
    draw(frameOf({{{100, 150.5F}, 0.5F, 0, 1, 0}, {{107, 150.5F}, 0.5F, 0, 1, 0}}), target);
    const Pixel two = target.at(103, 150);
    EXPECT_NEAR(two.r, 2 * one.r, 2);
    EXPECT_NEAR(two.g, 2 * one.g, 2);
    EXPECT_NEAR(two.a, one.a + one.a * (255 - one.a) / 255.0, 2);
}

TEST_F(FireflyRendererTest, EveryFlyOfAFieldGlowsAtItsPlace)
{
    FireflyField field(false, sceneWidth, sceneHeight, Random(12));
    field.setShare(3);
    field.fitFlies();
    for (int frame = 0; frame < 60 * 3; ++frame)
        field.update(std::nullopt, 1.0F / 60);
    FireflyFrame frame;
    FireflyRenderer::stage(field, frame);
    test::GlTarget target{scenePixels};
    draw(frame, target);

    for (const Firefly& fly : field.flies()) {
        const int x = int(fly.position.x);
        const int y = int(fly.position.y);
        if (x >= 0 && y >= 0 && x < int(sceneWidth) && y < int(sceneHeight)) {
            EXPECT_GT(float(target.at(x, y).a), 150 * fly.lit) << x << "," << y;
        }
    }
    // Away from every fly's reach the panel stays clear.
    int checked = 0;
    for (int y = 2; y < int(sceneHeight); y += 8) {
        for (int x = 2; x < int(sceneWidth); x += 8) {
            const bool reached = std::any_of(field.flies().begin(), field.flies().end(), [&](const Firefly& fly) {
                return length(fly.position - Vec2{float(x), float(y)}) < 36 * fly.size + 2;
            });
            if (!reached) {
                ++checked;
                EXPECT_TRUE(clear(target.at(x, y))) << x << "," << y;
            }
        }
    }
    EXPECT_GT(checked, 100);
}

TEST_F(FireflyRendererTest, EachSpriteIsCutToItsVisibleLightAndNoCloser)
{
    // The same flies drawn on sprites as wide as the light's whole reach, whatever the glow.
    GlProgramSource wide = fireflyProgramSource();
    const QByteArray tight = "extent(look.x)";
    ASSERT_TRUE(wide.vertex.contains(tight));
    wide.vertex.replace(tight, "reach");
    const std::unique_ptr<FireflyRenderer> reference = FireflyRenderer::make(wide);
    ASSERT_NE(reference, nullptr);

    // Every glow from none to full, small and large, on and between pixels.
    std::vector<FlyInstance> flies;
    const float glows[] = {0, 0.004F, 0.02F, FireflyField::faintGlow, 0.3F, 0.6F, 1};
    for (std::size_t i = 0; i < std::size(glows); ++i) {
        for (const float size : {1.0F, 1.6F}) {
            const float x = 30 + 55 * float(i) + (size > 1 ? 0.37F : 0);
            const float y = size > 1 ? 210.5F : 80.25F;
            flies.push_back({{x, y}, glows[i], float(i % 2), size, 0});
        }
    }
    const FireflyFrame frame = frameOf(flies);
    for (const int scale : {1, 2}) {
        test::GlTarget cut{scenePixels * scale};
        draw(frame, cut);
        test::GlTarget whole{scenePixels * scale};
        draw(*reference, frame, whole);

        // The two sprites cover a pixel with different triangles, so its light may round the
        // other way; but every pixel the whole reach lights is lit, and no other.
        int lit = 0;
        for (int y = 0; y < cut.size().height(); ++y) {
            for (int x = 0; x < cut.size().width(); ++x) {
                const Pixel a = cut.at(x, y);
                const Pixel b = whole.at(x, y);
                lit += clear(b) ? 0 : 1;
                ASSERT_EQ(clear(a), clear(b)) << x << "," << y << " at " << scale;
                ASSERT_LE(
                    std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)}), 1)
                    << x << "," << y << " at " << scale;
            }
        }
        EXPECT_GT(lit, 10000 * scale * scale);
    }
}

} // namespace
} // namespace nivola::weather
