#pragma once

#include "platform/layer.h"

namespace nivola::platform::x11 {

// Whether the pointer stands over none of the program's own top-level windows (over another
// program's window or the desktop). False without a display.
bool pointerOutsideOwnWindows();

} // namespace nivola::platform::x11
