#pragma once

#include "deskkit/desk_scene.h"
#include "deskkit/layer.h"
#include "deskkit/obstacle.h"
#include "deskkit/plough_run.h"

#include <optional>
#include <vector>

namespace nivola::deskkit {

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
