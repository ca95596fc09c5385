// The physics world of one scene; its stages live beside it (PhysicsWorldImpl.h says where).
#include "host/physics/PhysicsWorldImpl.h"

#include "host/core/Scene.h"
#include "host/physics/Physics.h"

namespace host {

namespace {

// The island manager keeps its buffers private. An explicit instantiation may name private
// members, so these reach them without changing Bullet.
template <auto Member, class Tag> struct Exposed {
    // Defined when the template is instantiated, and found through the tag argument, so each tag
    // leads to one member pointer.
    friend constexpr auto MemberOf(Tag) { return Member; }
};
// The tag declares the function so that Reserve can name it. Its return type is deduced, so the
// explicit instantiations below must come before the first use.
struct IslandManifolds {
    friend constexpr auto MemberOf(IslandManifolds);
};
struct IslandBodies {
    friend constexpr auto MemberOf(IslandBodies);
};
template struct Exposed<&btSimulationIslandManager::m_islandmanifold, IslandManifolds>;
template struct Exposed<&btSimulationIslandManager::m_islandBodies, IslandBodies>;

void Reserve(btSimulationIslandManager& islands) {
    islands.getUnionFind().allocate(ReservedObjects);
    (islands.*MemberOf(IslandManifolds{})).reserve(ReservedManifolds);
    (islands.*MemberOf(IslandBodies{})).reserve(ReservedObjects);
}

} // namespace

PhysicsWorld::Impl::Impl(Scene& s) : scene(s) {
    world.setGravity(Bt(Physics::Gravity()));
    Reserve(*world.getSimulationIslandManager());
    // The filter and the near callback reach the world through these back pointers, so they are
    // set before any object can enter and be paired. They also tie the Impl to its address.
    filter.impl = this;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    dispatcher.owner = this;
    dispatcher.setNearCallback(&Impl::NearCallback);
    flatTouches.reserve(ReservedPairs);
    colliders.reserve(256);
    bodies.reserve(128);
    previous.reserve(ReservedPairs);
    current.reserve(ReservedPairs);
    gathered.reserve(ReservedPairs);
    order.reserve(ReservedPairs);
    // Room for a step in which every earlier pair exits and as many new ones enter, 1024 of each.
    events.reserve(2 * ReservedPairs);
    stays.reserve(ReservedPairs);
    scratch.reserve(64);
}

// The entries are declared after the Bullet world and so are destroyed before it. Whatever is
// still in the world must be taken out first, or the world would keep pointers to deleted objects.
// Parked objects have already left it, and the broadphase frees their entries itself.
PhysicsWorld::Impl::~Impl() {
    for (auto& b : bodies)
        if (b.inWorld) world.removeRigidBody(b.body.get());
    for (auto& c : colliders)
        if (c.inWorld) world.removeCollisionObject(c.object.get());
}

PhysicsWorld::PhysicsWorld(Scene& scene) : _impl(std::make_unique<Impl>(scene)) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Of(Scene& scene) {
    return scene.GetSystem<PhysicsWorld>();
}

void PhysicsWorld::RunPhase(FramePhase phase, Scene&) {
    if (phase == FramePhase::PhysicsStep) _impl->Step();
}

Vector3 PhysicsWorld::Gravity() const {
    return Host(_impl->world.getGravity());
}

void PhysicsWorld::SetGravity(Vector3 gravity) {
    _impl->world.setGravity(Bt(gravity)); // bodies without gravity keep theirs
    // Free slots and parked bodies are passed over; static and kinematic bodies do not respond to
    // gravity.
    for (auto& b : _impl->bodies)         // sleepers feel the change too
        if (b.live && b.inWorld && b.body && b.motion == Motion::Dynamic) b.body->activate(true);
}

void PhysicsWorld::SyncTransforms() {
    // Marked as outside a step, so kinematic bodies do not take a velocity from the move.
    _impl->Sync(false, 0);
}

void PhysicsWorld::RepairAll() {
    // Only the attachment is redone; `reshape` is left alone, so this does not itself ask for new
    // shapes.
    for (auto& e : _impl->colliders)
        if (e.live) e.dirty = true;
    _impl->structureDirty = true;
}

size_t PhysicsWorld::ColliderCount() const {
    // Slots are reused rather than erased, so the count leaves out both the free ones and those
    // kept for a return: 10 slots with 2 free and 3 kept make 5.
    return _impl->colliders.size() - _impl->freeColliders.size() - _impl->keptColliders;
}
size_t PhysicsWorld::BodyCount() const {
    return _impl->bodies.size() - _impl->freeBodies.size() - _impl->keptBodies;
}
uint64_t PhysicsWorld::StepCount() const {
    return _impl->steps;
}

} // namespace host
