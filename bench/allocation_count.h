#pragma once

// Counts the allocations of a benchmark program, so that it can show that a steady state
// allocates nothing. It replaces the global operator new: include it in one source of a program.

#include "layer.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace nivola::bench {

// Every operator new of the program so far.
inline std::atomic<long> allocations{0};

} // namespace nivola::bench

void* operator new(std::size_t size)
{
    nivola::bench::allocations.fetch_add(1, std::memory_order_relaxed);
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
