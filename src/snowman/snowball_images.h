#pragma once

#include "snowman/layer.h"
#include "snowman/snowball_decor.h"

#include <QImage>
#include <cstdint>

namespace nivola::snowman {

// The pictures of one ball, stacked back to front: `back` (a body's stick arms and cape),
// `body` (the shaded ball), `specks` (over the ball, turned with it) and `front` (a head's face,
// neckwear and hat, or a body's buttons or body wear and what its arms hold).
//
// `back` and `front` are squares of 2 × (r + snowballMargin) points centred on the ball; `body`
// and `specks` are 2r squares. Each is premultiplied, ⌈points × scale⌉ pixels wide with scale as
// its device pixel ratio, and null where the ball has nothing to show there.
struct SnowballImages {
    QImage back;
    QImage body;
    QImage specks;
    QImage front;

    // Paints a ball of radius r, in points, wearing `decor` at `scale` pixels per point; `seed`
    // places its specks. No images for a radius that is not a positive number.
    static SnowballImages paint(const SnowballDecor& decor, double r, double scale, std::uint64_t seed);
};

} // namespace nivola::snowman
