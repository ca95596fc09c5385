#pragma once
// The physics world of one scene (Bullet inside). Each physics step it
//   1. brings Bullet up to date: bodies and colliders that entered, left or changed, kinematic
//      bodies and static colliders that game code moved, dynamic bodies that were teleported;
//   2. advances exactly one fixed step;
//   3. writes the dynamic bodies' poses back to their transforms;
//   4. collects the touching pairs (deduplicated, in creation order of the colliders) and reports
//      exits, then enters, then stays (triggers only) to the components of both objects.
// Handlers run after the step and may move, disable or destroy things; a collider that leaves the
// world during the reports gets no further report.
//
// The steady step allocates nothing: the buffers are reserved up front and only grow. Dynamic
// bodies at rest sleep; what game code does to one, and solid geometry moving or leaving, wakes it,
// and a sleeper in a trigger still reports a stay at every step. A body with one solid collider uses
// its shape directly; one with several uses a compound, whose pairs cost Bullet a heap allocation a
// step. Queries sync the poses first, so they see transforms as they are now.
//
// A collider or body switched off keeps its Bullet shape, object and broadphase entry (parked) for
// its return, so that switching it off and on again (a pane's shards) allocates nothing; its shape
// is rebuilt only if its geometry or scale changed meanwhile. Destruction frees them.

#include "host/core/Frame.h"
#include "host/core/Math.h"
#include "host/physics/Physics.h"
#include "host/physics/Ray.h"
#include "host/physics/RaycastHit.h"
#include "host/physics/Rigidbody.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace host {

class GameObject;

class Collider;
class Rigidbody;
class Scene;

class PhysicsWorld final : public SceneSystem {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of the scene, made on first use.
    static PhysicsWorld& Of(Scene& scene);

    uint32_t Phases() const override { return PhaseBit(FramePhase::PhysicsStep); }
    void RunPhase(FramePhase phase, Scene& scene) override;

    Vector3 Gravity() const;
    void SetGravity(Vector3 gravity);

    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                 QueryTriggerInteraction triggers);
    // Brings Bullet up to date with the transforms now (queries do it themselves).
    void SyncTransforms();
    // Makes the Bullet objects of the colliders and bodies under `root` that are out of the world
    // (an inactive hierarchy) and keeps them for their first time in it, so that switching them on
    // in play (the shards of a pane) allocates nothing. Mesh colliders are left: they are baked
    // again whenever they come in.
    void Prepare(GameObject& root);
    // The same for many roots at once: one pass over the world for them all.
    void Prepare(std::span<GameObject* const> roots);
    // Pairs every collider afresh at the next sync (after the layer matrix changed); overlaps
    // that go on are not reported again.
    void RepairAll();

    size_t ColliderCount() const;
    size_t BodyCount() const;
    // Pairs touching after the last step.
    size_t TouchingPairCount() const;
    // Steps simulated so far.
    uint64_t StepCount() const;

private:
    friend class Collider;
    friend class Rigidbody;
    struct Impl;

    void Register(Collider& collider);
    // Out of the world, keeping the Bullet objects for the collider's return.
    void Unregister(Collider& collider);
    // The collider goes for good: what it kept is deleted.
    void Release(Collider& collider);
    void Changed(Collider& collider);
    bool RaycastOne(const Collider& collider, const Ray& ray, RaycastHit& hit, float maxDistance);

    void Register(Rigidbody& body);
    void Unregister(Rigidbody& body);
    void Release(Rigidbody& body);
    void Changed(Rigidbody& body); // mass, kinematic flag, damping, constraints, gravity
    Vector3 GetVelocity(const Rigidbody& body) const;
    void SetVelocity(Rigidbody& body, Vector3 v);
    Vector3 GetAngularVelocity(const Rigidbody& body) const;
    void SetAngularVelocity(Rigidbody& body, Vector3 w);
    void Teleport(Rigidbody& body, Vector3 position, Quaternion rotation);
    void MoveTo(Rigidbody& body, const Vector3* position, const Quaternion* rotation);
    void ApplyForce(Rigidbody& body, Vector3 force, ForceMode mode, bool torque);
    bool BodyBounds(const Rigidbody& body, Bounds& out) const;

    std::unique_ptr<Impl> _impl;
};

} // namespace host
