#pragma once

#include "platform/layer.h"

#include <qnamespace.h>

#include <cstdint>
#include <set>

namespace nivola::platform {

// A window with `flags` is one the window manager frames with a title bar: an ordinary window or
// a dialog, neither frameless nor a desk window.
bool hasTitleBar(Qt::WindowFlags flags);

// The program's own windows with a title bar that are on screen now, by their X window ids. Like
// other applications' windows, they carry snow.
std::set<std::uint32_t> titledWindowIds();

} // namespace nivola::platform
