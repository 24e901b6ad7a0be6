#pragma once

#include "fight/fight_bout.h"
#include "support/fixed_random.h"
#include "support/layer.h"

namespace nivola::test {

// A bout on a 1920 × 1080 screen whose one act gives fighter 0 (standing at x 800) `first` and
// fighter 1 (at x 1000) `second`; every draw at the middle of its range, so both fighters are of
// size 0.99 and the show's scale is 22/29.
inline Bout boutOf(FixedRandom& random, Moves first, Moves second = {})
{
    Story story;
    story.minX = 600;
    story.maxX = 1320;
    story.scale = 22.0 / 29.0;
    story.spawn = {800, 1000};
    story.at = story.spawn;
    story.acts.push_back({std::move(first), std::move(second)});
    return Bout({0, 0, 1920, 1080}, false, story, random);
}

} // namespace nivola::test
