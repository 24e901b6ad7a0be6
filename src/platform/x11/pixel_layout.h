#pragma once

#include "platform/layer.h"

#include <cstdint>
#include <xcb/xcb.h>

namespace nivola::platform::x11 {

// The screen whose root window is `root`; null when none is.
const xcb_screen_t* screenOf(const xcb_setup_t* setup, xcb_window_t root);

// The server hands a pixmap of `depth` over, and takes one, as 32 bits a pixel, 8 bits each of
// red, green and blue, in this machine's byte order (QImage::Format_RGB32): what every
// true-colour desktop of today uses. Other layouts are neither read nor drawn.
bool hostTrueColour(const xcb_setup_t* setup, const xcb_screen_t& screen, uint8_t depth);

} // namespace nivola::platform::x11
