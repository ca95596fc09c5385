/*
 * Ties a collider's life and setting changes to its scene's physics world. Enabling gives it a
 * slot in `entry`; disabling moves that slot to `kept`, so its Bullet objects wait for a return,
 * and destruction frees them. The other methods check these numbers before they turn to the world.
 */
#include "host/physics/Collider.h"

#include "host/core/Runtime.h"

#include "host/core/Scene.h"
#include "host/physics/PhysicsWorld.h"
#include "host/physics/Rigidbody.h"

namespace host {

namespace {
// Colliders in the order they were made in this run: reports come in that order.
struct ColliderSerials {
    uint64_t next = 1;
};
} // namespace

uint64_t Collider::NextSerial() {
    return Runtime::Current().Part<ColliderSerials>().next++;
}

void Collider::OnEnable() {
    PhysicsWorld::Of(GetScene()).Register(*this);
}

void Collider::OnDisable() {
    if (_run->entry >= 0) PhysicsWorld::Of(GetScene()).Unregister(*this);
}

void Collider::OnDestroy() {
    // Only a kept slot is released, so a collider still registered must go through OnDisable
    // first.
    if (_run->kept >= 0) PhysicsWorld::Of(GetScene()).Release(*this);
}

void Collider::SetIsTrigger(bool trigger) {
    if (_settings.isTrigger == trigger) return;
    _settings.isTrigger = trigger;
    if (_run->entry >= 0) {
        // A collider that changes its nature leaves and comes back: overlaps are reported afresh.
        PhysicsWorld& world = PhysicsWorld::Of(GetScene());
        // Unregister raises the slot's generation, which drops the old pairs; Register then takes
        // the same slot back through `kept`.
        world.Unregister(*this);
        world.Register(*this);
    }
}

void Collider::SetCenter(Vector3 center) {
    _settings.center = center;
    GeometryChanged();
}

void Collider::GeometryChanged() {
    // A kept shape must be marked too, or it would return with its old geometry.
    if (_run->entry >= 0 || _run->kept >= 0) PhysicsWorld::Of(GetScene()).Changed(*this);
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    if (_run->entry < 0) return false;
    return PhysicsWorld::Of(GetScene()).RaycastOne(*this, ray, hit, maxDistance);
}

Rigidbody* Collider::AttachedRigidbody() const {
    // The nearest Rigidbody ends the search even when it is out of the world: the answer is then
    // null, not a body further up.
    for (const GameObject* o = &GetGameObject(); o; o = o->ParentObject())
        if (Rigidbody* rb = o->GetComponent<Rigidbody>()) return rb->IsInPhysicsWorld() ? rb : nullptr;
    return nullptr;
}

Rigidbody* RaycastHit::GetRigidbody() const {
    return collider ? collider->AttachedRigidbody() : nullptr;
}
Transform* RaycastHit::GetTransform() const {
    return collider ? &collider->GetTransform() : nullptr;
}

} // namespace host
