#pragma once

#include "platform/input_state.h"

#include <limits>

namespace nivola {
class Clock;
}

namespace nivola::x11 {

// The pointer (xcb_query_pointer) and the idle time (the MIT-SCREEN-SAVER extension), asked of the
// application's X connection.
class X11InputState final : public InputState {
public:
    explicit X11InputState(Clock& clock);

    std::optional<PointerReading> pointer() override;
    double secondsSinceLeftRelease() const override;
    std::optional<double> idleSeconds() override;

private:
    Clock& m_clock;
    bool m_leftWasDown = false;
    double m_releasedAt = -std::numeric_limits<double>::infinity();
};

} // namespace nivola::x11
