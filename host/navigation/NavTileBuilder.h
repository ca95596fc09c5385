#pragma once
// Inside the host (Recast and Detour types show here): the tiled nav mesh built from level
// geometry, for the scene's NavigationSystem and for anything else that must build the very same
// mesh (the benchmarks' bare side). Every tile is rasterised with its border, filtered, cut by the
// blocking volumes, eroded by the walker's radius and split into layers that a tile cache keeps,
// so that obstacles cut later rebuild only the tiles they touch.

#include "host/navigation/NavMeshGeometry.h"
#include "host/navigation/NavigationSystem.h"

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourTileCache.h>
#include <recastnavigation/DetourTileCacheBuilder.h>

#include <cstddef>
#include <cstring>
#include <vector>

namespace host::navigation {

// The flag of every walkable polygon; queries include only it.
constexpr unsigned short WalkFlag = 1;

// What a tile cache works with beside its tiles, kept as long as the cache.
struct TileCacheKit {
    // Layers are built once at start and read back for every obstacle change; they are small enough
    // to keep as they are.
    struct Compressor final : dtTileCacheCompressor {
        int maxCompressedSize(const int bufferSize) override { return bufferSize; }
        dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                          const int maxSize, int* compressedSize) override {
            if (bufferSize > maxSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
            std::memcpy(compressed, buffer, static_cast<size_t>(bufferSize));
            *compressedSize = bufferSize;
            return DT_SUCCESS;
        }
        dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                            const int maxBufferSize, int* bufferSize) override {
            if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
            std::memcpy(buffer, compressed, static_cast<size_t>(compressedSize));
            *bufferSize = compressedSize;
            return DT_SUCCESS;
        }
    };

    // Scratch memory of one tile rebuild, reserved once so that an obstacle change costs no heap work
    // for the intermediate data.
    struct Scratch final : dtTileCacheAlloc {
        std::vector<unsigned char> buffer;
        size_t top = 0;
        explicit Scratch(size_t capacity) : buffer(capacity) {}
        void reset() override { top = 0; }
        void* alloc(const size_t size) override {
            const size_t aligned = (size + 15) & ~size_t(15);
            if (top + aligned > buffer.size()) return nullptr;
            void* p = buffer.data() + top;
            top += aligned;
            return p;
        }
        void free(void*) override {}
    };

    struct Flags final : dtTileCacheMeshProcess {
        void process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
                     unsigned short* polyFlags) override {
            for (int i = 0; i < params->polyCount; ++i) {
                // Unflagged polygons are filtered out by every query: mark each walkable one.
                if (polyAreas[i] == DT_TILECACHE_WALKABLE_AREA) {
                    polyAreas[i] = 0;
                    polyFlags[i] = WalkFlag;
                } else {
                    polyFlags[i] = 0;
                }
            }
        }
    };

    Compressor compressor;
    Scratch scratch{1 << 20};
    Flags meshProcess;
};

// The cache and the mesh it builds; the owner frees them (Free).
struct BuiltTiles {
    dtTileCache* tileCache = nullptr;
    dtNavMesh* navMesh = nullptr;
    int tiles = 0;
    int polygons = 0;
    void Free();
};

enum class TileBuildError { None, NothingWalkable, TilesTooLarge, NoTileCache, NoNavMesh, BuildFailed };

// Builds the tiles of `geo` for the walker `s` into `out` (empty before). On failure nothing is
// left allocated. `kit` must outlive the cache.
TileBuildError BuildTiles(const NavMeshGeometry& geo, const NavigationSystem::BuildSettings& s,
                          TileCacheKit& kit, BuiltTiles& out);

} // namespace host::navigation
