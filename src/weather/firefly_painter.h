#pragma once

#include "weather/firefly_frame.h"
#include "weather/layer.h"
#include "weather/painted_squares.h"
#include "weather/pixel_words.h"

#include <cstdint>
#include <vector>

namespace nivola::weather {

// Paints flies as the fireflies' program draws them: each one's light added to what the frame
// holds, its cover laid over it. A fly's light is worked out along its radius in steps of a
// fraction of a pixel, and kept while the fly's glow stays (between blinks). Used on one thread.
class FireflyPainter {
public:
    // Paints the flies of `frame` into `target` at `scale` pixels per point, adding each square
    // it paints into (pixels, origin at the top left, within the frame) to `painted` first.
    void paint(const FireflyFrame& frame, float scale, PixelWords target, PaintedSquares& painted);

private:
    // One fly's light by distance, premultiplied, 8 bits a channel, for the look it was made for.
    struct Light {
        float glow = -1;
        float hue = 0;
        float size = 0;
        float scale = 0;
        std::vector<std::uint32_t> steps;
    };

    void paintFly(const FlyInstance& fly, float scale, PixelWords target, PaintedSquares& painted, Light& light) const;

    std::vector<Light> m_lights; // by the flies' order in the frame
};

} // namespace nivola::weather
