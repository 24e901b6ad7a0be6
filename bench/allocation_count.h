#pragma once

namespace nivola::bench {

// How many times the program has allocated through operator new so far; a benchmark linking
// allocation_count.cpp counts every allocation.
long allocations();

} // namespace nivola::bench
