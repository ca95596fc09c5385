#pragma once
// Holds the mesh its object shows (a MeshRenderer on the same object draws it). Copies of the
// object share the mesh.

#include "host/core/Component.h"
#include "host/render/Mesh.h"

#include <memory>

namespace host {

class MeshFilter final : public Component {
public:
    MeshFilter() = default;
    explicit MeshFilter(std::shared_ptr<Mesh> mesh) : _mesh(std::move(mesh)) {}
    MeshFilter(const MeshFilter&) = default;

    const std::shared_ptr<Mesh>& GetMesh() const { return _mesh; }
    void SetMesh(std::shared_ptr<Mesh> mesh) { _mesh = std::move(mesh); }

private:
    std::shared_ptr<Mesh> _mesh;
};

} // namespace host
