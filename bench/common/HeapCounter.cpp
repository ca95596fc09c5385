#include "bench/common/HeapCounter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>

namespace {
// Relaxed: the readings only need every increment to land, not an order with other memory. A
// constant-initialised atomic needs no constructor, so the first malloc (before main) may use it.
constinit std::atomic<long> g_allocations{0};

inline void Count() {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
}
} // namespace

namespace bench {
long HeapAllocations() {
    return g_allocations.load(std::memory_order_relaxed);
}
} // namespace bench

// The C library's allocator under its own names; these are the entry points glibc documents for a
// replacement malloc to forward to. No dlsym: it allocates itself, before the forwarding is known.
extern "C" {
void* __libc_malloc(size_t n);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t n);
void __libc_free(void* p);
void* __libc_memalign(size_t alignment, size_t n);
void* __libc_valloc(size_t n);
void* __libc_pvalloc(size_t n);

void* malloc(size_t n) noexcept {
    Count();
    return __libc_malloc(n);
}
void* calloc(size_t count, size_t size) noexcept {
    Count();
    return __libc_calloc(count, size);
}
void* realloc(void* p, size_t n) noexcept {
    if (n != 0 || !p) Count();
    return __libc_realloc(p, n);
}
void* reallocarray(void* p, size_t count, size_t size) noexcept {
    size_t n = 0;
    if (__builtin_mul_overflow(count, size, &n)) {
        errno = ENOMEM;
        return nullptr;
    }
    return realloc(p, n);
}
void free(void* p) noexcept {
    __libc_free(p);
}
int posix_memalign(void** out, size_t alignment, size_t n) noexcept {
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    Count();
    void* p = __libc_memalign(alignment, n);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
void* aligned_alloc(size_t alignment, size_t n) noexcept {
    Count();
    return __libc_memalign(alignment, n);
}
void* memalign(size_t alignment, size_t n) noexcept {
    Count();
    return __libc_memalign(alignment, n);
}
void* valloc(size_t n) noexcept {
    Count();
    return __libc_valloc(n);
}
void* pvalloc(size_t n) noexcept {
    Count();
    return __libc_pvalloc(n);
}
}
