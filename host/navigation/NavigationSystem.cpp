/*
 * Keeps one nav mesh per scene and moves its agents and obstacles over it with Detour's crowd and
 * tile cache. Build gathers geometry, makes the tiles, query and crowd, and places the registered
 * agents again; until it succeeds, agents and obstacles only wait in their lists. Each navigation
 * phase first recuts obstacles and rebuilds the touched tiles, then passes transform changes to
 * the crowd, steps it and writes positions back. Components carry their own crowd index or
 * obstacle ref in their run state, and a rebuild resets these. A mesh version number tells cached
 * path lengths when the mesh has changed.
 */
#include "host/navigation/NavigationSystem.h"

#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Scene.h"
#include "host/core/Time.h"
#include "host/core/Transform.h"
#include "host/navigation/NavMeshAgent.h"
#include "host/navigation/NavMeshGeometry.h"
#include "host/navigation/NavMeshObstacle.h"
#include "host/navigation/NavTileBuilder.h"
#include "host/navigation/TileMemory.h"
#include "host/physics/Rigidbody.h"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/DetourTileCache.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace host {

namespace {

constexpr int kMaxCorners = 256; // straight-path corners measured for the remaining distance
constexpr int kQueryNodes = 4096;
constexpr float kArriveSnap = 0.05f; // closer than this to the end of its path, an agent is there
constexpr int kMaxTileUpdates = 256; // tile rebuilds per frame, a bound and not a budget

void ToArray(Vector3 v, float* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}
Vector3 FromArray(const float* a) {
    return {a[0], a[1], a[2]};
}

// Measures the turn about the vertical axis from where forward points on the ground: a forward of
// (1, 0, 0) gives half pi. A forward pointing straight up or down has no heading and gives 0.
float YawRadians(Quaternion q) {
    Vector3 f = q * Vector3::forward();
    if (f.x * f.x + f.z * f.z < 1e-8f) return 0.0f;
    return std::atan2(f.x, f.z);
}

// The crowd pushes every agent out of the others it finds in its query range, avoiding or not; an
// agent without avoidance looks no further than its own centre and so walks through the rest.
float QueryRangeFor(ObstacleAvoidanceType t, float radius) {
    return t == ObstacleAvoidanceType::NoObstacleAvoidance ? 1e-3f : radius * 12.0f;
}

// Avoidance and separation go together: without avoidance an agent neither steers round others nor
// keeps its distance from them.
unsigned char UpdateFlagsFor(ObstacleAvoidanceType t) {
    unsigned char flags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (t != ObstacleAvoidanceType::NoObstacleAvoidance)
        flags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    return flags;
}
// Low, medium, good and high are the crowd's avoidance settings 0 to 3.
unsigned char AvoidanceIndexFor(ObstacleAvoidanceType t) {
    int q = static_cast<int>(t);
    // A value of 1 becomes 0 and 4 becomes 3. The test keeps 0 from turning into -1, which would
    // wrap to 255 as a byte.
    return static_cast<unsigned char>(q <= 0 ? 0 : q - 1);
}

} // namespace

// Owns the Detour objects through raw pointers. The destructor's Free runs before the members are
// destroyed, so the kit is still alive while the tile cache that refers to it is freed.
struct NavigationSystem::Impl {
    navigation::TileCacheKit kit;
    dtNavMesh* navMesh = nullptr;
    dtTileCache* tileCache = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    dtQueryFilter filter;
    int crowdCapacity = 0;
    bool obstacleSlotsWarned = false;
    // Remaining-distance scratch; the queries are const to callers.
    mutable float corners[kMaxCorners * 3];
    // Remaining and FindPath both write these buffers, so each call overwrites the last result and
    // two calls must not overlap on different threads.
    mutable unsigned char cornerFlags[kMaxCorners];
    mutable dtPolyRef cornerPolys[kMaxCorners];

    Impl() { filter.setIncludeFlags(navigation::WalkFlag); }

    // The crowd's parameters that follow the agent's settings; the rest stay as placing set them.
    static void CopySettings(const NavMeshAgent& agent, dtCrowdAgentParams& ap) {
        ap.radius = agent._settings.radius;
        ap.height = agent._settings.height;
        ap.maxAcceleration = agent._settings.acceleration;
        // Stopping only takes the speed away; the target and the path stay, so the agent walks on
        // once it is released.
        ap.maxSpeed = agent._settings.isStopped ? 0.0f : agent._settings.speed;
        ap.collisionQueryRange = QueryRangeFor(agent._settings.avoidance, agent._settings.radius);
        ap.pathOptimizationRange = agent._settings.radius * 30.0f;
        ap.updateFlags = UpdateFlagsFor(agent._settings.avoidance);
        ap.obstacleAvoidanceType = AvoidanceIndexFor(agent._settings.avoidance);
    }
    ~Impl() { Free(); }
    // Frees the crowd and the query before the mesh they point into. The pointers are nulled
    // because Build calls this again and IsBuilt tests the mesh pointer.
    void Free() {
        if (crowd) dtFreeCrowd(crowd);
        if (query) dtFreeNavMeshQuery(query);
        if (tileCache) dtFreeTileCache(tileCache);
        if (navMesh) dtFreeNavMesh(navMesh);
        crowd = nullptr;
        query = nullptr;
        tileCache = nullptr;
        navMesh = nullptr;
        crowdCapacity = 0;
    }

