#pragma once
// A triangle mesh built at run time, CPU side: what mesh colliders bake and what a renderer draws.
// Triangles are index triples; a face is front-facing where its vertices run clockwise seen from
// outside, so its normal is cross(b - a, c - a).

#include "host/core/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {

class Mesh {
public:
    explicit Mesh(std::string name = {}) : _name(std::move(name)) {}
    static std::shared_ptr<Mesh> Create(std::string name = {}) {
        return std::make_shared<Mesh>(std::move(name));
    }

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    // Empties every array.
    void Clear();

    const std::vector<Vector3>& Vertices() const { return _vertices; }
    void SetVertices(std::vector<Vector3> vertices);
    // Indices into the vertices, three a triangle. A list that is not a multiple of three or that
    // points past the vertices is refused with an error and nothing changes.
    const std::vector<int>& Triangles() const { return _triangles; }
    bool SetTriangles(std::vector<int> triangles);
    const std::vector<Vector3>& Normals() const { return _normals; }
    // One per vertex (or none); a list of another length logs an error and changes nothing.
    bool SetNormals(std::vector<Vector3> normals);
    const std::vector<Vector2>& Uvs() const { return _uvs; }
    bool SetUvs(std::vector<Vector2> uvs);

    // Per vertex, the normalised sum of the normals of the faces that use it.
    void RecalculateNormals();
    // Kept up to date by SetVertices; in the mesh's own space.
    const Bounds& GetBounds() const { return _bounds; }
    void RecalculateBounds();

    size_t VertexCount() const { return _vertices.size(); }
    size_t TriangleCount() const { return _triangles.size() / 3; }
    // Moves on every change; users that bake the mesh compare it.
    uint64_t Version() const { return _version; }

private:
    std::string _name;
    std::vector<Vector3> _vertices;
    std::vector<int> _triangles;
    std::vector<Vector3> _normals;
    std::vector<Vector2> _uvs;
    Bounds _bounds;
    uint64_t _version = 0;
};

} // namespace host
