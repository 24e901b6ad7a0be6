#pragma once

#include "deskkit/layer.h"
#include "deskkit/ledge.h"
#include "deskkit/obstacle.h"
#include "deskkit/plough_run.h"
#include "deskkit/visit_screens.h"
#include "platform/global_pointer.h"
#include "platform/vec2.h"

#include <optional>
#include <vector>

namespace nivola::deskkit {

// What the snow world publishes each frame for everything else that lives on the desktop while
// it snows. It holds for the call it is handed to.
struct DeskScene {
    double now = 0; // media time
    double dt = 0; // seconds since the last frame, at most the world's largest frame time
    bool focusHeld = false; // the user's attention is held: everything stands still and fades out
    std::optional<GlobalPointer> pointer; // the frame's one reading, in global points
    // The screens and the ledges things may stand on; `screensRead` says they were read anew
    // this frame.
    const VisitScreens& screens;
    const Ledges& ledges;
    bool screensRead = false;
    const std::vector<Obstacle>& obstacles; // where the inhabitants stand, as they said before this frame
    std::optional<PloughRun> plough = std::nullopt; // none while the snowplough is not driving
};

// A snowball flying fast, as those who live on the desktop see it: global points, y up.
struct FlyingBall {
    Vec2d center;
    double radius = 0;
    Vec2d velocity;
};

} // namespace nivola::deskkit
