// The physics world's bodies and colliders: Bullet's objects and poses kept up to date with
// the components, and what game code asks of a body.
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

// --- Registration. ---
int PhysicsWorld::Impl::Allocate(std::vector<int>& freeList, size_t size) {
    if (!freeList.empty()) {
        int i = freeList.back();
        freeList.pop_back();
        return i;
    }
    return static_cast<int>(size);
}

int PhysicsWorld::Impl::ResolveBody(const Collider& c) const {
    for (const GameObject* o = &c.GetGameObject(); o; o = o->ParentObject())
        if (const Rigidbody* rb = o->GetComponent<Rigidbody>()) return rb->_run->entry;
    return -1;
}

// The object is kept for the collider's next time in the world.
void PhysicsWorld::Impl::RemoveStandalone(ColliderEntry& e) {
    if (e.inWorld) world.removeCollisionObject(e.object.get());
    e.inWorld = false;
}

// Deletes what a slot holds of Bullet's; the slot is out of the world.
void PhysicsWorld::Impl::FreeCollider(ColliderEntry& e) {
    if (e.object) broadphase.Forget(*e.object);
    e.object.reset();
    e.shape.reset();
    e.meshArray.reset();
    e.vertices.clear();
    e.indices.clear();
}

void PhysicsWorld::Impl::FreeBody(BodyEntry& b) {
    if (b.body) broadphase.Forget(*b.body);
    b.body.reset();
    b.compound.reset();
    b.children.clear();
}

void PhysicsWorld::Impl::RemoveBodyFromWorld(BodyEntry& b) {
    if (b.inWorld) world.removeRigidBody(b.body.get());
    b.inWorld = false;
}

void PhysicsWorld::Impl::WakeSleepersIfAsked() {
    if (!wakeSleepers) return;
    wakeSleepers = false;
    for (auto& b : bodies)
        if (b.live && b.inWorld && b.body && b.motion == Motion::Dynamic) b.body->activate(true);
}

// Takes the collider out of Bullet; its body is rebuilt at the next sync.
void PhysicsWorld::Impl::Detach(int index) {
    ColliderEntry& e = colliders[index];
    // What rested on it would otherwise sleep on, floating.
    if (!e.trigger && (e.inWorld || e.child >= 0)) wakeSleepers = true;
    RemoveStandalone(e);
    if (e.body >= 0 && e.child >= 0) {
        BodyEntry& b = bodies[e.body];
        // Out of the world at once, so that no pair outlives the shape it points to.
        RemoveBodyFromWorld(b);
        b.dirty = true;
        structureDirty = true;
    }
    e.child = -1;
}

