#pragma once

#include "platform/layer.h"

#include <optional>

namespace nivola::platform::x11 {

// Seconds since the last input of any kind, as the MIT-SCREEN-SAVER extension counts it on the
// application's X connection; nothing without X or the extension.
std::optional<double> idleSeconds();

} // namespace nivola::platform::x11
