#pragma once
// Counts heap allocations for the benchmarks' allocs_per_* figures. Linking this object library
// interposes the C allocator of the whole program: malloc, calloc, realloc, reallocarray,
// posix_memalign, aligned_alloc, memalign, valloc and pvalloc are defined here and forward to the C
// library's own allocator. Every shared library resolves them to these definitions, so SDL, SDL_ttf,
// FreeType, Bullet, Detour and Mesa's drivers are counted as well as operator new (which allocates
// through malloc). A realloc counts as an allocation unless it only frees (size 0).
//
// The count is process-wide: allocations on every thread count, at any time, so a benchmark takes
// the difference of two readings around what it measures. Library worker threads (Mesa's
// rasterisers, the audio device's mixer) count too, on purpose: a steady frame that makes one of
// them allocate is not allocation-free. A measurement should therefore keep other work of its own
// out of the window it reads.

namespace bench {

// Allocations made by the program since it started, on any thread.
long HeapAllocations();

} // namespace bench
