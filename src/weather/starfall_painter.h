#pragma once

#include "weather/layer.h"
#include "weather/painted_squares.h"
#include "weather/pixel_words.h"
#include "weather/starfall_renderer.h"

namespace nivola::weather {

// Paints the glints and then the streaks of `frame` into `target` at `scale` pixels per point as
// the starfall programs draw them: their light added to what the frame holds, their cover laid
// over it, adding each square it paints into (pixels, origin at the top left, within the frame)
// to `painted` first. Any thread.
void paintStarfall(const StarfallRenderer::Frame& frame, float scale, PixelWords target, PaintedSquares& painted);

} // namespace nivola::weather