    // Searches a box of the given half size around p. Returns false without a query, and leaves
    // nearest untouched whenever it fails.
    bool FindNearest(Vector3 p, Vector3 halfExtents, dtPolyRef& ref, Vector3& nearest) const {
        if (!query) return false;
        float c[3], e[3], n[3];
        ToArray(p, c);
        ToArray(halfExtents, e);
        // Detour reports success even when the box holds no polygon and leaves the ref at 0, so
        // both results are tested.
        ref = 0;
        if (dtStatusFailed(query->findNearestPoly(c, e, &filter, &ref, n)) || ref == 0) return false;
        nearest = FromArray(n);
        return true;
    }
};

NavigationSystem::NavigationSystem(Scene& scene) : _scene(scene), _impl(std::make_unique<Impl>()) {
    navigation::InstallTileMemory();
    _agents.Reserve(64);
    _obstacles.Reserve(64);
}

// The crowd and the cache go with _impl right after this body; clearing the handles keeps
// components that are still registered from using an index or ref into them.
NavigationSystem::~NavigationSystem() {
    _agents.ForEach([&](NavMeshAgent& a) { a._run->crowdIndex = -1; });
    _obstacles.ForEach([&](NavMeshObstacle& o) { o._run->carvedRef = 0; });
}

// Kept apart from the gathered colliders and copied into each build, so it survives rebuilds. A
// mesh that is already built does not change until the next Build.
void NavigationSystem::AddGeometry(const std::vector<Vector3>& vertices, const std::vector<int>& triangles,
                                   NavArea area) {
    _extra.Add(vertices, triangles, area);
}

void NavigationSystem::AddBlockingVolume(const Bounds& box) {
    _extra.AddBlockingBox(box);
}

// Affects later builds only; the current mesh keeps what it was built from.
void NavigationSystem::ClearExtraGeometry() {
    _extra = NavMeshGeometry{};
}

bool NavigationSystem::IsBuilt() const {
    return _impl->navMesh != nullptr;
}

// Build sets the flag before it starts, so a failed build is not repeated every frame. Only a
// direct call to Build tries again.
void NavigationSystem::EnsureBuilt() {
    if (_buildTried) return;
    Build();
}

// Replaces the whole mesh. The old one is freed first, so a failure leaves the system unbuilt and
// not on its previous mesh.
bool NavigationSystem::Build() {
    const auto started = std::chrono::steady_clock::now();
    _buildTried = true;
    Impl& m = *_impl;
    // Indices into the old crowd die with it. The destination and motion are left alone, because
    // the end of the build uses them to send agents on their way again.
    _agents.ForEach([&](NavMeshAgent& a) { a._run->crowdIndex = -1; });
    _obstacles.ForEach([&](NavMeshObstacle& o) {
        o._run->carvedRef = 0;
        o._run->carveApplied = false;
        // Makes the next UpdateObstacles cut every obstacle into the new mesh, which starts
        // without any.
        o._run->shapeDirty = true;
    });
    m.Free();
    _stats = Stats{};

    NavMeshGeometry geo = _extra;
    GatherColliderGeometry(_scene, geo);
    const BuildSettings& s = _settings;
    _stats.sourceTriangles = geo.TriangleCount();

    navigation::BuiltTiles tiles;
    // On an error BuildTiles has already released its own objects, so the failing cases can return
    // without cleaning up.
    switch (navigation::BuildTiles(geo, _settings, m.kit, tiles)) {
    case navigation::TileBuildError::None:
        break;
    case navigation::TileBuildError::NothingWalkable:
        Log::Warning("The nav mesh has nothing walkable to build on: mark the floor's colliders with a "
                     "NavMeshStatic.");
        // Marks the agents as warned, so that a later build which still leaves them off the mesh
        // does not add a message for each.
        _agents.ForEach([&](NavMeshAgent& a) { a._run->placementWarned = true; });
        return false;
    case navigation::TileBuildError::TilesTooLarge:
        Log::Error("Nav mesh tiles are too large: lower tileCells.");
        return false;
    case navigation::TileBuildError::NoTileCache:
        Log::Error("The nav mesh's tile cache could not be made.");
        return false;
    case navigation::TileBuildError::NoNavMesh:
        Log::Error("The nav mesh could not be made.");
        return false;
    case navigation::TileBuildError::BuildFailed:
        Log::Error("The nav mesh could not be built from the level geometry.");
        return false;
    }
    // Ownership passes to Impl here. BuiltTiles has no destructor, so nothing is freed twice, and
    // from now on failures go through Impl's Free.
    m.tileCache = tiles.tileCache;
    m.navMesh = tiles.navMesh;

    m.query = dtAllocNavMeshQuery();
    if (!m.query || dtStatusFailed(m.query->init(m.navMesh, kQueryNodes))) {
        Log::Error("The nav mesh could not be queried.");
        m.Free();
        return false;
    }

    m.crowd = dtAllocCrowd();
    m.crowdCapacity = std::max(1, s.maxAgents);
    if (!m.crowd || !m.crowd->init(m.crowdCapacity, std::max(s.agentRadius, 1.0f), m.navMesh)) {
        Log::Error("The navigation crowd could not be made.");
        m.Free();
        return false;
    }
    // Agents are added with query filter type 0, so this is the filter their paths use. It must
    // ask for the same flag that the tile builder puts on walkable polygons.
    m.crowd->getEditableFilter(0)->setIncludeFlags(navigation::WalkFlag);
    const struct {
        unsigned char divs, rings, depth;
    } quality[4] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    for (int i = 0; i < 4; ++i) {
        // Every setting starts from setting 0. The first round has already rewritten that one by
        // the time the others read it, which makes no difference because the four changed fields
        // are set anew each time.
        dtObstacleAvoidanceParams p = *m.crowd->getObstacleAvoidanceParams(0);
        p.velBias = 0.5f;
        p.adaptiveDivs = quality[i].divs;
        p.adaptiveRings = quality[i].rings;
        p.adaptiveDepth = quality[i].depth;
        m.crowd->setObstacleAvoidanceParams(i, &p);
    }

    _stats.tiles = tiles.tiles;
    _stats.polygons = tiles.polygons;
    _stats.built = true;
    // Path lengths cached on the old mesh no longer match this number and are measured again.
    ++_meshVersion;
    _stats.buildMilliseconds =
        std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - started).count();

    _agents.ForEach([&](NavMeshAgent& a) {
        a._run->paramsDirty = true;
        // PlaceAgent sets the motion to Idle and the destination to the spot it stands on, so both
        // are read before the call.
        Vector3 dest = a._run->destination;
        NavMeshAgent::Motion motion = a._run->motion;
        if (PlaceAgent(a, a.GetTransform().Position()) && motion != NavMeshAgent::Motion::Idle)
            RequestMove(a, dest);
    });
    return true;
}

