#pragma once

#include "core/attention_queue.h"
#include "game/glacivar.h"
#include "platform/null_desktop.h"

#include "game/layer.h"
#include "game_scene_fixture.h"
#include "support/manual_compositor.h"

#include <QImage>
#include <cmath>
#include <gtest/gtest.h>

namespace nivola::game {

// A strip against the computer on the test world's clock.
class GlacivarTest : public testing::Test {
protected:
    GlacivarTest()
        : attention(world.clock)
        , frames(world.clock, input)
        , strip(Glacivar::Services{world.services(), levels, compositor, input, attention, frames})
    {
        strip.scene().chooseDifficulty(GameDifficulty::harder);
    }

    // Frames at the clock's pace for a while.
    void play(double seconds)
    {
        for (int frame = 0; frame < int(std::ceil(seconds * 60)); ++frame) {
            world.clock.advance(1.0 / 60);
            strip.frame();
        }
    }

    GameSceneWorld world;
    NullWindowLevels levels;
    test::ManualCompositor compositor;
    NullInputState input;
    AttentionQueue attention;
    DeskClock frames;
    Glacivar strip;
};

// Pixels of two premultiplied pictures of one size whose colours differ, outside `leaving`: a
// store without alpha (the offscreen one) keeps the premultiplied colour and drops the alpha.
inline int differingPixels(const QImage& a, const QImage& b, const QRect& leaving = {})
{
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* one = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* two = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if ((one[x] & RGB_MASK) != (two[x] & RGB_MASK) && !leaving.contains(x, y))
                ++differing;
        }
    }
    return differing;
}

} // namespace nivola::game
