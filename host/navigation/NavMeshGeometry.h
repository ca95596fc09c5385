#pragma once
// The level geometry a nav mesh is built from, in world space: triangles with their area, and
// blocking volumes cut out after rasterising. Rasterising marks only surfaces, so a thick wall
// would leave walkable floor inside it; its volume, cut out too, closes it.

#include "host/core/Math.h"
#include "host/navigation/NavMeshStatic.h"

#include <vector>

namespace host {

class Scene;

struct NavMeshGeometry {
    std::vector<float> vertices; // x, y, z
    std::vector<int> triangles;  // three vertex indices each
    std::vector<NavArea> areas;  // one per triangle
    // An upright prism: a convex footprint (x, z) between two heights.
    struct Volume {
        std::vector<float> footprint; // x, y, z a point, y unused
        float bottom = 0, top = 0;
    };
    std::vector<Volume> blocking;

    int VertexCount() const { return static_cast<int>(vertices.size() / 3); }
    int TriangleCount() const { return static_cast<int>(areas.size()); }
    void Add(const std::vector<Vector3>& verts, const std::vector<int>& tris, NavArea area);
    // The eight corners of a box given by its centre, half size and orientation.
    void AddBox(Vector3 center, Vector3 halfSize, Quaternion rotation, NavArea area);
    // The upright prism around the points: their convex hull seen from above, their height range.
    void AddBlockingHull(const std::vector<Vector3>& points);
    void AddBlockingBox(const Bounds& box);
    void TriangleBounds(int t, float* bmin, float* bmax) const;
    // Around every triangle whose area is walkable (non-zero entries of `walkable`).
    void WalkableBounds(const std::vector<unsigned char>& walkable, float* bmin, float* bmax) const;
};

// The static colliders under NavMeshStatic markers, as geometry.
void GatherColliderGeometry(Scene& scene, NavMeshGeometry& out);

} // namespace host
