#include "snowman/snowball_decor.h"

#include "snowman/layer.h"

#include <algorithm>

namespace nivola::snowman {

namespace {

// How far the decor reaches past the ball, in radii: a head's hats and neckwear within 1.95r of
// its centre; a body's held items within 2.06r (the lantern's glow, 0.5r about (1.56, 0.12)).
constexpr double headReach = 0.95;
constexpr double bodyReach = 1.1;
// Points on top: lines keep a floor width on small balls and reach up to half of it further
// than their share of r, and the edge's pixels must stay clear of their antialiasing.
constexpr double lineRoom = 2;
constexpr double plainMargin = 3;
constexpr double plainReach = 0.1;

} // namespace

double snowballMargin(SnowballDecor::Kind kind, double r)
{
    switch (kind) {
    case SnowballDecor::Kind::head:
        return headReach * r + lineRoom;
    case SnowballDecor::Kind::body:
        return bodyReach * r + lineRoom;
    case SnowballDecor::Kind::plain:
        break;
    }
    return std::max(plainMargin, plainReach * r);
}

} // namespace nivola::snowman
