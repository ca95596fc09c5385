#include "host/physics/PhysicsWorld.h"

#include "host/core/GameObject.h"
#include "host/core/Layers.h"
#include "host/core/Log.h"
#include "host/core/Scene.h"
#include "host/core/Time.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/CapsuleCollider.h"
#include "host/physics/Collider.h"
#include "host/physics/Collision.h"
#include "host/physics/MeshCollider.h"
#include "host/physics/Rigidbody.h"
#include "host/physics/SphereCollider.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace host {

namespace {

enum class Motion : uint8_t { Static, Kinematic, Dynamic };
constexpr int TagCollider = 1;
constexpr int TagBody = 2;
// A solid pair counts as touching within this gap, so resting contacts do not flicker; a trigger
// pair only while the shapes really overlap.
constexpr float ContactOffset = 0.01f;
constexpr float TriggerOffset = 0.0f;
// Rays longer than this are cut: Bullet works in single precision.
constexpr float MaxRayLength = 1.0e5f;
constexpr size_t ReservedPairs = 1024;
// What Bullet's own buffers are given at creation, so that a step reaching a new peak of bodies,
// pairs or contacts (a runner falling into a ragdoll, a crowd in one corner) does not grow them.
// They still grow past these, once. The pair cache hashes by masking: a power of two.
constexpr int ReservedObjects = 512;
constexpr int ReservedBroadphasePairs = 1024;
constexpr int ReservedManifolds = 1024;
constexpr int ReservedContactRows = 1024; // one a contact point; friction takes one more each
static_assert((ReservedBroadphasePairs & (ReservedBroadphasePairs - 1)) == 0);
// A kinematic body that moves further than this in one step has been put there, not moved there.
constexpr float TeleportDistance = 2.0f;
constexpr float TeleportDegrees = 90.0f;

btVector3 Bt(Vector3 v) {
    return {v.x, v.y, v.z};
}
btQuaternion Bt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
Vector3 Host(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
Quaternion Host(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

bool SameVector(Vector3 a, Vector3 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
bool Finite(Vector3 p, Quaternion q) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(q.x) &&
           std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
bool SameRotation(Quaternion a, Quaternion b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// Bullet frees an object's broadphase entry when the object leaves the world and allocates a new
// one (and tree nodes) when it comes back. Here an object that leaves keeps its entry, parked: out
// of every pairing and query, its leaf left in the tree, so that switching a collider or body off
// and on again (the shards of a pane) costs no allocation. The entry goes for good in Forget.
class ParkingBroadphase final : public btDbvtBroadphase {
public:
    explicit ParkingBroadphase(btOverlappingPairCache* pairCache) : btDbvtBroadphase(pairCache) {}
    ~ParkingBroadphase() override {
        while (_parked) {
            btDbvtProxy* p = _parked;
            Unlink(p, _parked);
            btAlignedFree(p); // the trees free their own nodes
        }
    }

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                   void* userPtr, int group, int mask, btDispatcher* dispatcher) override {
        auto* object = static_cast<btCollisionObject*>(userPtr);
        auto* p = static_cast<btDbvtProxy*>(object->getUserPointer());
        if (!p)
            return btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, group, mask,
                                                 dispatcher);
        object->setUserPointer(nullptr);
        Unlink(p, _parked);
        p->m_collisionFilterGroup = group;
        p->m_collisionFilterMask = mask;
        p->m_aabbMin = aabbMin;
        p->m_aabbMax = aabbMax;
        btDbvtVolume volume = btDbvtVolume::FromMM(aabbMin, aabbMax);
        m_sets[0].update(p->leaf, volume); // within one tree: the node it frees is the one it takes
        p->stage = m_stageCurrent;
        Link(p, m_stageRoots[m_stageCurrent]);
        Pairer pairer;
        pairer.cache = m_paircache;
        pairer.leaf = p->leaf;
        m_sets[0].collideTTpersistentStack(m_sets[0].m_root, p->leaf, pairer);
        m_sets[1].collideTTpersistentStack(m_sets[1].m_root, p->leaf, pairer);
        m_needcleanup = true;
        return p;
    }

    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override {
        auto* p = static_cast<btDbvtProxy*>(proxy);
        m_paircache->removeOverlappingPairsContainingProxy(p, dispatcher);
        Unlink(p, m_stageRoots[p->stage]);
        if (p->stage == STAGECOUNT) {
            // Parked in the moving set, it comes back without crossing trees (which allocates).
            m_sets[1].remove(p->leaf);
            p->leaf = m_sets[0].insert(btDbvtVolume::FromMM(p->m_aabbMin, p->m_aabbMax), p);
        }
        p->stage = Parked;
        p->m_collisionFilterGroup = p->m_collisionFilterMask = 0; // the filter pairs nothing with it
        Link(p, _parked);
        static_cast<btCollisionObject*>(p->m_clientObject)->setUserPointer(p);
        m_needcleanup = true;
    }

    // Before an object that left the world is deleted: its parked entry goes too.
    void Forget(btCollisionObject& object) {
        auto* p = static_cast<btDbvtProxy*>(object.getUserPointer());
        if (!p) return;
        object.setUserPointer(nullptr);
        Unlink(p, _parked);
        m_sets[0].remove(p->leaf);
        btAlignedFree(p);
    }

    // Parked entries stay in the trees; queries must not see them.
    void rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback,
                 const btVector3& aabbMin, const btVector3& aabbMax) override {
        SkipParkedRay skip(callback);
        btDbvtBroadphase::rayTest(from, to, skip, aabbMin, aabbMax);
    }
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                  btBroadphaseAabbCallback& callback) override {
        SkipParkedAabb skip(callback);
        btDbvtBroadphase::aabbTest(aabbMin, aabbMax, skip);
    }

    static bool IsParked(const btBroadphaseProxy* p) {
        return static_cast<const btDbvtProxy*>(p)->stage == Parked;
    }

private:
    static constexpr int Parked = -1;

    static void Link(btDbvtProxy* p, btDbvtProxy*& list) {
        p->links[0] = nullptr;
        p->links[1] = list;
        if (list) list->links[0] = p;
        list = p;
    }
    static void Unlink(btDbvtProxy* p, btDbvtProxy*& list) {
        if (p->links[0])
            p->links[0]->links[1] = p->links[1];
        else
            list = p->links[1];
        if (p->links[1]) p->links[1]->links[0] = p->links[0];
    }

    struct Pairer : btDbvt::ICollide {
        btOverlappingPairCache* cache = nullptr;
        const btDbvtNode* leaf = nullptr;
        void Process(const btDbvtNode* a, const btDbvtNode* b) override {
            if (a == b) return;
            auto* pa = static_cast<btDbvtProxy*>(a->data);
            auto* pb = static_cast<btDbvtProxy*>(b->data);
            if (pa->m_uniqueId > pb->m_uniqueId) std::swap(pa, pb);
            cache->addOverlappingPair(pa, pb);
        }
    };
    struct SkipParkedRay : btBroadphaseRayCallback {
        btBroadphaseRayCallback& inner;
        explicit SkipParkedRay(btBroadphaseRayCallback& c) : inner(c) {
            m_rayDirectionInverse = c.m_rayDirectionInverse;
            m_signs[0] = c.m_signs[0];
            m_signs[1] = c.m_signs[1];
            m_signs[2] = c.m_signs[2];
            m_lambda_max = c.m_lambda_max;
        }
        bool process(const btBroadphaseProxy* p) override { return IsParked(p) || inner.process(p); }
    };
    struct SkipParkedAabb : btBroadphaseAabbCallback {
        btBroadphaseAabbCallback& inner;
        explicit SkipParkedAabb(btBroadphaseAabbCallback& c) : inner(c) {}
        bool process(const btBroadphaseProxy* p) override { return IsParked(p) || inner.process(p); }
    };

    btDbvtProxy* _parked = nullptr;
};

struct ColliderEntry {
    Collider* owner = nullptr;
    uint32_t gen = 1;
    bool live = false;
    bool dirty = true;   // attachment (standalone or in its body) to redo before Bullet sees it again
    bool reshape = true; // its shape too: the geometry changed
    bool trigger = false;
    Motion motion = Motion::Static;
    int body = -1;  // body entry it moves with
    int child = -1; // index in that body's compound (solid colliders of a body)
    int layer = 0;  // of its object when it was built
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::vector<btVector3> vertices; // kept alive for the mesh shape, which does not copy
    std::vector<int> indices;
    std::unique_ptr<btCollisionObject> object; // static and trigger colliders stand alone
    bool inWorld = false;
    btTransform offset = btTransform::getIdentity(); // shape relative to the object's pose
    Vector3 pos;
    Quaternion rot;
    Vector3 scale;
};

struct BodyEntry {
    Rigidbody* owner = nullptr;
    uint32_t gen = 1;
    bool live = false;
    bool dirty = true;
    bool entering = true; // the velocities kept while out of the world are applied at the rebuild
    Motion motion = Motion::Dynamic;
    // A body with one solid collider uses that shape itself, placed at `local` from the object
    // (Bullet puts the centre of mass at the shape); several make a compound, with `local` identity.
    std::unique_ptr<btCompoundShape> compound;
    btTransform local = btTransform::getIdentity();
    std::unique_ptr<btRigidBody> body;
    bool inWorld = false;
    std::vector<int> children; // collider entries by child index
    // The live collider entries whose body this is, in no order: a body's own colliders are found
    // without a look at every collider of the world.
    std::vector<int> members;
    uint32_t layers = 0; // of the solid colliders
    Vector3 pos;         // pose last exchanged with the transform
    Quaternion rot;
    Vector3 stepPos; // where the last step found it, for a kinematic body's velocity
    Quaternion stepRot;
    Vector3 stepVelocity;
    bool hasMovePos = false;
    bool hasMoveRot = false;
    Vector3 movePos;
    Quaternion moveRot;
};

struct Pair {
    uint64_t key = 0; // creation serials of the two colliders, lower first
    int a = -1;
    int b = -1;
    uint32_t ga = 0;
    uint32_t gb = 0;
    bool trigger = false;
    int contactCount = 0;
    ContactPoint contacts[Collision::MaxContacts]; // normals from b towards a
};

enum class EventKind : uint8_t { Exit, Enter, Stay };
// Points into the two pair buffers, which keep still until the next step gathers again.
struct Event {
    EventKind kind;
    const Pair* pair;
};

struct ReservedDispatcher : btCollisionDispatcher {
    explicit ReservedDispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {
        m_manifoldsPtr.reserve(ReservedManifolds);
    }
};

struct ReservedPairCache : btHashedOverlappingPairCache {
    ReservedPairCache() {
        // As Bullet's own growth does it for an empty cache: the hash and chain tables as long as
        // the pair array's capacity, all empty.
        getOverlappingPairArray().reserve(ReservedBroadphasePairs);
        m_hashTable.resize(ReservedBroadphasePairs, BT_NULL_PAIR);
        m_next.resize(ReservedBroadphasePairs, BT_NULL_PAIR);
    }
};

struct ReservedSolver : btSequentialImpulseConstraintSolver {
    ReservedSolver() {
        m_tmpSolverBodyPool.reserve(ReservedObjects);
        m_tmpSolverContactConstraintPool.reserve(ReservedContactRows);
        m_tmpSolverContactFrictionConstraintPool.reserve(ReservedContactRows);
        m_orderTmpConstraintPool.reserve(ReservedContactRows);
        m_orderFrictionConstraintPool.reserve(ReservedContactRows);
    }
};

// Bullet's own island callback gathers small islands into batches in arrays that grow whenever a
// step has more bodies and contacts awake than any before (a pane's shards flying). This world
// batches the same way in arrays reserved when it is made. The host makes no joints: with any, Bullet's own
// callback is used.
class ReservedDynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    ReservedDynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                          btConstraintSolver* solver, btCollisionConfiguration* config)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
        // The world's own lists of objects, too, so that one more coming in does not grow them.
        m_collisionObjects.reserve(ReservedObjects);
        m_nonStaticRigidBodies.reserve(ReservedObjects);
        _islands.bodies.reserve(ReservedObjects);
        _islands.manifolds.reserve(ReservedManifolds);
    }

    // Bullet finds a body in its list of moving bodies by looking at each in turn: tearing down an
    // arena of thousands took the square of their count. Each body keeps its place in the list
    // (user index 3); the removal swaps the last one into the gap, as Bullet's own does.
    void addRigidBody(btRigidBody* body) override {
        btDiscreteDynamicsWorld::addRigidBody(body);
        NoteMoving(body);
    }
    void addRigidBody(btRigidBody* body, int group, int mask) override {
        btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
        NoteMoving(body);
    }
    void removeRigidBody(btRigidBody* body) override {
        const int i = body->getUserIndex3();
        const int n = m_nonStaticRigidBodies.size();
        if (i < 0 || i >= n || m_nonStaticRigidBodies[i] != body) {
            btDiscreteDynamicsWorld::removeRigidBody(body);
            return;
        }
        m_nonStaticRigidBodies[i] = m_nonStaticRigidBodies[n - 1];
        m_nonStaticRigidBodies[i]->setUserIndex3(i);
        m_nonStaticRigidBodies.pop_back();
        body->setUserIndex3(-1);
        btCollisionWorld::removeCollisionObject(body);
    }

