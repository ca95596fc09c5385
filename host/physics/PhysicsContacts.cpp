// The physics world's contacts: what pairs at all, the step, and the touching pairs reported
// after it.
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

PhysicsWorld::Impl::Side PhysicsWorld::Impl::SideOf(const btCollisionObject* o) const {
    int i = o->getUserIndex();
    if (o->getUserIndex2() == TagBody) {
        const BodyEntry& b = bodies[i];
        return {b.motion, false, i, !b.children.empty(), b.layers};
    }
    const ColliderEntry& e = colliders[i];
    return {e.motion, e.trigger, e.body, true, 1u << e.layer};
}

bool PhysicsWorld::Impl::LayersMeet(uint32_t a, uint32_t b) {
    for (; a; a &= a - 1)
        if (Physics::LayerCollisionMask(__builtin_ctz(a)) & b) return true;
    return false;
}

bool PhysicsWorld::Impl::ShouldPair(const btCollisionObject* o0, const btCollisionObject* o1) const {
    Side a = SideOf(o0), b = SideOf(o1);
    if (!a.solid || !b.solid) return false; // a body whose only colliders are triggers
    if (!LayersMeet(a.layers, b.layers)) return false;
    if (a.body >= 0 && a.body == b.body) return false; // parts of one body
    if (a.motion == Motion::Static && b.motion == Motion::Static) return false;
    bool dynamic = a.motion == Motion::Dynamic || b.motion == Motion::Dynamic;
    // Kinematic against static or kinematic: only triggers see it.
    return dynamic || a.trigger || b.trigger;
}

bool PhysicsWorld::Impl::Valid(int index, uint32_t gen) const {
    return index >= 0 && static_cast<size_t>(index) < colliders.size() && colliders[index].live &&
           colliders[index].gen == gen;
}

// The collider a Bullet object and a part index stand for.
int PhysicsWorld::Impl::ResolveCollider(const btCollisionObject* o, int partId, int index) const {
    int i = o->getUserIndex();
    if (o->getUserIndex2() != TagBody) return i;
    const BodyEntry& b = bodies[i];
    if (b.children.empty()) return -1;
    if (b.children.size() == 1) return b.children[0];
    // Compounds name their part with (-1, child); a mesh inside one names its triangle instead.
    if (partId == -1 && index >= 0 && static_cast<size_t>(index) < b.children.size())
        return b.children[index];
    return b.children[0];
}

Vector3 PhysicsWorld::Impl::StepVelocity(int collider) const {
    int b = colliders[collider].body;
    return b >= 0 ? bodies[b].stepVelocity : Vector3::zero();
}

// The collider a Bullet object stands for whatever its part, or -1 when that depends on the part
// (a compound) or it stands for none.
int PhysicsWorld::Impl::WholeCollider(const btCollisionObject* o) const {
    int i = o->getUserIndex();
    if (o->getUserIndex2() != TagBody) return i;
    const BodyEntry& b = bodies[i];
    return b.children.size() == 1 ? b.children[0] : -1;
}

// Starts the record of a touching pair of two colliders; false for a collider touching itself.
bool PhysicsWorld::Impl::BeginPair(int a, int b, Pair& pair, float& normalSign) const {
    if (a < 0 || b < 0 || a == b) return false;
    normalSign = 1.0f;
    if (colliders[a].owner->CreationSerial() > colliders[b].owner->CreationSerial()) {
        std::swap(a, b);
        normalSign = -1.0f;
    }
    pair.key =
        (colliders[a].owner->CreationSerial() << 32) | (colliders[b].owner->CreationSerial() & 0xFFFFFFFFu);
    pair.a = a;
    pair.b = b;
    pair.ga = colliders[a].gen;
    pair.gb = colliders[b].gen;
    pair.trigger = colliders[a].trigger || colliders[b].trigger;
    pair.contactCount = 0;
    return true;
}

