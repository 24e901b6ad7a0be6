#include "gl_target.h"
#include "rain_field_probe.h"
#include "target_size.h"
#include "weather/firefly_field.h"
#include "weather/firefly_painter.h"
#include "weather/firefly_renderer.h"
#include "weather/layer.h"
#include "weather/rain_painter.h"
#include "weather/rain_renderer.h"
#include "weather/rain_sky.h"
#include "weather/sakura_painter.h"
#include "weather/sakura_renderer.h"
#include "weather/starfall_field.h"
#include "weather/starfall_painter.h"
#include "weather/starfall_renderer.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nivola::weather {
namespace {

constexpr float frameStep = 1.0F / 60;
// The driver blends in 8 bits and rounds its coordinates and functions a little otherwise.
constexpr int mostDifference = 3;

// How a frame painted by the processor differs from the one the programs drew.
struct Difference {
    int lit = 0; // pixels the programs drew into
    int worst = 0; // the largest difference in a channel
    int beyond = 0; // pixels differing by more than mostDifference in a channel
    int outside = 0; // pixels painted outside the squares told
};

// Draws a frame with `drawFrame` into a framebuffer of the scene's size at `scale` pixels per
// point, paints it with `paintFrame` into memory of the same size, and compares them.
Difference compare(float scale, const std::function<void(test::GlTarget&)>& drawFrame,
    const std::function<void(PixelWords, PaintedSquares&)>& paintFrame)
{
    const QSize pixels(int(sceneWidth * scale), int(sceneHeight * scale));
    test::GlTarget target(pixels);
    EXPECT_TRUE(target.ready());
    if (!target.ready())
        return {};
    target.bind();
    drawFrame(target);
    target.read();
    std::vector<std::uint32_t> words(std::size_t(pixels.width()) * std::size_t(pixels.height()), 0);
    PaintedSquares painted;
    paintFrame({words.data(), pixels, pixels.width()}, painted);

    Difference difference;
    for (int y = 0; y < pixels.height(); ++y) {
        const int row = pixels.height() - 1 - y;
        for (int x = 0; x < pixels.width(); ++x) {
            const std::uint32_t word = words[std::size_t(row) * std::size_t(pixels.width()) + std::size_t(x)];
            const test::Pixel drawn = target.at(x, y);
            const int channels[4][2] = {{drawn.r, int(word >> 16 & 0xff)}, {drawn.g, int(word >> 8 & 0xff)},
                {drawn.b, int(word & 0xff)}, {drawn.a, int(word >> 24)}};
            int most = 0;
            for (const auto& channel : channels)
                most = std::max(most, std::abs(channel[0] - channel[1]));
            difference.worst = std::max(difference.worst, most);
            difference.beyond += most > mostDifference ? 1 : 0;
            difference.lit += drawn.a > 0 || drawn.r > 0 ? 1 : 0;
            if (word != 0 && std::none_of(painted.squares().begin(), painted.squares().end(), [&](const QRect& r) {
                    return r.contains(x, row);
                }))
                ++difference.outside;
        }
    }
    return difference;
}

void expectAlike(const Difference& difference, int leastLit)
{
    EXPECT_GT(difference.lit, leastLit) << "the weather shows";
    EXPECT_EQ(difference.beyond, 0) << "pixels painted otherwise than drawn; the largest difference in a channel "
                                    << difference.worst;
}

constexpr float scales[] = {1, 2};

// The rain painted by the processor looks as its programs draw it: drops, splashes, ripples, a
// glowing scorch with its smoke and the rainbow; then a bolt and its halo under the sky's flash.
TEST(PaintedWeathers, PaintedRainIsTheDrawnOne)
{
    RainRenderer* renderer = RainRenderer::shared();
    ASSERT_NE(renderer, nullptr) << "no rain renderer in the desktop session";
    RainField field(false, sceneWidth, sceneHeight, 1.0F, Random(3));
    field.setLightning(false);
    for (int i = 0; i < 60; ++i)
        field.update(std::nullopt, frameStep);
    RainFieldProbe::setRainbowShown(field, 1);
    RainFieldProbe::scorches(field).push_back({{100, 20}, 40, {{{100, 20}, {130, 24}, 1.8F}}, 9, 0.3F});
    RainFieldProbe::puffs(field).push_back({{110, 40}, {0, 20}, 12, 20, 2, 0.5F});
    const auto check = [&](const char* what, int leastLit) {
        for (const float scale : scales) {
            SCOPED_TRACE(std::string(what) + " at " + std::to_string(scale) + " pixels a point");
            RainFrame frame;
            RainRenderer::stage(field, scale, frame);
            ASSERT_FALSE(frame.strokes.empty());
            const Difference difference = compare(
                scale,
                [&](test::GlTarget& target) {
                    RainFrames frames(*renderer);
                    ASSERT_TRUE(frames.acquire());
                    renderer->draw(frame, frames, target.size());
                    frames.release();
                },
                [&](PixelWords words, PaintedSquares& painted) {
                    RainSky sky;
                    sky.paint(frame, words, true, nullptr);
                    paintRainPieces(frame, words, painted);
                });
            expectAlike(difference, leastLit * int(scale * scale));
        }
    };
    ASSERT_TRUE(field.bowUniform());
    check("rain under the rainbow", 5000);
    RainFieldProbe::strikes(field).assign(
        1, {{{{300, 280}, {280, 150}, 2.4F, 1}, {{280, 150}, {310, 0}, 2, 1}}, {0}, 0.1F, 0});
    ASSERT_GT(field.flashLevel(), RainRenderer::leastFlash);
    check("a bolt under the flash", int(sceneWidth * sceneHeight) - 10);
}

// Petals and leaves painted by the processor look as their programs draw them: flying, turning
// and lying, of every shape, their edges as wide as the programs make them.
TEST(PaintedWeathers, PaintedPetalsAndLeavesAreTheDrawnOnes)
{
    SakuraRenderer* renderer = SakuraRenderer::shared();
    ASSERT_NE(renderer, nullptr) << "no petal renderer in the desktop session";
    for (const SakuraField::Kind kind : {SakuraField::Kind::petals, SakuraField::Kind::leaves}) {
        SakuraField field(kind, false, sceneWidth, sceneHeight, Random(kind == SakuraField::Kind::leaves ? 5 : 4));
        for (int i = 0; i < 600; ++i)
            field.update(std::nullopt, frameStep);
        for (const float scale : scales) {
            SCOPED_TRACE(std::string(kind == SakuraField::Kind::leaves ? "leaves" : "petals") + " at "
                + std::to_string(scale) + " pixels a point");
            SakuraRenderer::Frame frame;
            SakuraRenderer::stage(field, frame);
            ASSERT_FALSE(frame.petals.empty());
            const Difference difference = compare(
                scale,
                [&](test::GlTarget& target) {
                    SakuraRenderer::Frames frames(*renderer);
                    ASSERT_TRUE(frames.acquire());
                    renderer->draw(frame, frames, target.size());
                    frames.release();
                },
                [&](PixelWords words, PaintedSquares& painted) {
                    paintSprites(frame.petals, frame.kind, scale, words, QRect(QPoint(0, 0), words.pixels), &painted);
                });
            expectAlike(difference, 500 * int(scale * scale));
            EXPECT_EQ(difference.outside, 0) << "pixels painted outside the squares told";
        }
    }
}

// Fireflies painted by the processor glow as their program draws them: their light adds up where
// they meet.
TEST(PaintedWeathers, PaintedFirefliesAreTheDrawnOnes)
{
    FireflyRenderer* renderer = FireflyRenderer::shared();
    ASSERT_NE(renderer, nullptr) << "no firefly renderer in the desktop session";
    FireflyField field(false, sceneWidth, sceneHeight, Random(6));
    field.setShare(3);
    field.fitFlies();
    for (int i = 0; i < 300; ++i)
        field.update(std::nullopt, frameStep);
    for (const float scale : scales) {
        SCOPED_TRACE(std::to_string(scale) + " pixels a point");
        FireflyFrame frame;
        FireflyRenderer::stage(field, frame);
        ASSERT_FALSE(frame.flies.empty());
        const Difference difference = compare(
            scale,
            [&](test::GlTarget& target) {
                FireflyRenderer::Frames frames(*renderer);
                ASSERT_TRUE(frames.acquire());
                renderer->draw(frame, frames, target.size());
                frames.release();
            },
            [&](PixelWords words, PaintedSquares& painted) { FireflyPainter().paint(frame, scale, words, painted); });
        expectAlike(difference, 3000 * int(scale * scale));
        EXPECT_EQ(difference.outside, 0) << "pixels painted outside the squares told";
    }
}

// Starfall painted by the processor looks as its programs draw it: twinkling and lying stars,
// meteors' streaks with their heads, and the sparks and flashes of a burst.
TEST(PaintedWeathers, PaintedStarfallIsTheDrawnOne)
{
    StarfallRenderer* renderer = StarfallRenderer::shared();
    ASSERT_NE(renderer, nullptr) << "no starfall renderer in the desktop session";
    StarfallField field(false, sceneWidth, sceneHeight, Random(7));
    field.setShare(3);
    StarfallRenderer::Frame frame;
    // Until a meteor flies and a burst has sparks.
    for (int i = 0; i < 1200 && (frame.trails.empty() || field.sparks().empty()); ++i) {
        field.update(std::nullopt, frameStep);
        StarfallRenderer::stage(field, frame);
    }
    ASSERT_FALSE(frame.trails.empty());
    for (const float scale : scales) {
        SCOPED_TRACE(std::to_string(scale) + " pixels a point");
        const Difference difference = compare(
            scale,
            [&](test::GlTarget& target) {
                StarfallRenderer::Frames frames(*renderer);
                ASSERT_TRUE(frames.acquire());
                renderer->draw(frame, frames, target.size());
                frames.release();
            },
            [&](PixelWords words, PaintedSquares& painted) { paintStarfall(frame, scale, words, painted); });
        expectAlike(difference, 500 * int(scale * scale));
        EXPECT_EQ(difference.outside, 0) << "pixels painted outside the squares told";
    }
}

} // namespace
} // namespace nivola::weather
