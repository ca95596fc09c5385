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
#include "host/core/Fresh.h"
#include "host/core/Math.h"
#include "host/physics/Ray.h"
#include "host/physics/RaycastHit.h"

#include <cstdint>

namespace host {

class Rigidbody;

class Collider : public Component {
public:
    enum class Kind { Box, Sphere, Capsule, Mesh };
    // What every shape has of the designer's values (each shape adds its own sizes); a copy carries
    // them whole.
    struct Settings {
        bool isTrigger = false;
        Vector3 center; // object space, scaled with the object
        bool operator==(const Settings&) const = default;
    };
    const Settings& GetSettings() const { return _settings; }
    virtual Kind GetKind() const = 0;

    bool IsTrigger() const { return _settings.isTrigger; }
    void SetIsTrigger(bool trigger);
    // Offset of the shape in the object's local space (scaled with the object).
    Vector3 Center() const { return _settings.center; }
    void SetCenter(Vector3 center);

    // Axis-aligned box around the shape in world space, from the current transform.
    virtual Bounds GetBounds() const = 0;
    // A ray against this collider alone (back faces of meshes are not hit). False while the
    // collider is out of the physics world.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

    // The body this collider moves with, or null for a static collider.
    Rigidbody* AttachedRigidbody() const;
    bool IsInPhysicsWorld() const { return _run->entry >= 0; }
    // Order of creation; reports are delivered in this order.
    uint64_t CreationSerial() const { return _run->serial; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    Collider() = default;
    Collider(const Collider&) = default;
    // Subclasses call it when their geometry changes; the world rebuilds the shape before it is used.
    void GeometryChanged();

private:
    friend class PhysicsWorld;
    static uint64_t NextSerial();
    Settings _settings;
    // A copy is a collider of its own: a later serial, out of the world until it is enabled.
    struct Run {
        uint64_t serial = NextSerial();
        int entry = -1; // slot in the physics world while registered
        int kept = -1;  // slot holding its Bullet objects while it is out of the world
    };
    Fresh<Run> _run;
};

} // namespace host