// --- Agents. ---

void NavigationSystem::AddAgent(NavMeshAgent& agent) {
    // The list entry is what lets Build and UpdateAgents find an agent that has no place in the
    // crowd yet.
    _agents.Add(agent);
    agent._run->paramsDirty = true;
    agent._run->crowdIndex = -1;
    // Before the build the agent waits; the build places it.
    if (IsBuilt()) PlaceAgent(agent, agent.GetTransform().Position());
}

void NavigationSystem::RemoveAgent(NavMeshAgent& agent) {
    UnplaceAgent(agent);
    _agents.Remove(agent);
}

// Finds the mesh near the position, gives the agent a fresh crowd slot there and moves the object
// onto it. The agent ends up idle; callers that want it to keep walking must request the move
// again.
bool NavigationSystem::PlaceAgent(NavMeshAgent& agent, Vector3 position) {
    Impl& m = *_impl;
    if (!m.crowd) return false;
    // The search reaches at least 1 unit sideways and 4 up and down. A radius of 0.8 widens it to
    // 1.6, and a height of 3 raises it to 6.
    const float reach = std::max(1.0f, agent._settings.radius * 2.0f);
    dtPolyRef ref = 0;
    Vector3 onMesh;
    if (!m.FindNearest(position, {reach, std::max(4.0f, agent._settings.height * 2.0f), reach}, ref,
                       onMesh)) {
        // One message per failure spell: the flag is cleared only when a placement succeeds.
        if (!agent._run->placementWarned) {
            agent._run->placementWarned = true;
            Log::Warning("The agent on " + agent.GetGameObject().Name() +
                         " is not close enough to the nav mesh.");
        }
        return false;
    }
    // Done only after a place was found, so a failed search leaves the agent in the slot it had.
    // Giving the old slot back first also means that placing it again needs no spare one.
    UnplaceAgent(agent);
    dtCrowdAgentParams ap{};
    ap.separationWeight = 2.0f;
    ap.queryFilterType = 0;
    ap.userData = &agent;
    Impl::CopySettings(agent, ap);
    float p[3];
    ToArray(onMesh, p);
    int idx = m.crowd->addAgent(p, &ap);
    if (idx < 0) {
        Log::Error("The navigation crowd is full (" + std::to_string(m.crowdCapacity) +
                   " agents): raise maxAgents in the build settings.");
        return false;
    }
    agent._run->crowdIndex = idx;
    agent._run->paramsDirty = false;
    agent._run->placementWarned = false;
    agent._run->motion = NavMeshAgent::Motion::Idle;
    agent._run->destination = onMesh;
    // A body under physics is not pulled onto the mesh. Its own position is recorded instead of
    // the mesh point, since placedAt is what later frames compare the object with.
    if (MovedByPhysics(agent)) {
        agent._run->placedAt = agent.GetTransform().Position();
    } else {
        agent._run->placedAt = onMesh;
        agent.GetTransform().SetPosition(onMesh);
    }
    return true;
}

