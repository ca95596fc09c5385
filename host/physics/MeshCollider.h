#pragma once
// A collider made from a mesh built at run time. The mesh is baked when it is assigned or when the
// collider enters the world; later edits of the mesh take effect when it is assigned again.
// On a moving (non-kinematic) body the mesh acts as its convex hull.

#include "host/physics/Collider.h"
#include "host/render/Mesh.h"

#include <memory>

namespace host {

class MeshCollider final : public Collider {
public:
    MeshCollider() = default;
    Kind GetKind() const override { return Kind::Mesh; }
    const std::shared_ptr<Mesh>& SharedMesh() const { return _mesh; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);
    bool Convex() const { return _convex; }
    void SetConvex(bool convex);
    // The box around the mesh's vertices in world space; an empty box at the object without a mesh.
    Bounds GetBounds() const override;

private:
    std::shared_ptr<Mesh> _mesh;
    bool _convex = false;
};

} // namespace host
