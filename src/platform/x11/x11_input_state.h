#pragma once

#include "platform/input_state.h"
#include "platform/layer.h"

#include <limits>

namespace nivola::platform {
class Clock;
}

namespace nivola::platform::x11 {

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

} // namespace nivola::platform::x11