void NavigationSystem::UnplaceAgent(NavMeshAgent& agent) {
    if (agent._run->crowdIndex >= 0 && _impl->crowd) _impl->crowd->removeAgent(agent._run->crowdIndex);
    agent._run->crowdIndex = -1;
}

void NavigationSystem::PushParams(NavMeshAgent& agent) {
    if (agent._run->crowdIndex < 0) return;
    dtCrowd& crowd = *_impl->crowd;
    // Starts from the crowd's present values, so the separation weight, filter type and back
    // pointer set at placement survive the update.
    dtCrowdAgentParams ap = crowd.getAgent(agent._run->crowdIndex)->params;
    Impl::CopySettings(agent, ap);
    crowd.updateAgentParameters(agent._run->crowdIndex, &ap);
    agent._run->paramsDirty = false;
}

// Returns false, with the old destination kept, when the agent is unplaced or no mesh lies near
// the point. The destination it stores is the point on the mesh, not the one asked for.
bool NavigationSystem::RequestMove(NavMeshAgent& agent, Vector3 destination) {
    Impl& m = *_impl;
    if (agent._run->crowdIndex < 0) return false;
    dtPolyRef ref = 0;
    Vector3 onMesh;
    // Near first, then wider: a point in the air above the floor or just past a wall still counts.
    if (!m.FindNearest(destination, {2.0f, 4.0f, 2.0f}, ref, onMesh) &&
        !m.FindNearest(destination, {8.0f, 16.0f, 8.0f}, ref, onMesh))
        return false;
    float p[3];
    ToArray(onMesh, p);
    // A target that moves a little (a chased runner, set every frame) slides the end of the path
    // along instead of planning a new one.
    dtCrowdAgent* ag = m.crowd->getEditableAgent(agent._run->crowdIndex);
    // Sliding is tried for moves under 1 unit on a settled path. The corridor's end can catch on a
    // wall, so it must land within 0.01 of the wanted point; otherwise a full plan follows.
    if (agent._run->motion == NavMeshAgent::Motion::Moving && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
        !ag->targetReplan && Vector3::Distance(onMesh, agent._run->destination) < 1.0f &&
        ag->corridor.moveTargetPosition(p, m.query, &m.filter) &&
        Vector3::Distance(FromArray(ag->corridor.getTarget()), onMesh) < 0.01f) {
        // The crowd keeps its own copy of the target beside the corridor and replans from that
        // copy, so the two must agree.
        dtVcopy(ag->targetPos, ag->corridor.getTarget());
        ag->targetRef = ag->corridor.getLastPoly();
        agent._run->destination = FromArray(ag->targetPos);
        agent._run->tailValid = false;
        return true;
    }
    if (!m.crowd->requestMoveTarget(agent._run->crowdIndex, ref, p)) return false;
    // Counts accepted requests only; slid targets return earlier and are not included.
    ++_pathsPlanned;
    agent._run->destination = onMesh;
    agent._run->motion = NavMeshAgent::Motion::Moving;
    agent._run->tailValid = false;
    return true;
}

// Drops the target and zeroes the velocities, so the agent halts at once and does not coast to a
// stop. The motion state is left to the caller.
void NavigationSystem::StopAgent(NavMeshAgent& agent) {
    if (agent._run->crowdIndex < 0) return;
    dtCrowd& crowd = *_impl->crowd;
    crowd.resetMoveTarget(agent._run->crowdIndex);
    dtCrowdAgent* ag = crowd.getEditableAgent(agent._run->crowdIndex);
    dtVset(ag->vel, 0, 0, 0);
    dtVset(ag->dvel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
}

bool NavigationSystem::AgentPathValid(const NavMeshAgent& agent) const {
    if (agent._run->crowdIndex < 0) return false;
    const dtCrowdAgent* ag = _impl->crowd->getAgent(agent._run->crowdIndex);
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID) return true;
    // A path being planned again after the mesh changed under it is still a path.
    return ag->targetReplan && ag->targetState != DT_CROWDAGENT_TARGET_FAILED &&
           ag->targetState != DT_CROWDAGENT_TARGET_NONE;
}

// True only while a path is first being asked for. Replans are left out because AgentPathValid
// already reports those as valid.
bool NavigationSystem::AgentPathPending(const NavMeshAgent& agent) const {
    if (agent._run->crowdIndex < 0) return false;
    const dtCrowdAgent* ag = _impl->crowd->getAgent(agent._run->crowdIndex);
    return !ag->targetReplan && (ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
                                 ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                                 ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH);
}

bool NavigationSystem::AgentPathPartial(const NavMeshAgent& agent) const {
    if (agent._run->crowdIndex < 0) return false;
    return _impl->crowd->getAgent(agent._run->crowdIndex)->partial;
}

Vector3 NavigationSystem::AgentVelocity(const NavMeshAgent& agent) const {
    if (agent._run->crowdIndex < 0) return {};
    return FromArray(_impl->crowd->getAgent(agent._run->crowdIndex)->vel);
}

