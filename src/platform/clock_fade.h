#pragma once

#include "platform/layer.h"

#include <functional>
#include <memory>

namespace nivola::platform {

class Clock;
class ClockTimer;

// A value (a window's opacity) moved from where it stands to a target over seconds of a
// `Clock`, one step a frame, each step handed to `apply`. GUI thread.
class ClockFade {
public:
    ClockFade(Clock& clock, std::function<void(double)> apply);
    ~ClockFade();
    ClockFade(const ClockFade&) = delete;
    ClockFade& operator=(const ClockFade&) = delete;

    // Moves from `from` to `target` over `seconds`, at once for no time or no change, in place of
    // any fade under way; then `done` runs, which may end the fade's owner.
    void start(double from, double target, double seconds, std::function<void()> done = {});
    // Where the fade is heading.
    double target() const { return m_target; }

private:
    void step();
    void finish();

    Clock& m_clock;
    std::function<void(double)> m_apply;
    double m_from = 1.0;
    double m_target = 1.0;
    double m_start = 0;
    double m_seconds = 0;
    std::function<void()> m_done;
    std::unique_ptr<ClockTimer> m_timer;
};

} // namespace nivola::platform
