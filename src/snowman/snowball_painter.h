#pragma once

#include "snowman/layer.h"

#include <cstdint>

namespace nivola::kit {
class Canvas;
} // namespace nivola::kit

namespace nivola::snowman {

// One shaded snowball of radius r filling the square (0, 0, 2r, 2r) of the canvas's current
// user space, y up: a caller translates the canvas to place it. The snowman painter draws over
// it and relies only on its centre (r, r) and radius.
void drawSnowball(Canvas& canvas, double r);

// The ball's surface specks over the same square: the same pattern for the same seed, on every
// render and every launch.
void drawSpecks(Canvas& canvas, std::uint64_t seed, double r);

} // namespace nivola::snowman
