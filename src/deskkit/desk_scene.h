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

// One kind of thing that lives on the desktop while it snows, registered with the snow world,
// which starts, steps and stops it with itself. GUI thread only.
//
// An inhabitant has no timer of its own: the world steps it on each frame of the desk's clock
// with that frame's scene. So the desk layer, which holds the world, never links the layers of
// what lives in it; the app layer registers them.
class DeskInhabitant {
public:
    virtual ~DeskInhabitant() = default;

    // The world starts for snow at media time `now`.
    virtual void start(double now) = 0;
    // The world is rebuilt or goes: everything it shows is saved and taken away.
    virtual void stop() = 0;
    // The user's attention is held, or given back, while the world runs: the world pauses and
    // resumes what lives in it. Most need not: they stand still while the scene says `focusHeld`.
    virtual void pause(double /*now*/) { }
    virtual void resume(double /*now*/) { }
    // One frame.
    virtual void step(const DeskScene& scene) = 0;
    // A thrown ball flies through its place: true when it hit, and the inhabitant reacts.
    virtual bool hit(const FlyingBall& ball) = 0;
    // Before each frame: the areas it occupies, which the others keep clear of. Most occupy none.
    virtual std::vector<Obstacle> obstacles() const { return {}; }
    // After each frame: where the snowplough drives, for the balls it pushes; only its owner has one.
    virtual std::optional<PloughRun> ploughRun() const { return std::nullopt; }
};

} // namespace nivola::deskkit