void PhysicsWorld::Impl::AddContact(Pair& pair, const btManifoldPoint& pt, float normalSign) {
    if (pair.contactCount >= Collision::MaxContacts) return;
    ContactPoint& c = pair.contacts[pair.contactCount++];
    c.point = Host((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
    c.normal = Host(pt.m_normalWorldOnB) * normalSign; // from body 1 towards body 0
    c.separation = pt.getDistance();
}

void PhysicsWorld::Impl::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                      const btDispatcherInfo& info) {
    Impl& impl = *static_cast<Impl*>(static_cast<ReservedDispatcher&>(dispatcher).owner);
    const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    int mesh = impl.FlatOf(o0);
    const btCollisionObject* other = o1;
    if (mesh < 0) {
        mesh = impl.FlatOf(o1);
        other = o0;
    }
    // Only a trigger pair: a solid one needs Bullet's contacts for the solver.
    float x = 0, z = 0, radius = 0;
    const FlatMesh* flat = mesh >= 0 ? &impl.colliders[mesh].flat : nullptr;
    const Cut cut = flat && (!o0->hasContactResponse() || !o1->hasContactResponse())
                        ? CrossSection(*other, flat->height, x, z, radius)
                        : Cut::Unsupported;
    if (cut == Cut::Unsupported) {
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
        return;
    }
    // A pair Bullet tested before the mesh was known to be flat keeps no manifold of its own.
    if (pair.m_algorithm) {
        pair.m_algorithm->~btCollisionAlgorithm();
        dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
        pair.m_algorithm = nullptr;
    }
    if (cut == Cut::None || !dispatcher.needsCollision(o0, o1)) return;
    // Touching by the trigger rule: at or inside the surface.
    float distance = 0;
    if (NearestWithin(*flat, x, z, radius, distance))
        impl.flatTouches.push_back({mesh, other, x, z, distance - radius});
}

void PhysicsWorld::Impl::GatherPairs() {
    gathered.clear();
    int manifolds = dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        const int n = manifold->getNumContacts();
        if (n == 0) continue;
        const btCollisionObject* o0 = manifold->getBody0();
        const btCollisionObject* o1 = manifold->getBody1();
        bool sensor = !o0->hasContactResponse() || !o1->hasContactResponse();
        float reach = sensor ? TriggerOffset : ContactOffset;
        const int whole0 = WholeCollider(o0), whole1 = WholeCollider(o1);
        if (whole0 >= 0 && whole1 >= 0) {
            // One collider on each side, the common case: one record for the whole manifold.
            Pair pair;
            float sign;
            if (BeginPair(whole0, whole1, pair, sign)) {
                for (int p = 0; p < n; ++p) {
                    const btManifoldPoint& pt = manifold->getContactPoint(p);
                    if (pt.getDistance() <= reach) AddContact(pair, pt, sign);
                }
                if (pair.contactCount > 0) gathered.push_back(pair);
            }
        } else {
            for (int p = 0; p < n; ++p) {
                const btManifoldPoint& pt = manifold->getContactPoint(p);
                if (pt.getDistance() > reach) continue;
                Pair pair;
                float sign;
                if (!BeginPair(ResolveCollider(o0, pt.m_partId0, pt.m_index0),
                               ResolveCollider(o1, pt.m_partId1, pt.m_index1), pair, sign))
                    continue;
                if (!gathered.empty() && gathered.back().key == pair.key) {
                    AddContact(gathered.back(), pt, sign);
                    continue;
                }
                AddContact(pair, pt, sign);
                gathered.push_back(pair);
            }
        }
        // Sensor manifolds keep points that no longer touch; each step starts them afresh.
        if (sensor) manifold->clearManifold();
    }
    for (const FlatTouch& t : flatTouches) {
        Pair pair;
        float sign;
        if (!BeginPair(t.mesh, WholeCollider(t.other), pair, sign)) continue;
        ContactPoint& c = pair.contacts[pair.contactCount++];
        c.point = {t.x, colliders[t.mesh].flat.height, t.z};
        c.normal = Vector3::up() * (pair.a == t.mesh ? -sign : sign); // from b towards a
        c.separation = t.separation;
        gathered.push_back(pair);
    }
    // Sorted by key through a small index, then merged: a compound may touch one collider through
    // several manifolds.
    order.clear();
    for (size_t i = 0; i < gathered.size(); ++i)
        order.push_back({gathered[i].key, static_cast<uint32_t>(i)});
    std::sort(order.begin(), order.end(), [](const Ordered& x, const Ordered& y) {
        return x.key < y.key || (x.key == y.key && x.index < y.index);
    });
    current.clear();
    for (const Ordered& o : order) {
        const Pair& next = gathered[o.index];
        if (!current.empty() && current.back().key == next.key) {
            Pair& kept = current.back();
            for (int k = 0; k < next.contactCount && kept.contactCount < Collision::MaxContacts; ++k)
                kept.contacts[kept.contactCount++] = next.contacts[k];
            continue;
        }
        current.push_back(next);
    }
}