protected:
    void solveConstraints(btContactSolverInfo& info) override {
        if (getNumConstraints() > 0) {
            btDiscreteDynamicsWorld::solveConstraints(info);
            return;
        }
        _islands.info = &info;
        _islands.solver = m_constraintSolver;
        _islands.dispatcher = getDispatcher();
        _islands.debug = getDebugDrawer();
        m_constraintSolver->prepareSolve(getNumCollisionObjects(), getDispatcher()->getNumManifolds());
        m_islandManager->buildAndProcessIslands(getDispatcher(), this, &_islands);
        _islands.Solve();
        m_constraintSolver->allSolved(info, m_debugDrawer);
    }

private:
    void NoteMoving(btRigidBody* body) {
        const int last = m_nonStaticRigidBodies.size() - 1;
        body->setUserIndex3(last >= 0 && m_nonStaticRigidBodies[last] == body ? last : -1);
    }

    struct Islands final : btSimulationIslandManager::IslandCallback {
        btContactSolverInfo* info = nullptr;
        btConstraintSolver* solver = nullptr;
        btDispatcher* dispatcher = nullptr;
        btIDebugDraw* debug = nullptr;
        btAlignedObjectArray<btCollisionObject*> bodies;
        btAlignedObjectArray<btPersistentManifold*> manifolds;

        void processIsland(btCollisionObject** b, int nb, btPersistentManifold** m, int nm,
                           int island) override {
            if (island < 0 || info->m_minimumSolverBatchSize <= 1) {
                solver->solveGroup(b, nb, m, nm, nullptr, 0, *info, debug, dispatcher);
                return;
            }
            for (int i = 0; i < nb; ++i)
                bodies.push_back(b[i]);
            for (int i = 0; i < nm; ++i)
                manifolds.push_back(m[i]);
            if (bodies.size() + manifolds.size() > info->m_minimumSolverBatchSize) Solve();
        }
        void Solve() {
            solver->solveGroup(bodies.size() ? &bodies[0] : nullptr, bodies.size(),
                               manifolds.size() ? &manifolds[0] : nullptr, manifolds.size(), nullptr, 0,
                               *info, debug, dispatcher);
            bodies.resize(0);
            manifolds.resize(0);
        }
    } _islands;
};

