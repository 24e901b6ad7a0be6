#include "gl_target.h"
#include "snow_field_probe.h"
#include "weather/snow_renderer.h"

#include <array>
#include <gtest/gtest.h>

namespace nivola {
namespace {

constexpr int targetWidth = 400;
constexpr int targetHeight = 300;
constexpr float sparkleTime = 3;

using test::Pixel;

// Draws fields into a framebuffer of its own, in a context that shares the renderer's programs
// as every render thread's does.
class RendererTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_renderer = SnowRenderer::shared();
        ASSERT_NE(m_renderer, nullptr) << "no snow renderer in the desktop session";
        ASSERT_TRUE(m_target.ready());
        m_frames = std::make_unique<SnowFrames>(*m_renderer);
        SnowFieldProbe::emptySky(m_field);
    }
    void TearDown() override
    {
        if (m_frames)
            m_frames->release();
    }

    // Draws a frame of `parts` into the framebuffer, clearing all it holds or only `repaint`.
    void draw(int parts = SnowRenderer::everything, const std::optional<QRegion>& repaint = std::nullopt)
    {
        m_target.bind();
        ASSERT_TRUE(m_frames->acquire());
        m_renderer->stage(m_field, parts, 1.0F, m_frame);
        m_frame.block.scene.time = sparkleTime; // the lying snow's sparkles as at one moment
        m_renderer->draw(m_frame, *m_frames, QSize(targetWidth, targetHeight), repaint);
        m_target.read();
    }
    Pixel at(int x, int y) const { return m_target.at(x, y); }
    // Snow (heights of `height` points) lying on `drift` between panel x `from` and `to`.
    static void lay(SnowDrift& drift, float from, float to, float height)
    {
        for (int c = 0; c < drift.columns(); ++c) {
            const float x = drift.columnX(c);
            drift.heights[std::size_t(c)] = x >= from && x < to ? height : 0;
        }
        drift.updateShape();
    }
    SnowDrift& windowTop(QPointF at = {250, 60})
    {
        SnowSurface surface;
        surface.id = 7;
        surface.frame = QRectF(at, QSizeF(120, 140)); // its top edge at y 200
        m_field.setLedges({surface}, false, 0);
        SnowDrift& drift = *m_field.ledges().at(7);
        drift.shown = 1;
        return drift;
    }

    SnowRenderer* m_renderer = nullptr;
    test::GlTarget m_target{QSize(targetWidth, targetHeight)};
    std::unique_ptr<SnowFrames> m_frames;
    SnowFrame m_frame;
    SnowField m_field{false, targetWidth, targetHeight, Random(5)};
};

bool clear(Pixel p)
{
    return p.a == 0 && p.r == 0 && p.g == 0 && p.b == 0;
}

bool snowy(Pixel p)
{
    return p.a > 240 && p.r > 170 && p.g > 180 && p.b > 200;
}

TEST_F(RendererTest, DrawsFlakesWhereTheyAreAndNothingElse)
{
    SnowFlake still = straightFlake(m_field, 100, 200, 0, 8);
    still.alpha = 1;
    still.soft = 0;
    SnowFieldProbe::addFlake(m_field, still);
    SnowFlake gone = straightFlake(m_field, 300, 100, 0, 8);
    gone.gone = 0; // landed already: drawn with no alpha
    SnowFieldProbe::addFlake(m_field, gone);
    SnowFieldProbe::ground(m_field).heights.assign(SnowFieldProbe::ground(m_field).heights.size(), 0);
    SnowFieldProbe::ground(m_field).updateShape();
    draw();

    const Pixel centre = at(100, 200);
    EXPECT_TRUE(snowy(centre)) << centre.r << " " << centre.g << " " << centre.b << " " << centre.a;
    EXPECT_TRUE(clear(at(110, 200)));
    EXPECT_TRUE(clear(at(100, 190)));
    EXPECT_TRUE(clear(at(300, 100))) << "a flake past its landing is not drawn";
    int lit = 0;
    for (int y = 0; y < targetHeight; ++y) {
        for (int x = 0; x < targetWidth; ++x)
            lit += at(x, y).a > 0;
    }
    EXPECT_GT(lit, 30);
    EXPECT_LT(lit, 120) << "only the one flake shows";
}

TEST_F(RendererTest, DrawsTheDriftsInTheirShapesBehindOccluders)
{
    SnowDrift& ground = SnowFieldProbe::ground(m_field);
    lay(ground, 20, 200, 20);
    ground.occluders = {Bounds{50, 0, 80, 100}}; // a window in front of part of it
    SnowDrift& top = windowTop();
    lay(top, 250, 370, 10);
    draw();

    // The ground's snow: 20 points deep from x 20 to 200, nothing beyond.
    EXPECT_TRUE(snowy(at(120, 5)));
    EXPECT_TRUE(snowy(at(120, 17)));
    EXPECT_TRUE(clear(at(120, 24)));
    EXPECT_TRUE(clear(at(240, 5)));
    // Not behind the window that covers it.
    EXPECT_TRUE(clear(at(65, 5)));
    EXPECT_TRUE(snowy(at(45, 5)));
    EXPECT_TRUE(snowy(at(85, 5)));
    // The window top's snow: 10 points on its edge at y 200.
    EXPECT_TRUE(snowy(at(310, 204)));
    EXPECT_TRUE(clear(at(310, 213)));
    EXPECT_TRUE(clear(at(310, 195)));
}

