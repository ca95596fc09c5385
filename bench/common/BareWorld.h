#pragma once
// The bare side of the host-against-bare benchmarks: the same bodies in a Bullet world of their
// own and the same agents in a Detour crowd, with nothing of the host around them. It keeps the
// host's rules where they cost work, so that the ratio shows the host's own cost and not a
// different simulation: the pair rules as broadphase groups, the four avoidance settings, an
// agent without avoidance looking for no neighbours, one exact step per fixed step, and the
// touching pairs read after each step as the host reads them to report.
//
// The nav mesh is tiled and kept in a tile cache as the host's is, and bodies that the host cuts
// out as obstacles are cut here by the same rule (again where they come to rest), so that a
// pushed crate costs both sides the same tile rebuilds.
//
// A benchmark builds the world from its own data, then runs its frame from the pieces: the
// steps due, its own steering (RequestMove), the obstacles' cuts, the crowd update and the
// agents' bodies following.

#include "host/core/Math.h"

#include <btBulletDynamicsCommon.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/DetourTileCache.h>

#include <memory>
#include <vector>

namespace host::navigation {
struct TileCacheKit;
}

namespace bench {

struct BareBox {
    host::Vector3 center, size;
    float rotationY = 0; // degrees
};

// What a probe is to the host, which decides what it pairs with.
enum class ProbeKind {
    Moving, // a trigger on a body: it meets everything, the level's static geometry included
    View,   // a runner's view probe: as Moving, and the only thing a view surface meets
    Still,  // a trigger on an object without a body (the monster's): static to the host, however
            // it moves, so it never meets the level or other static triggers
};

struct BareAgent {
    host::Vector3 start; // on the floor
    float speed = 3.5f;
    float radius = 0.4f;
    float acceleration = 8;
    bool body = true;          // a kinematic capsule follows it; without, it carries only its probes
    int avoidanceQuality = 0;  // 0 (none) to 4, as the host's NavMeshAgent
    float probeRadius = 0;     // a trigger moving with the agent when above 0
    float probeHeight = 0;     // a capsule when taller than it is wide, else a sphere
    host::Vector3 probeOffset; // from the capsule's centre
    ProbeKind probeKind = ProbeKind::Moving;
    float stoppingDistance = 0; // as the host's NavMeshAgent: it stops this far from the end
    bool autoBraking = true;
};

class BareWorld {
public:
    static constexpr float AgentRadius = 0.4f;

    // `floor` is walkable on its top; `blocking` boxes are static and cut out of the nav mesh.
    // Runners' capsules are `runnerHeight` tall.
    BareWorld(const BareBox& floor, const std::vector<BareBox>& blocking, float stepSeconds,
              float runnerHeight = 1.8f);
    ~BareWorld();
    BareWorld(const BareWorld&) = delete;
    BareWorld& operator=(const BareWorld&) = delete;

    // Bodies, added before BuildNavigation.
    btRigidBody* AddStaticBox(const BareBox& box);
    btRigidBody* AddDynamicBox(const BareBox& box, float mass);
    btRigidBody* AddDynamicSphere(host::Vector3 center, float radius, float mass);
    // Moved by the benchmark (MoveKinematic); it pushes dynamic bodies and meets triggers.
    btRigidBody* AddKinematicBox(const BareBox& box);
    // A dynamic capsule standing on `foot`, turning only about y: the player's runner.
    btRigidBody* AddDynamicCapsule(host::Vector3 foot);
    // A static trigger volume, a box or a triangle mesh (kept by the world); a mesh is a view
    // surface, which meets only the view probes.
    btCollisionObject* AddTriggerBox(const BareBox& box);
    btCollisionObject* AddTriggerSphere(host::Vector3 center, float radius);
    btCollisionObject* AddTriggerMesh(host::Vector3 at, const std::vector<host::Vector3>& vertices,
                                      const std::vector<int>& triangles);
    // A trigger that moves with `body`, `offset` from its centre: a capsule when `height` is more
    // than twice `radius`, else a sphere. Returns it, to be resized.
    // Probes of one body never meet each other, as the host pairs no two parts of one body.
    btCollisionShape* AddProbe(btRigidBody* body, host::Vector3 offset, float radius, float height = 0,
                               ProbeKind kind = ProbeKind::Moving);
    // One more probe on agent `i` (after BuildNavigation), `offset` from its foot.
    btCollisionShape* AddAgentProbe(int i, host::Vector3 offset, float radius, float height = 0,
                                    ProbeKind kind = ProbeKind::Moving);

