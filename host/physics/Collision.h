#pragma once
// A collision as one of its two objects sees it: the other collider, its body, where they touch.
// Built for the call it is passed to; do not keep it.

#include "host/core/Math.h"

namespace host {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    Vector3 point;
    Vector3 normal;       // from the other collider towards this one
    float separation = 0; // negative while they overlap
};

class Collision {
public:
    static constexpr int MaxContacts = 4;

    Collider& GetCollider() const { return *_other; }
    Collider& GetThisCollider() const { return *_self; }
    Rigidbody* GetRigidbody() const;
    // The other body's object, or the other collider's when it has no body.
    GameObject& GetGameObject() const;
    Transform& GetTransform() const;
    // This body's velocity relative to the other's, as the step began (units a second).
    Vector3 RelativeVelocity() const { return _relativeVelocity; }
    // Empty for the end of a collision.
    int ContactCount() const { return _contactCount; }
    // Out of range, a zero contact.
    const ContactPoint& GetContact(int index) const {
        static const ContactPoint none;
        return index >= 0 && index < _contactCount ? _contacts[index] : none;
    }

private:
    friend class PhysicsWorld;
    Collider* _self = nullptr;
    Collider* _other = nullptr;
    Vector3 _relativeVelocity;
    int _contactCount = 0;
    ContactPoint _contacts[MaxContacts];
};

} // namespace host
