#pragma once
// The base of the shapes that take part in physics. A collider is in the physics world while it is
// enabled and its object is active; it leaves silently (no exit report) when disabled, destroyed or
// deactivated, and reports enter again if it comes back while overlapping.
//
// A collider belongs to the nearest Rigidbody on its object or above it; without one it is static.
// Trigger colliders never push anything; they report OnTriggerEnter/Stay/Exit to the enabled
// components of both objects (and of the body's object when that is another one). A pair reports
// when at least one side moves (dynamic, or kinematic against a trigger) and the layer collision
// matrix lets their layers meet; two static colliders never pair. Solid pairs report
// OnCollisionEnter/Exit when at least one side is dynamic.

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/physics/Ray.h"
#include "host/physics/RaycastHit.h"

#include <cstdint>

namespace host {

class Rigidbody;

class Collider : public Component {
public:
    enum class Kind { Box, Sphere, Capsule, Mesh };
    virtual Kind GetKind() const = 0;

    bool IsTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool trigger);
    // Offset of the shape in the object's local space (scaled with the object).
    Vector3 Center() const { return _center; }
    void SetCenter(Vector3 center);

    // Axis-aligned box around the shape in world space, from the current transform.
    virtual Bounds GetBounds() const = 0;
    // A ray against this collider alone (back faces of meshes are not hit). False while the
    // collider is out of the physics world.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

    // The body this collider moves with, or null for a static collider.
    Rigidbody* AttachedRigidbody() const;
    bool IsInPhysicsWorld() const { return _entry >= 0; }
    // Order of creation; reports are delivered in this order.
    uint64_t CreationSerial() const { return _serial; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    Collider();
    Collider(const Collider& other);
    // Subclasses call it when their geometry changes; the world rebuilds the shape before it is used.
    void GeometryChanged();

private:
    friend class PhysicsWorld;
    bool _isTrigger = false;
    Vector3 _center;
    uint64_t _serial;
    int _entry = -1; // slot in the physics world while registered
    int _kept = -1;  // slot holding its Bullet objects while it is out of the world
};

} // namespace host