void PhysicsWorld::Impl::BuildEvents() {
    events.clear();
    stays.clear();
    // Pairs of colliders that left the world since are forgotten without a report.
    previous.erase(std::remove_if(previous.begin(), previous.end(),
                                  [&](const Pair& p) { return !Valid(p.a, p.ga) || !Valid(p.b, p.gb); }),
                   previous.end());
    // Exits first, then enters, then stays; within each, the pairs' order. Three passes keep
    // that order without a sort that would need a buffer.
    size_t i = 0, j = 0;
    while (i < previous.size()) {
        while (j < current.size() && current[j].key < previous[i].key)
            ++j;
        if (j == current.size() || current[j].key != previous[i].key)
            events.push_back({EventKind::Exit, &previous[i]});
        ++i;
    }
    i = j = 0;
    while (j < current.size()) {
        while (i < previous.size() && previous[i].key < current[j].key)
            ++i;
        bool stayed = i < previous.size() && previous[i].key == current[j].key;
        if (!stayed)
            events.push_back({EventKind::Enter, &current[j]});
        else if (current[j].trigger)
            stays.push_back({EventKind::Stay, &current[j]});
        ++j;
    }
    events.insert(events.end(), stays.begin(), stays.end());
    previous.swap(current);
}

// Sends one side of an event to the components of `self`'s object and of its body's object.
// False once either collider has left the world.
bool PhysicsWorld::Impl::DeliverTo(GameObject& target, const Event& ev, int self, uint32_t gs, int other,
                                   uint32_t go, Collision& collision) {
    Collider& otherCollider = *colliders[other].owner;
    // Components added by a handler hear from the next step on.
    for (size_t i = 1, n = target.ComponentCount(); i < n && i < target.ComponentCount(); ++i) {
        Component& c = target.ComponentAt(i);
        if (!c.IsActiveAndEnabled() || c.IsMarkedForDestroy()) continue;
        if (ev.pair->trigger) {
            if (ev.kind == EventKind::Enter)
                c.OnTriggerEnter(otherCollider);
            else if (ev.kind == EventKind::Stay)
                c.OnTriggerStay(otherCollider);
            else
                c.OnTriggerExit(otherCollider);
        } else {
            if (ev.kind == EventKind::Enter)
                c.OnCollisionEnter(collision);
            else
                c.OnCollisionExit(collision);
        }
        if (!Valid(self, gs) || !Valid(other, go)) return false;
    }
    return true;
}

bool PhysicsWorld::Impl::DeliverSide(const Event& ev, int self, uint32_t gs, int other, uint32_t go,
                                     float normalSign) {
    Collision collision;
    collision._self = colliders[self].owner;
    collision._other = colliders[other].owner;
    if (!ev.pair->trigger) {
        collision._relativeVelocity = StepVelocity(self) - StepVelocity(other);
        if (ev.kind == EventKind::Enter) {
            collision._contactCount = ev.pair->contactCount;
            for (int k = 0; k < ev.pair->contactCount; ++k) {
                collision._contacts[k] = ev.pair->contacts[k];
                collision._contacts[k].normal = ev.pair->contacts[k].normal * normalSign;
            }
        }
    }
    GameObject& own = colliders[self].owner->GetGameObject();
    int body = colliders[self].body;
    GameObject* bodyObject = body >= 0 ? &bodies[body].owner->GetGameObject() : nullptr;
    if (!DeliverTo(own, ev, self, gs, other, go, collision)) return false;
    if (bodyObject && bodyObject != &own) return DeliverTo(*bodyObject, ev, self, gs, other, go, collision);
    return true;
}

void PhysicsWorld::Impl::Dispatch() {
    for (size_t i = 0; i < events.size(); ++i) {
        const Event& ev = events[i];
        const Pair& p = *ev.pair;
        if (!Valid(p.a, p.ga) || !Valid(p.b, p.gb)) continue;
        if (!DeliverSide(ev, p.a, p.ga, p.b, p.gb, 1.0f)) continue;
        DeliverSide(ev, p.b, p.gb, p.a, p.ga, -1.0f);
    }
}

void PhysicsWorld::Impl::Step() {
    float dt = Time::FixedDeltaTime();
    Sync(true, dt);
    flatTouches.clear();
    world.stepSimulation(dt, 0);
    ++steps;
    WriteBack();
    GatherPairs();
    BuildEvents();
    Dispatch();
}

size_t PhysicsWorld::TouchingPairCount() const {
    size_t n = 0;
    for (const Pair& p : _impl->previous)
        n += _impl->Valid(p.a, p.ga) && _impl->Valid(p.b, p.gb);
    return n;
}

} // namespace host
