/*
 * Turns level triangles and blocking volumes into a tiled Detour nav mesh that obstacles can cut
 * again later. BuildTiles sorts the triangles by slope, fixes the grid and tile limits, and only
 * then allocates the tile cache and the mesh. A first pass over the tiles runs Recast's voxel
 * steps and stores the resulting layers in the cache; a second pass builds mesh tiles from those
 * layers. One flag stops both passes at the first failure, after which Free empties the result.
 */
#include "host/navigation/NavTileBuilder.h"

#include "host/core/Math.h"
#include "host/navigation/TileMemory.h"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourTileCacheBuilder.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace host::navigation {

namespace {

constexpr int kLayersPerTile = 4; // floors stacked in one tile; more are dropped

// Gives the smallest power of two not below v, and 1 for zero or less. With Log2 it finds the bits
// needed to number v tiles: 36 gives 64, then 6.
int NextPow2(int v) {
    int p = 1;
    while (p < v)
        p <<= 1;
    return p;
}
int Log2(int v) {
    int r = 0;
    while ((1 << (r + 1)) <= v)
        ++r;
    return r;
}

} // namespace

void BuiltTiles::Free() {
    if (tileCache) dtFreeTileCache(tileCache);
    if (navMesh) dtFreeNavMesh(navMesh);
    tileCache = nullptr;
    navMesh = nullptr;
    tiles = polygons = 0;
}

