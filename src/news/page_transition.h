#pragma once

#include "kit/animation_ticker.h"
#include "kit/spring.h"
#include "news/layer.h"

#include <functional>

namespace nivola::platform {
class Clock;
} // namespace nivola::platform

namespace nivola::news {

// One change of page played on a spring, from 0 (the page that goes) to 1 (the page that comes),
// ticking only while it moves. GUI thread.
class PageTransition {
public:
    // `moved` is called after every step, the last one included; `clock` outlives it.
    PageTransition(Clock& clock, double response, double dampingFraction, std::function<void()> moved);

    // Plays it again from the start.
    void start();
    // Jumps to the end; `moved` tells it.
    void finish();
    bool running() const { return m_running; }
    // From 0 to 1, a little past 1 on the spring's overshoot; 1 when not running.
    double progress() const { return m_spring.value(); }

private:
    Spring m_spring;
    AnimationTicker m_ticker;
    std::function<void()> m_moved;
    bool m_running = false;
};

} // namespace nivola::news
