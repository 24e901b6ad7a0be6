#pragma once

#include "core/layer.h"

namespace nivola::core {

// The computer has a battery (or an uninterruptible power supply) to run on: the system's
// power source, asked once on first use.
bool hasBattery();

} // namespace nivola::core
