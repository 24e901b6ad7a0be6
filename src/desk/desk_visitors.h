#pragma once

#include "desk/ball.h"
#include "desk/snow_world.h"
#include "deskkit/ledge.h"
#include "deskkit/obstacle.h"
#include "deskkit/visit_screens.h"

#include <optional>
#include <vector>

namespace nivola {

// What the snow world calls on everything else that lives on the desktop while it snows: the
// visitors, the Christmas trees, Santa's gift and the train's letters, the send bubble. Their own
// code fills it; a world without it has none of them. GUI thread only.
class DeskVisitors {
public:
    // The answer to a call of the train.
    enum class Summons { coming, busy, noSnow };

    virtual ~DeskVisitors() = default;

    // The world is rebuilt: every visitor stops and leaves, the trees are saved and taken away,
    // the gift, the letters, the quote card and the send bubble close.
    virtual void stop() = 0;
    // The world starts for snow at media time `now`: the saved trees come back.
    virtual void start(double now) = 0;
    // The visitors' schedules resume (true) or pause while the user's attention is held.
    virtual void setRunning(bool run, double now) = 0;
    // The screens and ledges were read anew; the trees stand on `shelves`.
    virtual void readScreens(const VisitScreens& screens, const Ledges& shelves) = 0;
    // One frame: the visitors (unless the attention is held), the gift and letters, the trees.
    // Santa flies over `fighters`, the snowmen fighting on stage.
    virtual void step(double now, double dt, bool focusHeld, const std::vector<Obstacle>& fighters) = 0;
    // An elves scene is on the desktop; no snowman fight starts meanwhile.
    virtual bool elvesShow() const = 0;
    // Where the snowplough drives this frame; none while it does not.
    virtual std::optional<SnowWorld::PloughRun> ploughRun() const = 0;
    // A thrown ball flies fast through its place: true when it hit a visitor, which reacts.
    virtual bool hit(const Ball& ball) = 0;

    // Visits asked for now; the attention queue has let them through.
    virtual void sendPlough(bool onDock) = 0;
    virtual void sendSanta(bool onDock) = 0;
    // The yeti comes for the snowmen when `snowmanStands`, else for a tree when one stands.
    virtual void sendYeti(bool snowmanStands) = 0;
    virtual Summons summonTrain(double now) = 0;
};

} // namespace nivola
