#pragma once
// A body moved by physics (dynamic) or by game code and agents (kinematic). Its colliders are the
// ones on its object and below (down to another body). Velocities are in units a second, angular
// velocity in radians a second about world axes.

#include "host/core/Component.h"
#include "host/core/Fresh.h"
#include "host/core/Math.h"

#include <cstdint>

namespace host {

enum class ForceMode {
    Force,          // mass x acceleration, spread over one physics step
    Acceleration,   // like Force, ignoring mass
    Impulse,        // mass x velocity change, at once
    VelocityChange, // velocity change at once, ignoring mass
};

// Axes locked in world space, as flags.
enum RigidbodyConstraints : uint32_t {
    ConstraintsNone = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

class Rigidbody final : public Component {
public:
    // The designer's values, carried whole by a copy.
    struct Settings {
        float mass = 1.0f; // kilograms, > 0
        bool kinematic = false;
        bool useGravity = true;
        float drag = 0.0f;                      // per second: the velocity decays as e^(-drag t)
        float angularDrag = 0.05f;              // per second, the same for the angular velocity
        uint32_t constraints = ConstraintsNone; // RigidbodyConstraints flags, world axes
        bool operator==(const Settings&) const = default;
    };

    Rigidbody() = default;
    Rigidbody(const Rigidbody&) = default;
    const Settings& GetSettings() const { return _settings; }

    float Mass() const { return _settings.mass; }
    // Values at or below zero are refused with a warning.
    void SetMass(float mass);
    bool IsKinematic() const { return _settings.kinematic; }
    void SetIsKinematic(bool kinematic);
    bool UseGravity() const { return _settings.useGravity; }
    void SetUseGravity(bool useGravity);
    float Drag() const { return _settings.drag; }
    void SetDrag(float drag);
    float AngularDrag() const { return _settings.angularDrag; }
    void SetAngularDrag(float drag);
    uint32_t Constraints() const { return _settings.constraints; }
    void SetConstraints(uint32_t constraints);
    bool FreezesRotation() const { return (_settings.constraints & FreezeRotation) == FreezeRotation; }
    void SetFreezeRotation(bool freeze);

    Vector3 Velocity() const;
    void SetVelocity(Vector3 velocity);
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(Vector3 radiansPerSecond);

    // The body's pose; setting it moves the body and its object at once (a teleport).
    Vector3 Position() const;
    void SetPosition(Vector3 position);
    Quaternion Rotation() const;
    void SetRotation(Quaternion rotation);
    // Moves the body to the pose in the next physics step; a kinematic body pushes what it meets.
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);

    // Ignored for kinematic bodies and bodies out of the world.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    // A push away from `position`, falling off linearly to nothing at `radius` (measured to the
    // closest point of the body's colliders; a radius of 0 pushes at full strength at any range).
    // The push is aimed at the body's centre; `upwardsModifier` lowers the apparent centre of the
    // explosion by that much, lifting what it pushes.
    void AddExplosionForce(float force, Vector3 position, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    bool IsInPhysicsWorld() const { return _run->entry >= 0; }
    // The box around the body's colliders in world space; at its position when it has none.
    Bounds ColliderBounds() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    Settings _settings;
    // A copy is still and out of the world until it is enabled.
    struct Run {
        // Kept while the body is out of the world, applied when it comes back.
        Vector3 velocity;
        Vector3 angularVelocity;
        int entry = -1;
        int kept = -1; // slot holding its Bullet objects while it is out of the world
    };
    Fresh<Run> _run;
};

} // namespace host
