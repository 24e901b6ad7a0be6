#pragma once

#include "weather/firefly_frame.h"
#include "weather/layer.h"
#include "weather/painted_squares.h"
#include "weather/pixel_words.h"

namespace nivola::weather {

// Paints the flies of `frame` into `target` at `scale` pixels per point as the fireflies' program
// draws them: each one's light added to what the frame holds, its cover laid over it, adding
// each square it paints into (pixels, origin at the top left, within the frame) to `painted`
// first. Any thread.
void paintFlies(const FireflyFrame& frame, float scale, PixelWords target, PaintedSquares& painted);

} // namespace nivola::weather