// Gives the walking distance to the end of the path by the cheapest means that holds: the crowd's
// corners, then the cached tail, then a full measurement that refills the cache. Without a place
// in the crowd or a path it is 0.
float NavigationSystem::Remaining(const NavMeshAgent& agent) const {
    const Impl& m = *_impl;
    if (agent._run->crowdIndex < 0) return 0.0f;
    const dtCrowdAgent* ag = m.crowd->getAgent(agent._run->crowdIndex);
    const Vector3 pos = FromArray(ag->npos);
    // StopAgent has dropped the target by then, so the end saved on arrival is used.
    if (agent._run->motion == NavMeshAgent::Motion::Arrived)
        return Vector3::Distance(pos, FromArray(agent._run->pathEnd));
    const dtPathCorridor& corridor = ag->corridor;
    if (corridor.getPathCount() == 0) return 0.0f;
    // Once the end is among the corners the crowd steers by, they give the distance cheaply; game
    // code asks every frame for every bot.
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->ncorners > 0 &&
        (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END) &&
        dtVdist(&ag->cornerVerts[(ag->ncorners - 1) * 3], corridor.getTarget()) < 1e-3f) {
        // Adds the legs from the agent through each corner: legs of 2, 3 and 1 give 6.
        float length = 0;
        Vector3 prev = pos;
        for (int i = 0; i < ag->ncorners; ++i) {
            Vector3 c = FromArray(&ag->cornerVerts[i * 3]);
            length += Vector3::Distance(prev, c);
            prev = c;
        }
        return length;
    }
    // Further away, the part of the path after its first corner changes only when the path does:
    // measured once, it is reused while that corner, the end and the mesh stay the same.
    if (agent._run->tailValid && ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->ncorners > 0 &&
        dtVdist(ag->cornerVerts, agent._run->tailFrom) < 0.01f &&
        dtVdist(corridor.getTarget(), agent._run->tailTo) < 1e-4f &&
        agent._run->tailLastPoly == corridor.getLastPoly() && agent._run->tailMeshVersion == _meshVersion)
        return Vector3::Distance(pos, FromArray(ag->cornerVerts)) + agent._run->tailLength;
    // Straightens the whole corridor, which costs more than either shortcut above. If that fails,
    // the straight line to the target stands in.
    int n = 0;
    const dtStatus st =
        m.query->findStraightPath(ag->npos, corridor.getTarget(), corridor.getPath(), corridor.getPathCount(),
                                  m.corners, m.cornerFlags, m.cornerPolys, &n, kMaxCorners, 0);
    if (dtStatusFailed(st) || n == 0) return Vector3::Distance(pos, FromArray(corridor.getTarget()));
    float length = 0;
    Vector3 prev = pos;
    for (int i = 0; i < n; ++i) {
        Vector3 c = FromArray(&m.corners[i * 3]);
        length += Vector3::Distance(prev, c);
        prev = c;
    }
    // More corners than measured: the rest is at least the straight line.
    if (!(m.cornerFlags[n - 1] & DT_STRAIGHTPATH_END))
        length += Vector3::Distance(prev, FromArray(corridor.getTarget()));
    // The straight path starts at the agent itself; the crowd's corners begin after it.
    if (n < 2) return length;
    // Corner 0 is the agent's own position, so the second corner, at float 3, is the first one
    // ahead.
    const Vector3 first = FromArray(&m.corners[3]);
    agent._run->tailValid = true;
    dtVcopy(agent._run->tailFrom, &m.corners[3]);
    dtVcopy(agent._run->tailTo, corridor.getTarget());
    agent._run->tailLastPoly = corridor.getLastPoly();
    agent._run->tailMeshVersion = _meshVersion;
    // Everything beyond the first corner ahead. With 12 in all and 4 to that corner, 8 is kept;
    // when the agent is 3 away from it, the shortcut answers 11.
    agent._run->tailLength = length - Vector3::Distance(pos, first);
    return length;
}

