#pragma once

#include "platform/layer.h"

namespace nivola::platform::x11 {

// Whether the displays are powered on (DPMS, asked of the application's X connection); true where
// the server has no DPMS, has it switched off, or there is no X display.
bool displaysPoweredOn();

} // namespace nivola::platform::x11
