#include "host/render/Mesh.h"

#include "host/core/Log.h"

namespace host {

void Mesh::Clear() {
    _vertices.clear();
    _triangles.clear();
    _normals.clear();
    _uvs.clear();
    _bounds = Bounds();
    ++_version;
}

void Mesh::SetVertices(std::vector<Vector3> vertices) {
    _vertices = std::move(vertices);
    RecalculateBounds();
    ++_version;
}

bool Mesh::SetTriangles(std::vector<int> triangles) {
    if (triangles.size() % 3 != 0) {
        Log::Error(
            "Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.");
        return false;
    }
    for (int i : triangles)
        if (i < 0 || static_cast<size_t>(i) >= _vertices.size()) {
            Log::Error("Failed setting triangles. Some indices are referencing out of bounds vertices. "
                       "IndexCount: " +
                       std::to_string(triangles.size()) +
                       ", VertexCount: " + std::to_string(_vertices.size()));
            return false;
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
    _normals.assign(_vertices.size(), Vector3::zero());
    for (size_t t = 0; t + 2 < _triangles.size(); t += 3) {
        auto a = static_cast<size_t>(_triangles[t]);
        auto b = static_cast<size_t>(_triangles[t + 1]);
        auto c = static_cast<size_t>(_triangles[t + 2]);
        Vector3 n = Vector3::Cross(_vertices[b] - _vertices[a], _vertices[c] - _vertices[a]).Normalized();
        _normals[a] += n;
        _normals[b] += n;
        _normals[c] += n;
    }
    for (Vector3& n : _normals)
        n = n.Normalized();
    ++_version;
}

void Mesh::RecalculateBounds() {
    if (_vertices.empty()) {
        _bounds = Bounds();
        return;
    }
    Vector3 mn = _vertices[0], mx = _vertices[0];
    for (const Vector3& v : _vertices) {
        mn = Vector3::Min(mn, v);
        mx = Vector3::Max(mx, v);
    }
    _bounds.SetMinMax(mn, mx);
}

} // namespace host
