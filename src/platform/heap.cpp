/*
 * Caps glibc's malloc arenas and returns free heap memory on request.
 */
#include "platform/heap.h"

#include "platform/layer.h"

#include <malloc.h>

namespace nivola::platform {

void limitHeapArenas()
{
    mallopt(M_ARENA_MAX, heapArenas);
}

void giveBackFreeMemory()
{
    malloc_trim(0);
}

} // namespace nivola::platform
