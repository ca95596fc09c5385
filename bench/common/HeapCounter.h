#pragma once
// Counts heap allocations for the benchmarks' allocs_per_frame figures. Linking this library
// replaces the global operator new and delete of the program.

namespace bench {

// Allocations made through operator new (and CountAllocation) since the program started.
long HeapAllocations();
// For engine allocation hooks that bypass operator new, so their allocations count too.
void CountAllocation();

} // namespace bench
