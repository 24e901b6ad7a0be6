/*
 * Routes the program's plain new and delete through malloc and free, counting requests so that
 * allocations() can report the running total.
 */
#include "allocation_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> count{0};

} // namespace

void* operator new(std::size_t size)
{
    count.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would throw here although memory remains.
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

long nivola::bench::allocations()
{
    return count.load();
}
