/*
 * Steps particle emitters by hand, one frame at a time, and checks how many particles live, where
 * they are drawn and which changes the layer tree records. No clock is involved: time passes only
 * through step(). Random numbers come from a seed given to the emitter, so a run can be repeated
 * exactly. A frame is a sixtieth of a second, which the expected counts rely on.
 */
#include "kit/figure/emitter_layer.h"
#include "kit/figure/layer_tree.h"
#include "kit/figure_frames.h"
#include "kit/layer.h"

#include <gtest/gtest.h>
#include <numbers>
#include <vector>

namespace nivola::kit {
namespace {

// White, so that the cell's colour alone decides how a particle looks.
QImage dot()
{
    QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelsPerPoint); // 4 x 4 pt
    image.fill(Qt::white);
    return image;
}

void run(EmitterLayer& emitter, double seconds)
{
    // Rounds the frame count, because a quotient just under a whole number would otherwise lose a
    // frame: 0.45 s has to give 27.
    for (int frame = 0; frame < int(std::lround(seconds / frameStep)); ++frame)
        emitter.step(frameStep);
}

// The two rates multiply: 4 a second at a layer rate of 0.25 is one birth a second.
struct BirthCase {
    double cellRate;
    double layerRate;
    int born; // in one second
};

TEST(EmitterLayer, GivesBirthAtItsRateCarryingFractionsOver)
{
    // At 30 a second a frame is due half a birth, so rounding frame by frame would give 0 or 60. 7
    // times 0.5 makes 3.5, of which 3 are born and the half is still owed. The lifetime of 5 s
    // keeps deaths out of the count.
    const std::vector<BirthCase> cases = {{10, 1, 10}, {4, 0.25, 1}, {30, 1, 30}, {7, 0.5, 3}, {20, 0, 0}};
    for (const BirthCase& c : cases) {
        EmitterLayer emitter(Random(3));
        emitter.addCell({.contents = dot(), .birthRate = c.cellRate, .lifetime = 5});
        emitter.setBirthRate(c.layerRate);
        run(emitter, 1.0);
        EXPECT_EQ(emitter.particleCount(), c.born) << c.cellRate << " times " << c.layerRate;
    }
}

TEST(EmitterLayer, ParticlesEndAtTheirLifetime)
{
    // Ten particles born in one frame, living 1 ± 0.5 s.
    EmitterLayer emitter(Random(11));
    // 600 a second over a sixtieth of a second is ten births in the single step below.
    emitter.addCell({.contents = dot(), .birthRate = 600, .lifetime = 1, .lifetimeRange = 0.5});
    emitter.step(frameStep);
    ASSERT_EQ(emitter.particleCount(), 10);
    // Stops new births but leaves the living particles alone, so from here the count can only
    // fall. It is read after about 0.45, 0.95 and 1.55 s, before, within and after the range of
    // lifetimes.
    emitter.setBirthRate(0);
    run(emitter, 0.45);
    EXPECT_EQ(emitter.particleCount(), 10) << "none lives less than half a second";
    run(emitter, 0.5);
    EXPECT_GT(emitter.particleCount(), 0);
    EXPECT_LT(emitter.particleCount(), 10);
    run(emitter, 0.6);
    EXPECT_EQ(emitter.particleCount(), 0) << "none lives more than a second and a half";

    // A steady stream of particles that live half a second holds half a second's births.
    EmitterLayer stream(Random(5));
    // 60 a second times 0.5 s is 30. After the first half second births and deaths balance, so the
    // rest of the run must not change the count.
    stream.addCell({.contents = dot(), .birthRate = 60, .lifetime = 0.5});
    run(stream, 2);
    EXPECT_EQ(stream.particleCount(), 30);
}

TEST(EmitterLayer, ParticlesFlyTheirWayInTheirColourAndASeedReplaysThem)
{
    // Builds the same emitter in whichever tree it is given, differing only by seed. The tree owns
    // the layer, so the returned reference is good only while that tree lives.
    const auto make = [](LayerTree& tree, std::uint64_t seed) -> EmitterLayer& {
        tree.root().setBounds(QRectF(0, 0, 100, 100));
        auto& emitter = tree.root().addSublayer(std::make_unique<EmitterLayer>(Random(seed)));
        emitter.setFrame(QRectF(0, 0, 100, 100));
        emitter.setEmitterPosition({50, 20});
        emitter.setEmitterShape(EmitterLayer::Shape::line);
        emitter.setEmitterSize({20, 0});
        // Upwards within ± 0.2 rad, red, fading at a quarter a second.
        emitter.addCell({.contents = dot(),
            .birthRate = 40,
            .lifetime = 2,
            .velocity = 60,
            .velocityRange = 10,
            .emissionLongitude = std::numbers::pi / 2,
            .emissionRange = 0.2,
            .spin = 1,
            .spinRange = 1,
            .alphaSpeed = -0.25,
            .color = QColor(255, 0, 0)});
        return emitter;
    };
    LayerTree tree;
    EmitterLayer& emitter = make(tree, 42);
    run(emitter, 0.5);
    const QImage image = tree.image(pixelsPerPoint);

    int above = 0;
    int below = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (colour.alpha() == 0)
                continue;
            // pixelColor() undoes the premultiplied alpha, so a half-faded particle still reads as
            // full red; the margins leave room for rounding at low alpha.
            EXPECT_GT(colour.red(), 200);
            EXPECT_LT(colour.green() + colour.blue(), 20);
            // Layer heights count upwards and image rows downwards, so the birth line at 20 of 100
            // points lies 80 points down the image. Dots are 4 points high and centred on their
            // particle, so new ones reach slightly below it.
            ++(y / pixelsPerPoint < 100 - 20 ? above : below);
        }
    }
    EXPECT_GT(above, 100);
    EXPECT_LT(below, above / 10) << "only the newest particles reach below their birth line";

    LayerTree again;
    run(make(again, 42), 0.5);
    // The same seed and the same number of steps must give identical pixels, which holds only if
    // all the randomness comes from the emitter's own generator.
    EXPECT_EQ(again.image(pixelsPerPoint), image);
    LayerTree other;
    run(make(other, 43), 0.5);
    EXPECT_NE(other.image(pixelsPerPoint), image);
}

TEST(EmitterLayer, AnIdleEmitterChangesNothing)
{
    LayerTree tree;
    tree.root().setBounds(QRectF(0, 0, 50, 50));
    auto& emitter = tree.root().addSublayer(std::make_unique<EmitterLayer>(Random(1)));
    emitter.addCell({.contents = dot(), .birthRate = 30, .lifetime = 0.2});
    emitter.setBirthRate(0);
    // Discards the changes made by building the tree, so that the check below sees only what the
    // run adds.
    tree.takeChanges();
    run(emitter, 1);
    EXPECT_FALSE(tree.hasChanges());

    emitter.setBirthRate(2); // one a frame
    emitter.step(frameStep);
    EXPECT_FALSE(tree.takeChanges().isEmpty());
    emitter.setBirthRate(0);
    // Longer than the 0.2 s lifetime, so the last particle is gone by the end and its old place is
    // among the changes. The further step below then has nothing left to move or clear.
    run(emitter, 0.5);
    EXPECT_FALSE(tree.takeChanges().isEmpty()) << "the last particles' places are repainted";
    emitter.step(frameStep);
    EXPECT_FALSE(tree.hasChanges());
}

} // namespace
} // namespace nivola::kit
