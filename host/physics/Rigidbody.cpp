/*
 * Keeps a body's settings and last assigned velocities on the component and passes them on to the
 * scene's PhysicsWorld while the body has an entry there. An _run->entry of zero or more marks
 * that state, and almost every method tests it before calling the world. Setters write the
 * component first, so a value given outside the world is kept. Forces have no such store: without
 * an entry, or on a kinematic body, they are dropped.
 */
#include "host/physics/Rigidbody.h"

#include "host/core/Log.h"
#include "host/core/Scene.h"
#include "host/physics/PhysicsWorld.h"

#include <cmath>

namespace host {

namespace {
// A NaN handed to Bullet spreads to every body it touches; such values are refused.
bool Refused(Vector3 v, const char* what) {
    // One bad component refuses the whole vector, so (1, NaN, 0) changes nothing, and infinities
    // are refused too.
    if (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) return false;
    Log::Warning(std::string("A body's ") + what + " must be a finite vector; it was ignored.");
    return true;
}
} // namespace

void Rigidbody::OnEnable() {
    PhysicsWorld::Of(GetScene()).Register(*this);
}

void Rigidbody::OnDisable() {
    if (_run->entry >= 0) PhysicsWorld::Of(GetScene()).Unregister(*this);
}

void Rigidbody::OnDestroy() {
    // Tests kept rather than entry, so the release does not depend on the body still being
    // registered.
    if (_run->kept >= 0) PhysicsWorld::Of(GetScene()).Release(*this);
}

void Rigidbody::SetMass(float mass) {
    // Written as !(mass > 0) because every comparison with NaN is false; mass <= 0 would let NaN
    // through to the second test.
    if (!(mass > 0) || !std::isfinite(mass)) {
        Log::Warning("A body's mass must be above zero; " + std::to_string(mass) + " was ignored.");
        return;
    }
    _settings.mass = mass;
    if (_run->entry >= 0) PhysicsWorld::Of(GetScene()).Changed(*this);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (_settings.kinematic == kinematic) return;
    _settings.kinematic = kinematic;
    if (_run->entry >= 0) PhysicsWorld::Of(GetScene()).Changed(*this);
}

void Rigidbody::SetUseGravity(bool useGravity) {
    if (_settings.useGravity == useGravity) return;
    _settings.useGravity = useGravity;
    if (_run->entry >= 0) PhysicsWorld::Of(GetScene()).Changed(*this);
}

void Rigidbody::SetDrag(float drag) {
    // Negative drag becomes 0. The argument order matters: with 0 first, std::max also turns NaN
    // into 0.
    _settings.drag = std::max(0.0f, drag);
    if (_run->entry >= 0) PhysicsWorld::Of(GetScene()).Changed(*this);
}

void Rigidbody::SetAngularDrag(float drag) {
    _settings.angularDrag = std::max(0.0f, drag);
    if (_run->entry >= 0) PhysicsWorld::Of(GetScene()).Changed(*this);
}

void Rigidbody::SetConstraints(uint32_t constraints) {
    _settings.constraints = constraints & FreezeAll;
    if (_run->entry >= 0) PhysicsWorld::Of(GetScene()).Changed(*this);
}

void Rigidbody::SetFreezeRotation(bool freeze) {
    // Only the rotation bits change; position constraints already set stay as they are.
    SetConstraints(freeze ? (_settings.constraints | FreezeRotation)
                          : (_settings.constraints & ~static_cast<uint32_t>(FreezeRotation)));
}

Vector3 Rigidbody::Velocity() const {
    // The stored velocity is only a fallback; with an entry the world's current value is the
    // answer.
    return _run->entry >= 0 ? PhysicsWorld::Of(GetScene()).GetVelocity(*this) : _run->velocity;
}

void Rigidbody::SetVelocity(Vector3 velocity) {
    if (Refused(velocity, "velocity")) return;
    _run->velocity = velocity;
    if (_run->entry >= 0) PhysicsWorld::Of(GetScene()).SetVelocity(*this, velocity);
}

Vector3 Rigidbody::AngularVelocity() const {
    return _run->entry >= 0 ? PhysicsWorld::Of(GetScene()).GetAngularVelocity(*this) : _run->angularVelocity;
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
    if (Refused(w, "angular velocity")) return;
    _run->angularVelocity = w;
    if (_run->entry >= 0) PhysicsWorld::Of(GetScene()).SetAngularVelocity(*this, w);
}

Vector3 Rigidbody::Position() const {
    return GetTransform().Position();
}
Quaternion Rigidbody::Rotation() const {
    return GetTransform().Rotation();
}

void Rigidbody::SetPosition(Vector3 position) {
    GetTransform().SetPosition(position);
    // The transform must be written first, since the teleport reads the whole pose back from it,
    // including the rotation that did not change.
    if (_run->entry >= 0)
        PhysicsWorld::Of(GetScene()).Teleport(*this, GetTransform().Position(), GetTransform().Rotation());
}

void Rigidbody::SetRotation(Quaternion rotation) {
    GetTransform().SetRotation(rotation);
    if (_run->entry >= 0)
        PhysicsWorld::Of(GetScene()).Teleport(*this, GetTransform().Position(), GetTransform().Rotation());
}

void Rigidbody::MovePosition(Vector3 position) {
    if (_run->entry < 0) {
        GetTransform().SetPosition(position);
        return;
    }
    // The null pointer marks the part of the pose this move leaves out.
    PhysicsWorld::Of(GetScene()).MoveTo(*this, &position, nullptr);
}

void Rigidbody::MoveRotation(Quaternion rotation) {
    if (_run->entry < 0) {
        GetTransform().SetRotation(rotation);
        return;
    }
    PhysicsWorld::Of(GetScene()).MoveTo(*this, nullptr, &rotation);
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (Refused(force, "force")) return;
    if (_run->entry < 0 || _settings.kinematic) return;
    PhysicsWorld::Of(GetScene()).ApplyForce(*this, force, mode, false);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (Refused(torque, "torque")) return;
    if (_run->entry < 0 || _settings.kinematic) return;
    PhysicsWorld::Of(GetScene()).ApplyForce(*this, torque, mode, true);
}

Bounds Rigidbody::ColliderBounds() const {
    // Without an entry the result is this zero-size box at the body's position.
    Bounds b(Position(), Vector3::zero());
    if (_run->entry >= 0) PhysicsWorld::Of(GetScene()).BodyBounds(*this, b);
    return b;
}

void Rigidbody::AddExplosionForce(float force, Vector3 position, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (_run->entry < 0 || _settings.kinematic) return;
    Bounds b = ColliderBounds();
    float distance = Vector3::Distance(b.ClosestPoint(position), position);
    float falloff = 1.0f;
    if (radius > 0) {
        if (distance >= radius) return;
        // Linear falloff: with radius 10 and distance 4, a force of 500 is scaled by 0.6 to 300. A
        // radius of zero or less skips this and gives full force at any distance.
        falloff = 1.0f - distance / radius;
    }
    // The modifier lowers the origin for the direction only, not for the falloff: a blast at
    // height 0 with modifier 2 pushes a body at height 1 as if from height -2, so more steeply
    // upwards.
    Vector3 direction = Position() - (position - Vector3::up() * upwardsModifier);
    // A body practically at the origin gives no usable direction to normalize, so it is pushed
    // straight up.
    if (direction.SqrMagnitude() < 1e-12f) direction = Vector3::up();
    AddForce(direction.Normalized() * (force * falloff), mode);
}

} // namespace host
