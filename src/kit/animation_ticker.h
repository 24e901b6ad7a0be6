#pragma once

#include "kit/layer.h"

#include <functional>
#include <memory>

namespace nivola::platform {
class Clock;
class ClockTimer;
} // namespace nivola::platform

namespace nivola::kit {

// Calls its owner sixty times a second while something moves. `tick` gets the seconds since
// the last tick and answers whether anything still moves; the ticker stops when nothing does
// and starts again on `wake`.
class AnimationTicker {
public:
    static constexpr double interval = 1.0 / 60.0;
    static constexpr double longestTick = 0.1; // a late tick (a busy loop, a sleep) moves no further

    AnimationTicker(Clock& clock, std::function<bool(double seconds)> tick);
    ~AnimationTicker();

    void wake();
    void stop();
    bool running() const;

private:
    void fire();

    Clock& m_clock;
    std::function<bool(double)> m_tick;
    std::unique_ptr<ClockTimer> m_timer;
    double m_last = 0.0;
};

} // namespace nivola::kit