// The island manager keeps its buffers private. An explicit instantiation may name private
// members, so these reach them without changing Bullet.
template <auto Member, class Tag> struct Exposed {
    friend constexpr auto MemberOf(Tag) { return Member; }
};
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

struct PhysicsWorld::Impl {
    Scene& scene;
    btDefaultCollisionConfiguration config;
    ReservedDispatcher dispatcher{&config};
    ReservedPairCache pairCache;
    ParkingBroadphase broadphase{&pairCache};
    ReservedSolver solver;
    ReservedDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    std::vector<ColliderEntry> colliders;
    std::vector<BodyEntry> bodies;
    std::vector<int> freeColliders;
    std::vector<int> freeBodies;
    // Slots of components out of the world that keep their Bullet objects for their return.
    size_t keptColliders = 0;
    size_t keptBodies = 0;
    bool structureDirty = false;
    bool wakeSleepers = false; // solid geometry moved or went: resting bodies must look again
    uint64_t steps = 0;

    struct Ordered {
        uint64_t key;
        uint32_t index;
    };
    std::vector<Pair> previous; // touching after the last step, by key
    std::vector<Pair> current;
    std::vector<Pair> gathered; // this step's, in the order Bullet keeps its manifolds
    std::vector<Ordered> order;
    std::vector<Event> events;
    std::vector<Event> stays;
    std::vector<int> scratch;