// Works in three steps: changes made to the objects go into the crowd, the crowd moves everyone,
// and the results go back to the objects. It needs a built crowd, which RunPhase checks.
void NavigationSystem::UpdateAgents(float dt) {
    Impl& m = *_impl;
    dtCrowd& crowd = *m.crowd;

    _agents.ForEach([&](NavMeshAgent& a) {
        if (a._run->crowdIndex < 0) {
            // Off the mesh: it may have been carried near it since.
            Vector3 p = a.GetTransform().Position();
            if ((p - a._run->placedAt).SqrMagnitude() > 1e-6f) {
                // Stored even if placing fails, so the search is repeated only after the object
                // moves again by more than about 0.001.
                a._run->placedAt = p;
                if (PlaceAgent(a, p) && a._run->motion != NavMeshAgent::Motion::Idle)
                    RequestMove(a, a._run->destination);
            }
            return;
        }
        Vector3 p = a.GetTransform().Position();
        if (MovedByPhysics(a)) {
            // Physics has the body: the agent stands where it is and plans on from there.
            dtCrowdAgent* ag = crowd.getEditableAgent(a._run->crowdIndex);
            // Overwrites the crowd's position with the body's and clears its velocity, so no
            // earlier steering carries over. The early return skips the moved-by-hand test, since
            // physics moves the body all the time.
            ToArray(p, ag->npos);
            dtVset(ag->vel, 0, 0, 0);
            a._run->placedAt = p;
            if (a._run->paramsDirty) PushParams(a);
            return;
        }
        // Moved by hand since the last frame: the agent goes where the object went.
        if ((p - a._run->placedAt).SqrMagnitude() > 1e-6f) {
            // Placing resets both values, so they are saved to resume the walk from the new spot.
            NavMeshAgent::Motion motion = a._run->motion;
            Vector3 dest = a._run->destination;
            if (PlaceAgent(a, p) && motion != NavMeshAgent::Motion::Idle) RequestMove(a, dest);
        }
        // Placing again gives the old slot up first, so an agent the crowd then refuses has none
        // left.
        if (a._run->crowdIndex < 0) return;
        if (a._run->paramsDirty) PushParams(a);
    });

    // With a zero time step nobody walks, but the pass below still runs and writes positions back.
    if (dt > 0) crowd.update(dt, nullptr);

    _agents.ForEach([&](NavMeshAgent& a) {
        if (a._run->crowdIndex < 0) return;
        dtCrowdAgent* ag = crowd.getEditableAgent(a._run->crowdIndex);
        if (a._run->motion == NavMeshAgent::Motion::Moving && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
            // The distance to the end along the corners the crowd steers by; exact once the end is
            // among them, a lower bound before.
            Vector3 prev = FromArray(ag->npos);
            float along = 0;
            for (int i = 0; i < ag->ncorners; ++i) {
                Vector3 c = FromArray(&ag->cornerVerts[i * 3]);
                along += Vector3::Distance(prev, c);
                prev = c;
            }
            // No corners at all leave the distance at 0 and count as having reached the end.
            const bool endInSight =
                ag->ncorners == 0 || (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END);
            // A path that cannot reach its destination ends where it can: the agent stops there.
            const float stopAt = ag->partial ? 0.0f : a._settings.stoppingDistance;
            // Worked out afresh each frame, because braking lowers the crowd's speed limit and an
            // agent sent further must get its full speed back.
            float want = a._settings.isStopped ? 0.0f : a._settings.speed;
            if (endInSight && along <= std::max(stopAt, kArriveSnap)) {
                // With practically no stopping distance the agent is set exactly on the end; with
                // a larger one it stays where it stopped.
                if (stopAt < kArriveSnap) dtVcopy(ag->npos, ag->corridor.getTarget());
                // Saved for Remaining, which can no longer ask the crowd once the agent has
                // stopped.
                dtVcopy(a._run->pathEnd, ag->corridor.getTarget());
                StopAgent(a);
                a._run->motion = NavMeshAgent::Motion::Arrived;
                a._run->stoppedAt = FromArray(ag->npos);
            } else if (a._settings.autoBraking && endInSight) {
                // Brakes with its own acceleration to stand still at the stopping distance.
                const float left = std::max(0.0f, along - stopAt);
                // The speed from which the acceleration can still stop within the distance left: 8
                // with 1 unit left gives 4, plus 0.05. The small extra keeps the agent creeping
                // forward, so it does not stall just short of the stop.
                want = std::min(want, std::sqrt(2.0f * a._settings.acceleration * left) + 0.05f);
            }
            // Written straight into the crowd, past the settings. An agent that has just arrived
            // is skipped.
            if (a._run->motion == NavMeshAgent::Motion::Moving) ag->params.maxSpeed = want;
        } else if (a._run->motion == NavMeshAgent::Motion::Arrived && !a._settings.isStopped) {
            // Pushed well away from where it stopped: it walks back.
            if (Vector3::Distance(FromArray(ag->npos), a._run->stoppedAt) >
                std::max(0.25f, a._settings.radius))
                RequestMove(a, a._run->destination);
        }

        Transform& t = a.GetTransform();
        if (MovedByPhysics(a)) {
            // Only noted, not written: the transform belongs to the physics body here.
            a._run->placedAt = t.Position();
            return;
        }
        // A kinematic body on the object picks the new pose up at the next physics step, with the
        // velocity that takes it there, so it pushes what it walks into.
        const Vector3 pos = FromArray(ag->npos);
        t.SetPosition(pos);
        // Must equal what was just set, or the next frame would take the crowd's own step for a
        // move by hand and place the agent anew.
        a._run->placedAt = pos;
        const Vector3 v = FromArray(ag->vel);
        // Below a ground speed of 0.01 the heading means little, so the agent keeps its facing.
        // Height is left out of the direction to keep it upright on ramps.
        if (dt > 0 && v.x * v.x + v.z * v.z > 1e-4f && a._settings.angularSpeed > 0) {
            Quaternion want = Quaternion::LookRotation({v.x, 0, v.z});
            t.SetRotation(Quaternion::RotateTowards(t.Rotation(), want, a._settings.angularSpeed * dt));
        }
    });
}

// A kinematic body, or one outside the physics world, does not count: the agent moves those
// itself.
bool NavigationSystem::MovedByPhysics(NavMeshAgent& agent) {
    const Rigidbody* body = BodyOf(agent);
    return body && !body->IsKinematic() && body->IsInPhysicsWorld();
}

// --- Obstacles. ---