    // A body agents go around, cut as the host cuts a NavMeshObstacle (with the agents' radius and
    // a cell of margin): once it has moved 0.1 m from its cut, or a box has turned 5 degrees, and
    // stood still for 0.5 s, it is cut again where it stands. A box turns with its body about y;
    // a ball is cut as an upright cylinder. `size` is a box's size, or a ball's diameter (x) and
    // height (y). Before BuildNavigation.
    int AddNavObstacle(btRigidBody* body, bool box, host::Vector3 size);
    // In the world and cut, or out of both: an obstacle a level leaves out. Back at `pose`, still.
    void SetObstacleActive(int i, bool active, const btTransform& pose);
    // A volume the nav mesh leaves out with the agents' margin, such as water. Before
    // BuildNavigation.
    void AddBlockingVolume(const BareBox& box);

    // The nav mesh from the floor and the blocking boxes (extra ones cut it too), and the crowd
    // with its agents, each with a kinematic capsule that follows it.
    void BuildNavigation(const std::vector<BareAgent>& agents, const std::vector<BareBox>& alsoBlocking = {});

    // Runs the fixed steps that `frameSeconds` makes due and reads the touching pairs after each.
    void StepPhysics(float frameSeconds);
    // The obstacles' cuts brought up to date, the crowd's update and the agents' capsules moved
    // to it.
    void UpdateAgents(float frameSeconds);
    // A kinematic body to its new pose for the next step.
    static void MoveKinematic(btRigidBody* body, const btTransform& pose);

    int AgentCount() const { return static_cast<int>(_agentBodies.size()); }
    const dtCrowdAgent& Agent(int i) const { return *_crowd->getAgent(i); }
    host::Vector3 AgentPosition(int i) const;
    bool PathPending(int i) const;
    // Has a valid target and has come within `stoppingDistance` of the end of its path.
    bool Arrived(int i, float stoppingDistance) const;
    // As the host's NavMeshAgent::HasPath: on its way, or arrived and not reset since.
    bool HasPath(int i) const;
    // As the host's NavMeshAgent::RemainingDistance: 0 without a destination, unbounded while the
    // path is planned, to the end once arrived, else along the corners the crowd steers by (with
    // the straight line on from the last of them while the end is not among them).
    float RemainingDistance(int i) const;
    // To the nearest point of the mesh; false when there is none near. As the host's agents: a
    // target less than 1 m from the last one of an agent on its way slides the end of the path
    // along instead of planning anew, and an agent stops on arriving (walking back when pushed off).
    bool RequestMove(int i, host::Vector3 target);
    // Lets the path go, as the host's ResetPath: the agent stands where it is.
    void ResetMove(int i);
    // Sets the agent's avoidance as the host's NavMeshAgent::SetObstacleAvoidanceQuality does.
    void SetAvoidance(int i, int quality);
    // Takes an agent out (its capsule and probe leave the world, the crowd drops it) or puts it
    // back standing at `at`; a runner that died, or one placed anew. Agents come back in the
    // order they were added, so that each keeps its index.
    void SetAgentActive(int i, bool active, host::Vector3 at = {});
    bool AgentActive(int i) const { return _crowd->getAgent(i)->active; }
    // Takes a trigger (or any object this world made) out of the world.
    void Remove(btCollisionObject* object);
    // Puts an object this world made back in, or takes it out, with its own pair rules.
    void SetInWorld(btCollisionObject* object, bool in);
    // Puts a dynamic body standing on `foot`, at rest.
    void Teleport(btRigidBody* body, host::Vector3 foot);
    // The share of agents moving faster than 0.1 m/s.
    double WalkingShare() const;
    // Touching pairs after the last step, by the host's rule: a point within 0.01 m for solids, at
    // or inside the surface for triggers.
    int TouchingPairs() const { return _touching; }
    // Move requests that planned a path (a slid target is none), so far.
    long PathsPlanned() const { return _pathsPlanned; }
    // Polygons of the nav mesh as built.
    int NavPolygons() const { return _navPolygons; }
    int ObjectCount() const { return _world.getNumCollisionObjects(); }
    // Tile rebuilds so far, for obstacles cut again.
    long TileRebuilds() const { return _tileRebuilds; }

private:
    btRigidBody* AddBody(btCollisionShape* shape, const btTransform& pose, float mass, bool kinematic);
    btCollisionShape* BoxShape(host::Vector3 size);
    void AddObject(btCollisionObject* object, int group, int mask);
    void BuildNavMesh(const std::vector<BareBox>& blocking);
    void Cut(int i);
    void UpdateObstacles(float dt);
    dtPolyRef Place(host::Vector3 at, float* out) const;
    dtCrowdAgentParams Params(const BareAgent& a) const;

