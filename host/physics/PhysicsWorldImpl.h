#pragma once
// Inside the physics world (not a public header: Bullet's types show here). The world's work is
// split by stage, one file each: PhysicsShapes.cpp makes a collider's Bullet shape,
// PhysicsBodies.cpp keeps Bullet's objects and poses up to date with the components,
// PhysicsContacts.cpp decides what pairs, steps and reports the touching pairs, and
// PhysicsQueries.cpp answers ray casts (FixedRays.cpp those against a few fixed colliders).
// PhysicsWorld.cpp holds the world itself.

#include "host/physics/PhysicsWorld.h"

#include "host/core/Math.h"
#include "host/physics/Collision.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace host {

class Collider;
class GameObject;
class Rigidbody;
class Scene;
struct RaycastHit;
struct Ray;

namespace bullet {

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

inline btVector3 Bt(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion Bt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
inline Vector3 Host(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quaternion Host(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

inline bool SameVector(Vector3 a, Vector3 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
inline bool Finite(Vector3 p, Quaternion q) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(q.x) &&
           std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
inline bool SameRotation(Quaternion a, Quaternion b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// Bullet frees an object's broadphase entry when the object leaves the world and allocates a new
// one (and tree nodes) when it comes back. Here an object that leaves keeps its entry, parked: out
// of every pairing and query, its leaf left in the tree, so that switching a collider or body off
// and on again (the shards of a pane) costs no allocation. The entry goes for good in Forget.
class ParkingBroadphase final : public btDbvtBroadphase {
public:
    explicit ParkingBroadphase(btOverlappingPairCache* pairCache) : btDbvtBroadphase(pairCache) {
        // Bullet looks over a tenth of the pairs a step for ones whose bounds parted, so a parted
        // pair lingers for as long as its place in the list says, and a lingering pair with a
        // moving solid keeps waking what it touched. Every pair is looked at each step instead: a
        // pair goes the step its bounds part, whatever else pairs.
        m_cupdates = 100;
    }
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

    // A ray test that knows the few leaves it may meet: it is handed Bullet's own ray (inverse
    // direction, signs, length) in place of the walk over the trees.
    struct RayHook {
        virtual void Test(const btVector3& from, const btBroadphaseRayCallback& ray, const btVector3& aabbMin,
                          const btVector3& aabbMax) = 0;

    protected:
        ~RayHook() = default;
    };
    RayHook* rayHook = nullptr;

    // The trees' own test of one leaf: a leaf it passes is one the walk reaches, since every node
    // above it holds its volume.
    static bool RayMeetsLeaf(const btBroadphaseProxy& p, const btVector3& from,
                             const btBroadphaseRayCallback& ray, const btVector3& aabbMin,
                             const btVector3& aabbMax) {
        const btDbvtVolume& volume = static_cast<const btDbvtProxy&>(p).leaf->volume;
        const btVector3 bounds[2] = {volume.Mins() - aabbMax, volume.Maxs() - aabbMin};
        btScalar tmin = 1.f;
        return btRayAabb2(from, ray.m_rayDirectionInverse, ray.m_signs, bounds, tmin, 0.f, ray.m_lambda_max);
    }

    // Parked entries stay in the trees; queries must not see them.
    void rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback,
                 const btVector3& aabbMin, const btVector3& aabbMax) override {
        if (rayHook) {
            rayHook->Test(from, callback, aabbMin, aabbMax);
            return;
        }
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

// A trigger mesh lying flat at one height in the world (a view surface on the floor), as
// triangles in its plane: a probe is tested against it by an exact test of its cross-section in
// that plane instead of Bullet's mesh narrowphase.
struct FlatMesh {
    bool valid = false;
    float height = 0;
    std::vector<float> corners; // x, z of each triangle's three corners
    std::vector<float> boxes;   // min x, min z, max x, max z of each triangle
    float min[2] = {0, 0}, max[2] = {0, 0};
};

// A probe's cross-section with a horizontal plane: a disc; none when it does not reach the
// plane; Unsupported for shapes the exact test does not know (all but spheres and upright capsules).
enum class Cut : uint8_t { None, Disc, Unsupported };
Cut CrossSection(const btCollisionObject& o, float height, float& x, float& z, float& radius);
// The distance from (x, z) to the nearest triangle of the flat mesh if it is within `reach`.
bool NearestWithin(const FlatMesh& m, float x, float z, float reach, float& distance);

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
    FlatMesh flat; // a static trigger mesh at one height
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
    bool finite = true; // the transform's pose was finite when last read
    Vector3 stepPos;    // where the last step found it, for a kinematic body's velocity
    Quaternion stepRot;
    Vector3 stepVelocity;
    bool hasMovePos = false;
    bool hasMoveRot = false;
    Vector3 movePos;
    Quaternion moveRot;
};

// Ray casts against layers held only by colliders that stand alone in the world (the walls, and
// no body's part) test those colliders one by one instead of walking the arena's whole tree. An
// answer is kept while the ray and those colliders' poses, leaves and shapes stay as they were.
struct FixedRays {
    static constexpr size_t MaxColliders = 64; // more, and the tree is walked as usual
    static constexpr size_t Remembered = 16;   // answers kept for each mask
    struct Member {
        int collider = -1;
        const btCollisionShape* shape = nullptr;
        btTransform pose = btTransform::getIdentity();
        btVector3 min{0, 0, 0}, max{0, 0, 0}; // its broadphase leaf
    };
    struct Answer {
        uint64_t state = 0; // of the set when it was found; 0: none
        btVector3 from{0, 0, 0}, to{0, 0, 0};
        bool hit = false;
        int collider = -1;
        float fraction = 1;
        btVector3 point{0, 0, 0}, normal{0, 0, 0};
    };
    struct Set {
        bool used = false;
        uint32_t mask = 0;
        bool triggers = false;
        bool usable = false;
        uint64_t structure = 0; // Impl::structureVersion when the members were gathered
        uint64_t state = 0;     // new whenever a member changed
        bool checked = false;
        uint64_t checkedEpoch = 0, checkedSteps = 0; // physics pose epoch and step at the last comparison
        std::vector<Member> members;
        Answer answers[Remembered];
        size_t next = 0;
    };
    Set sets[4];
    size_t nextSet = 0;
    uint64_t states = 0;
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
    void* owner = nullptr; // the world's Impl, for its near callback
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
    // Bullet brings every object's bounds up to date each step. Solid level geometry has not
    // moved unless the sync moved it, and the sync brings its bounds up to date then; left alone,
    // its entries settle in the broadphase's tree of still things.
    void updateAabbs() override {
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btCollisionObject* o = m_collisionObjects[i];
            // Only bodies move in the step; a collider standing alone moves only when the sync
            // places it, and the sync brings its bounds up to date then.
            if (o->getInternalType() != btCollisionObject::CO_RIGID_BODY) continue;
            updateSingleAabb(o);
        }
    }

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

    // The solver's result depends on the order it meets the contacts in. Bullet's order follows
    // its manifold list and island numbers, which shift whenever any pair comes or goes, a
    // trigger's too: a coin or a view probe touching something would nudge the runners' bodies.
    // Solving in an order of the objects' own slots makes the result depend only on what touches.
    static uint64_t SlotKey(const btCollisionObject* o) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(o->getUserIndex2())) << 32) |
               static_cast<uint32_t>(o->getUserIndex());
    }
    static void InSolvingOrder(btPersistentManifold** m, int n) {
        std::sort(m, m + n, [](const btPersistentManifold* x, const btPersistentManifold* y) {
            const uint64_t x0 = SlotKey(x->getBody0()), y0 = SlotKey(y->getBody0());
            if (x0 != y0) return x0 < y0;
            const uint64_t x1 = SlotKey(x->getBody1()), y1 = SlotKey(y->getBody1());
            if (x1 != y1) return x1 < y1;
            // Parts of a compound each keep a manifold of their own.
            if (x->getNumContacts() == 0 || y->getNumContacts() == 0)
                return x->getNumContacts() < y->getNumContacts();
            const btManifoldPoint &p = x->getContactPoint(0), &q = y->getContactPoint(0);
            if (p.m_index0 != q.m_index0) return p.m_index0 < q.m_index0;
            if (p.m_index1 != q.m_index1) return p.m_index1 < q.m_index1;
            if (p.m_partId0 != q.m_partId0) return p.m_partId0 < q.m_partId0;
            return p.m_partId1 < q.m_partId1;
        });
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
                InSolvingOrder(m, nm);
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
            if (manifolds.size()) InSolvingOrder(&manifolds[0], manifolds.size());
            solver->solveGroup(bodies.size() ? &bodies[0] : nullptr, bodies.size(),
                               manifolds.size() ? &manifolds[0] : nullptr, manifolds.size(), nullptr, 0,
                               *info, debug, dispatcher);
            bodies.resize(0);
            manifolds.resize(0);
        }
    } _islands;
};

} // namespace bullet
using namespace bullet;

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
    uint64_t structureVersion = 0; // moves on whenever Bullet's set of objects may have changed
    bool wakeSleepers = false;     // solid geometry moved or went: resting bodies must look again
    uint64_t steps = 0;
    uint64_t posesSynced = 0;        // Transform::PoseEpoch() when the poses were last read
    uint64_t physicsPosesSynced = 0; // Transform::PhysicsPoseEpoch() then
    uint64_t layersSynced = 0;       // Runtime::layerEpoch when the layers were last compared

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
    // Probes found touching a flat trigger mesh in this step's narrowphase.
    struct FlatTouch {
        int mesh;
        const btCollisionObject* other;
        float x, z, separation;
    };
    std::vector<FlatTouch> flatTouches;
    FixedRays fixedRays;

    struct Filter : btOverlapFilterCallback {
        Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            if (!p0->m_collisionFilterMask || !p1->m_collisionFilterMask) return false; // parked
            return impl->ShouldPair(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                    static_cast<const btCollisionObject*>(p1->m_clientObject));
        }
    } filter;

    explicit Impl(Scene& s);
    ~Impl();

    // --- What pairs at all (PhysicsContacts.cpp). ---
    struct Side {
        Motion motion;
        bool trigger;
        int body;
        bool solid;
        uint32_t layers; // of its colliders
    };
    Side SideOf(const btCollisionObject* o) const;
    static bool LayersMeet(uint32_t a, uint32_t b);
    bool ShouldPair(const btCollisionObject* o0, const btCollisionObject* o1) const;
    bool Valid(int index, uint32_t gen) const;

    // --- Shapes (PhysicsShapes.cpp). ---
    // Pose of the collider's shape in the world.
    btTransform ShapePose(const ColliderEntry& e) const;
    void BuildShape(ColliderEntry& e);
    // The flat form of a static trigger mesh where it lies at one height, after it was placed.
    void BuildFlat(ColliderEntry& e) const;

    // --- Bullet's objects kept up to date (PhysicsBodies.cpp). ---
    int Allocate(std::vector<int>& freeList, size_t size);
    // The one way a collider's body changes, so that the bodies' member lists follow.
    void SetBody(int collider, int body);
    int ResolveBody(const Collider& c) const;

    // The object is kept for the collider's next time in the world.
    void RemoveStandalone(ColliderEntry& e);

    // Deletes what a slot holds of Bullet's; the slot is out of the world.
    void FreeCollider(ColliderEntry& e);
    void FreeBody(BodyEntry& b);
    void RemoveBodyFromWorld(BodyEntry& b);
    void WakeSleepersIfAsked();

    // Takes the collider out of Bullet; its body is rebuilt at the next sync.
    void Detach(int index);

    void AddStandalone(int index);
    void RebuildBody(int index);

    // Brings Bullet's set of objects up to date with the components.
    void SyncStructure();
    // SyncStructure for the given entries alone, in the same order, when nothing else has changed
    // since the last: a pass over every collider of the arena for each pane's shards would grow
    // with the square of the panes.
    void SyncOnly(std::vector<int>& colliderIndices, std::vector<int>& bodyIndices);
    // A collider whose body, motion or trigger flag changed leaves Bullet, to come back as it is now.
    void Reattach(int i);
    // A collider taken out comes back: with its shape (rebuilt if it must be), alone or in its body.
    void Place(int i);

    // Pushes poses that game code changed into Bullet. In a step, kinematic bodies also learn how
    // fast they moved.
    void SyncPoses(bool inStep, float dt);
    void Sync(bool inStep, float dt);
    // The dynamic bodies' poses after a step, to their transforms.
    void WriteBack();

    // --- The step and its reports (PhysicsContacts.cpp). ---
    // The collider a Bullet object and a part index stand for.
    int ResolveCollider(const btCollisionObject* o, int partId, int index) const;
    Vector3 StepVelocity(int collider) const;

    // The collider a Bullet object stands for whatever its part, or -1 when that depends on the part
    // (a compound) or it stands for none.
    int WholeCollider(const btCollisionObject* o) const;

    // Starts the record of a touching pair of two colliders; false for a collider touching itself.
    bool BeginPair(int a, int b, Pair& pair, float& normalSign) const;
    static void AddContact(Pair& pair, const btManifoldPoint& pt, float normalSign);
    // Pairs with a flat trigger mesh are tested here, the others by Bullet's own narrowphase.
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info);
    int FlatOf(const btCollisionObject* o) const {
        return o->getUserIndex2() == TagCollider && colliders[o->getUserIndex()].flat.valid
                   ? o->getUserIndex()
                   : -1;
    }
    void GatherPairs();
    void BuildEvents();

    // Sends one side of an event to the components of `self`'s object and of its body's object.
    // False once either collider has left the world.
    bool DeliverTo(GameObject& target, const Event& ev, int self, uint32_t gs, int other, uint32_t go,
                   Collision& collision);
    bool DeliverSide(const Event& ev, int self, uint32_t gs, int other, uint32_t go, float normalSign);
    void Dispatch();
    void Step();

    // --- Queries (PhysicsQueries.cpp). ---
    bool Accepts(int collider, uint32_t mask, bool triggers) const;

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

    static bool Limits(const Ray& ray, float maxDistance, btVector3& from, btVector3& to, float& length);

    // The world's answer for a ray against a few fixed colliders (FixedRays.cpp); false when the
    // layers asked for hold others, or two of them are met at the same distance (the tree's walk
    // decides which is first), and the tree must be walked.
    bool FixedRaycast(const btVector3& from, const btVector3& to, uint32_t mask, bool triggers,
                      FixedRays::Answer& answer);
    FixedRays::Set& FixedSet(uint32_t mask, bool triggers);
    void Gather(FixedRays::Set& set);
    void Compare(FixedRays::Set& set);

    static void FillHit(RaycastHit& hit, const btCollisionWorld::ClosestRayResultCallback& cb, float length,
                        Collider* collider);
    static void FillHit(RaycastHit& hit, const btVector3& point, const btVector3& normal, float fraction,
                        float length, Collider* collider);
};

} // namespace host
