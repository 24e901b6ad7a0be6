#pragma once

#include "platform/layer.h"

#include <functional>
#include <thread>

namespace nivola::platform {

// Runs `body` on a new thread named `name` (as /proc/self/task/*/comm, debuggers and top show
// it: at most 15 characters) that has an alternate signal stack of its own while it runs, so a
// crash there, a stack overflow among them, still leaves its crash note. The name is in place
// when this returns.
std::thread startThread(const char* name, std::function<void()> body);

} // namespace nivola::platform
