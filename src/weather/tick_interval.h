#pragma once

#include "weather/layer.h"

namespace nivola::weather {

// What the weather tick knows of the user's activity.
struct TickActivity {
    bool leftDown = false; // the left button is held
    double sinceLeftRelease = 0; // seconds since it was let go
    double sinceMoved = 0; // seconds since an ordinary window moved or was resized
    bool leaving = false; // some window is going away
    bool saving = false; // the power policy saves power
};

// How often the tick reads the windows, in seconds: every 1/60 s while the user clicks or
// drags, a window moves or goes away, and for a moment after; else every 0.2 s, or 0.5 s while
// saving power.
double tickInterval(const TickActivity& activity);

} // namespace nivola::weather
