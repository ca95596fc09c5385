#pragma once
// Detour's heap for the tiles that obstacle changes rebuild. Detour allocates a rebuilt tile's data
// afresh and frees the old tile's; while a rebuild runs (inside a TileBuildScope) those blocks are
// taken from size classes of a fixed arena and go back to them when the nav mesh lets them go, so
// pushing obstacles about costs no heap work. Detour's other allocations, and a block too large
// for what is left of the arena, come from the C heap: a free tells the two apart by address.

namespace host::navigation {

// Detour allocates through the arena from here on (installed once for the process).
void InstallTileMemory();

// Tile data that Detour allocates on this thread while one is alive comes from the arena.
class TileBuildScope {
public:
    TileBuildScope();
    ~TileBuildScope();
    TileBuildScope(const TileBuildScope&) = delete;
    TileBuildScope& operator=(const TileBuildScope&) = delete;
};

} // namespace host::navigation
