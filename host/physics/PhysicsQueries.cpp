// The physics world's queries: ray casts against the world and against one collider.
#include "host/physics/PhysicsWorldImpl.h"

#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Scene.h"
#include "host/core/Time.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/CapsuleCollider.h"
#include "host/physics/Collider.h"
#include "host/physics/MeshCollider.h"
#include "host/physics/Rigidbody.h"
#include "host/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

namespace host {

// --- Queries. ---
bool PhysicsWorld::Impl::Accepts(int collider, uint32_t mask, bool triggers) const {
    const ColliderEntry& e = colliders[collider];
    if (e.trigger && !triggers) return false;
    // The layer is read from the owner's object at the time of the query, not from the copy in the
    // entry, so a layer changed since the shape was built already counts.
    int layer = e.owner->GetGameObject().Layer();
    // Bit n admits layer n: a mask of 5 lets through layers 0 and 2. The layer must lie in 0 to 31
    // for the shift to be defined.
    return (mask & (1u << layer)) != 0;
}

bool PhysicsWorld::Impl::Limits(const Ray& ray, float maxDistance, btVector3& from, btVector3& to,
                                float& length) {
    // Refuses a zero or much too short direction, since the steps below take it to be a unit
    // vector. Written as a negated comparison, the distance test refuses NaN as well as zero and
    // negative values.
    if (ray.direction.SqrMagnitude() < 0.5f || !(maxDistance > 0)) return false;
    // An infinite distance is cut here too, so the end point stays finite.
    length = std::min(maxDistance, MaxRayLength);
    from = Bt(ray.origin);
    to = Bt(ray.origin + ray.direction * length);
    return true;
}

void PhysicsWorld::Impl::FillHit(RaycastHit& hit, const btCollisionWorld::ClosestRayResultCallback& cb,
                                 float length, Collider* collider) {
    FillHit(hit, cb.m_hitPointWorld, cb.m_hitNormalWorld, cb.m_closestHitFraction, length, collider);
}

void PhysicsWorld::Impl::FillHit(RaycastHit& hit, const btVector3& point, const btVector3& normal,
                                 float fraction, float length, Collider* collider) {
    hit.point = Host(point);
    hit.normal = Host(normal).Normalized();
    // The fraction counts along the cut length, not the distance asked for: 0.25 of a length of 40
    // is a hit at 10.
    hit.distance = fraction * length;
    hit.collider = collider;
}

bool PhysicsWorld::RaycastOne(const Collider& collider, const Ray& ray, RaycastHit& hit, float maxDistance) {
    Impl& w = *_impl;
    // The sync may rebuild entries, shapes and bodies, so the entry index and every reference into
    // the world are taken after it.
    w.Sync(false, 0);
    if (collider._run->entry < 0) return false;
    ColliderEntry& e = w.colliders[collider._run->entry];
    // A mesh collider whose mesh is absent or unusable keeps its entry but has no shape to hit.
    if (!e.shape) return false;
    btCollisionObject* object = nullptr;
    btTransform pose;
    if (e.object) {
        object = e.object.get();
        pose = object->getWorldTransform();
    } else if (e.body >= 0 && e.child >= 0) {
        BodyEntry& b = w.bodies[e.body];
        object = b.body.get();
        // In a compound the part's own pose is added to the body's. Without one, Bullet's body
        // sits at the shape itself, so its pose is already the shape's.
        pose = b.compound ? b.body->getWorldTransform() * b.compound->getChildTransform(e.child)
                          : b.body->getWorldTransform();
    } else {
        return false;
    }
    btVector3 from, to;
    float length;
    if (!Impl::Limits(ray, maxDistance, from, to, length)) return false;
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    cb.m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
    btTransform fromT(btQuaternion::getIdentity(), from), toT(btQuaternion::getIdentity(), to);
    // The test takes this collider's own shape rather than the object's, so the other parts of a
    // compound cannot answer for it.
    btCollisionWorld::rayTestSingle(fromT, toT, object, e.shape.get(), pose, cb);
    if (!cb.hasHit()) return false;
    Impl::FillHit(hit, cb, length, const_cast<Collider*>(&collider));
    return true;
}

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                           QueryTriggerInteraction triggers) {
    Impl& w = *_impl;
    w.Sync(false, 0);
    btVector3 from, to;
    float length;
    if (!Impl::Limits(ray, maxDistance, from, to, length)) return false;
    bool hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                       (triggers == QueryTriggerInteraction::UseGlobal && Physics::QueriesHitTriggers());
    // True means the question is settled, a miss included; only false sends the ray on to the walk
    // over the tree.
    if (FixedRays::Answer a; w.FixedRaycast(from, to, layerMask, hitTriggers, a)) {
        if (!a.hit) return false;
        Impl::FillHit(hit, a.point, a.normal, a.fraction, length, w.colliders[a.collider].owner);
        return true;
    }
    Impl::RayCallback cb(&w, from, to, layerMask, hitTriggers);
    w.world.rayTest(from, to, cb);
    // The callback notes the collider together with each accepted hit, so the owner reported
    // belongs to the fraction and point in it.
    if (!cb.hasHit() || cb.collider < 0) return false;
    Impl::FillHit(hit, cb, length, w.colliders[cb.collider].owner);
    return true;
}

} // namespace host
