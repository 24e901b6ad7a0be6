#pragma once

#include "platform/window_level.h"
#include "weather/layer.h"

namespace nivola::weather::weatherLevel {

// Where the weather's panels stand among all windows (the `windowLevel` scale).
constexpr int behind = windowLevel::desktop + 1; // behind every window, just above the desktop picture
constexpr int front = windowLevel::dock - 1; // in front of windows, under the Dock
constexpr int lifted = windowLevel::dock + 1; // above the Dock, while the snowplough works on it
constexpr int strike = windowLevel::status; // the short-lived panel of a lightning strike

} // namespace nivola::weather::weatherLevel
