#pragma once

#include "platform/layer.h"

#include <QString>
#include <cstdint>
#include <unordered_map>

namespace nivola::platform {

struct ListedWindow;
class WindowList;

// Window number (`ListedWindow::id`) to the name of the application that owns the window.
using WindowOwners = std::unordered_map<std::uint32_t, QString>;

// The owners of the windows `list` shows on screen now (`shownOnScreen`), desktop elements left
// out (see `isDesktopElement`). An owner is its process's name (_NET_WM_PID), else the class part
// of WM_CLASS, else the window's number as text, so that every window has one. Of two entries
// with one number, the later wins.
WindowOwners windowOwners(const WindowList& list);

// A part of the desktop rather than an application's window: a dock or panel, or a widget kept
// below every window. The desktop window itself is never listed.
bool isDesktopElement(const ListedWindow& window);

} // namespace nivola::platform
