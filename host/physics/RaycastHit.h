#pragma once
// What a ray cast found. The collider pointer is valid for the current call only.

#include "host/core/Math.h"

namespace host {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    Collider* collider = nullptr;

    Rigidbody* GetRigidbody() const;
    Transform* GetTransform() const;
};

} // namespace host