    btDefaultCollisionConfiguration _config;
    btCollisionDispatcher _dispatcher{&_config};
    btDbvtBroadphase _broadphase;
    btSequentialImpulseConstraintSolver _solver;
    btDiscreteDynamicsWorld _world{&_dispatcher, &_broadphase, &_solver, &_config};
    std::vector<std::unique_ptr<btCollisionShape>> _shapes;
    std::vector<std::unique_ptr<btTriangleIndexVertexArray>> _meshArrays;
    std::vector<std::vector<btVector3>> _meshVertices;
    std::vector<std::vector<int>> _meshIndices;
    std::vector<std::unique_ptr<btDefaultMotionState>> _motions;
    std::vector<std::unique_ptr<btCollisionObject>> _objects;
    struct Probe {
        btRigidBody* body;
        btCollisionObject* sphere;
        btVector3 offset;
        int agent; // -1 when it is not an agent's
        ProbeKind kind;
    };
    // The host's agent state beside the crowd's.
    enum class Motion { Idle, Moving, Arrived };
    struct Walk {
        Motion motion = Motion::Idle;
        host::Vector3 destination, stoppedAt, end; // end: of the path arrived at
    };
    std::vector<Walk> _walks;
    void Arrive(int i);
    std::vector<Probe> _probes;
    std::vector<btRigidBody*> _agentBodies;
    std::vector<BareAgent> _agents;
    std::vector<std::unique_ptr<btRigidBody>> _carriers; // of the agents without a body
    struct Filter {
        const btCollisionObject* object;
        int group, mask;
    };
    std::vector<Filter> _filters;
    struct Obstacle {
        btRigidBody* body;
        bool box;
        host::Vector3 size;
        bool active = true;
        dtObstacleRef ref = 0;
        btVector3 cutAt, last;
        float cutYaw = 0;
        float stillFor = 0;
    };
    std::vector<Obstacle> _obstacles;
    std::vector<BareBox> _volumes;
    std::unique_ptr<host::navigation::TileCacheKit> _tileKit;
    dtTileCache* _tileCache = nullptr;
    bool _tilesUpToDate = true;
    long _tileRebuilds = 0;
    BareBox _floor;
    std::vector<BareBox> _blocking;
    dtNavMesh* _navMesh = nullptr;
    dtNavMeshQuery* _query = nullptr;
    dtCrowd* _crowd = nullptr;
    dtQueryFilter _filter;
    float _step;
    float _height;
    double _accumulator = 0;
    int _touching = 0;
    long _pathsPlanned = 0;
    int _navPolygons = 0;
};

} // namespace bench
