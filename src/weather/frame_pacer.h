#pragma once

#include "weather/layer.h"

#include <vector>

namespace nivola::weather {

// When a render loop draws its next frame. Where swaps wait for the display's refresh (vsync),
// a loop that wants every refresh lets the swaps pace it; otherwise (no vsync, as under Xvfb,
// or a rate below the refresh) it sleeps until its next frame is due, at even steps of its rate.
class FramePacer {
public:
    // Whether swaps made back to back, which took `seconds` each, waited for a display refreshing
    // `refreshRate` times a second: a waiting swap takes most of a refresh, a mere copy far less.
    // A driver may queue a few frames before its swaps start to wait, so only the swaps beyond
    // that queue count.
    static bool swapsWait(std::vector<double> seconds, double refreshRate);

    explicit FramePacer(double refreshRate);

    void setSwapsWait(bool wait) { m_swapsWait = wait; }
    bool swapsWait() const { return m_swapsWait; }

    // The time the next frame is for, at `rate` frames a second, given the time `now`: `now`
    // itself when the swaps pace the loop, else the next even step (the loop sleeps until
    // then). A loop that fell behind by more than a frame starts afresh from `now`.
    double nextFrame(double now, double rate);

private:
    double m_refreshRate;
    bool m_swapsWait = false;
    double m_due = 0;
};

} // namespace nivola::weather
