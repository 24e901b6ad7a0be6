#pragma once

#include "deskkit/layer.h"

namespace nivola::deskkit {

// Where the snowplough drives in one frame, for those on the desk that keep clear of it.
struct PloughRun {
    double screenX = 0; // the origin of the screen's frame
    double screenY = 0;
    bool onDock = false; // along the dock, else along the ground
    double front = 0; // the x of its blade
    double way = 1; // +1 driving right, −1 left
    double scale = 1; // the plough's size
};

} // namespace nivola::deskkit
