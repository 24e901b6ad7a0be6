#pragma once

#include "weather/layer.h"
#include "weather/painted_squares.h"
#include "weather/pixel_words.h"
#include "weather/sakura_field.h"
#include "weather/sakura_sprite.h"

#include <QRect>
#include <span>

namespace nivola::weather {

// Paints `sprites` (petals, or leaves for `kind`) into `target` at `scale` pixels per point as the
// petal and leaf programs draw them, in order, blended over what it holds and only within `clip`
// (pixels, origin at the top left), adding each square it paints into to `painted` first when
// given. The programs' edges are a pixel wide wherever they are: their slopes are taken over
// each two by two pixels, as a GPU's are. Any thread.
void paintSprites(std::span<const SakuraSprite> sprites, SakuraField::Kind kind, float scale, PixelWords target,
    const QRect& clip, PaintedSquares* painted);

// The pixels `sprite` may paint in a frame of `pixels` at `scale` (origin at the top left).
QRect spriteBounds(const SakuraSprite& sprite, QSize pixels, float scale);

} // namespace nivola::weather
