#pragma once

#include "platform/layer.h"

namespace nivola::platform {

// The heap keeps what was freed for later use, in an arena for each thread allocating at the same
// time as another, up to eight a core: the threads that decode pictures and read files each leave
// theirs as large as they ever were, and the program grows with every window that asked for them.

// Arenas the heap may make: few, since the program's threads allocate little at the same time.
inline constexpr int heapArenas = 2;

// Holds the heap to heapArenas. First thing at start, before any thread allocates.
void limitHeapArenas();

// Hands the free pages of every arena back to the system: after a window that drew much has
// closed, the program goes back down rather than staying at its largest. Any thread.
void giveBackFreeMemory();

} // namespace nivola::platform
