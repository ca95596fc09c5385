#pragma once

#include "host/physics/Collider.h"

namespace host {

class CapsuleCollider final : public Collider {
public:
    enum Direction { XAxis = 0, YAxis = 1, ZAxis = 2 };
    CapsuleCollider() = default;
    Kind GetKind() const override { return Kind::Capsule; }
    float Radius() const { return _radius; }
    void SetRadius(float radius);
    // Full height along the axis, end caps included; never less than twice the radius.
    float Height() const { return _height; }
    void SetHeight(float height);
    int GetDirection() const { return _direction; }
    void SetDirection(int axis);
    // Radius and full height with the object's scale applied.
    float WorldRadius() const;
    float WorldHeight() const;
    Bounds GetBounds() const override;

private:
    float _radius = 0.5f;
    float _height = 2.0f;
    int _direction = YAxis;
};

} // namespace host
