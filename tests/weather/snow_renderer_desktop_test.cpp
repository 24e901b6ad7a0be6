/*
 * Checks the snow renderer by its pixels: a test builds a SnowField by hand, the fixture stages it
 * into a SnowFrame and draws that offscreen, and the result is read back and probed. The same
 * staged frame also goes to the processor's painters, whose output must match what OpenGL drew.
 * Other tests draw a frame over the previous one, guided by SnowKept, and compare it with the
 * frame drawn whole. Panel coordinates have y pointing up, while the painters' word buffers start
 * at the top row, so comparisons flip the rows. Heights are edited directly here, so updateShape()
 * has to follow each edit before the next draw.
 */
#include "gl_target.h"
#include "snow_field_probe.h"
#include "target_size.h"
#include "weather/drift_painter.h"
#include "weather/flake_painter.h"
#include "weather/layer.h"
#include "weather/snow_renderer.h"

#include <algorithm>
#include <array>
#include <functional>
#include <gtest/gtest.h>

namespace nivola::weather {
namespace {

// Written into each frame the fixture stages, so that two renderings of one field differ by how
// they were drawn and not by when.
constexpr float sparkleTime = 3;

using test::clear;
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
        // GoogleTest runs TearDown() even after a fatal failure in SetUp(), when the frames may
        // not have been made yet. They are released here, while m_target still exists.
        if (m_frames)
            m_frames->release();
    }

    // Draws a whole frame of `parts` into the framebuffer, noting it in `kept`.
    void draw(int parts = SnowRenderer::everything, SnowKept* kept = nullptr)
    {
        m_target.bind();
        ASSERT_TRUE(m_frames->acquire());
        // Staging fills m_frame from the field, so the fixed time has to be set after it and
        // before the draw.
        m_renderer->stage(m_field, parts, 1.0F, m_frame);
        m_frame.block.scene.time = sparkleTime; // the lying snow's sparkles as at one moment
        m_renderer->draw(m_frame, *m_frames, QSize(targetWidth, targetHeight), kept);
        m_target.read();
    }
    // Draws a frame over the one `kept` notes, which the framebuffer holds; what changed.
    std::optional<QRegion> drawOver(SnowKept& kept, int parts = SnowRenderer::everything)
    {
        m_target.bind();
        // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_TRUE(m_frames->acquire());
        m_renderer->stage(m_field, parts, 1.0F, m_frame);
        m_frame.block.scene.time = sparkleTime;
        std::optional<QRegion> changed
            = m_renderer->drawOver(m_frame, *m_frames, QSize(targetWidth, targetHeight), kept);
        m_target.read();
        return changed;
    }
    Pixel at(int x, int y) const { return m_target.at(x, y); }
    // Snow (heights of `height` points) lying on `drift` between panel x `from` and `to`.
    static void lay(SnowDrift& drift, float from, float to, float height)
    {
        for (int c = 0; c < drift.columns(); ++c) {
            const float x = drift.columnX(c);
            // The range is half open: a column exactly at `to` stays bare. Columns outside it are
            // set to 0, so an earlier layer does not survive a second call.
            drift.heights[std::size_t(c)] = x >= from && x < to ? height : 0;
        }
        drift.updateShape();
    }
    // Gives the field one window, always with id 7, so a second call with another corner moves
    // that window instead of adding one. With y up the default spans x 250 to 370 and y 60 to 200.
    // The drift returned belongs to the field.
    SnowDrift& windowTop(QPointF at = {250, 60})
    {
        SnowLedge ledge;
        ledge.id = 7;
        ledge.frame = QRectF(at, QSizeF(120, 140)); // its top edge at y 200
        m_field.setLedges({ledge}, false, 0);
        SnowDrift& drift = *m_field.ledges().at(7);
        drift.shown = 1;
        return drift;
    }

    SnowRenderer* m_renderer = nullptr;
    test::GlTarget m_target{QSize(targetWidth, targetHeight)};
    std::unique_ptr<SnowFrames> m_frames;
    SnowFrame m_frame;
    // The fixed seed makes whatever the field draws at random repeat from run to run.
    SnowField m_field{false, targetWidth, targetHeight, Random(5)};
};

// Asks for nearly full cover and a bluish white, blue having the highest floor. Colours are
// premultiplied, so a half covered edge pixel of a flake fails this even though it is snow.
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
    // The ground is levelled to nothing, so that the count of lit pixels below is the flake's
    // alone.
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
    // A disc 8 points across covers about 50 pixels (3.14 * 4 * 4), which leaves room on both
    // sides for how edges are rounded.
    EXPECT_GT(lit, 30);
    EXPECT_LT(lit, 120) << "only the one flake shows";
}

