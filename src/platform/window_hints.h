#pragma once

#include "platform/layer.h"

#include <cstdint>

class QWindow;

namespace nivola::platform {

// What the program tells the window manager about its ordinary (managed) windows. Without X11
// (offscreen tests) each falls back to what Qt alone can do.

// Shows `window`, raises it and makes it the active window even while another application is
// in front. A window not yet on screen is activated as soon as it is.
void forceActivateWindow(QWindow& window);

// Asks the window manager to make another program's `window` (an X window id) the active window,
// as a pager would. Nothing without X11.
void activateWindow(std::uint32_t window);

// Keeps `window` out of the taskbar and the pager (or lets it back in). Works before and after
// the window is shown.
void setSkipTaskbar(QWindow& window, bool skip);

// Shows `window` on every workspace. Works before and after the window is shown.
void setOnAllWorkspaces(QWindow& window);

} // namespace nivola::platform
