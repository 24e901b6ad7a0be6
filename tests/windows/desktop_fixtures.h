#pragma once

#include "windows/layer.h"

// What the desktop tests share.
namespace nivola::windows {

constexpr int patience = 10000; // ms for the window manager or the compositor on a busy machine

} // namespace nivola::windows
