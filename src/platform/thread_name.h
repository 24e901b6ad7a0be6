#pragma once

namespace nivola {

// Names the calling thread as the system shows it (/proc/self/task/*/comm, debuggers, top):
// at most 15 characters.
void nameCurrentThread(const char* name);

} // namespace nivola
