#pragma once

#include "platform/layer.h"

namespace nivola::platform::windowLevel {

// Window levels: where a window stands among all windows, higher in front. The program's own desk
// windows are stacked by these levels (`WindowLevels`), and every other application's window in the
// window list carries the level its window manager keeps it at (`ListedWindow::layer`), so both
// speak on one scale. Levels are compared and offset (`dock - 1`, `desktopIcon + 1`), never stored.

constexpr int desktop = -1000; // the desktop window: the picture behind everything
constexpr int desktopIcon = desktop + 20; // things on the desktop: icons, widgets, windows kept below
constexpr int normal = 0; // ordinary application windows
constexpr int floating = 3; // windows kept above the ordinary ones: utility palettes, "always on top"
constexpr int modalPanel = 8; // modal dialogs
constexpr int dock = 20; // docks and panels
constexpr int status = 25; // notifications
constexpr int popUpMenu = 101; // menus, tooltips
constexpr int screenSaver = 1000;

} // namespace nivola::platform::windowLevel
