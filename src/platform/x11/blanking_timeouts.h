#pragma once

#include "platform/layer.h"

#include <optional>

namespace nivola::platform::x11 {

// When the X server itself blanks the screen, as `xset s` and `xset dpms` set it.
struct BlankingTimeouts {
    // Idle seconds before the server's own screen saver starts; nothing when it is off.
    std::optional<int> saverSeconds;
    // Idle seconds before the displays are powered down (the first of DPMS standby, suspend
    // and off); nothing while DPMS is off or without it.
    std::optional<int> displaySleepSeconds;
};

// Asks the server on a connection of its own, so it may run on any thread. Nothing without an
// X display.
std::optional<BlankingTimeouts> blankingTimeouts();

} // namespace nivola::platform::x11
