#include "host/navigation/TileMemory.h"

#include <recastnavigation/DetourAlloc.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace host::navigation {

namespace {

// A level's tiles come to a few hundred kilobytes; a block of each class for every tile, and the
// spares a class change leaves, fit many times over. Untouched, the arena costs no memory.
constexpr size_t ArenaBytes = size_t(16) << 20;
constexpr int MinShift = 8; // 256 bytes, the smallest class
constexpr int Classes = 20; // up to 128 MB: whatever fits the arena
// Ahead of each block, its class: a free needs no size. 16 bytes keep the block as aligned as
// malloc's.
constexpr size_t HeaderBytes = 16;

alignas(64) unsigned char g_arena[ArenaBytes];
size_t g_top = 0;
struct FreeBlock {
    FreeBlock* next;
};
FreeBlock* g_free[Classes] = {};
std::mutex g_mutex;
thread_local int t_scopes = 0;

int ClassOf(size_t size) {
    int c = 0;
    while (c < Classes && (size_t(1) << (MinShift + c)) < size + HeaderBytes)
        ++c;
    return c;
}

void* FromArena(size_t size) {
    const int c = ClassOf(size);
    if (c >= Classes) return nullptr;
    std::lock_guard lock(g_mutex);
    unsigned char* block = nullptr;
    if (FreeBlock* f = g_free[c]) {
        g_free[c] = f->next;
        block = reinterpret_cast<unsigned char*>(f);
    } else {
        const size_t bytes = size_t(1) << (MinShift + c);
        if (ArenaBytes - g_top < bytes) return nullptr;
        block = g_arena + g_top;
        g_top += bytes;
    }
    *reinterpret_cast<uint32_t*>(block) = static_cast<uint32_t>(c);
    return block + HeaderBytes;
}

void* Allocate(size_t size, dtAllocHint) {
    if (t_scopes > 0)
        if (void* p = FromArena(size)) return p;
    return std::malloc(size);
}

void Free(void* p) {
    auto* bytes = static_cast<unsigned char*>(p);
    if (bytes < g_arena || bytes >= g_arena + ArenaBytes) {
        std::free(p);
        return;
    }
    unsigned char* block = bytes - HeaderBytes;
    const uint32_t c = *reinterpret_cast<const uint32_t*>(block);
    std::lock_guard lock(g_mutex);
    auto* f = reinterpret_cast<FreeBlock*>(block);
    f->next = g_free[c];
    g_free[c] = f;
}

} // namespace

void InstallTileMemory() {
    static std::once_flag once;
    std::call_once(once, [] { dtAllocSetCustom(&Allocate, &Free); });
}

TileBuildScope::TileBuildScope() {
    ++t_scopes;
}
TileBuildScope::~TileBuildScope() {
    --t_scopes;
}

} // namespace host::navigation
