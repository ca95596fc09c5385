#pragma once
// Triangle geometry built at run time, kept on the CPU. A renderer uploads it when Version() moves;
// colliders read the same arrays. Indices are checked when they are set, so a mesh is never broken.

#include "host/core/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {

class Mesh {
public:
    explicit Mesh(std::string name = {});
    ~Mesh();
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh&) = delete;
    static std::shared_ptr<Mesh> Create(std::string name = {}) {
        return std::make_shared<Mesh>(std::move(name));
    }

    uint64_t Id() const { return _id; }
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    // Empties every array; the bounds become empty at the origin.
    void Clear();

    const std::vector<Vector3>& Vertices() const { return _vertices; }
    // Triangles that no longer fit the new vertex count are dropped, with a warning.
    void SetVertices(std::vector<Vector3> vertices);
    const std::vector<int>& Triangles() const { return _triangles; }
    // Three indices a triangle, each below the vertex count; a bad list logs an error and changes nothing.
    bool SetTriangles(std::vector<int> triangles);
    const std::vector<Vector3>& Normals() const { return _normals; }
    // One per vertex (or none); a list of another length logs an error and changes nothing.
    bool SetNormals(std::vector<Vector3> normals);
    const std::vector<Vector2>& Uvs() const { return _uvs; }
    bool SetUvs(std::vector<Vector2> uvs);

    // Smooth normals: each vertex gets the area-weighted mean of its triangles' faces.
    void RecalculateNormals();
    void RecalculateBounds();
    // In the mesh's own space; kept up to date by SetVertices.
    const Bounds& GetBounds() const { return _bounds; }

    // A solid's surface, every face wound outward (host/render/PrimitiveMesh.cpp), seen only from
    // outside: the renderer may skip the faces turned away from the camera. Off for anything else.
    bool IsClosed() const { return _closed; }
    void SetClosed(bool closed) { _closed = closed; }

    size_t VertexCount() const { return _vertices.size(); }
    size_t TriangleCount() const { return _triangles.size() / 3; }
    uint64_t Version() const { return _version; }

private:
    uint64_t _id;
    uint64_t _version = 1;
    std::string _name;
    std::vector<Vector3> _vertices;
    std::vector<int> _triangles;
    std::vector<Vector3> _normals;
    std::vector<Vector2> _uvs;
    Bounds _bounds;
    bool _closed = false;
};

} // namespace host
