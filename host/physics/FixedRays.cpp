// Ray casts against a few fixed colliders (the walls a label or a fading wall asks about). The
// broadphase would walk its trees over every object of the arena, then test the shape of each leaf
// it reaches and keep the nearest hit. Here each collider of the layers asked for is tested as the
// walk would test it: its leaf by the trees' own test with Bullet's own ray, its shape by Bullet's
// ray test. Only the order is unknown, and it decides only between hits at one distance: those
// go back to the walk. The answers are the walk's, bit for bit.
#include "host/physics/PhysicsWorldImpl.h"

#include "host/core/Transform.h"

#include <cstring>

namespace host {

namespace {

// Bit for bit: a zero's sign, too, goes into Bullet's ray.
bool SameBits(const btVector3& a, const btVector3& b) {
    return std::memcmp(a.m_floats, b.m_floats, 3 * sizeof(btScalar)) == 0;
}

bool SamePose(const btTransform& a, const btTransform& b) {
    return SameBits(a.getOrigin(), b.getOrigin()) && SameBits(a.getBasis()[0], b.getBasis()[0]) &&
           SameBits(a.getBasis()[1], b.getBasis()[1]) && SameBits(a.getBasis()[2], b.getBasis()[2]);
}

const btDbvtVolume& LeafOf(const btCollisionObject& o) {
    return static_cast<const btDbvtProxy*>(o.getBroadphaseHandle())->leaf->volume;
}

} // namespace

void PhysicsWorld::Impl::Gather(FixedRays::Set& set) {
    set.structure = structureVersion;
    set.state = ++fixedRays.states;
    set.checked = false;
    set.usable = false;
    set.members.clear();
    for (size_t i = 0; i < colliders.size(); ++i) {
        const ColliderEntry& e = colliders[i];
        if (!e.live || (e.trigger && !set.triggers) || !(set.mask & (1u << e.layer))) continue;
        if (e.body >= 0 && !e.trigger) return; // a part of a body's shape
        if (!e.inWorld) continue;
        if (set.members.size() == FixedRays::MaxColliders) return;
        set.members.emplace_back().collider = static_cast<int>(i);
    }
    set.usable = true;
}

// Whatever a member's test depends on: its pose, its leaf's volume, its shape.
void PhysicsWorld::Impl::Compare(FixedRays::Set& set) {
    const uint64_t epoch = Transform::PhysicsPoseEpoch();
    // Nothing moves a member or its leaf but a sync of moved transforms that carry physics, a step,
    // or a change of the structure (which gathers the members afresh).
    if (set.checked && set.checkedEpoch == epoch && set.checkedSteps == steps) return;
    bool changed = !set.checked;
    for (FixedRays::Member& m : set.members) {
        const btCollisionObject& o = *colliders[static_cast<size_t>(m.collider)].object;
        const btDbvtVolume& leaf = LeafOf(o);
        if (m.shape == o.getCollisionShape() && SamePose(m.pose, o.getWorldTransform()) &&
            SameBits(m.min, leaf.Mins()) && SameBits(m.max, leaf.Maxs()))
            continue;
        m.shape = o.getCollisionShape();
        m.pose = o.getWorldTransform();
        m.min = leaf.Mins();
        m.max = leaf.Maxs();
        changed = true;
    }
    if (changed) set.state = ++fixedRays.states;
    set.checked = true;
    set.checkedEpoch = epoch;
    set.checkedSteps = steps;
}

FixedRays::Set& PhysicsWorld::Impl::FixedSet(uint32_t mask, bool triggers) {
    for (FixedRays::Set& s : fixedRays.sets)
        if (s.used && s.mask == mask && s.triggers == triggers) {
            if (s.structure != structureVersion) Gather(s);
            return s;
        }
    FixedRays::Set& s = fixedRays.sets[fixedRays.nextSet];
    fixedRays.nextSet = (fixedRays.nextSet + 1) % std::size(fixedRays.sets);
    s.used = true;
    s.mask = mask;
    s.triggers = triggers;
    if (s.members.capacity() < FixedRays::MaxColliders) s.members.reserve(FixedRays::MaxColliders);
    Gather(s);
    return s;
}

bool PhysicsWorld::Impl::FixedRaycast(const btVector3& from, const btVector3& to, uint32_t mask,
                                      bool triggers, FixedRays::Answer& answer) {
    FixedRays::Set& set = FixedSet(mask, triggers);
    if (!set.usable) return false;
    Compare(set);
    for (const FixedRays::Answer& a : set.answers)
        if (a.state == set.state && SameBits(a.from, from) && SameBits(a.to, to)) {
            answer = a;
            return true;
        }
    // Stands in for the broadphase's walk: every member whose leaf the ray meets is tested as
    // btCollisionWorld's own ray callback would test it, each on its own so that ties show.
    struct MemberTest final : ParkingBroadphase::RayHook {
        const Impl& impl;
        const FixedRays::Set& set;
        const btVector3& to;
        FixedRays::Answer& answer;
        bool tie = false;

        MemberTest(const Impl& w, const FixedRays::Set& s, const btVector3& t, FixedRays::Answer& a)
            : impl(w), set(s), to(t), answer(a) {}

        void Test(const btVector3& from, const btBroadphaseRayCallback& ray, const btVector3& aabbMin,
                  const btVector3& aabbMax) override {
            btTransform fromT, toT;
            fromT.setIdentity();
            fromT.setOrigin(from);
            toT.setIdentity();
            toT.setOrigin(to);
            const RayCallback filter(&impl, from, to, set.mask, set.triggers);
            for (const FixedRays::Member& m : set.members) {
                btCollisionObject* o = impl.colliders[static_cast<size_t>(m.collider)].object.get();
                btBroadphaseProxy* proxy = o->getBroadphaseHandle();
                if (!ParkingBroadphase::RayMeetsLeaf(*proxy, from, ray, aabbMin, aabbMax)) continue;
                if (!filter.needsCollision(proxy)) continue;
                // A shape's own test does not depend on what was met before it: only the nearest
                // hit is kept, the first of equals.
                RayCallback one(&impl, from, to, set.mask, set.triggers);
                btCollisionWorld::rayTestSingle(fromT, toT, o, o->getCollisionShape(), o->getWorldTransform(),
                                                one);
                if (!one.hasHit()) continue;
                if (answer.hit && one.m_closestHitFraction == answer.fraction) tie = true;
                if (answer.hit && !(one.m_closestHitFraction < answer.fraction)) continue;
                tie = false;
                answer.hit = true;
                answer.collider = one.collider;
                answer.fraction = one.m_closestHitFraction;
                answer.point = one.m_hitPointWorld;
                answer.normal = one.m_hitNormalWorld;
            }
        }
    };

    answer = FixedRays::Answer{};
    MemberTest test(*this, set, to, answer);
    // Bullet makes the ray (its inverse direction, signs and length) and hands it to the
    // broadphase, which hands it to the members' test.
    btCollisionWorld::ClosestRayResultCallback unused(from, to);
    broadphase.rayHook = &test;
    world.rayTest(from, to, unused);
    broadphase.rayHook = nullptr;
    if (test.tie) return false;
    answer.state = set.state;
    answer.from = from;
    answer.to = to;
    set.answers[set.next] = answer;
    set.next = (set.next + 1) % FixedRays::Remembered;
    return true;
}

} // namespace host
