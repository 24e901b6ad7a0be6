#pragma once

#include "support/layer.h"

// What the desktop tests share.
namespace nivola::test {

constexpr int patience = 10000; // ms for the window manager on a busy machine

} // namespace nivola::test
