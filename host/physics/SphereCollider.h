#pragma once

#include "host/physics/Collider.h"

namespace host {

class SphereCollider final : public Collider {
public:
    SphereCollider() = default;
    Kind GetKind() const override { return Kind::Sphere; }
    // Scaled by the largest axis of the object's scale.
    float Radius() const { return _radius; }
    void SetRadius(float radius);
    float WorldRadius() const;
    Bounds GetBounds() const override;

private:
    float _radius = 0.5f;
};

} // namespace host
