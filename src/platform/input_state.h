#pragma once

#include "platform/layer.h"

#include <QPoint>
#include <optional>

namespace nivola::platform {

// Where the pointer is and whether the left button is held.
struct PointerReading {
    QPoint position; // root pixels (origin at the top left of the desktop, y down)
    bool leftButtonDown = false;
};

// The user's pointer and activity, read from the window system on demand. Used on the GUI thread.
class InputState {
public:
    virtual ~InputState() = default;

    // Asks the window system once; nothing when it cannot be asked. Each reading also tracks when
    // the left button was last let go (see `secondsSinceLeftRelease`).
    virtual std::optional<PointerReading> pointer() = 0;

    // Seconds since the left button was seen going up: the first `pointer()` reading that found it
    // up after one that found it down. A press and release that both fall between two readings go
    // unseen, so call `pointer()` every tick before asking. Infinity before any release was seen.
    virtual double secondsSinceLeftRelease() const = 0;

    // Seconds since the user last touched the keyboard or the pointer; nothing when unknown.
    virtual std::optional<double> idleSeconds() = 0;
};

} // namespace nivola::platform
