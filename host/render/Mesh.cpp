/*
 * Keeps a mesh's arrays consistent with its vertex count and raises the version whenever they are
 * replaced, so a renderer can tell that its copy is stale. Vertices go in first, because
 * triangles, normals and texture coordinates are checked against the current count. Each setter
 * checks its whole list before moving it in, so a refused list leaves the old data and version
 * alone.
 */
#include "host/render/Mesh.h"

#include "host/core/Log.h"
#include "host/render/RenderBackend.h"

#include <atomic>

namespace host {

namespace {
std::atomic<uint64_t> g_nextMeshId{1};
}

Mesh::Mesh(std::string name) : _id(g_nextMeshId++), _name(std::move(name)) {}

// The copy draws its own id and its version starts again at 1, so the two meshes are told apart
// even while their arrays are equal.
Mesh::Mesh(const Mesh& other)
    : _id(g_nextMeshId++), _name(other._name), _vertices(other._vertices), _triangles(other._triangles),
      _normals(other._normals), _uvs(other._uvs), _bounds(other._bounds), _closed(other._closed) {}

Mesh::~Mesh() {
    RenderBackend::NotifyMeshDestroyed(_id);
}

void Mesh::Clear() {
    _vertices.clear();
    _triangles.clear();
    _normals.clear();
    _uvs.clear();
    _bounds = Bounds();
    // The id, the name and the closed flag survive; the new version makes the emptied arrays count
    // as a change.
    ++_version;
}

void Mesh::SetVertices(std::vector<Vector3> vertices) {
    _vertices = std::move(vertices);
    // Normals survive when the count is unchanged, even if the vertices moved; call
    // RecalculateNormals after changing the shape.
    if (!_normals.empty() && _normals.size() != _vertices.size()) _normals.clear();
    if (!_uvs.empty() && _uvs.size() != _vertices.size()) _uvs.clear();
    size_t kept = 0;
    // Compacts in place: kept never passes t, so no unread index is overwritten. With 4 vertices
    // and triangles 0 1 2, 2 3 4, 0 2 1, the second is dropped, the third moves to slot 3, and the
    // list shrinks from 9 to 6.
    for (size_t t = 0; t + 2 < _triangles.size(); t += 3) {
        bool fits = true;
        for (size_t k = 0; k < 3; ++k)
            fits = fits && static_cast<size_t>(_triangles[t + k]) < _vertices.size();
        if (!fits) continue;
        for (size_t k = 0; k < 3; ++k)
            _triangles[kept++] = _triangles[t + k];
    }
    if (kept != _triangles.size()) {
        Log::Warning("Mesh " + _name + ": triangles past the new vertex count were dropped");
        _triangles.resize(kept);
    }
    RecalculateBounds();
    ++_version;
}

bool Mesh::SetTriangles(std::vector<int> triangles) {
    if (triangles.size() % 3 != 0) {
        Log::Error("Mesh " + _name + ": the triangle list must hold three indices a triangle, not " +
                   std::to_string(triangles.size()));
        return false;
    }
    // An empty list passes and removes all triangles. The sign is tested first, since a negative
    // index would turn into a huge size_t.
    for (int i : triangles) {
        if (i < 0 || static_cast<size_t>(i) >= _vertices.size()) {
            Log::Error("Mesh " + _name + ": triangle index " + std::to_string(i) + " is outside its " +
                       std::to_string(_vertices.size()) + " vertices");
            return false;
        }
    }
    _triangles = std::move(triangles);
    ++_version;
    return true;
}

bool Mesh::SetNormals(std::vector<Vector3> normals) {
    if (!normals.empty() && normals.size() != _vertices.size()) {
        Log::Error("Mesh " + _name + ": " + std::to_string(normals.size()) + " normals for " +
                   std::to_string(_vertices.size()) + " vertices");
        return false;
    }
    _normals = std::move(normals);
    ++_version;
    return true;
}

bool Mesh::SetUvs(std::vector<Vector2> uvs) {
    if (!uvs.empty() && uvs.size() != _vertices.size()) {
        Log::Error("Mesh " + _name + ": " + std::to_string(uvs.size()) + " texture coordinates for " +
                   std::to_string(_vertices.size()) + " vertices");
        return false;
    }
    _uvs = std::move(uvs);
    ++_version;
    return true;
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> n(_vertices.size());
    // The indices need no check here, because SetTriangles and SetVertices keep each one below the
    // vertex count.
    for (size_t t = 0; t + 2 < _triangles.size(); t += 3) {
        int a = _triangles[t], b = _triangles[t + 1], c = _triangles[t + 2];
        // The cross product's length is twice the area: larger faces weigh more.
        Vector3 face = Vector3::Cross(_vertices[b] - _vertices[a], _vertices[c] - _vertices[a]);
        // Adding to shared corners is what smooths the edge; vertices duplicated at the same
        // position stay separate and keep a hard edge.
        n[a] += face;
        n[b] += face;
        n[c] += face;
    }
    // A vertex no triangle uses has nothing to go by: it keeps the normal it had.
    for (size_t i = 0; i < n.size(); ++i)
        n[i] =
            n[i].SqrMagnitude() > 0 ? n[i].Normalized() : (i < _normals.size() ? _normals[i] : Vector3::up());
    // Faces that cancel out or have no area also leave a zero sum, and such vertices take the old
    // normal, or up when there is none.
    _normals = std::move(n);
    ++_version;
}

void Mesh::RecalculateBounds() {
    if (_vertices.empty()) {
        _bounds = Bounds();
        return;
    }
    // Starting from the first vertex rather than zero keeps the origin out of the box when the
    // mesh lies away from it.
    Vector3 mn = _vertices[0], mx = _vertices[0];
    for (const Vector3& v : _vertices) {
        mn = Vector3::Min(mn, v);
        mx = Vector3::Max(mx, v);
    }
    _bounds.SetMinMax(mn, mx);
}

} // namespace host
