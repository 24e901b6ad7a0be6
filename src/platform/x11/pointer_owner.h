#pragma once

#include "platform/layer.h"

namespace nivola::platform::x11 {

// Whether the pointer stands over none of the program's own desk windows (over another program's
// window, the desktop or one of the program's framed windows). False without a display.
bool pointerOutsideDeskWindows();

} // namespace nivola::platform::x11
