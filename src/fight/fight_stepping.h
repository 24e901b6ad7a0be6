#pragma once

#include "fight/fight_bout.h"
#include "fight/layer.h"

#include <algorithm>
#include <cstddef>

namespace nivola::core {
class RandomSource;
} // namespace nivola::core

namespace nivola::fight {

// `v` held to 0 to 1.
inline double clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

// How each throwing style lets the ball go: its height in the hand (times the fighter's size),
// how high it arcs for its distance, and its speed in points per second.
struct ThrowShape {
    double height = 0;
    double arc = 0;
    double speed = 0;
};
ThrowShape throwShape(ThrowStyle style);

// Walking speed of a gait in points per second, before the fighter's pace.
double gaitSpeed(Gait gait);

// One frame of the bout: the flights fly and land, each fighter plays its current move, and the
// next act starts once both have played theirs, or the story ends.
void advance(Bout& bout, double dt, RandomSource& random);

// The way fighter i faces: towards the other, unless its back is turned. Remembers it.
double facing(Bout& bout, std::size_t i);

// Fighter i throws at the other with `aim`, with the style of its wind-up.
void throwBall(Bout& bout, std::size_t i, Aim aim, RandomSource& random);

} // namespace nivola::fight