TEST_F(RendererTest, DrawsTheDriftsInTheirShapesBehindOccluders)
{
    SnowDrift& ground = SnowFieldProbe::ground(m_field);
    lay(ground, 20, 200, 20);
    // The bounds are corners, not a corner and a size: they hide x 50 to 80, so the probe at 65 is
    // clear while those at 45 and 85 show snow.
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
    // The snow reaches from 200 to 210, so 213 lies just above it and 195 just below the window's
    // edge.
    EXPECT_TRUE(clear(at(310, 213)));
    EXPECT_TRUE(clear(at(310, 195)));
}

// The lying snow painted by the processor, where OpenGL would be drawn in software, must look as
// the drift program draws it: uneven snow, a slope, and a window in front of part of it.
TEST_F(RendererTest, PaintedLyingSnowIsTheDrawnOne)
{
    SnowDrift& ground = SnowFieldProbe::ground(m_field);
    for (int c = 0; c < ground.columns(); ++c) {
        const float x = ground.columnX(c);
        // Heights run from 4 to 18 and meet in sharp valleys where the sine crosses zero, near x
        // 116 and 232. At x 58 the sine is about 1 and the height about 18.
        ground.heights[std::size_t(c)] = x < 20 || x > 330 ? 0 : 4 + 14 * std::abs(std::sin(x / 37));
    }
    ground.updateShape();
    ground.occluders = {Bounds{50, 0, 80, 100}};
    lay(windowTop(), 250, 370, 10);
    constexpr int lying = SnowRenderer::groundDrift | SnowRenderer::ledgeDrifts;
    draw(lying);
    std::vector<std::uint32_t> words(std::size_t(targetWidth) * targetHeight, 0);
    // The drawn frame still staged, at the same moment of its sparkles.
    paintDrifts(
        m_frame, {words.data(), QSize(targetWidth, targetHeight), targetWidth}, QRect(0, 0, targetWidth, targetHeight));
    int most = 0;
    int snowy = 0;
    for (int y = 0; y < targetHeight; ++y) {
        for (int x = 0; x < targetWidth; ++x) {
            const Pixel drawn = at(x, y);
            // Row 0 of the words is the top of the picture, so panel y 0 is found in row
            // targetHeight - 1. Each word holds alpha in its highest byte, then red, green and
            // blue.
            const std::uint32_t word = words[std::size_t(targetHeight - 1 - y) * targetWidth + std::size_t(x)];
            const int painted[4] = {int(word >> 16 & 0xff), int(word >> 8 & 0xff), int(word & 0xff), int(word >> 24)};
            const int channels[4] = {drawn.r, drawn.g, drawn.b, drawn.a};
            for (int c = 0; c < 4; ++c)
                most = std::max(most, std::abs(painted[c] - channels[c]));
            snowy += drawn.a > 0 ? 1 : 0;
        }
    }
    // Without a floor on the drawn pixels, two empty pictures would count as equal.
    EXPECT_GT(snowy, 3000);
    EXPECT_LE(most, 3) << "the painted lying snow differs from the drawn one";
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
        // The field's own switch, apart from the `parts` mask. The ground's snow needs both: the
        // second case asks for it with the switch off, the third has the switch on but does not
        // ask.
        bool groundShown;
        bool ground, top, flake;
    };
    const std::array cases{
        Case{SnowRenderer::everything, true, true, true, true},
        Case{SnowRenderer::everything, false, false, true, true},
        Case{SnowRenderer::fallingFlakes, true, false, false, true},
        Case{SnowRenderer::ledgeDrifts, true, false, true, false},
        Case{SnowRenderer::groundDrift | SnowRenderer::fallingFlakes | SnowRenderer::grainsAndPuffs, true, true, false,
            true},
        Case{SnowRenderer::groundDrift, false, false, false, false},
    };
    for (const Case& c : cases) {
        m_field.setGroundShown(c.groundShown);
        draw(c.parts);
        // The three probes lie apart: (20, 10) inside the 20 points of ground snow, (310, 204) in
        // the window's snow from 200 to 210, and (100, 200) at the flake's centre.
        EXPECT_EQ(snowy(at(20, 10)), c.ground) << "parts " << c.parts << " ground shown " << c.groundShown;
        EXPECT_EQ(snowy(at(310, 204)), c.top) << "parts " << c.parts;
        EXPECT_EQ(snowy(at(100, 200)), c.flake) << "parts " << c.parts;
    }
}

