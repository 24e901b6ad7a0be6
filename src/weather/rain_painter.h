#pragma once

#include "weather/layer.h"
#include "weather/painted_squares.h"
#include "weather/pixel_words.h"
#include "weather/rain_frame.h"

namespace nivola::weather {

// Paints the ripples and then every line-shaped thing of `frame` (drops, droplets, sparks, bolts,
// scorch marks, smoke) into `target` as the ripple and stroke programs draw them, blended over
// what it holds, adding each square it paints into (pixels, origin at the top left, within the
// frame) to `painted` first. Any thread.
void paintRainPieces(const RainFrame& frame, PixelWords target, PaintedSquares& painted);

} // namespace nivola::weather
