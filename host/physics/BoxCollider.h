#pragma once

#include "host/physics/Collider.h"

namespace host {

class BoxCollider final : public Collider {
public:
    BoxCollider() = default;
    Kind GetKind() const override { return Kind::Box; }
    // Full size in the object's local space.
    Vector3 Size() const { return _size; }
    void SetSize(Vector3 size);
    Bounds GetBounds() const override;

private:
    Vector3 _size = Vector3::one();
};

} // namespace host
