/*
 * Collects world-space triangles and upright blocking prisms in flat arrays, ready for a nav mesh
 * build. Boxes and loose triangle lists both end in Add, which appends the vertices first and then
 * the triangles that index them, so many shapes share one set of arrays. Blocking shapes go
 * another way: their points are reduced to a convex outline seen from above and a height range.
 * The bounds functions read the triangles back, one at a time or all the walkable ones together.
 */
#include "host/navigation/NavMeshGeometry.h"

#include <algorithm>
#include <limits>

namespace host {

void NavMeshGeometry::Add(const std::vector<Vector3>& verts, const std::vector<int>& tris, NavArea area) {
    // Taken before the new vertices go in. The caller's indices count from 0, so with 8 vertices
    // already stored its index 2 becomes 10.
    const int base = VertexCount();
    const int n = static_cast<int>(verts.size());
    for (const Vector3& v : verts)
        vertices.insert(vertices.end(), {v.x, v.y, v.z});
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        // A bad index drops its triangle rather than reading outside the vertices.
        if (tris[i] < 0 || tris[i] >= n || tris[i + 1] < 0 || tris[i + 1] >= n || tris[i + 2] < 0 ||
            tris[i + 2] >= n)
            continue;
        triangles.insert(triangles.end(), {base + tris[i], base + tris[i + 1], base + tris[i + 2]});
        // Pushed only with a triangle that was kept: TriangleCount counts areas, so the two arrays
        // must stay in step.
        areas.push_back(area);
    }
}

void NavMeshGeometry::AddBox(Vector3 center, Vector3 h, Quaternion rotation, NavArea area) {
    std::vector<Vector3> corners;
    corners.reserve(8);
    // Bit 0 of i picks the side in x, bit 1 in y, bit 2 in z: corner 5 (binary 101) is +x, -y, +z.
    // The face table below depends on this numbering.
    for (int i = 0; i < 8; ++i) {
        Vector3 local{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
        corners.push_back(center + rotation * local);
    }
    // Two triangles a face; the build accepts either winding.
    static const std::vector<int> faces = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                                           2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
    Add(corners, faces, area);
}

void NavMeshGeometry::AddBlockingHull(const std::vector<Vector3>& points) {
    if (points.size() < 3) return;
    // Monotone chain over (x, z).
    std::vector<Vector3> p = points;
    std::sort(p.begin(), p.end(),
              [](Vector3 a, Vector3 b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
    // Positive when o, a, b turn from x towards z, zero when they lie in one line.
    auto cross = [](Vector3 o, Vector3 a, Vector3 b) {
        return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
    };
    std::vector<Vector3> hull(p.size() * 2);
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        // Zero counts as a bad turn too, so duplicates and points in the middle of an edge drop
        // out.
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p[i]) <= 0)
            --k;
        hull[k++] = p[i];
    }
    // The way back along the other side. t keeps this pass from popping points of the first chain.
    for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], p[i - 1]) <= 0)
            --k;
        hull[k++] = p[i - 1];
    }
    // The second chain ends on the point the first began with; the repeat goes.
    hull.resize(k > 0 ? k - 1 : 0);
    if (hull.size() < 3) return; // seen from above it has no area
    Volume v;
    v.bottom = std::numeric_limits<float>::max();
    v.top = -std::numeric_limits<float>::max();
    for (const Vector3& q : points) {
        v.bottom = std::min(v.bottom, q.y);
        v.top = std::max(v.top, q.y);
    }
    for (const Vector3& q : hull)
        v.footprint.insert(v.footprint.end(), {q.x, v.bottom, q.z});
    blocking.push_back(std::move(v));
}

void NavMeshGeometry::AddBlockingBox(const Bounds& box) {
    const Vector3 mn = box.Min(), mx = box.Max();
    // The four bottom corners give the whole outline; of the top ones only the height matters, so
    // two are enough.
    AddBlockingHull({{mn.x, mn.y, mn.z},
                     {mx.x, mn.y, mn.z},
                     {mx.x, mn.y, mx.z},
                     {mn.x, mn.y, mx.z},
                     {mn.x, mx.y, mn.z},
                     {mx.x, mx.y, mx.z}});
}

void NavMeshGeometry::TriangleBounds(int t, float* bmin, float* bmax) const {
    for (int k = 0; k < 3; ++k) {
        bmin[k] = std::numeric_limits<float>::max();
        bmax[k] = -std::numeric_limits<float>::max();
    }
    for (int j = 0; j < 3; ++j) {
        const float* v = &vertices[static_cast<size_t>(triangles[t * 3 + j]) * 3];
        for (int k = 0; k < 3; ++k) {
            bmin[k] = std::min(bmin[k], v[k]);
            bmax[k] = std::max(bmax[k], v[k]);
        }
    }
}

void NavMeshGeometry::WalkableBounds(const std::vector<unsigned char>& walkable, float* bmin,
                                     float* bmax) const {
    // Starts inside out, so the first walkable triangle sets both ends. With none walkable it
    // stays that way.
    for (int k = 0; k < 3; ++k) {
        bmin[k] = std::numeric_limits<float>::max();
        bmax[k] = -std::numeric_limits<float>::max();
    }
    for (int t = 0; t < TriangleCount(); ++t) {
        if (!walkable[static_cast<size_t>(t)]) continue;
        float tmin[3], tmax[3];
        TriangleBounds(t, tmin, tmax);
        for (int k = 0; k < 3; ++k) {
            bmin[k] = std::min(bmin[k], tmin[k]);
            bmax[k] = std::max(bmax[k], tmax[k]);
        }
    }
}

} // namespace host