TileBuildError BuildTiles(const NavMeshGeometry& geo, const NavigationSystem::BuildSettings& s,
                          TileCacheKit& kit, BuiltTiles& out) {
    rcContext ctx(false);

    // Walkable triangles keep their area only where they are flat enough; blocking ones never walk.
    const float walkableCos = std::cos(s.maxSlope * Mathf::Deg2Rad);
    // Everything starts unwalkable, so steep and blocking triangles are still rasterised below,
    // but as surfaces nobody can stand on.
    std::vector<unsigned char> areas(static_cast<size_t>(geo.TriangleCount()), RC_NULL_AREA);
    bool anyWalkable = false;
    for (int t = 0; t < geo.TriangleCount(); ++t) {
        if (geo.areas[t] != NavArea::Walkable) continue;
        const float* a = &geo.vertices[geo.triangles[t * 3] * 3];
        const float* b = &geo.vertices[geo.triangles[t * 3 + 1] * 3];
        const float* c = &geo.vertices[geo.triangles[t * 3 + 2] * 3];
        float e0[3], e1[3], n[3];
        dtVsub(e0, b, a);
        dtVsub(e1, c, a);
        dtVcross(n, e0, e1);
        // A triangle without area has length 0 and stays unwalkable; testing that first avoids
        // dividing by it. At a maximum slope of 45 degrees the upright share of the normal must
        // exceed about 0.707.
        const float len = dtMathSqrtf(dtVdot(n, n));
        // Either winding: meshes built in code face both ways.
        if (len > 0 && std::fabs(n[1]) / len > walkableCos) {
            areas[t] = RC_WALKABLE_AREA;
            anyWalkable = true;
        }
    }
    if (!anyWalkable) return TileBuildError::NothingWalkable;

    float bmin[3], bmax[3];
    // With a cell height of 0.2 and the lowest walkable point at y = 0, the minimum height becomes
    // -0.1998, so that floor rounds up to the top of the first cell, at 0.0002.
    geo.WalkableBounds(areas, bmin, bmax);
    // Heights rounded to whole cells put a floor at y = 0 exactly at 0 on the mesh.
    bmin[1] = (std::floor(bmin[1] / s.cellHeight) - 1.0f) * s.cellHeight + s.cellHeight * 0.001f;
    // Only walkable triangles set the bounds; the head room keeps ceilings and walls above the
    // highest floor inside the grid.
    bmax[1] += s.headRoom;

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    // Height and radius round up and climb rounds down, so the walker is never taken for smaller
    // or more able than it is: a radius of 0.5 on 0.3 cells counts as 2 cells.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.tileSize = s.tileCells;
    // The border lets erosion at a tile's edge see the neighbouring geometry; without it each tile
    // would shrink along its seams. A radius of 2 cells gives a border of 5.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    // Layer sizes are stored in single bytes further down, so a wider grid could not be recorded.
    if (cfg.width > 255) return TileBuildError::TilesTooLarge;

    int gw = 0, gh = 0;
    rcCalcGridSize(bmin, bmax, cfg.cs, &gw, &gh);
    // Rounds up so that a partly filled tile counts: 100 cells in tiles of 48 make 3.
    const int tw = (gw + cfg.tileSize - 1) / cfg.tileSize;
    const int th = (gh + cfg.tileSize - 1) / cfg.tileSize;
    const int maxTiles = tw * th * kLayersPerTile;
    // Poly refs are 32 bits: salt, tile and polygon share 22 bits for tile and polygon.
    const int tileBits = std::min(Log2(NextPow2(maxTiles)), 14);
    // More tiles leave fewer polygons for each: 36 tile slots take 6 bits and leave 16, or 65536
    // polygons a tile. The cap of 14 keeps at least 8 bits for polygons.
    const int polyBits = 22 - tileBits;

    dtTileCacheParams tcp{};
    dtVcopy(tcp.orig, bmin);
    tcp.cs = cfg.cs;
    tcp.ch = cfg.ch;
    tcp.width = cfg.tileSize;
    tcp.height = cfg.tileSize;
    tcp.walkableHeight = s.agentHeight;
    tcp.walkableRadius = s.agentRadius;
    tcp.walkableClimb = s.maxClimb;
    tcp.maxSimplificationError = cfg.maxSimplificationError;
    tcp.maxTiles = maxTiles;
    tcp.maxObstacles = std::max(1, s.maxObstacles);

    out.tileCache = dtAllocTileCache();
    if (!out.tileCache ||
        dtStatusFailed(out.tileCache->init(&tcp, &kit.scratch, &kit.compressor, &kit.meshProcess))) {
        out.Free();
        return TileBuildError::NoTileCache;
    }
    dtNavMeshParams nmp{};
    dtVcopy(nmp.orig, bmin);
    nmp.tileWidth = cfg.tileSize * cfg.cs;
    nmp.tileHeight = cfg.tileSize * cfg.cs;
    nmp.maxTiles = maxTiles;
    nmp.maxPolys = 1 << polyBits;
    out.navMesh = dtAllocNavMesh();
    if (!out.navMesh || dtStatusFailed(out.navMesh->init(&nmp))) {
        out.Free();
        return TileBuildError::NoNavMesh;
    }

    // Every tile: rasterise what overlaps it (with its border), filter, cut the blocking volumes
    // out, keep the agents' radius off every edge, and split into layers the tile cache rebuilds from.
    std::vector<int> tileTris;
    tileTris.reserve(static_cast<size_t>(geo.TriangleCount()) * 3);
    std::vector<float> grown;
    std::vector<unsigned char> tileAreas;
    tileAreas.reserve(static_cast<size_t>(geo.TriangleCount()));
    bool ok = true;
    for (int ty = 0; ty < th && ok; ++ty) {
        for (int tx = 0; tx < tw && ok; ++tx) {
            rcConfig tc = cfg;
            dtVcopy(tc.bmin, bmin);
            dtVcopy(tc.bmax, bmax);
            // The tile's own square widened by the border on both sides. With 48 cells of 0.3 and
            // a border of 5, tile 1 runs from 12.9 to 30.3 past the grid's origin.
            tc.bmin[0] = bmin[0] + tx * cfg.tileSize * cfg.cs - cfg.borderSize * cfg.cs;
            tc.bmin[2] = bmin[2] + ty * cfg.tileSize * cfg.cs - cfg.borderSize * cfg.cs;
            tc.bmax[0] = bmin[0] + (tx + 1) * cfg.tileSize * cfg.cs + cfg.borderSize * cfg.cs;
            tc.bmax[2] = bmin[2] + (ty + 1) * cfg.tileSize * cfg.cs + cfg.borderSize * cfg.cs;

            tileTris.clear();
            tileAreas.clear();
            for (int t = 0; t < geo.TriangleCount(); ++t) {
                float tmin[3], tmax[3];
                geo.TriangleBounds(t, tmin, tmax);
                if (tmax[0] < tc.bmin[0] || tmin[0] > tc.bmax[0] || tmax[2] < tc.bmin[2] ||
                    tmin[2] > tc.bmax[2])
                    continue;
                tileTris.insert(tileTris.end(), &geo.triangles[t * 3], &geo.triangles[t * 3] + 3);
                tileAreas.push_back(areas[t]);
            }
            if (tileTris.empty()) continue;

            // Any of the three may come back null; the check below covers that, and all are
            // released at the end of the pass whether or not a step failed.
            rcHeightfield* solid = rcAllocHeightfield();
            rcCompactHeightfield* chf = rcAllocCompactHeightfield();
            rcHeightfieldLayerSet* lset = rcAllocHeightfieldLayerSet();
            ok = solid && chf && lset &&
                 rcCreateHeightfield(&ctx, *solid, tc.width, tc.height, tc.bmin, tc.bmax, tc.cs, tc.ch) &&
                 rcRasterizeTriangles(&ctx, geo.vertices.data(), geo.VertexCount(), tileTris.data(),
                                      tileAreas.data(), static_cast<int>(tileAreas.size()), *solid,
                                      tc.walkableClimb);
            if (ok) {
                // The order matters: the first filter makes low steps walkable again, and the
                // ledge filter must have its say after that, or spans beside a drop would stay
                // walkable.
                rcFilterLowHangingWalkableObstacles(&ctx, tc.walkableClimb, *solid);
                rcFilterLedgeSpans(&ctx, tc.walkableHeight, tc.walkableClimb, *solid);
                rcFilterWalkableLowHeightSpans(&ctx, tc.walkableHeight, *solid);
                ok = rcBuildCompactHeightfield(&ctx, tc.walkableHeight, tc.walkableClimb, *solid, *chf);
            }
            if (ok) {
                // Volumes are marked before the erosion, so the agents' radius is kept off them as
                // it is off walls.
                for (const NavMeshGeometry::Volume& v : geo.blocking) {
                    // Cells are cut by their centres and the outlines are simplified afterwards: a
                    // cell more all round keeps the agents' full radius off the volume (off water).
                    const int nv = static_cast<int>(v.footprint.size() / 3);
                    // Room for eight output points per footprint point, three floats each: 4
                    // points reserve 96 floats. If the offset yields no polygon, the plain
                    // footprint is cut instead.
                    grown.resize(static_cast<size_t>(nv) * 2 * 3 * 4);
                    int ng = rcOffsetPoly(v.footprint.data(), nv, cfg.cs, grown.data(), nv * 2 * 4);
                    const float* poly = ng >= 3 ? grown.data() : v.footprint.data();
                    // A floor span tops out at the volume's bottom face when they touch.
                    rcMarkConvexPolyArea(&ctx, poly, ng >= 3 ? ng : nv, v.bottom - cfg.ch, v.top,
                                         RC_NULL_AREA, *chf);
                }
                ok = rcErodeWalkableArea(&ctx, tc.walkableRadius, *chf) &&
                     rcBuildHeightfieldLayers(&ctx, *chf, tc.borderSize, tc.walkableHeight, *lset);
            }
            // Layers past the limit are skipped because the tile count given to the cache and mesh
            // allows no more. Testing ok first also keeps a null layer set from being read.
            for (int i = 0; ok && i < std::min(lset->nlayers, kLayersPerTile); ++i) {
                const rcHeightfieldLayer& layer = lset->layers[i];
                dtTileCacheLayerHeader header{};
                header.magic = DT_TILECACHE_MAGIC;
                header.version = DT_TILECACHE_VERSION;
                header.tx = tx;
                header.ty = ty;
                header.tlayer = i;
                dtVcopy(header.bmin, layer.bmin);
                dtVcopy(header.bmax, layer.bmax);
                header.width = static_cast<unsigned char>(layer.width);
                header.height = static_cast<unsigned char>(layer.height);
                header.minx = static_cast<unsigned char>(layer.minx);
                header.maxx = static_cast<unsigned char>(layer.maxx);
                header.miny = static_cast<unsigned char>(layer.miny);
                header.maxy = static_cast<unsigned char>(layer.maxy);
                header.hmin = static_cast<unsigned short>(layer.hmin);
                header.hmax = static_cast<unsigned short>(layer.hmax);
                // The layer builder allocates this block. The cache takes ownership only when
                // addTile succeeds, so a refused block is freed here.
                unsigned char* data = nullptr;
                int dataSize = 0;
                ok = dtStatusSucceed(dtBuildTileCacheLayer(&kit.compressor, &header, layer.heights,
                                                           layer.areas, layer.cons, &data, &dataSize));
                if (ok && dtStatusFailed(
                              out.tileCache->addTile(data, dataSize, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
                    dtFree(data);
                    ok = false;
                }
            }
            rcFreeHeightfieldLayerSet(lset);
            rcFreeCompactHeightfield(chf);
            rcFreeHeightField(solid);
        }
    }
    {
        const navigation::TileBuildScope tiles;
        // Runs once all layers are stored. Tiles that got none simply add nothing to the mesh.
        for (int ty = 0; ty < th && ok; ++ty)
            for (int tx = 0; tx < tw && ok; ++tx)
                ok = dtStatusSucceed(out.tileCache->buildNavMeshTilesAt(tx, ty, out.navMesh));
    }
    if (!ok) {
        out.Free();
        return TileBuildError::BuildFailed;
    }
    for (int i = 0; i < out.navMesh->getMaxTiles(); ++i) {
        // The cast picks the public const overload of getTile; the other one is private to Detour.
        const dtMeshTile* tile = static_cast<const dtNavMesh*>(out.navMesh)->getTile(i);
        if (!tile || !tile->header) continue;
        // Each layer is a mesh tile of its own, so a square with two floors counts twice.
        ++out.tiles;
        out.polygons += tile->header->polyCount;
    }
    return TileBuildError::None;
}

} // namespace host::navigation