void NavigationSystem::AddObstacle(NavMeshObstacle& obstacle) {
    // Only registers and resets; the cut is made by the next UpdateObstacles, so this also works
    // before the mesh is built.
    _obstacles.Add(obstacle);
    obstacle._run->carvedRef = 0;
    obstacle._run->carveApplied = false;
    obstacle._run->shapeDirty = true;
    obstacle._run->stillFor = 0;
    obstacle._run->lastPosition = obstacle.GetTransform().Position();
}

void NavigationSystem::RemoveObstacle(NavMeshObstacle& obstacle) {
    Impl& m = *_impl;
    if (obstacle._run->carvedRef != 0 && m.tileCache) {
        // A full request queue empties as tiles rebuild.
        const navigation::TileBuildScope tiles;
        // Retries up to 8 times, and only while the cache reports a full queue; each update works
        // through waiting requests to make room.
        for (int i = 0; i < 8 && m.tileCache->removeObstacle(obstacle._run->carvedRef) & DT_BUFFER_TOO_SMALL;
             ++i)
            m.tileCache->update(0, m.navMesh);
    }
    // The removal is only queued in the cache. Clearing this flag makes the next UpdateObstacles
    // rebuild the tiles even if no other obstacle changed.
    if (obstacle._run->carvedRef != 0) _tilesUpToDate = false;
    obstacle._run->carvedRef = 0;
    obstacle._run->carveApplied = false;
    _obstacles.Remove(obstacle);
}

// Decides for each obstacle whether its cut is out of date, swaps old cuts for new ones in the
// cache, then rebuilds the touched tiles in the same frame as far as the bound allows.
void NavigationSystem::UpdateObstacles(float dt) {
    Impl& m = *_impl;
    dtTileCache& cache = *m.tileCache;
    bool changed = false;
    // Measured again only when the rotation changed: most obstacles keep theirs, and each is asked
    // every frame.
    auto yaw = [](NavMeshObstacle& o, Quaternion q) {
        if (q.x != o._run->yawOf.x || q.y != o._run->yawOf.y || q.z != o._run->yawOf.z ||
            q.w != o._run->yawOf.w) {
            o._run->yawOf = q;
            o._run->yaw = YawRadians(q);
        }
        return o._run->yaw;
    };
    _obstacles.ForEach([&](NavMeshObstacle& o) {
        Transform& t = o.GetTransform();
        const Vector3 pos = t.Position();
        const Quaternion rot = t.Rotation();
        // A new, reshaped or still uncut obstacle skips the movement tests and is cut straight
        // away.
        bool recut = o._run->shapeDirty || o._run->carvedRef == 0;
        if (!recut) {
            const float stepMove = (pos - o._run->lastPosition).Magnitude();
            // Less than 0.001 in a frame counts as standing still; a larger step starts the clock
            // again from 0.
            o._run->stillFor = stepMove < 1e-3f ? o._run->stillFor + dt : 0.0f;
            // Measured from where it was cut, not from the last frame, so slow drift adds up.
            // Turning by more than 5 degrees counts for boxes only, since a capsule is round from
            // above.
            const bool moved = (pos - o._run->carvedPosition).Magnitude() > o._settings.moveThreshold ||
                               (o._settings.shape == NavMeshObstacleShape::Box &&
                                std::fabs(Mathf::DeltaAngle(yaw(o, rot) * Mathf::Rad2Deg,
                                                            o._run->carvedYaw * Mathf::Rad2Deg)) > 5.0f);
            // With the default half second, a crate pushed 2 units away keeps its old cut until it
            // has rested that long.
            recut = moved &&
                    (!o._settings.carveOnlyStationary || o._run->stillFor >= o._settings.timeToStationary);
        }
        o._run->lastPosition = pos;
        if (!recut) return;

        if (o._run->carvedRef != 0) {
            if (cache.removeObstacle(o._run->carvedRef) & DT_BUFFER_TOO_SMALL) return; // next frame
            // With the ref at 0, a failed add further down is tried again next frame whatever the
            // movement tests say.
            o._run->carvedRef = 0;
            o._run->carveApplied = false;
            changed = true;
        }
        const Vector3 scale = t.LossyScale();
        const Vector3 center = t.TransformPoint(o._settings.center);
        // Absolute values keep a mirrored object, with negative scale, from getting a negative
        // size.
        const Vector3 size = Vector3::Scale(o._settings.size, Vector3::Abs(scale));
        // Cut by cell centres and simplified: a cell more keeps the full radius off it.
        const float margin = _settings.agentRadius + _settings.cellSize;
        dtObstacleRef ref = 0;
        dtStatus st;
        if (o._settings.shape == NavMeshObstacleShape::Box) {
            float c[3] = {center.x, center.y, center.z};
            // The margin widens the sides only; the height stays the object's own. A box 2 wide
            // with a radius of 0.5 and cells of 0.3 gets a half width of 1.8.
            float h[3] = {size.x * 0.5f + margin, size.y * 0.5f, size.z * 0.5f + margin};
            st = cache.addBoxObstacle(c, h, yaw(o, rot), &ref);
        } else {
            // The cache takes an upright cylinder by the centre of its base, so half the height
            // comes off the object's centre.
            float base[3] = {center.x, center.y - size.y * 0.5f, center.z};
            // Under uneven scale the wider of the two sides sets the radius, so the round cut
            // still covers the capsule.
            st = cache.addObstacle(base, std::max(size.x, size.z) * 0.5f + margin, size.y, &ref);
        }
        if (dtStatusFailed(st)) {
            // This status means the cache has no free obstacle slot. A full request queue fails
            // with another one and passes without a message.
            if (st & DT_OUT_OF_MEMORY && !m.obstacleSlotsWarned) {
                m.obstacleSlotsWarned = true;
                Log::Warning("More nav mesh obstacles than the build allows (" +
                             std::to_string(_settings.maxObstacles) + "): raise maxObstacles.");
            }
            return; // tried again next frame
        }
        o._run->carvedRef = ref;
        // Stays false until the tiles are rebuilt, so IsCarved does not report a hole the mesh
        // lacks.
        o._run->carveApplied = false;
        o._run->shapeDirty = false;
        o._run->carvedPosition = pos;
        o._run->carvedYaw = yaw(o, rot);
        o._run->stillFor = 0;
        changed = true;
    });
    // The usual frame ends here: no cut changed and no rebuild is left over.
    if (!changed && _tilesUpToDate) return;
    bool upToDate = false;
    const navigation::TileBuildScope tiles;
    // Each call rebuilds at most one tile, so it loops until the cache reports nothing waiting.
    // Whatever the bound leaves is continued next frame through _tilesUpToDate.
    for (int i = 0; i < kMaxTileUpdates && !upToDate; ++i)
        if (dtStatusFailed(cache.update(dt, m.navMesh, &upToDate))) break;
    _tilesUpToDate = upToDate;
    // Raised even after a partial rebuild, because any rebuilt tile can change the cached path
    // lengths.
    ++_meshVersion;
    if (upToDate)
        _obstacles.ForEach([&](NavMeshObstacle& o) {
            if (o._run->carvedRef != 0) o._run->carveApplied = true;
        });
}

