#pragma once

#include <thread>

namespace nivola {

// Names `thread` as the system shows it (/proc/self/task/*/comm, debuggers, top): at most 15
// characters. The name is in place when this returns.
void nameThread(std::thread& thread, const char* name);

} // namespace nivola
