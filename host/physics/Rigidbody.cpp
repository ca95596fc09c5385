/*
 * Keeps a body's settings on the component and passes them to the scene's PhysicsWorld while the
 * body is registered there. A non-negative _entry marks that registration, and the calls that
 * reach into the simulation test it first. Setters store the value before calling Changed, so the
 * world reads the new one; out of the world they only store it. Poses go through the transform,
 * velocities and forces through the world.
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
    if (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) return false;
    Log::Warning(std::string("A body's ") + what + " must be a finite vector; it was ignored.");
    return true;
}
} // namespace

// Copies settings only. _entry and _kept refer to the original's place in the world, so the copy
// must get its own through OnEnable; velocities are not carried over either.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other), _mass(other._mass), _kinematic(other._kinematic), _useGravity(other._useGravity),
      _drag(other._drag), _angularDrag(other._angularDrag), _constraints(other._constraints) {}

void Rigidbody::OnEnable() {
    PhysicsWorld::Of(GetScene()).Register(*this);
}

void Rigidbody::OnDisable() {
    if (_entry >= 0) PhysicsWorld::Of(GetScene()).Unregister(*this);
}

void Rigidbody::OnDestroy() {
    // Tests _kept, not _entry: a disabled body has left the world, but its parked Bullet objects
    // still have to be freed.
    if (_kept >= 0) PhysicsWorld::Of(GetScene()).Release(*this);
}

void Rigidbody::SetMass(float mass) {
    // Written as !(mass > 0) so that NaN, for which each comparison is false, is refused too.
    // Bullet treats zero mass as static.
    if (!(mass > 0) || !std::isfinite(mass)) {
        Log::Warning("A body's mass must be above zero; " + std::to_string(mass) + " was ignored.");
        return;
    }
    _mass = mass;
    if (_entry >= 0) PhysicsWorld::Of(GetScene()).Changed(*this);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (_kinematic == kinematic) return;
    _kinematic = kinematic;
    if (_entry >= 0) PhysicsWorld::Of(GetScene()).Changed(*this);
}

void Rigidbody::SetUseGravity(bool useGravity) {
    if (_useGravity == useGravity) return;
    _useGravity = useGravity;
    if (_entry >= 0) PhysicsWorld::Of(GetScene()).Changed(*this);
}

void Rigidbody::SetDrag(float drag) {
    // With 0.0f as the first argument, std::max turns NaN into 0 as well as negative values.
    _drag = std::max(0.0f, drag);
    if (_entry >= 0) PhysicsWorld::Of(GetScene()).Changed(*this);
}

void Rigidbody::SetAngularDrag(float drag) {
    _angularDrag = std::max(0.0f, drag);
    if (_entry >= 0) PhysicsWorld::Of(GetScene()).Changed(*this);
}

void Rigidbody::SetConstraints(uint32_t constraints) {
    _constraints = constraints & FreezeAll;
    if (_entry >= 0) PhysicsWorld::Of(GetScene()).Changed(*this);
}

void Rigidbody::SetFreezeRotation(bool freeze) {
    // Touches only the rotation bits, so frozen position axes stay frozen.
    SetConstraints(freeze ? (_constraints | FreezeRotation)
                          : (_constraints & ~static_cast<uint32_t>(FreezeRotation)));
}

Vector3 Rigidbody::Velocity() const {
    // In the world the simulation changes the velocity, so it is asked; otherwise the stored value
    // answers.
    return _entry >= 0 ? PhysicsWorld::Of(GetScene()).GetVelocity(*this) : _velocity;
}

void Rigidbody::SetVelocity(Vector3 velocity) {
    if (Refused(velocity, "velocity")) return;
    _velocity = velocity;
    if (_entry >= 0) PhysicsWorld::Of(GetScene()).SetVelocity(*this, velocity);
}

Vector3 Rigidbody::AngularVelocity() const {
    return _entry >= 0 ? PhysicsWorld::Of(GetScene()).GetAngularVelocity(*this) : _angularVelocity;
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
    if (Refused(w, "angular velocity")) return;
    _angularVelocity = w;
    if (_entry >= 0) PhysicsWorld::Of(GetScene()).SetAngularVelocity(*this, w);
}

Vector3 Rigidbody::Position() const {
    return GetTransform().Position();
}
Quaternion Rigidbody::Rotation() const {
    return GetTransform().Rotation();
}

void Rigidbody::SetPosition(Vector3 position) {
    GetTransform().SetPosition(position);
    // The transform is written first, then the whole pose is read back, because Teleport takes
    // both position and rotation.
    if (_entry >= 0)
        PhysicsWorld::Of(GetScene()).Teleport(*this, GetTransform().Position(), GetTransform().Rotation());
}

void Rigidbody::SetRotation(Quaternion rotation) {
    GetTransform().SetRotation(rotation);
    if (_entry >= 0)
        PhysicsWorld::Of(GetScene()).Teleport(*this, GetTransform().Position(), GetTransform().Rotation());
}

void Rigidbody::MovePosition(Vector3 position) {
    if (_entry < 0) {
        GetTransform().SetPosition(position);
        return;
    }
    // The transform is not written here, unlike in SetPosition; the null pointer means the
    // rotation is not part of the move.
    PhysicsWorld::Of(GetScene()).MoveTo(*this, &position, nullptr);
}

void Rigidbody::MoveRotation(Quaternion rotation) {
    if (_entry < 0) {
        GetTransform().SetRotation(rotation);
        return;
    }
    PhysicsWorld::Of(GetScene()).MoveTo(*this, nullptr, &rotation);
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (Refused(force, "force")) return;
    // Forces on a kinematic or unregistered body are dropped, not saved for later.
    if (_entry < 0 || _kinematic) return;
    PhysicsWorld::Of(GetScene()).ApplyForce(*this, force, mode, false);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (Refused(torque, "torque")) return;
    if (_entry < 0 || _kinematic) return;
    PhysicsWorld::Of(GetScene()).ApplyForce(*this, torque, mode, true);
}

Bounds Rigidbody::ColliderBounds() const {
    // A body outside the world yields this zero-sized box at its position.
    Bounds b(Position(), Vector3::zero());
    if (_entry >= 0) PhysicsWorld::Of(GetScene()).BodyBounds(*this, b);
    return b;
}

void Rigidbody::AddExplosionForce(float force, Vector3 position, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (_entry < 0 || _kinematic) return;
    Bounds b = ColliderBounds();
    float distance = Vector3::Distance(b.ClosestPoint(position), position);
    float falloff = 1.0f;
    // Linear falloff: force 100, radius 10 and distance 4 give 100 * 0.6 = 60. A radius of zero or
    // less applies full force at any distance.
    if (radius > 0) {
        if (distance >= radius) return;
        falloff = 1.0f - distance / radius;
    }
    // The modifier lowers the apparent source for the direction only, not for the falloff. With
    // the body at (2,0,0), the blast at the origin and a modifier of 2, the direction is (2,2,0),
    // half upwards.
    Vector3 direction = Position() - (position - Vector3::up() * upwardsModifier);
    // A body at the apparent source has no direction to normalize, so it is pushed straight up.
    if (direction.SqrMagnitude() < 1e-12f) direction = Vector3::up();
    AddForce(direction.Normalized() * (force * falloff), mode);
}

} // namespace host