// --- Queries. ---

bool NavigationSystem::SamplePosition(Vector3 position, float maxDistance, Vector3& onMesh) {
    EnsureBuilt();
    dtPolyRef ref = 0;
    Vector3 found;
    // The search box reaches further at its corners than along its axes: with a limit of 1, a
    // point about 1.7 away could be found. The distance test that follows rejects it.
    if (!_impl->FindNearest(position, {maxDistance, maxDistance, maxDistance}, ref, found)) return false;
    if (Vector3::Distance(found, position) > maxDistance) return false;
    onMesh = found;
    return true;
}

// Plans through polygons first, then straightens the result into corners. The list is cleared at
// the start, so an early failure leaves it empty.
bool NavigationSystem::FindPath(Vector3 from, Vector3 to, std::vector<Vector3>& corners) {
    corners.clear();
    EnsureBuilt();
    if (!IsBuilt()) return false;
    Impl& m = *_impl;
    dtPolyRef a = 0, b = 0;
    Vector3 pa, pb;
    if (!m.FindNearest(from, {2, 4, 2}, a, pa) || !m.FindNearest(to, {2, 4, 2}, b, pb)) return false;
    float sa[3], sb[3];
    ToArray(pa, sa);
    ToArray(pb, sb);
    // Holds at most 1024 polygons. When the goal is out of reach, Detour returns a path to the
    // nearest point it can get to, so the last polygon has to be compared with the goal's.
    std::vector<dtPolyRef> path(1024);
    int npath = 0;
    if (dtStatusFailed(m.query->findPath(a, b, sa, sb, &m.filter, path.data(), &npath, 1024)) || npath == 0)
        return false;
    if (path[static_cast<size_t>(npath - 1)] != b) return false; // ends short: unreachable
    int n = 0;
    // Uses the same scratch as Remaining and gives at most 256 corners, so a longer path is cut
    // off there.
    m.query->findStraightPath(sa, sb, path.data(), npath, m.corners, m.cornerFlags, m.cornerPolys, &n,
                              kMaxCorners, 0);
    corners.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        corners.push_back(FromArray(&m.corners[i * 3]));
    return n > 0;
}

// Leaves length unchanged when there is no path; a path of a single corner has length 0.
bool NavigationSystem::PathLength(Vector3 from, Vector3 to, float& length) {
    std::vector<Vector3> corners;
    if (!FindPath(from, to, corners)) return false;
    length = 0;
    for (size_t i = 1; i < corners.size(); ++i)
        length += Vector3::Distance(corners[i - 1], corners[i]);
    return true;
}

// Obstacles go first, so agents are steered this frame over the mesh with the new cuts in it. The
// first navigation phase builds the mesh if nothing has tried to yet.
void NavigationSystem::RunPhase(FramePhase phase, Scene&) {
    if (phase != FramePhase::Navigation) return;
    EnsureBuilt();
    if (!IsBuilt()) return;
    const float dt = Time::DeltaTime();
    UpdateObstacles(dt);
    UpdateAgents(dt);
}

} // namespace host