TEST_F(RendererTest, DrawsOnlyTheRequestedParts)
{
    lay(SnowFieldProbe::ground(m_field), 0, targetWidth, 20);
    lay(windowTop(), 250, 370, 10);
    SnowFlake flake = straightFlake(m_field, 100, 200, 0, 8);
    flake.alpha = 1;
    flake.soft = 0;
    SnowFieldProbe::addFlake(m_field, flake);

    struct Case {
        int parts;
        bool groundShown;
        bool ground, top, flake;
    };
    const std::array cases{
        Case{SnowRenderer::everything, true, true, true, true},
        Case{SnowRenderer::everything, false, false, true, true},
        Case{SnowRenderer::fallingFlakes, true, false, false, true},
        Case{SnowRenderer::surfaceDrifts, true, false, true, false},
        Case{SnowRenderer::groundDrift | SnowRenderer::fallingFlakes | SnowRenderer::grainsAndPuffs, true, true, false,
            true},
        Case{SnowRenderer::groundDrift, false, false, false, false},
    };
    for (const Case& c : cases) {
        m_field.setGroundShown(c.groundShown);
        draw(c.parts);
        EXPECT_EQ(snowy(at(20, 10)), c.ground) << "parts " << c.parts << " ground shown " << c.groundShown;
        EXPECT_EQ(snowy(at(310, 204)), c.top) << "parts " << c.parts;
        EXPECT_EQ(snowy(at(100, 200)), c.flake) << "parts " << c.parts;
    }
}

TEST_F(RendererTest, WritesPremultipliedAlpha)
{
    lay(SnowFieldProbe::ground(m_field), 0, targetWidth, 20);
    for (int i = 0; i < 12; ++i) {
        SnowFlake flake = straightFlake(m_field, 30 + 30 * float(i), 150, 0, 3 + float(i));
        flake.soft = 0.8F; // soft edges: many partly covered pixels
        SnowFieldProbe::addFlake(m_field, flake);
    }
    draw();
    int partial = 0;
    for (int y = 0; y < targetHeight; ++y) {
        for (int x = 0; x < targetWidth; ++x) {
            const Pixel p = at(x, y);
            ASSERT_LE(std::max({p.r, p.g, p.b}), p.a + 1) << "at " << x << ", " << y;
            if (p.a > 20 && p.a < 200) {
                ++partial;
                // Snow's colour, scaled by its coverage.
                EXPECT_GT(p.b, p.a * 7 / 10) << "at " << x << ", " << y;
            }
        }
    }
    EXPECT_GT(partial, 20);
}

TEST_F(RendererTest, TheLyingSnowsAreaHoldsAllItDrawsAndLittleElse)
{
    lay(SnowFieldProbe::ground(m_field), 20, 200, 20);
    lay(windowTop(), 250, 370, 10);
    draw();
    const std::optional<QRegion> area = SnowRenderer::area(m_frame);
    ASSERT_TRUE(area);
    int lit = 0;
    for (int y = 0; y < targetHeight; ++y) {
        for (int x = 0; x < targetWidth; ++x) {
            if (at(x, y).a == 0)
                continue;
            ++lit;
            ASSERT_TRUE(area->contains(QPoint(x, y))) << "drawn outside its area at " << x << ", " << y;
        }
    }
    EXPECT_GT(lit, 3000);
    int covered = 0;
    for (const QRect& rect : *area)
        covered += rect.width() * rect.height();
    EXPECT_LT(covered, targetWidth * targetHeight / 4) << "the area reaches far past the snow";

    // Flakes and loose snow may be anywhere.
    SnowFieldProbe::addFlake(m_field, straightFlake(m_field, 100, 200, 0, 8));
    draw();
    EXPECT_FALSE(SnowRenderer::area(m_frame));
}

TEST_F(RendererTest, RedrawingWhatTwoFramesDrawIntoGivesTheWholeSecondFrame)
{
    // A window with snow on its top moves, and more snow lies on it.
    lay(windowTop(), 250, 370, 10);
    draw(SnowRenderer::surfaceDrifts);
    const QRegion before = *SnowRenderer::area(m_frame);
    lay(windowTop({200, 40}), 200, 300, 14);
    draw(SnowRenderer::surfaceDrifts, before | *SnowRenderer::area(m_frame));
    const std::vector<unsigned char> redrawn = m_target.pixels();

    draw(SnowRenderer::surfaceDrifts);
    EXPECT_TRUE(redrawn == m_target.pixels()) << "what the first frame left differs from a whole second frame";
}

TEST(SnowRenderer, ProgramsThatDoNotBuildMeanNoRenderer)
{
    SnowShaderSources broken = SnowShaderSources::standard();
    broken.driftFragment.replace("discard;", "discard");
    EXPECT_EQ(SnowRenderer::make(broken), nullptr);
    EXPECT_NE(SnowRenderer::make(SnowShaderSources::standard()), nullptr);
}

} // namespace
} // namespace nivola
