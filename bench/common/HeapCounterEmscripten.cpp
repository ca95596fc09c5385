#include "bench/common/HeapCounter.h"

// The browser build's form of the counter: emscripten's C library defines its allocator's entry
// points weak, so these replace them, and forward to the allocator under the names it keeps for
// replacements. It has no realloc or calloc of its own under such a name: those are built here on
// malloc, free and the block's usable size. One thread, so a plain count.

#include <emscripten/emmalloc.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

extern "C" size_t malloc_usable_size(void* p);

namespace {
long g_allocations = 0;
}

namespace bench {
long HeapAllocations() {
    return g_allocations;
}
} // namespace bench

extern "C" {
void* malloc(size_t n) {
    ++g_allocations;
    return emscripten_builtin_malloc(n);
}
void free(void* p) {
    emscripten_builtin_free(p);
}
void* calloc(size_t count, size_t size) {
    size_t n = 0;
    if (__builtin_mul_overflow(count, size, &n)) {
        errno = ENOMEM;
        return nullptr;
    }
    ++g_allocations;
    void* p = emscripten_builtin_malloc(n);
    if (p) std::memset(p, 0, n);
    return p;
}
void* realloc(void* p, size_t n) {
    if (!p) return malloc(n);
    if (n == 0) {
        emscripten_builtin_free(p);
        return nullptr;
    }
    size_t old = malloc_usable_size(p);
    if (old >= n) return p; // the block already holds it: no allocation, as the allocator would do
    ++g_allocations;
    void* q = emscripten_builtin_malloc(n);
    if (!q) return nullptr;
    std::memcpy(q, p, old);
    emscripten_builtin_free(p);
    return q;
}
int posix_memalign(void** out, size_t alignment, size_t n) {
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    ++g_allocations;
    void* p = emscripten_builtin_memalign(alignment, n);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
void* aligned_alloc(size_t alignment, size_t n) {
    ++g_allocations;
    return emscripten_builtin_memalign(alignment, n);
}
void* memalign(size_t alignment, size_t n) {
    ++g_allocations;
    return emscripten_builtin_memalign(alignment, n);
}
}