TEST_F(RendererTest, WritesPremultipliedAlpha)
{
    lay(SnowFieldProbe::ground(m_field), 0, targetWidth, 20);
    for (int i = 0; i < 12; ++i) {
        // Twelve flakes in a row from x 30 to 360, with sizes from 3 to 14, so edges of many
        // widths are tested.
        SnowFlake flake = straightFlake(m_field, 30 + 30 * float(i), 150, 0, 3 + float(i));
        flake.soft = 0.8F; // soft edges: many partly covered pixels
        SnowFieldProbe::addFlake(m_field, flake);
    }
    draw();
    int partial = 0;
    for (int y = 0; y < targetHeight; ++y) {
        for (int x = 0; x < targetWidth; ++x) {
            const Pixel p = at(x, y);
            // Premultiplied, no channel can exceed alpha; the 1 allows for rounding. Snow's plain
            // blue of over 200 written at alpha 100 would fail here, while the check below wants
            // more than 70 of it.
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
    // The area is worked out from the staged frame, not from the pixels, so m_frame must still be
    // the one just drawn.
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
    // The rectangles of a QRegion do not overlap, so their sizes add up to the true area. The snow
    // itself is about 180 * 20 + 120 * 10 = 4800 pixels.
    int covered = 0;
    for (const QRect& rect : *area)
        covered += rect.width() * rect.height();
    EXPECT_LT(covered, targetWidth * targetHeight / 4) << "the area reaches far past the snow";

    // Flakes and loose snow may be anywhere.
    SnowFieldProbe::addFlake(m_field, straightFlake(m_field, 100, 200, 0, 8));
    draw();
    EXPECT_FALSE(SnowRenderer::area(m_frame));
}

TEST_F(RendererTest, AFrameDrawnOverTheOneBeforeIsTheWholeFrame)
{
    lay(SnowFieldProbe::ground(m_field), 20, 300, 12);
    lay(windowTop(), 250, 370, 10);
    // Flakes all over, some on the lying snow, and a lump flying.
    const auto flakes = [&](float shift) {
        SnowFieldProbe::emptySky(m_field);
        for (int i = 0; i < 14; ++i) {
            SnowFlake flake
                = straightFlake(m_field, 15 + 27 * float(i) + shift, 8 + 21 * float(i), 0, 3 + float(i % 4));
            flake.soft = 0.5F;
            SnowFieldProbe::addFlake(m_field, flake);
        }
        SnowFieldProbe::addGrain(m_field, {{120 + shift, 14}, {80, -40}, 1, 6, 0.4F});
        // One unseen, on the lying snow: drawing it changes nothing, nor may taking it away.
        SnowFlake unseen = straightFlake(m_field, 60 + shift, 6, 0, 8);
        unseen.alpha = 0;
        SnowFieldProbe::addFlake(m_field, unseen);
    };
    flakes(0);
    SnowKept kept;
    draw(SnowRenderer::everything, &kept);

    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // The steps build on one another: each changes the field the step before left, and none resets
    // it. Their order therefore matters.
    const Step steps[] = {
        {"the flakes moved", [&] { flakes(4); }},
        {"snow fell on part of the ground",
            [&] {
                SnowDrift& ground = SnowFieldProbe::ground(m_field);
                for (std::size_t c = 30; c < 40; ++c)
                    ground.heights[c] += 3;
                ground.updateShape();
            }},
        {"the window moved",
            [&] {
                lay(windowTop({200, 40}), 200, 320, 14);
            }},
        {"the ground's snow went", [&] { m_field.setGroundShown(false); }},
        {"the flakes and the lump went", [&] { SnowFieldProbe::emptySky(m_field); }},
        {"nothing changed", [] {}},
    };
    for (const Step& step : steps) {
        step.change();
        drawOver(kept);
        // Copied, because the next draw() reads new pixels into the target.
        const std::vector<unsigned char> over = m_target.pixels();
        // No SnowKept is passed, so `kept` still notes the frame from drawOver(). That stays true
        // of the framebuffer, which now holds the same field drawn whole, and the next step can
        // draw over it.
        draw(); // the same frame whole
        const std::vector<unsigned char> whole = m_target.pixels();
        ASSERT_EQ(over.size(), whole.size());
        int most = 0;
        for (std::size_t i = 0; i < over.size(); ++i)
            most = std::max(most, std::abs(int(over[i]) - int(whole[i])));
        EXPECT_LE(most, 2) << step.what << ": drawn over the frame before, it differs from the whole frame";
    }
}

TEST_F(RendererTest, DrawnOverTheFrameBeforeOnlyDriftChangesShowAsChanged)
{
    SnowDrift& ground = SnowFieldProbe::ground(m_field);
    lay(ground, 20, 300, 12);
    SnowKept kept;
    draw(SnowRenderer::groundDrift, &kept);
    for (std::size_t c = 30; c < 34; ++c)
        ground.heights[c] += 3;
    ground.updateShape();
    const std::optional<QRegion> changed = drawOver(kept, SnowRenderer::groundDrift);
    ASSERT_TRUE(changed);
    // Column 31 is among the four raised from 12 to 15. At y 10 it was snow before as well, so the
    // region must reach below the old surface and not just cover the added strip.
    EXPECT_TRUE(changed->contains(QPoint(int(ground.columnX(31)), 10))) << "where snow fell";
    EXPECT_LT(changed->boundingRect().width(), targetWidth) << "a slice and the fall, not the whole ground";

    SnowFieldProbe::addFlake(m_field, straightFlake(m_field, 100, 200, 0, 8));
    // This call asks for everything, unlike the one above, so the flake takes part and no region
    // can be given.
    EXPECT_FALSE(drawOver(kept)) << "flakes may be anywhere";
}

// The flakes and loose snow painted by the processor look as the point programs draw them: still
// and streaking, sharp and soft, round and ragged, between pixels.
TEST_F(RendererTest, PaintedFlakesAreTheDrawnOnes)
{
    struct Flake {
        float x, top, fall, size, alpha, soft, sway;
    };
    const Flake flakes[] = {
        {60, 250, 0, 8, 1, 0, 0}, // still and sharp
        {140.3F, 240.6F, 0, 3, 0.6F, 1, 0}, // small and soft, between pixels
        {220, 250, 600, 4, 0.9F, 0.3F, 0}, // falling fast: a streak
        {300, 220, 100, 5, 0.8F, 0.5F, 300}, // blown sideways
        {380, 100, 0, 6, 1, 0, 0}, // half over the edge
    };
    for (const Flake& f : flakes) {
        SnowFlake flake = straightFlake(m_field, f.x, f.top, f.fall, f.size);
        flake.alpha = f.alpha;
        flake.soft = f.soft;
        flake.sway = f.sway;
        SnowFieldProbe::addFlake(m_field, flake);
    }
    SnowFieldProbe::addGrain(m_field, {{80, 60}, {150, -120}, 1, 4, 0, 0}); // a grain on its way
    SnowFieldProbe::addGrain(m_field, {{200, 60}, {20, 10}, 3, 9, 0.4F, 0}); // a ragged lump
    constexpr int pieces = SnowRenderer::fallingFlakes | SnowRenderer::grainsAndPuffs;
    draw(pieces);

    std::vector<std::uint32_t> words(std::size_t(targetWidth) * targetHeight, 0);
    PaintedSquares painted;
    // Paints from the frame that draw() left staged, so both pictures come from the same data.
    paintFlakes(m_frame, PixelWords{words.data(), QSize(targetWidth, targetHeight), targetWidth}, painted);

    int lit = 0;
    int worst = 0;
    int outside = 0;
    for (int y = 0; y < targetHeight; ++y) {
        for (int x = 0; x < targetWidth; ++x) {
            const int top = targetHeight - 1 - y;
            const std::uint32_t word = words[std::size_t(top) * targetWidth + std::size_t(x)];
            const Pixel drawn = at(x, y);
            const int channels[4][2] = {{drawn.r, int(word >> 16 & 0xff)}, {drawn.g, int(word >> 8 & 0xff)},
                {drawn.b, int(word & 0xff)}, {drawn.a, int(word >> 24)}};
            for (const auto& channel : channels)
                worst = std::max(worst, std::abs(channel[0] - channel[1]));
            lit += drawn.a > 0;
            // The squares count rows from the top, as the words do, hence `top` and not y. Whoever
            // refreshes only the squares told would miss a pixel painted outside them.
            if (word != 0 && std::none_of(painted.squares().begin(), painted.squares().end(), [&](const QRect& r) {
                    return r.contains(x, top);
                }))
                ++outside;
        }
    }
    EXPECT_GT(lit, 150) << "every piece shows";
    // The driver blends in 8 bits and rounds its coordinates a little otherwise.
    EXPECT_LE(worst, 3) << "the largest difference in a channel";
    EXPECT_EQ(outside, 0) << "pixels painted outside the squares told";
}

TEST(SnowRenderer, ProgramsThatDoNotBuildMeanNoRenderer)
{
    SnowShaderSources broken = SnowShaderSources::standard();
    // Dropping the semicolon leaves a syntax error in one shader, which is enough: a single
    // program that fails must give no renderer at all.
    broken.driftFragment.replace("discard;", "discard");
    EXPECT_EQ(SnowRenderer::make(broken), nullptr);
    // The unbroken sources must build in the same session, which shows that the null above came
    // from the shader and not from missing OpenGL.
    EXPECT_NE(SnowRenderer::make(SnowShaderSources::standard()), nullptr);
}

} // namespace
} // namespace nivola::weather
