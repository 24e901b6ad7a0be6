#pragma once

#include "fight/fight_bout.h"
#include "fight/layer.h"
#include "snowman/fight_pose.h"

#include <cstddef>

namespace nivola::fight {

// Fighter i's pose for this frame: standing, breathing and blinking, changed by its current move
// once that has begun. Computed afresh each frame; only remembers which way the fighter faced.
Pose basePose(Bout& bout, std::size_t i);

// The changes of fighter i's current move; `t` is the fighter's own clock for idle motion.
void movePose(const Move& move, Pose& pose, std::size_t i, double t, const Bout& bout);

// The changes of a brace, timed to the ball thrown at fighter i; `k` is the fighter's size.
void bracePose(Reaction reaction, Pose& pose, std::size_t i, double k, double t, const Bout& bout);

} // namespace nivola::fight