void PhysicsWorld::Impl::AddStandalone(int index) {
    ColliderEntry& e = colliders[index];
    if (!e.shape) return;
    if (!e.object) e.object = std::make_unique<btCollisionObject>();
    e.object->setCollisionShape(e.shape.get());
    int flags = e.motion == Motion::Static ? btCollisionObject::CF_STATIC_OBJECT
                                           : btCollisionObject::CF_KINEMATIC_OBJECT;
    if (e.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    e.object->setCollisionFlags(flags);
    // Solid level geometry counts as asleep, so that bodies resting on it cost nothing until
    // something wakes them. Triggers stay awake: they must keep seeing sleepers inside them.
    e.object->forceActivationState(e.motion != Motion::Static ? DISABLE_DEACTIVATION
                                   : e.trigger                ? ACTIVE_TAG
                                                              : ISLAND_SLEEPING);
    e.object->setWorldTransform(ShapePose(e));
    e.object->setUserIndex(index);
    e.object->setUserIndex2(TagCollider);
    world.addCollisionObject(e.object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    // Bullet's first bounds leave out the contact margin that every later update adds; level
    // geometry asleep is not updated by the steps, so it gets its full bounds here.
    world.updateSingleAabb(e.object.get());
    e.inWorld = true;
    BuildFlat(e);
}

void PhysicsWorld::Impl::RebuildBody(int index) {
    BodyEntry& b = bodies[index];
    b.dirty = false;
    RemoveBodyFromWorld(b);
    Rigidbody& rb = *b.owner;
    const Transform& t = rb.GetTransform();
    b.pos = t.Position();
    b.rot = t.Rotation();
    b.finite = true;
    btTransform pose(Bt(b.rot), Bt(b.pos));
    btTransform inverse = pose.inverse();

    scratch.clear();
    for (int i : b.members) {
        const ColliderEntry& e = colliders[static_cast<size_t>(i)];
        if (e.live && !e.trigger && e.shape) scratch.push_back(i);
    }
    std::sort(scratch.begin(), scratch.end(), [&](int x, int y) {
        return colliders[x].owner->CreationSerial() < colliders[y].owner->CreationSerial();
    });
    // One solid collider is the common case; a compound would cost a heap allocation for every
    // new pair and every step it touches something.
    std::unique_ptr<btCompoundShape> compound;
    btCollisionShape* shape = nullptr;
    b.children.clear();
    b.layers = 0;
    for (int ci : scratch)
        b.layers |= 1u << colliders[ci].layer;
    b.local = btTransform::getIdentity();
    if (scratch.size() == 1) {
        ColliderEntry& e = colliders[scratch[0]];
        b.local = inverse * ShapePose(e);
        shape = e.shape.get();
        e.child = 0;
        b.children.push_back(scratch[0]);
    } else {
        compound = std::make_unique<btCompoundShape>(true, static_cast<int>(scratch.size()));
        for (int ci : scratch) {
            ColliderEntry& e = colliders[ci];
            compound->addChildShape(inverse * ShapePose(e), e.shape.get());
            e.child = static_cast<int>(b.children.size());
            b.children.push_back(ci);
        }
        shape = compound.get();
    }
    pose = pose * b.local;

    bool kinematic = b.motion == Motion::Kinematic;
    btScalar mass = kinematic ? 0 : rb.Mass();
    btVector3 inertia(0, 0, 0);
    if (!kinematic) {
        if (!b.children.empty())
            shape->calculateLocalInertia(mass, inertia);
        else
            inertia = btVector3(1, 1, 1) * (0.4f * mass * 0.25f); // a small ball's
    }
    bool entering = b.entering;
    b.entering = false;
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        b.body = std::make_unique<btRigidBody>(info);
    } else {
        b.body->setCollisionShape(shape);
        b.body->setMassProps(mass, inertia);
    }
    b.compound = std::move(compound);
    int flags = b.body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.body->setCollisionFlags(flags);
    b.body->updateInertiaTensor();
    // Per-second drag as Bullet's per-second damping fraction.
    b.body->setDamping(1.0f - std::exp(-rb.Drag()), 1.0f - std::exp(-rb.AngularDrag()));
    uint32_t k = rb.Constraints();
    b.body->setLinearFactor(btVector3((k & FreezePositionX) ? 0 : 1, (k & FreezePositionY) ? 0 : 1,
                                      (k & FreezePositionZ) ? 0 : 1));
    b.body->setAngularFactor(btVector3((k & FreezeRotationX) ? 0 : 1, (k & FreezeRotationY) ? 0 : 1,
                                       (k & FreezeRotationZ) ? 0 : 1));
    int bodyFlags = b.body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
    if (!rb.UseGravity()) bodyFlags |= BT_DISABLE_WORLD_GRAVITY;
    b.body->setFlags(bodyFlags);
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    // Dynamic bodies at rest sleep (a settled crate costs the solver nothing); whatever game code
    // does to one wakes it. Kinematic bodies never sleep: they move from their transforms.
    b.body->forceActivationState(kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    b.body->setUserIndex(index);
    b.body->setUserIndex2(TagBody);
    if (entering) b.body->clearForces();
    if (entering && !kinematic) {
        b.body->setLinearVelocity(Bt(rb._run->velocity));
        b.body->setAngularVelocity(Bt(rb._run->angularVelocity));
    }
    if (kinematic) {
        b.body->setLinearVelocity(btVector3(0, 0, 0));
        b.body->setAngularVelocity(btVector3(0, 0, 0));
    }
    world.addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    b.body->setGravity(rb.UseGravity() && !kinematic ? world.getGravity() : btVector3(0, 0, 0));
    b.inWorld = true;
    b.stepPos = b.pos;
    b.stepRot = b.rot;
}

// Brings Bullet's set of objects up to date with the components.
void PhysicsWorld::Impl::SyncStructure() {
    if (!structureDirty) return;
    structureDirty = false;
    ++structureVersion;
    for (size_t i = 0; i < colliders.size(); ++i)
        Reattach(static_cast<int>(i));
    for (size_t i = 0; i < colliders.size(); ++i)
        Place(static_cast<int>(i));
    for (size_t i = 0; i < bodies.size(); ++i)
        if (bodies[i].live && bodies[i].dirty) RebuildBody(static_cast<int>(i));
    structureDirty = false;
}

void PhysicsWorld::Impl::SetBody(int collider, int body) {
    ColliderEntry& e = colliders[collider];
    if (e.body == body) return;
    if (e.body >= 0) {
        std::vector<int>& members = bodies[e.body].members;
        auto it = std::find(members.begin(), members.end(), collider);
        if (it != members.end()) {
            *it = members.back();
            members.pop_back();
        }
    }
    e.body = body;
    if (body >= 0) bodies[body].members.push_back(collider);
}

void PhysicsWorld::Impl::SyncOnly(std::vector<int>& colliderIndices, std::vector<int>& bodyIndices) {
    ++structureVersion;
    std::sort(colliderIndices.begin(), colliderIndices.end());
    std::sort(bodyIndices.begin(), bodyIndices.end());
    for (int i : colliderIndices)
        Reattach(i);
    for (int i : colliderIndices)
        Place(i);
    for (int i : bodyIndices)
        if (bodies[static_cast<size_t>(i)].live && bodies[static_cast<size_t>(i)].dirty) RebuildBody(i);
    structureDirty = false;
}

void PhysicsWorld::Impl::Reattach(int i) {
    ColliderEntry& e = colliders[static_cast<size_t>(i)];
    if (!e.live) return;
    int want = ResolveBody(*e.owner);
    Motion m = want >= 0 ? bodies[want].motion : Motion::Static;
    bool trigger = e.owner->IsTrigger();
    if (want != e.body || m != e.motion || trigger != e.trigger || e.dirty) {
        Detach(i);
        if (e.body >= 0 && e.body != want) bodies[e.body].dirty = true;
        // A mesh is a hull or a triangle soup by what it moves with.
        if (e.owner->GetKind() == Collider::Kind::Mesh && (m != e.motion || trigger != e.trigger))
            e.reshape = true;
        SetBody(i, want);
        e.motion = m;
        e.trigger = trigger;
        e.dirty = true;
        if (want >= 0) bodies[want].dirty = true;
    }
}

void PhysicsWorld::Impl::Place(int i) {
    ColliderEntry& e = colliders[static_cast<size_t>(i)];
    if (!e.live || !e.dirty) return;
    e.dirty = false;
    if (e.reshape || !e.shape) BuildShape(e);
    e.reshape = false;
    const Transform& t = e.owner->GetTransform();
    e.layer = e.owner->GetGameObject().Layer();
    e.pos = t.Position();
    e.rot = t.Rotation();
    if (e.body < 0 || e.trigger) AddStandalone(i);
}

// Pushes poses that game code changed into Bullet. In a step, kinematic bodies also learn how
// fast they moved.
void PhysicsWorld::Impl::SyncPoses(bool inStep, float dt) {
    bool rebuild = false;
    // Nothing this world stands on has moved since the last sync (queries one after another,
    // with labels and cameras moved between them): only a changed layer has work to do.
    if (!inStep && Transform::PhysicsPoseEpoch() == physicsPosesSynced) {
        const uint64_t layers = Runtime::Current().layerEpoch;
        if (layers != layersSynced)
            for (auto& e : colliders)
                if (e.live && e.owner->GetGameObject().Layer() != e.layer) {
                    e.dirty = true;
                    structureDirty = rebuild = true;
                }
        layersSynced = layers;
        // What moved since stood on no collider or body: none needs reading again later.
        posesSynced = Transform::PoseEpoch();
        if (rebuild) SyncStructure();
        WakeSleepersIfAsked();
        return;
    }
    layersSynced = Runtime::Current().layerEpoch;
    // Only transforms that moved since the last sync are read again: the others are where this
    // world last saw them.
    const uint64_t since = posesSynced;
    for (auto& b : bodies) {
        if (!b.live || !b.inWorld) continue;
        Transform& t = b.owner->GetTransform();
        if (inStep && (b.hasMovePos || b.hasMoveRot)) {
            if (b.hasMovePos) t.SetPosition(b.movePos);
            if (b.hasMoveRot) t.SetRotation(b.moveRot);
            b.hasMovePos = b.hasMoveRot = false;
        }
        const bool moved = t.MovedSince(since);
        if (moved) b.finite = true;
        Vector3 p = moved ? t.Position() : b.pos;
        Quaternion q = moved ? t.Rotation() : b.rot;
        if (moved && !Finite(p, q)) b.finite = false;
        if (!b.finite) continue; // Bullet would carry the NaN into every pair it meets
        if (!SameVector(p, b.pos) || !SameRotation(q, b.rot)) {
            btTransform pose = btTransform(Bt(q), Bt(p)) * b.local;
            b.body->setWorldTransform(pose);
            if (b.motion == Motion::Dynamic) b.body->setInterpolationWorldTransform(pose);
            b.body->activate(true);
            // The step about to run brings the bounds of every awake body up to date itself.
            if (!inStep) world.updateSingleAabb(b.body.get());
            b.pos = p;
            b.rot = q;
        }
        if (inStep) {
            if (b.motion == Motion::Kinematic) {
                // A kinematic body moved by its transform is swept from its last pose, so that it
                // pushes what it meets; a jump (a warp, a reset) is a teleport that pushes nothing.
                bool jump = Vector3::Distance(p, b.stepPos) > TeleportDistance ||
                            Quaternion::Angle(q, b.stepRot) > TeleportDegrees;
                if (jump) b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
                b.stepVelocity = jump || dt <= 0 ? Vector3::zero() : (p - b.stepPos) / dt;
            } else {
                b.stepVelocity = Host(b.body->getLinearVelocity());
            }
            b.stepPos = p;
            b.stepRot = q;
        }
    }
    bool movedSolid = false;
    for (auto& e : colliders) {
        if (!e.live) continue;
        if (e.owner->GetGameObject().Layer() != e.layer) {
            // Pairs depend on layers: a collider that changed layer is paired afresh.
            e.dirty = true;
            structureDirty = rebuild = true;
            continue;
        }
        if (!e.inWorld) continue;
        const Transform& t = e.owner->GetTransform();
        if (!t.MovedSince(since)) continue;
        Vector3 p = t.Position();
        Quaternion q = t.Rotation();
        if (SameVector(p, e.pos) && SameRotation(q, e.rot)) continue;
        if (!Finite(p, q)) continue;
        e.pos = p;
        e.rot = q;
        if (!SameVector(t.LossyScale(), e.scale)) {
            e.dirty = e.reshape = true;
            structureDirty = rebuild = true;
            continue;
        }
        e.object->setWorldTransform(btTransform(Bt(q), Bt(p)) * e.offset);
        world.updateSingleAabb(e.object.get());
        if (e.flat.valid) BuildFlat(e);
        if (e.motion == Motion::Static && !e.trigger) movedSolid = true;
    }
    // Moved level geometry (a trap door) wakes the sleepers, which may now rest on nothing.
    if (movedSolid) wakeSleepers = true;
    posesSynced = Transform::PoseEpoch();
    physicsPosesSynced = Transform::PhysicsPoseEpoch();
    if (rebuild) SyncStructure();
    WakeSleepersIfAsked();
}

void PhysicsWorld::Impl::Sync(bool inStep, float dt) {
    SyncStructure();
    SyncPoses(inStep, dt);
}

void PhysicsWorld::Impl::WriteBack() {
    for (auto& b : bodies) {
        if (!b.live || !b.inWorld || b.motion != Motion::Dynamic) continue;
        // A sleeper has not moved since its pose was last written, and whatever game code did to
        // it since has woken it.
        if (!b.body->isActive()) continue;
        btTransform pose = b.body->getWorldTransform() * b.local.inverse();
        Transform& t = b.owner->GetTransform();
        t.SetPositionAndRotation(Host(pose.getOrigin()), Host(pose.getRotation()));
        b.pos = t.Position();
        b.rot = t.Rotation();
    }
}

void PhysicsWorld::Register(Collider& collider) {
    if (collider._run->entry >= 0) return;
    collider.GetTransform().NoteCarriesPhysics();
    Impl& w = *_impl;
    int i = collider._run->kept;
    if (i >= 0) {
        // Back with its shape, unless what the shape is made of changed while it was away.
        collider._run->kept = -1;
        --w.keptColliders;
        ColliderEntry& e = w.colliders[i];
        if (!SameVector(collider.GetTransform().LossyScale(), e.scale) ||
            collider.GetKind() == Collider::Kind::Mesh)
            e.reshape = true;
    } else {
        i = w.Allocate(w.freeColliders, w.colliders.size());
        if (static_cast<size_t>(i) == w.colliders.size()) w.colliders.emplace_back();
        w.colliders[i].reshape = true;
    }
    ColliderEntry& e = w.colliders[i];
    e.owner = &collider;
    e.live = true;
    e.dirty = true;
    w.SetBody(i, -1);
    e.child = -1;
    e.motion = Motion::Static;
    e.trigger = collider.IsTrigger();
    collider._run->entry = i;
    w.structureDirty = true;
}

void PhysicsWorld::Unregister(Collider& collider) {
    int i = collider._run->entry;
    if (i < 0) return;
    Impl& w = *_impl;
    w.Detach(i);
    ColliderEntry& e = w.colliders[i];
    e.live = false;
    w.SetBody(i, -1);
    ++e.gen; // pairs that name the old registration are dropped without a report
    collider._run->entry = -1;
    collider._run->kept = i; // the owner stays, for its return
    ++w.keptColliders;
    w.structureDirty = true;
}

void PhysicsWorld::Release(Collider& collider) {
    int i = collider._run->kept;
    if (i < 0) return;
    Impl& w = *_impl;
    ColliderEntry& e = w.colliders[i];
    w.FreeCollider(e);
    e.owner = nullptr;
    collider._run->kept = -1;
    --w.keptColliders;
    w.freeColliders.push_back(i);
}

void PhysicsWorld::Changed(Collider& collider) {
    int i = collider._run->entry >= 0 ? collider._run->entry : collider._run->kept;
    if (i < 0) return;
    ColliderEntry& e = _impl->colliders[i];
    e.reshape = true;
    if (collider._run->entry < 0) return;
    e.dirty = true;
    _impl->structureDirty = true;
}

void PhysicsWorld::Register(Rigidbody& body) {
    if (body._run->entry >= 0) return;
    body.GetTransform().NoteCarriesPhysics();
    Impl& w = *_impl;
    int i = body._run->kept;
    if (i >= 0) {
        body._run->kept = -1;
        --w.keptBodies;
    } else {
        i = w.Allocate(w.freeBodies, w.bodies.size());
        if (static_cast<size_t>(i) == w.bodies.size()) w.bodies.emplace_back();
    }
    BodyEntry& b = w.bodies[i];
    b.owner = &body;
    b.live = true;
    b.dirty = true;
    b.entering = true;
    b.motion = body.IsKinematic() ? Motion::Kinematic : Motion::Dynamic;
    b.hasMovePos = b.hasMoveRot = false;
    body._run->entry = i;
    w.structureDirty = true;
}

void PhysicsWorld::Unregister(Rigidbody& body) {
    int i = body._run->entry;
    if (i < 0) return;
    Impl& w = *_impl;
    BodyEntry& b = w.bodies[i];
    if (b.body && b.motion == Motion::Dynamic) {
        body._run->velocity = Host(b.body->getLinearVelocity());
        body._run->angularVelocity = Host(b.body->getAngularVelocity());
    }
    if (!b.children.empty()) w.wakeSleepers = true; // what rested on it must fall
    w.RemoveBodyFromWorld(b);
    // Its colliders become static (or go with a body further up) at the next sync.
    for (int c : b.members) {
        ColliderEntry& e = w.colliders[static_cast<size_t>(c)];
        w.RemoveStandalone(e);
        e.body = -1;
        e.child = -1;
        e.motion = Motion::Static;
        e.dirty = true;
    }
    b.members.clear(); // keeps its room for the body's return
    b.children.clear();
    b.live = false;
    ++b.gen;
    body._run->entry = -1;
    body._run->kept = i; // the owner stays, for its return
    ++w.keptBodies;
    w.structureDirty = true;
}

void PhysicsWorld::Release(Rigidbody& body) {
    int i = body._run->kept;
    if (i < 0) return;
    Impl& w = *_impl;
    BodyEntry& b = w.bodies[i];
    w.FreeBody(b);
    b.owner = nullptr;
    body._run->kept = -1;
    --w.keptBodies;
    w.freeBodies.push_back(i);
}

void PhysicsWorld::Changed(Rigidbody& body) {
    if (body._run->entry < 0) return;
    BodyEntry& b = _impl->bodies[body._run->entry];
    b.motion = body.IsKinematic() ? Motion::Kinematic : Motion::Dynamic;
    b.dirty = true;
    _impl->structureDirty = true;
}

Vector3 PhysicsWorld::GetVelocity(const Rigidbody& body) const {
    const BodyEntry& b = _impl->bodies[body._run->entry];
    if (!b.body) return body._run->velocity;
    if (b.motion == Motion::Kinematic) return b.stepVelocity;
    return Host(b.body->getLinearVelocity());
}

void PhysicsWorld::SetVelocity(Rigidbody& body, Vector3 v) {
    BodyEntry& b = _impl->bodies[body._run->entry];
    if (b.body && b.motion == Motion::Dynamic) {
        b.body->setLinearVelocity(Bt(v));
        b.body->activate(true);
    }
}

Vector3 PhysicsWorld::GetAngularVelocity(const Rigidbody& body) const {
    const BodyEntry& b = _impl->bodies[body._run->entry];
    if (!b.body) return body._run->angularVelocity;
    return Host(b.body->getAngularVelocity());
}

void PhysicsWorld::SetAngularVelocity(Rigidbody& body, Vector3 w) {
    BodyEntry& b = _impl->bodies[body._run->entry];
    if (b.body && b.motion == Motion::Dynamic) {
        b.body->setAngularVelocity(Bt(w));
        b.body->activate(true);
    }
}

void PhysicsWorld::Teleport(Rigidbody& body, Vector3 position, Quaternion rotation) {
    BodyEntry& b = _impl->bodies[body._run->entry];
    b.hasMovePos = b.hasMoveRot = false;
    if (!b.body || !b.inWorld) return; // placed from its transform when it is built
    btTransform pose = btTransform(Bt(rotation), Bt(position)) * b.local;
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    b.body->activate(true);
    _impl->world.updateSingleAabb(b.body.get());
    b.pos = position;
    b.rot = rotation;
    b.stepPos = position; // a teleport is no motion
    b.stepRot = rotation;
}

void PhysicsWorld::MoveTo(Rigidbody& body, const Vector3* position, const Quaternion* rotation) {
    BodyEntry& b = _impl->bodies[body._run->entry];
    if (position) {
        b.hasMovePos = true;
        b.movePos = *position;
    }
    if (rotation) {
        b.hasMoveRot = true;
        b.moveRot = rotation->Normalized();
    }
}

void PhysicsWorld::ApplyForce(Rigidbody& body, Vector3 force, ForceMode mode, bool torque) {
    Impl& w = *_impl;
    w.SyncStructure();
    BodyEntry& b = w.bodies[body._run->entry];
    if (!b.body || b.motion != Motion::Dynamic) return;
    btRigidBody& rb = *b.body;
    rb.activate(true);
    btVector3 f = Bt(force);
    if (!torque) {
        switch (mode) {
        case ForceMode::Force:
            rb.applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            rb.applyCentralForce(f * body.Mass());
            break;
        case ForceMode::Impulse:
            rb.applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            rb.setLinearVelocity(rb.getLinearVelocity() + f * rb.getLinearFactor());
            break;
        }
    } else {
        switch (mode) {
        case ForceMode::Force:
            rb.applyTorque(f);
            break;
        case ForceMode::Acceleration: // over one step, whatever the inertia
            rb.setAngularVelocity(rb.getAngularVelocity() +
                                  f * Time::FixedDeltaTime() * rb.getAngularFactor());
            break;
        case ForceMode::Impulse:
            rb.applyTorqueImpulse(f);
            break;
        case ForceMode::VelocityChange:
            rb.setAngularVelocity(rb.getAngularVelocity() + f * rb.getAngularFactor());
            break;
        }
    }
}

bool PhysicsWorld::BodyBounds(const Rigidbody& body, Bounds& out) const {
    const Impl& w = *_impl;
    if (body._run->entry < 0) return false;
    bool any = false;
    for (const auto& e : w.colliders) {
        if (!e.live || e.trigger) continue;
        if (w.ResolveBody(*e.owner) != body._run->entry) continue;
        Bounds b = e.owner->GetBounds();
        if (!any)
            out = b;
        else
            out.Encapsulate(b);
        any = true;
    }
    return any;
}

void PhysicsWorld::Prepare(GameObject& root) {
    GameObject* roots[] = {&root};
    Prepare(roots);
}

void PhysicsWorld::Prepare(std::span<GameObject* const> roots) {
    std::vector<Rigidbody*> bodies;
    std::vector<Collider*> colliders;
    std::vector<int> bodyIndices, colliderIndices;
    bool first = true;
    // One root after another, as one call each would: Bullet's trees end up the same shape, and so
    // does every step after.
    for (GameObject* root : roots) {
        bodies.clear();
        colliders.clear();
        root->GetComponentsInChildren(bodies, true);
        root->GetComponentsInChildren(colliders, true);
        // Something under the root already in the world may move to a body registered now: only a
        // whole pass finds it.
        if (std::any_of(bodies.begin(), bodies.end(),
                        [](const Rigidbody* b) { return b->_run->entry >= 0; }) ||
            std::any_of(colliders.begin(), colliders.end(),
                        [](const Collider* c) { return c->_run->entry >= 0; }))
            first = true;
        std::erase_if(bodies, [](const Rigidbody* b) { return b->_run->entry >= 0 || b->_run->kept >= 0; });
        std::erase_if(colliders, [](const Collider* c) {
            return c->_run->entry >= 0 || c->_run->kept >= 0 || c->GetKind() == Collider::Kind::Mesh;
        });
        if (bodies.empty() && colliders.empty()) continue;
        // In for one sync, which builds them, and out again; nothing is stepped meanwhile.
        for (Rigidbody* b : bodies)
            Register(*b);
        for (Collider* c : colliders)
            Register(*c);
        if (first) {
            _impl->SyncStructure(); // whatever else waits is brought in too
            first = false;
        } else {
            // Since the last root only its own entries changed.
            bodyIndices.clear();
            colliderIndices.clear();
            for (const Rigidbody* b : bodies)
                bodyIndices.push_back(b->_run->entry);
            for (const Collider* c : colliders)
                colliderIndices.push_back(c->_run->entry);
            _impl->SyncOnly(colliderIndices, bodyIndices);
        }
        // A collider of a body outside the root leaves that body to be rebuilt: the next root
        // takes a whole pass.
        for (const Collider* c : colliders) {
            const int body = _impl->colliders[static_cast<size_t>(c->_run->entry)].body;
            if (body >= 0 && std::none_of(bodies.begin(), bodies.end(),
                                          [&](const Rigidbody* b) { return b->_run->entry == body; }))
                first = true;
        }
        for (Collider* c : colliders)
            Unregister(*c);
        for (Rigidbody* b : bodies)
            Unregister(*b);
    }
}

} // namespace host
