#pragma once
// Heap allocations made by this program so far. The benchmark program replaces the global
// operator new with a counting one, so a benchmark can show that a code path allocates nothing
// (a count, not a timing: it holds on a noisy machine too).

#include <cstdint>

namespace bench {

// Calls of operator new (every form) since the program started, on any thread.
uint64_t AllocationCount();

}  // namespace bench