    struct Filter : btOverlapFilterCallback {
        Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            if (!p0->m_collisionFilterMask || !p1->m_collisionFilterMask) return false; // parked
            return impl->ShouldPair(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                    static_cast<const btCollisionObject*>(p1->m_clientObject));
        }
    } filter;

    explicit Impl(Scene& s) : scene(s) {
        world.setGravity(Bt(Physics::Gravity()));
        Reserve(*world.getSimulationIslandManager());
        filter.impl = this;
        world.getPairCache()->setOverlapFilterCallback(&filter);
        colliders.reserve(256);
        bodies.reserve(128);
        previous.reserve(ReservedPairs);
        current.reserve(ReservedPairs);
        gathered.reserve(ReservedPairs);
        order.reserve(ReservedPairs);
        events.reserve(2 * ReservedPairs);
        stays.reserve(ReservedPairs);
        scratch.reserve(64);
    }

    ~Impl() {
        for (auto& b : bodies)
            if (b.inWorld) world.removeRigidBody(b.body.get());
        for (auto& c : colliders)
            if (c.inWorld) world.removeCollisionObject(c.object.get());
    }

    // --- What pairs at all. ---
    struct Side {
        Motion motion;
        bool trigger;
        int body;
        bool solid;
        uint32_t layers; // of its colliders
    };
    Side SideOf(const btCollisionObject* o) const {
        int i = o->getUserIndex();
        if (o->getUserIndex2() == TagBody) {
            const BodyEntry& b = bodies[i];
            return {b.motion, false, i, !b.children.empty(), b.layers};
        }
        const ColliderEntry& e = colliders[i];
        return {e.motion, e.trigger, e.body, true, 1u << e.layer};
    }
    static bool LayersMeet(uint32_t a, uint32_t b) {
        for (; a; a &= a - 1)
            if (Physics::LayerCollisionMask(__builtin_ctz(a)) & b) return true;
        return false;
    }
    bool ShouldPair(const btCollisionObject* o0, const btCollisionObject* o1) const {
        Side a = SideOf(o0), b = SideOf(o1);
        if (!a.solid || !b.solid) return false; // a body whose only colliders are triggers
        if (!LayersMeet(a.layers, b.layers)) return false;
        if (a.body >= 0 && a.body == b.body) return false; // parts of one body
        if (a.motion == Motion::Static && b.motion == Motion::Static) return false;
        bool dynamic = a.motion == Motion::Dynamic || b.motion == Motion::Dynamic;
        // Kinematic against static or kinematic: only triggers see it.
        return dynamic || a.trigger || b.trigger;
    }

    bool Valid(int index, uint32_t gen) const {
        return index >= 0 && static_cast<size_t>(index) < colliders.size() && colliders[index].live &&
               colliders[index].gen == gen;
    }

    // --- Registration. ---
    int Allocate(std::vector<int>& freeList, size_t size) {
        if (!freeList.empty()) {
            int i = freeList.back();
            freeList.pop_back();
            return i;
        }
        return static_cast<int>(size);
    }

    // The one way a collider's body changes, so that the bodies' member lists follow.
    void SetBody(int collider, int body) {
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

    int ResolveBody(const Collider& c) const {
        for (const GameObject* o = &c.GetGameObject(); o; o = o->ParentObject())
            if (const Rigidbody* rb = o->GetComponent<Rigidbody>()) return rb->_run->entry;
        return -1;
    }

    // The object is kept for the collider's next time in the world.
    void RemoveStandalone(ColliderEntry& e) {
        if (e.inWorld) world.removeCollisionObject(e.object.get());
        e.inWorld = false;
    }

    // Deletes what a slot holds of Bullet's; the slot is out of the world.
    void FreeCollider(ColliderEntry& e) {
        if (e.object) broadphase.Forget(*e.object);
        e.object.reset();
        e.shape.reset();
        e.meshArray.reset();
        e.vertices.clear();
        e.indices.clear();
    }
    void FreeBody(BodyEntry& b) {
        if (b.body) broadphase.Forget(*b.body);
        b.body.reset();
        b.compound.reset();
        b.children.clear();
    }

    void RemoveBodyFromWorld(BodyEntry& b) {
        if (b.inWorld) world.removeRigidBody(b.body.get());
        b.inWorld = false;
    }

    void WakeSleepersIfAsked() {
        if (!wakeSleepers) return;
        wakeSleepers = false;
        for (auto& b : bodies)
            if (b.live && b.inWorld && b.body && b.motion == Motion::Dynamic) b.body->activate(true);
    }

    // Takes the collider out of Bullet; its body is rebuilt at the next sync.
    void Detach(int index) {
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

    // Pose of the collider's shape in the world.
    btTransform ShapePose(const ColliderEntry& e) const {
        const Transform& t = e.owner->GetTransform();
        return btTransform(Bt(t.Rotation()), Bt(t.Position())) * e.offset;
    }

    void BuildShape(ColliderEntry& e) {
        e.shape.reset();
        e.meshArray.reset();
        e.vertices.clear();
        e.indices.clear();
        Collider& c = *e.owner;
        const Transform& t = c.GetTransform();
        Vector3 signedScale = t.LossyScale();
        Vector3 s = Vector3::Abs(signedScale);
        e.scale = signedScale;
        e.offset = btTransform(btQuaternion::getIdentity(), Bt(Vector3::Scale(c.Center(), signedScale)));
        switch (c.GetKind()) {
        case Collider::Kind::Box: {
            Vector3 h = Vector3::Scale(static_cast<BoxCollider&>(c).Size(), s) * 0.5f;
            h = {std::max(std::fabs(h.x), 1e-4f), std::max(std::fabs(h.y), 1e-4f),
                 std::max(std::fabs(h.z), 1e-4f)};
            auto box = std::make_unique<btBoxShape>(Bt(h));
            // Bullet keeps the margin inside the box; thin boxes need a thinner one.
            box->setMargin(std::min(0.04f, 0.2f * std::min(h.x, std::min(h.y, h.z))));
            e.shape = std::move(box);
            break;
        }
        case Collider::Kind::Sphere:
            e.shape = std::make_unique<btSphereShape>(
                std::max(static_cast<SphereCollider&>(c).WorldRadius(), 1e-4f));
            break;
        case Collider::Kind::Capsule: {
            auto& cap = static_cast<CapsuleCollider&>(c);
            float r = std::max(cap.WorldRadius(), 1e-4f);
            float cylinder = std::max(0.0f, cap.WorldHeight() - 2.0f * r);
            if (cap.GetDirection() == CapsuleCollider::XAxis)
                e.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
            else if (cap.GetDirection() == CapsuleCollider::ZAxis)
                e.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
            else
                e.shape = std::make_unique<btCapsuleShape>(r, cylinder);
            break;
        }
        case Collider::Kind::Mesh: {
            auto& mc = static_cast<MeshCollider&>(c);
            const Mesh* mesh = mc.SharedMesh().get();
            if (!mesh || mesh->Triangles().size() < 3) break; // takes part in nothing until it has one
            // The vertices may have been replaced by fewer since the triangles were set.
            int vertexCount = static_cast<int>(mesh->Vertices().size());
            const auto& triangles = mesh->Triangles();
            if (std::any_of(triangles.begin(), triangles.end(),
                            [&](int i) { return i < 0 || i >= vertexCount; })) {
                Log::Error("The mesh '" + mesh->Name() + "' of the collider on '" + c.GetGameObject().Name() +
                           "' has triangles beyond its vertices; the collider takes part in nothing.");
                break;
            }
            e.vertices.reserve(mesh->Vertices().size());
            for (const Vector3& v : mesh->Vertices())
                e.vertices.push_back(Bt(Vector3::Scale(v, signedScale)));
            bool hull = mc.Convex() || (e.motion == Motion::Dynamic && !e.trigger);
            if (hull) {
                auto shape = std::make_unique<btConvexHullShape>(e.vertices[0].m_floats,
                                                                 static_cast<int>(e.vertices.size()),
                                                                 static_cast<int>(sizeof(btVector3)));
                shape->setMargin(0.01f);
                e.shape = std::move(shape);
            } else {
                e.indices = mesh->Triangles();
                e.meshArray = std::make_unique<btTriangleIndexVertexArray>(
                    static_cast<int>(e.indices.size() / 3), e.indices.data(),
                    3 * static_cast<int>(sizeof(int)), static_cast<int>(e.vertices.size()),
                    e.vertices[0].m_floats, static_cast<int>(sizeof(btVector3)));
                e.shape = std::make_unique<btBvhTriangleMeshShape>(e.meshArray.get(), true);
            }
            break;
        }
        }
    }

    void AddStandalone(int index) {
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
        world.addCollisionObject(e.object.get(), btBroadphaseProxy::DefaultFilter,
                                 btBroadphaseProxy::AllFilter);
        e.inWorld = true;
    }

    void RebuildBody(int index) {
        BodyEntry& b = bodies[index];
        b.dirty = false;
        RemoveBodyFromWorld(b);
        Rigidbody& rb = *b.owner;
        const Transform& t = rb.GetTransform();
        b.pos = t.Position();
        b.rot = t.Rotation();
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
    void SyncStructure() {
        if (!structureDirty) return;
        structureDirty = false;
        for (size_t i = 0; i < colliders.size(); ++i)
            Reattach(static_cast<int>(i));
        for (size_t i = 0; i < colliders.size(); ++i)
            Place(static_cast<int>(i));
        for (size_t i = 0; i < bodies.size(); ++i)
            if (bodies[i].live && bodies[i].dirty) RebuildBody(static_cast<int>(i));
        structureDirty = false;
    }

    // SyncStructure for the given entries alone, in the same order, when nothing else has changed
    // since the last: a pass over every collider of the arena for each pane's shards would grow
    // with the square of the panes.
    void SyncOnly(std::vector<int>& colliderIndices, std::vector<int>& bodyIndices) {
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

    // A collider whose body, motion or trigger flag changed leaves Bullet, to come back as it is now.
    void Reattach(int i) {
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

    // A collider taken out comes back: with its shape (rebuilt if it must be), alone or in its body.
    void Place(int i) {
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
    void SyncPoses(bool inStep, float dt) {
        bool rebuild = false;
        for (auto& b : bodies) {
            if (!b.live || !b.inWorld) continue;
            Transform& t = b.owner->GetTransform();
            if (inStep && (b.hasMovePos || b.hasMoveRot)) {
                if (b.hasMovePos) t.SetPosition(b.movePos);
                if (b.hasMoveRot) t.SetRotation(b.moveRot);
                b.hasMovePos = b.hasMoveRot = false;
            }
            Vector3 p = t.Position();
            Quaternion q = t.Rotation();
            if (!Finite(p, q)) continue; // Bullet would carry the NaN into every pair it meets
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
            if (e.motion == Motion::Static && !e.trigger) movedSolid = true;
        }
        // Moved level geometry (a trap door) wakes the sleepers, which may now rest on nothing.
        if (movedSolid) wakeSleepers = true;
        if (rebuild) SyncStructure();
        WakeSleepersIfAsked();
    }

    void Sync(bool inStep, float dt) {
        SyncStructure();
        SyncPoses(inStep, dt);
    }

    // The collider a Bullet object and a part index stand for.
    int ResolveCollider(const btCollisionObject* o, int partId, int index) const {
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

    Vector3 StepVelocity(int collider) const {
        int b = colliders[collider].body;
        return b >= 0 ? bodies[b].stepVelocity : Vector3::zero();
    }

    // The collider a Bullet object stands for whatever its part, or -1 when that depends on the part
    // (a compound) or it stands for none.
    int WholeCollider(const btCollisionObject* o) const {
        int i = o->getUserIndex();
        if (o->getUserIndex2() != TagBody) return i;
        const BodyEntry& b = bodies[i];
        return b.children.size() == 1 ? b.children[0] : -1;
    }

    // Starts the record of a touching pair of two colliders; false for a collider touching itself.
    bool BeginPair(int a, int b, Pair& pair, float& normalSign) const {
        if (a < 0 || b < 0 || a == b) return false;
        normalSign = 1.0f;
        if (colliders[a].owner->CreationSerial() > colliders[b].owner->CreationSerial()) {
            std::swap(a, b);
            normalSign = -1.0f;
        }
        pair.key = (colliders[a].owner->CreationSerial() << 32) |
                   (colliders[b].owner->CreationSerial() & 0xFFFFFFFFu);
        pair.a = a;
        pair.b = b;
        pair.ga = colliders[a].gen;
        pair.gb = colliders[b].gen;
        pair.trigger = colliders[a].trigger || colliders[b].trigger;
        pair.contactCount = 0;
        return true;
    }

    static void AddContact(Pair& pair, const btManifoldPoint& pt, float normalSign) {
        if (pair.contactCount >= Collision::MaxContacts) return;
        ContactPoint& c = pair.contacts[pair.contactCount++];
        c.point = Host((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
        c.normal = Host(pt.m_normalWorldOnB) * normalSign; // from body 1 towards body 0
        c.separation = pt.getDistance();
    }

    void GatherPairs() {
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

    void BuildEvents() {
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
    bool DeliverTo(GameObject& target, const Event& ev, int self, uint32_t gs, int other, uint32_t go,
                   Collision& collision) {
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

    bool DeliverSide(const Event& ev, int self, uint32_t gs, int other, uint32_t go, float normalSign) {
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
        if (bodyObject && bodyObject != &own)
            return DeliverTo(*bodyObject, ev, self, gs, other, go, collision);
        return true;
    }

    void Dispatch() {
        for (size_t i = 0; i < events.size(); ++i) {
            const Event& ev = events[i];
            const Pair& p = *ev.pair;
            if (!Valid(p.a, p.ga) || !Valid(p.b, p.gb)) continue;
            if (!DeliverSide(ev, p.a, p.ga, p.b, p.gb, 1.0f)) continue;
            DeliverSide(ev, p.b, p.gb, p.a, p.ga, -1.0f);
        }
    }

    void WriteBack() {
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

    void Step() {
        float dt = Time::FixedDeltaTime();
        Sync(true, dt);
        world.stepSimulation(dt, 0);
        ++steps;
        WriteBack();
        GatherPairs();
        BuildEvents();
        Dispatch();
    }

    // --- Queries. ---
    bool Accepts(int collider, uint32_t mask, bool triggers) const {
        const ColliderEntry& e = colliders[collider];
        if (e.trigger && !triggers) return false;
        int layer = e.owner->GetGameObject().Layer();
        return (mask & (1u << layer)) != 0;
    }

    struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
        const Impl* impl;
        uint32_t mask;
        bool triggers;
        int collider = -1;
        RayCallback(const Impl* i, const btVector3& from, const btVector3& to, uint32_t m, bool t)
            : ClosestRayResultCallback(from, to), impl(i), mask(m), triggers(t) {
            m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
        }
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (o->getUserIndex2() == TagCollider) return impl->Accepts(o->getUserIndex(), mask, triggers);
            return true; // a body's parts are checked one by one
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_shapePart : -1;
            int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            int c = impl->ResolveCollider(r.m_collisionObject, part, index);
            if (c < 0 || !impl->Accepts(c, mask, triggers)) return m_closestHitFraction;
            collider = c;
            return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
        }
    };

    static bool Limits(const Ray& ray, float maxDistance, btVector3& from, btVector3& to, float& length) {
        if (ray.direction.SqrMagnitude() < 0.5f || !(maxDistance > 0)) return false;
        length = std::min(maxDistance, MaxRayLength);
        from = Bt(ray.origin);
        to = Bt(ray.origin + ray.direction * length);
        return true;
    }

    static void FillHit(RaycastHit& hit, const btCollisionWorld::ClosestRayResultCallback& cb, float length,
                        Collider* collider) {
        hit.point = Host(cb.m_hitPointWorld);
        hit.normal = Host(cb.m_hitNormalWorld).Normalized();
        hit.distance = cb.m_closestHitFraction * length;
        hit.collider = collider;
    }
};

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
    for (auto& b : _impl->bodies)         // sleepers feel the change too
        if (b.live && b.inWorld && b.body && b.motion == Motion::Dynamic) b.body->activate(true);
}

void PhysicsWorld::SyncTransforms() {
    _impl->Sync(false, 0);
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

void PhysicsWorld::RepairAll() {
    for (auto& e : _impl->colliders)
        if (e.live) e.dirty = true;
    _impl->structureDirty = true;
}

size_t PhysicsWorld::ColliderCount() const {
    return _impl->colliders.size() - _impl->freeColliders.size() - _impl->keptColliders;
}
size_t PhysicsWorld::BodyCount() const {
    return _impl->bodies.size() - _impl->freeBodies.size() - _impl->keptBodies;
}
size_t PhysicsWorld::TouchingPairCount() const {
    size_t n = 0;
    for (const Pair& p : _impl->previous)
        n += _impl->Valid(p.a, p.ga) && _impl->Valid(p.b, p.gb);
    return n;
}
uint64_t PhysicsWorld::StepCount() const {
    return _impl->steps;
}

void PhysicsWorld::Register(Collider& collider) {
    if (collider._run->entry >= 0) return;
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

bool PhysicsWorld::RaycastOne(const Collider& collider, const Ray& ray, RaycastHit& hit, float maxDistance) {
    Impl& w = *_impl;
    w.Sync(false, 0);
    if (collider._run->entry < 0) return false;
    ColliderEntry& e = w.colliders[collider._run->entry];
    if (!e.shape) return false;
    btCollisionObject* object = nullptr;
    btTransform pose;
    if (e.object) {
        object = e.object.get();
        pose = object->getWorldTransform();
    } else if (e.body >= 0 && e.child >= 0) {
        BodyEntry& b = w.bodies[e.body];
        object = b.body.get();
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
    Impl::RayCallback cb(&w, from, to, layerMask, hitTriggers);
    w.world.rayTest(from, to, cb);
    if (!cb.hasHit() || cb.collider < 0) return false;
    Impl::FillHit(hit, cb, length, w.colliders[cb.collider].owner);
    return true;
}

void PhysicsWorld::Register(Rigidbody& body) {
    if (body._run->entry >= 0) return;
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

} // namespace host
