/*
 * Runs physics and crowd walking straight on Bullet and Detour, with no scene or components,
 * copying the host's rules for collision pairs, obstacles and arriving. The static boxes given to
 * the constructor serve twice: as Bullet bodies at once, and as nav mesh geometry when
 * BuildNavigation runs. An agent's index is shared by its settings, body, walk state and crowd
 * slot, so these must stay in step. UpdateAgents moves the crowd and leaves poses in the motion
 * states; StepPhysics picks them up at its next fixed step. Blocking volumes have to be added
 * before BuildNavigation, and calls on agents come after it.
 */
#include "bench/common/BareWorld.h"

#include "host/navigation/NavTileBuilder.h"

#include <recastnavigation/DetourCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace bench {

namespace {
using host::Vector3;

// The host's pair rules as broadphase groups: nothing pairs two things that cannot move, a
// kinematic agent meets the others only through triggers and dynamic bodies, a moving trigger (a
// water probe) sees everything, the level's static geometry included, and a view probe and a
// view surface meet each other alone.
constexpr int StaticGroup = btBroadphaseProxy::StaticFilter;
constexpr int DynamicGroup = btBroadphaseProxy::DefaultFilter;
constexpr int AgentGroup = btBroadphaseProxy::KinematicFilter;
constexpr int TriggerGroup = btBroadphaseProxy::SensorTrigger;
constexpr int ProbeGroup = btBroadphaseProxy::CharacterFilter;
// The first bit above Bullet's own filter groups. Two objects pair when each one's group is in the
// other's mask: a view probe (group 64, mask 16) meets a view surface (group 16, mask 64), but not
// a plain trigger, whose mask of 1, 4 and 32 lacks 64.
constexpr int ViewProbeGroup = 1 << 6;
constexpr int Probes = ProbeGroup;

btVector3 Bt(Vector3 v) {
    return {v.x, v.y, v.z};
}
// Boxes turn about the vertical axis alone; rotationY is in degrees.
btTransform Pose(const BareBox& b) {
    return btTransform(btQuaternion(btVector3(0, 1, 0), b.rotationY * host::Mathf::Deg2Rad), Bt(b.center));
}

// The host's nav mesh settings: its default walker.
const host::NavigationSystem::BuildSettings& Settings() {
    // A function-local static is built on first use, so it is ready when ObstacleMargin below asks
    // for it during static initialisation.
    static const host::NavigationSystem::BuildSettings settings;
    return settings;
}
// Cut by cell centres and simplified, as the host cuts: a cell more keeps the full radius off.
const float ObstacleMargin = Settings().agentRadius + Settings().cellSize;

// Heading of the body's local z axis on the ground, in radians: 0 when it points along +z, a
// quarter turn along +x. When that axis stands almost upright there is no heading to measure and
// the result is 0.
float YawOf(const btTransform& t) {
    const btVector3 f = t.getBasis().getColumn(2);
    return f.x() * f.x() + f.z() * f.z() < 1e-8f ? 0.0f : std::atan2(f.x(), f.z());
}
} // namespace

// The floor and blocking boxes are copied because BuildNavMesh reads them again later. The floor
// is kept apart since it is walkable, where the others block.
BareWorld::BareWorld(const BareBox& floor, const std::vector<BareBox>& blocking, float stepSeconds,
                     float runnerHeight)
    : _floor(floor), _blocking(blocking), _step(stepSeconds), _height(runnerHeight) {
    _world.setGravity(btVector3(0, -9.81f, 0));
    AddStaticBox(floor);
    for (const BareBox& b : blocking)
        AddStaticBox(b);
}

// Detour's objects go back through Detour's own free functions, which accept null. The bodies
// leave the world here, while the shapes and motion states they point to are still alive as
// members.
BareWorld::~BareWorld() {
    dtFreeCrowd(_crowd);
    dtFreeNavMeshQuery(_query);
    dtFreeTileCache(_tileCache);
    dtFreeNavMesh(_navMesh);
    for (auto& o : _objects)
        _world.removeCollisionObject(o.get());
}

// Bullet takes half extents, hence the halving. Bullet keeps a raw pointer to the shape, so
// _shapes owns it for as long as the world lives.
btCollisionShape* BareWorld::BoxShape(Vector3 size) {
    _shapes.push_back(std::make_unique<btBoxShape>(btVector3(size.x / 2, size.y / 2, size.z / 2)));
    return _shapes.back().get();
}

// Makes one of three kinds: kinematic when asked, dynamic when the mass is above 0, otherwise
// static. The kind also picks the collision group and mask.
btRigidBody* BareWorld::AddBody(btCollisionShape* shape, const btTransform& pose, float mass,
                                bool kinematic) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    // The body takes its starting transform from the motion state, so the pose is not set again.
    _motions.push_back(std::make_unique<btDefaultMotionState>(pose));
    auto body = std::make_unique<btRigidBody>(
        btRigidBody::btRigidBodyConstructionInfo(mass, _motions.back().get(), shape, inertia));
    btRigidBody* raw = body.get();
    if (kinematic) {
        raw->setCollisionFlags(raw->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // This must come before the body is added: Bullet puts a body of mass 0 to sleep on adding
        // unless deactivation is disabled, and a sleeping kinematic body no longer has its motion
        // state read.
        raw->setActivationState(DISABLE_DEACTIVATION);
        AddObject(raw, AgentGroup, DynamicGroup | TriggerGroup | Probes);
    } else if (mass > 0) {
        AddObject(raw, DynamicGroup, btBroadphaseProxy::AllFilter);
    } else {
        AddObject(raw, StaticGroup, DynamicGroup | Probes);
    }
    _objects.push_back(std::move(body));
    return raw;
}

// The filter is remembered so that SetInWorld can put the object back later with the same group
// and mask.
void BareWorld::AddObject(btCollisionObject* object, int group, int mask) {
    _filters.push_back({object, group, mask});
    SetInWorld(object, true);
}

void BareWorld::SetInWorld(btCollisionObject* object, bool in) {
    // An object has a broadphase handle exactly while it is in the world, so asking for the state
    // it already has does nothing.
    if ((object->getBroadphaseHandle() != nullptr) == in) return;
    // Rigid bodies need their own add and remove calls, which also keep the dynamics world's list
    // of bodies; triggers and probes are plain collision objects.
    btRigidBody* body = btRigidBody::upcast(object);
    if (!in) {
        if (body)
            _world.removeRigidBody(body);
        else
            _world.removeCollisionObject(object);
        return;
    }
    for (const Filter& f : _filters)
        if (f.object == object) {
            if (body)
                _world.addRigidBody(body, f.group, f.mask);
            else
                _world.addCollisionObject(object, f.group, f.mask);
            return;
        }
}

btRigidBody* BareWorld::AddDynamicSphere(Vector3 center, float radius, float mass) {
    _shapes.push_back(std::make_unique<btSphereShape>(radius));
    return AddBody(_shapes.back().get(), btTransform(btQuaternion::getIdentity(), Bt(center)), mass, false);
}

btRigidBody* BareWorld::AddKinematicBox(const BareBox& box) {
    return AddBody(BoxShape(box.size), Pose(box), 0, true);
}

// Writes the motion state and not the body: the next step reads it and works out the body's
// velocity from the move, so that things in its way are pushed.
void BareWorld::MoveKinematic(btRigidBody* body, const btTransform& pose) {
    body->getMotionState()->setWorldTransform(pose);
}

btRigidBody* BareWorld::AddStaticBox(const BareBox& box) {
    return AddBody(BoxShape(box.size), Pose(box), 0, false);
}

btRigidBody* BareWorld::AddDynamicBox(const BareBox& box, float mass) {
    return AddBody(BoxShape(box.size), Pose(box), mass, false);
}

// The foot is the point on the ground, and the body's origin sits half a height above it. Bullet's
// capsule height leaves out the two round ends: a height of 2 with a radius of 0.5 would give a
// cylinder of 1.
btRigidBody* BareWorld::AddDynamicCapsule(Vector3 foot) {
    _shapes.push_back(std::make_unique<btCapsuleShape>(AgentRadius, _height - 2 * AgentRadius));
    btRigidBody* body =
        AddBody(_shapes.back().get(),
                btTransform(btQuaternion::getIdentity(), Bt(foot + Vector3{0, _height / 2, 0})), 70, false);
    body->setAngularFactor(btVector3(0, 0, 0)); // a runner stays upright
    // Without this a runner standing still would fall asleep.
    body->setActivationState(DISABLE_DEACTIVATION);
    return body;
}

btCollisionObject* BareWorld::AddTriggerBox(const BareBox& box) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(BoxShape(box.size));
    o->setWorldTransform(Pose(box));
    // Contacts are still found, so StepPhysics can count them, but they push nothing.
    o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    AddObject(o.get(), TriggerGroup, DynamicGroup | AgentGroup | Probes);
    _objects.push_back(std::move(o));
    return _objects.back().get();
}

btCollisionObject* BareWorld::AddTriggerSphere(Vector3 center, float radius) {
    _shapes.push_back(std::make_unique<btSphereShape>(radius));
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(_shapes.back().get());
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(center)));
    o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    AddObject(o.get(), TriggerGroup, DynamicGroup | AgentGroup | Probes);
    _objects.push_back(std::move(o));
    return _objects.back().get();
}

// Triangles holds three indices for each triangle, so 6 indices make 2 triangles. There must be at
// least one vertex, as the address of the first one is handed to Bullet.
btCollisionObject* BareWorld::AddTriggerMesh(Vector3 at, const std::vector<Vector3>& vertices,
                                             const std::vector<int>& triangles) {
    // The arrays stay alive with the shape: Bullet does not copy them.
    auto& v = _meshVertices.emplace_back();
    for (Vector3 p : vertices)
        v.push_back(Bt(p));
    auto& i = _meshIndices.emplace_back(triangles);
    _meshArrays.push_back(std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(i.size() / 3), i.data(), 3 * static_cast<int>(sizeof(int)),
        static_cast<int>(v.size()), v[0].m_floats, static_cast<int>(sizeof(btVector3))));
    _shapes.push_back(std::make_unique<btBvhTriangleMeshShape>(_meshArrays.back().get(), true));
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(_shapes.back().get());
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(at)));
    o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE |
                         btCollisionObject::CF_STATIC_OBJECT);
    // A view surface meets the view probes alone, as the game's layers have it.
    AddObject(o.get(), TriggerGroup, ViewProbeGroup);
    _objects.push_back(std::move(o));
    return _objects.back().get();
}

// The offset is measured from the body's origin, its centre. A height of no more than twice the
// radius leaves no cylinder, so the probe becomes a sphere: radius 0.5 and height 1 give a sphere,
// height 2 a capsule with a cylinder of 1.
btCollisionShape* BareWorld::AddProbe(btRigidBody* body, Vector3 offset, float radius, float height,
                                      ProbeKind kind) {
    if (height > 2 * radius)
        _shapes.push_back(std::make_unique<btCapsuleShape>(radius, height - 2 * radius));
    else
        _shapes.push_back(std::make_unique<btSphereShape>(radius));
    btCollisionShape* shape = _shapes.back().get();
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shape);
    o->setWorldTransform(
        btTransform(btQuaternion::getIdentity(), body->getWorldTransform().getOrigin() + Bt(offset)));
    // A still probe counts as static and filters like a trigger, yet it follows its body:
    // StepPhysics moves it and refreshes its bounds by hand.
    const bool still = kind == ProbeKind::Still;
    o->setCollisionFlags(
        o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE |
        (still ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT));
    o->setActivationState(still ? ACTIVE_TAG : DISABLE_DEACTIVATION);
    // A runner's probe does not report its own body, nor the body's other probes.
    o->setIgnoreCollisionCheck(body, true);
    // The pair is marked on both objects, so the skip does not depend on which of them Bullet
    // asks.
    body->setIgnoreCollisionCheck(o.get(), true);
    // The new probe is not in the list yet, so it is matched with the earlier ones; each later
    // probe does the same in its turn.
    for (const Probe& p : _probes)
        if (p.body == body) {
            o->setIgnoreCollisionCheck(p.sphere, true);
            p.sphere->setIgnoreCollisionCheck(o.get(), true);
        }
    if (still)
        AddObject(o.get(), TriggerGroup, DynamicGroup | AgentGroup | Probes);
    else
        AddObject(o.get(), kind == ProbeKind::View ? ViewProbeGroup : ProbeGroup,
                  kind == ProbeKind::View ? TriggerGroup : btBroadphaseProxy::AllFilter);
    // Stays -1 for a body that is no agent's. Otherwise the index lets SetAgentActive take the
    // probe in and out of the world with its agent.
    int agent = -1;
    for (size_t i = 0; i < _agentBodies.size(); ++i)
        if (_agentBodies[i] == body) agent = static_cast<int>(i);
    _probes.push_back({body, o.get(), Bt(offset), agent, kind});
    _objects.push_back(std::move(o));
    return shape;
}

// Here the offset is measured from the agent's foot, while AddProbe wants it from the centre: with
// a height of 2, an offset of 1 up becomes 0. BuildNavigation must have made the agent's body
// first.
btCollisionShape* BareWorld::AddAgentProbe(int i, Vector3 offset, float radius, float height,
                                           ProbeKind kind) {
    return AddProbe(_agentBodies[static_cast<size_t>(i)], offset - Vector3{0, _height / 2, 0}, radius, height,
                    kind);
}

// The mesh comes first because the crowd and the starting places need it. Bodies, walks and crowd
// agents are then made in the order of the list, which gives each agent one index everywhere.
void BareWorld::BuildNavigation(const std::vector<BareAgent>& agents,
                                const std::vector<BareBox>& alsoBlocking) {
    std::vector<BareBox> blocking = _blocking;
    blocking.insert(blocking.end(), alsoBlocking.begin(), alsoBlocking.end());
    BuildNavMesh(blocking);

    _agents = agents;
    for (const BareAgent& a : agents) {
        _shapes.push_back(std::make_unique<btCapsuleShape>(a.radius, _height - 2 * a.radius));
        const btTransform pose(btQuaternion::getIdentity(), Bt(a.start + Vector3{0, _height / 2, 0}));
        if (a.body) {
            _agentBodies.push_back(AddBody(_shapes.back().get(), pose, 0, true));
        } else {
            // Only carries the agent's probes: never in the world.
            _motions.push_back(std::make_unique<btDefaultMotionState>(pose));
            auto carrier = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(
                0, _motions.back().get(), _shapes.back().get(), btVector3(0, 0, 0)));
            _agentBodies.push_back(carrier.get());
            _carriers.push_back(std::move(carrier));
        }
        // This runs after the body is in _agentBodies, so AddProbe finds the agent's index. The
        // offset is passed on as it is, and so counts from the capsule's centre.
        if (a.probeRadius > 0)
            AddProbe(_agentBodies.back(), a.probeOffset, a.probeRadius, a.probeHeight, a.probeKind);
    }
    _walks.assign(agents.size(), Walk{});

    _crowd = dtAllocCrowd();
    // As big as the host's crowd (its default, or room for every agent and a few), since an update
    // looks through every slot.
    _crowd->init(std::max(Settings().maxAgents, static_cast<int>(agents.size()) + 8),
                 std::max(Settings().agentRadius, 1.0f), _navMesh);
    // Divisions, rings and depth of the velocity sampling for avoidance qualities 1 to 4, stored
    // under 0 to 3. A higher quality takes more samples and costs more time.
    const unsigned char q[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    for (int i = 0; i < 4; ++i) {
        // Set 0 is the template for the others. It is itself rewritten in the first round, which
        // changes nothing for later ones, as they assign the same four fields again.
        dtObstacleAvoidanceParams p = *_crowd->getObstacleAvoidanceParams(0);
        p.velBias = 0.5f;
        p.adaptiveDivs = q[i][0];
        p.adaptiveRings = q[i][1];
        p.adaptiveDepth = q[i][2];
        _crowd->setObstacleAvoidanceParams(i, &p);
    }
    for (const BareAgent& a : agents) {
        const dtCrowdAgentParams ap = Params(a);
        float p[3];
        Place(a.start, p);
        // A new crowd hands out its slots from 0 upwards, so the agent's slot equals its place in
        // the list.
        _crowd->addAgent(p, &ap);
    }
}

// The ranges grow with the radius: 0.5 gives a neighbour range of 6 when avoidance is on, and a
// path optimising range of 15.
dtCrowdAgentParams BareWorld::Params(const BareAgent& a) const {
    dtCrowdAgentParams ap{};
    ap.radius = a.radius;
    ap.height = 2.0f;
    ap.maxAcceleration = a.acceleration;
    ap.maxSpeed = a.speed;
    const int quality = a.avoidanceQuality;
    // As the host's crowd: an agent without avoidance looks for no neighbours.
    ap.collisionQueryRange = quality ? a.radius * 12 : 1e-3f;
    ap.pathOptimizationRange = a.radius * 30;
    ap.separationWeight = 2;
    ap.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (quality) ap.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    // Quality 0 means no avoidance and the rest are shifted down by one, so quality 3 uses set 2,
    // {7, 2, 3}. Values above 4 have no set made for them.
    ap.obstacleAvoidanceType = static_cast<unsigned char>(quality ? quality - 1 : 0);
    return ap;
}

void BareWorld::SetAvoidance(int i, int quality) {
    BareAgent& a = _agents[static_cast<size_t>(i)];
    if (a.avoidanceQuality == quality) return;
    // Kept in the agent's settings as well, so that the quality survives the agent being switched
    // off and on.
    a.avoidanceQuality = quality;
    const dtCrowdAgentParams ap = Params(a);
    // This replaces all the parameters, so a top speed lowered for braking returns to full until
    // UpdateAgents sets it again.
    _crowd->updateAgentParameters(i, &ap);
}

// Switching off takes the agent out of the crowd, and its body and probes out of the world, but
// keeps them all for later. Switching on puts it at the nearest mesh point to the given place.
void BareWorld::SetAgentActive(int i, bool active, Vector3 at) {
    btRigidBody* body = _agentBodies[static_cast<size_t>(i)];
    const bool inWorld = _agents[static_cast<size_t>(i)].body;
    if (!active) {
        if (!AgentActive(i)) return;
        _crowd->removeAgent(i);
        if (inWorld) SetInWorld(body, false);
        for (const Probe& p : _probes)
            if (p.agent == i) SetInWorld(p.sphere, false);
        return;
    }
    // An agent already active is taken out first, so it starts afresh at the new place with no old
    // path or speed.
    if (AgentActive(i)) SetAgentActive(i, false);
    const dtCrowdAgentParams ap = Params(_agents[static_cast<size_t>(i)]);
    float p[3];
    Place(at, p);
    // The crowd gives out its lowest free slot, so agents must come back in rising order. With 2
    // and 5 away, bringing 5 back first would give it slot 2; every table is keyed by the index,
    // so the program stops there.
    if (_crowd->addAgent(p, &ap) != i) {
        std::fprintf(stderr, "a bare agent came back under another index\n");
        std::abort();
    }
    _walks[static_cast<size_t>(i)] = Walk{};
    const btTransform pose(btQuaternion::getIdentity(), btVector3(p[0], p[1] + _height / 2, p[2]));
    // Both are needed: the body's own transform places its bounds when it is added below, and the
    // motion state is what the next step reads.
    body->setWorldTransform(pose);
    body->getMotionState()->setWorldTransform(pose);
    if (inWorld) SetInWorld(body, true);
    for (const Probe& probe : _probes)
        if (probe.agent == i) {
            // Moved before being added, so that its bounds are right from the first step.
            probe.sphere->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), pose.getOrigin() + probe.offset));
            SetInWorld(probe.sphere, true);
        }
}

// The object stays owned and its filter stays recorded, so the pointer remains valid until the
// world is destroyed.
void BareWorld::Remove(btCollisionObject* object) {
    _world.removeCollisionObject(object);
}

void BareWorld::Teleport(btRigidBody* body, Vector3 foot) {
    const btTransform pose(btQuaternion::getIdentity(), Bt(foot + Vector3{0, _height / 2, 0}));
    body->setWorldTransform(pose);
    body->getMotionState()->setWorldTransform(pose);
    // Cleared so that the speed from the old place does not carry on at the new one.
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
}

// Looks for the nearest polygon within 2 to each side and 4 up and down. A result of 0 means there
// is none in reach.
dtPolyRef BareWorld::Place(Vector3 at, float* out) const {
    const float c[3] = {at.x, at.y, at.z}, e[3] = {2, 4, 2};
    dtPolyRef ref = 0;
    _query->findNearestPoly(c, e, &_filter, &ref, out);
    return ref;
}

// Records the obstacle as active without cutting the mesh: BuildNavMesh cuts those already
// recorded. For a round obstacle size.x is the diameter and size.y the height. The index returned
// is the one SetObstacleActive takes.
int BareWorld::AddNavObstacle(btRigidBody* body, bool box, Vector3 size) {
    const btVector3 at = body->getWorldTransform().getOrigin();
    _obstacles.push_back({body, box, size, true, 0, at, at, 0, 0});
    return static_cast<int>(_obstacles.size()) - 1;
}

void BareWorld::AddBlockingVolume(const BareBox& box) {
    _volumes.push_back(box);
}

// Needs the tile cache, so it comes after BuildNavigation. The old hole goes first, whichever way
// the obstacle is switched, since the pose may have changed.
void BareWorld::SetObstacleActive(int i, bool active, const btTransform& pose) {
    Obstacle& o = _obstacles[static_cast<size_t>(i)];
    if (o.ref) {
        _tileCache->removeObstacle(o.ref);
        o.ref = 0;
        _tilesUpToDate = false;
    }
    o.active = active;
    o.body->setWorldTransform(pose);
    o.body->setInterpolationWorldTransform(pose);
    o.body->setLinearVelocity(btVector3(0, 0, 0));
    o.body->setAngularVelocity(btVector3(0, 0, 0));
    // The pose is set before this, so an object coming back enters the broadphase at its new
    // place.
    SetInWorld(o.body, active);
    if (active) {
        // The body may have been asleep when it was taken out, and a sleeping one would hang where
        // it was put.
        o.body->activate(true);
        Cut(i);
    }
}

// Asks the tile cache for a hole at the body's present pose. The mesh itself changes when
// UpdateObstacles next runs the cache, which is why the tiles are marked out of date.
void BareWorld::Cut(int i) {
    Obstacle& o = _obstacles[static_cast<size_t>(i)];
    const btTransform& t = o.body->getWorldTransform();
    const btVector3 c = t.getOrigin();
    dtStatus st;
    if (o.box) {
        const float center[3] = {c.x(), c.y(), c.z()};
        // The margin widens the hole sideways, not upwards, to keep an agent's centre its radius
        // away from the sides.
        const float half[3] = {o.size.x * 0.5f + ObstacleMargin, o.size.y * 0.5f,
                               o.size.z * 0.5f + ObstacleMargin};
        o.cutYaw = YawOf(t);
        st = _tileCache->addBoxObstacle(center, half, o.cutYaw, &o.ref);
    } else {
        // Detour places a cylinder by its base, so half the height comes off the centre: a centre
        // at 1 with a height of 2 gives a base at 0.
        const float base[3] = {c.x(), c.y() - o.size.y * 0.5f, c.z()};
        st = _tileCache->addObstacle(base, o.size.x * 0.5f + ObstacleMargin, o.size.y, &o.ref);
    }
    // A refused request leaves no hole and no reference to remove. The obstacle is tried again
    // once it has moved and come to rest.
    if (dtStatusFailed(st)) o.ref = 0;
    o.cutAt = o.last = c;
    o.stillFor = 0;
    _tilesUpToDate = false;
}

// An obstacle is cut again when it has moved more than 0.1, or a box turned more than 5 degrees,
// and has then rested for half a second. A crate being pushed therefore costs no rebuilds on the
// way; at 60 frames a second its new hole comes about 30 frames after it stops.
void BareWorld::UpdateObstacles(float dt) {
    for (size_t i = 0; i < _obstacles.size(); ++i) {
        Obstacle& o = _obstacles[i];
        if (!o.active) continue;
        const btTransform& t = o.body->getWorldTransform();
        const btVector3 at = t.getOrigin();
        o.stillFor = at.distance(o.last) < 1e-3f ? o.stillFor + dt : 0.0f;
        o.last = at;
        bool moved = at.distance(o.cutAt) > 0.1f;
        if (!moved && o.box) {
            // The remainder takes the short way round: from 179 to -179 degrees is a turn of 2,
            // not 358.
            const float turn = std::remainder(YawOf(t) - o.cutYaw, 2 * host::Mathf::Pi);
            moved = std::fabs(turn) > 5 * host::Mathf::Deg2Rad;
        }
        if (!moved || o.stillFor < 0.5f) continue;
        if (o.ref) _tileCache->removeObstacle(o.ref);
        Cut(static_cast<int>(i));
    }
    if (_tilesUpToDate) return;
    bool upToDate = false;
    // One update call rebuilds at most one tile, so it is repeated until the cache is done.
    // Whatever 256 calls leave over is continued on the next frame, as the flag stays false.
    for (int i = 0; i < 256 && !upToDate; ++i)
        if (dtStatusFailed(_tileCache->update(dt, _navMesh, &upToDate))) break;
    _tilesUpToDate = upToDate;
    // Counts rounds of rebuilding, not single tiles.
    ++_tileRebuilds;
}

void BareWorld::BuildNavMesh(const std::vector<BareBox>& blocking) {
    // The same geometry the host gathers from the same colliders, built by the host's own tile
    // builder: the floor walks on its top, the blocking boxes block as surfaces and as volumes,
    // and the volumes (water) are cut out.
    host::NavMeshGeometry geometry;
    auto rotation = [](const BareBox& b) { return host::Quaternion::Euler(0, b.rotationY, 0); };
    geometry.AddBox(_floor.center, _floor.size * 0.5f, rotation(_floor), host::NavArea::Walkable);
    for (const BareBox& b : blocking) {
        const host::Vector3 half = b.size * 0.5f;
        geometry.AddBox(b.center, half, rotation(b), host::NavArea::Blocking);
        std::vector<Vector3> corners;
        // Each bit of i picks a side on one axis: 5, binary 101, is the corner at +x, -y, +z.
        for (int i = 0; i < 8; ++i)
            corners.push_back(b.center + rotation(b) * Vector3{(i & 1) ? half.x : -half.x,
                                                               (i & 2) ? half.y : -half.y,
                                                               (i & 4) ? half.z : -half.z});
        geometry.AddBlockingHull(corners);
    }
    // Volumes are cut along the axes; their rotationY is not used.
    for (const BareBox& v : _volumes)
        geometry.AddBlockingBox(host::Bounds(v.center, v.size));
    _tileKit = std::make_unique<host::navigation::TileCacheKit>();
    host::navigation::BuiltTiles tiles;
    if (host::navigation::BuildTiles(geometry, Settings(), *_tileKit, tiles) !=
        host::navigation::TileBuildError::None) {
        std::fprintf(stderr, "the bare nav mesh could not be built\n");
        std::abort();
    }
    // The cache and the mesh belong to this class from here on, and the destructor frees them.
    _tileCache = tiles.tileCache;
    _navMesh = tiles.navMesh;
    _navPolygons = tiles.polygons;
    _query = dtAllocNavMeshQuery();
    _query->init(_navMesh, 4096);
    _filter.setIncludeFlags(host::navigation::WalkFlag);
    // Obstacles recorded before the cache existed get their holes now, and the update below carves
    // them before any agent is placed.
    for (size_t i = 0; i < _obstacles.size(); ++i)
        if (_obstacles[i].active) Cut(static_cast<int>(i));
    UpdateObstacles(0);
}

// Runs as many fixed steps as the time saved up allows. With a step of 0.02 and frames of 1/60,
// the first frame runs none and the next five one each. A frame without a step keeps the touch
// count of the step before.
void BareWorld::StepPhysics(float frameSeconds) {
    _accumulator += frameSeconds;
    // The small allowance stops rounding from putting off a step that is due, as when six frames
    // of 1/60 should make exactly five steps of 0.02.
    while (_accumulator + 1e-7 >= _step) {
        _accumulator -= _step;
        for (const Probe& p : _probes) {
            p.sphere->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), p.body->getWorldTransform().getOrigin() + p.offset));
            // The step brings only moving things' bounds up to date, as the host's sync does.
            if (p.kind == ProbeKind::Still && p.sphere->getBroadphaseHandle())
                _world.updateSingleAabb(p.sphere);
        }
        // With 0 substeps Bullet advances by exactly the time given and keeps no time of its own;
        // the accumulator above does that.
        _world.stepSimulation(_step, 0);
        // What the host reads to report: the pairs with a point within reach.
        _touching = 0;
        const int n = _dispatcher.getNumManifolds();
        for (int m = 0; m < n; ++m) {
            const btPersistentManifold* manifold = _dispatcher.getManifoldByIndexInternal(m);
            const bool sensor =
                !manifold->getBody0()->hasContactResponse() || !manifold->getBody1()->hasContactResponse();
            // A sensor pair counts once the shapes really meet, a solid pair already within a gap
            // of 0.01, since resting bodies can be a hair apart.
            const float reach = sensor ? 0.0f : 0.01f;
            for (int k = 0; k < manifold->getNumContacts(); ++k) {
                if (manifold->getContactPoint(k).getDistance() <= reach) {
                    ++_touching;
                    // One close point is enough: pairs are counted, not points.
                    break;
                }
            }
        }
    }
}

// The target is dropped and all speeds are cleared so that the crowd no longer steers the agent.
// Where it stood and where its path ended are kept in Walk, because the crowd has no target to ask
// afterwards.
void BareWorld::Arrive(int i) {
    dtCrowdAgent* ag = _crowd->getEditableAgent(i);
    _crowd->resetMoveTarget(i);
    dtVset(ag->vel, 0, 0, 0);
    dtVset(ag->dvel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
    Walk& w = _walks[static_cast<size_t>(i)];
    w.motion = Motion::Arrived;
    w.stoppedAt = {ag->npos[0], ag->npos[1], ag->npos[2]};
    const float* end = ag->corridor.getTarget();
    w.end = {end[0], end[1], end[2]};
}

void BareWorld::UpdateAgents(float frameSeconds) {
    UpdateObstacles(frameSeconds);
    _crowd->update(frameSeconds, nullptr);
    for (int i = 0; i < AgentCount(); ++i) {
        if (!AgentActive(i)) continue;
        // As the host's agents: stopped on arriving, braking before it, back when pushed off.
        dtCrowdAgent* ag = _crowd->getEditableAgent(i);
        const BareAgent& a = _agents[static_cast<size_t>(i)];
        Walk& w = _walks[static_cast<size_t>(i)];
        // While a path is still being searched the corners are not yet those of the new target, so
        // nothing is judged.
        if (w.motion == Motion::Moving && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
            float along = 0;
            const float* prev = ag->npos;
            for (int k = 0; k < ag->ncorners; ++k) {
                along += dtVdist(prev, &ag->cornerVerts[k * 3]);
                prev = &ag->cornerVerts[k * 3];
            }
            // The crowd lists just the next few corners, so the length added up above is the whole
            // way left only when the last corner is the end of the path.
            const bool endInSight =
                ag->ncorners == 0 || (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END);
            // A partial path ends short of the target, so the agent walks to its very end instead
            // of stopping at a distance.
            const float stopAt = ag->partial ? 0.0f : a.stoppingDistance;
            float want = a.speed;
            if (endInSight && along <= std::max(stopAt, 0.05f)) {
                // Without a real stopping distance the agent is set exactly on the end, closing
                // the last gap of up to 0.05.
                if (stopAt < 0.05f) dtVcopy(ag->npos, ag->corridor.getTarget());
                Arrive(i);
            } else if (a.autoBraking && endInSight) {
                // The speed from which the agent can still stop in the distance left, √(2·a·d): an
                // acceleration of 8 and 0.25 to go give 2, plus 0.05. The extra keeps it creeping
                // forward instead of stalling just before the end.
                want =
                    std::min(want, std::sqrt(2.0f * a.acceleration * std::max(0.0f, along - stopAt)) + 0.05f);
            }
            // Takes effect at the crowd's next update. An agent that has just arrived is left out.
            if (w.motion == Motion::Moving) ag->params.maxSpeed = want;
        } else if (w.motion == Motion::Arrived) {
            const Vector3 at{ag->npos[0], ag->npos[1], ag->npos[2]};
            // Pushed further than its own radius, or 0.25 if that is more, an agent that had
            // arrived walks back to its destination.
            if (Vector3::Distance(at, w.stoppedAt) > std::max(0.25f, a.radius)) RequestMove(i, w.destination);
        }
        const float* p = ag->npos;
        const btTransform pose(btQuaternion::getIdentity(), btVector3(p[0], p[1] + _height / 2, p[2]));
        btRigidBody* body = _agentBodies[static_cast<size_t>(i)];
        body->getMotionState()->setWorldTransform(pose);
        // A carrier is not in the world, so no step copies its motion state; it is moved directly,
        // or its probes would stay behind.
        if (!a.body) body->setWorldTransform(pose);
    }
}

Vector3 BareWorld::AgentPosition(int i) const {
    const float* p = _crowd->getAgent(i)->npos;
    return {p[0], p[1], p[2]};
}

bool BareWorld::PathPending(int i) const {
    const dtCrowdAgent* ag = _crowd->getAgent(i);
    return ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH ||
           ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE;
}

// Goes by the crowd's live target and corners, not by Walk: without a valid target, or with the
// end not yet in sight, the answer is false.
bool BareWorld::Arrived(int i, float stoppingDistance) const {
    const dtCrowdAgent* ag = _crowd->getAgent(i);
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return false;
    return ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END) &&
           dtVdist(ag->npos, &ag->cornerVerts[(ag->ncorners - 1) * 3]) <= stoppingDistance;
}

// An agent that has arrived still has its path until ResetMove. A moving one keeps it while a
// replacement is being planned, unless the target has failed.
bool BareWorld::HasPath(int i) const {
    const Walk& w = _walks[static_cast<size_t>(i)];
    if (w.motion == Motion::Arrived) return AgentActive(i);
    if (w.motion != Motion::Moving) return false;
    const dtCrowdAgent* ag = _crowd->getAgent(i);
    return ag->targetState == DT_CROWDAGENT_TARGET_VALID ||
           (ag->targetReplan && ag->targetState != DT_CROWDAGENT_TARGET_FAILED &&
            ag->targetState != DT_CROWDAGENT_TARGET_NONE);
}

// Gives infinity while the first path is awaited, so that a caller comparing distances does not
// take the agent for arrived. During a replan the old path is still measured.
float BareWorld::RemainingDistance(int i) const {
    const Walk& w = _walks[static_cast<size_t>(i)];
    if (w.motion == Motion::Idle || !AgentActive(i)) return 0;
    const dtCrowdAgent* ag = _crowd->getAgent(i);
    const Vector3 at{ag->npos[0], ag->npos[1], ag->npos[2]};
    if (w.motion == Motion::Arrived) return Vector3::Distance(at, w.end);
    if (!ag->targetReplan && PathPending(i)) return std::numeric_limits<float>::infinity();
    if (ag->corridor.getPathCount() == 0) return 0;
    float along = 0;
    const float* prev = ag->npos;
    for (int k = 0; k < ag->ncorners; ++k) {
        along += dtVdist(prev, &ag->cornerVerts[k * 3]);
        prev = &ag->cornerVerts[k * 3];
    }
    // The corners stop short of the end, so the rest is taken as a straight line: legs of 3 and 4
    // and then 10 to the target make 17, which may be less than the real way.
    if (ag->ncorners == 0 || !(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END))
        along += dtVdist(prev, ag->corridor.getTarget());
    return along;
}

// False when no mesh is near the target or the crowd refuses the request; Walk is then left as it
// was.
bool BareWorld::RequestMove(int i, Vector3 target) {
    float p[3];
    dtPolyRef ref = Place(target, p);
    // Near first, then wider, as the host looks.
    if (!ref) {
        const float c[3] = {target.x, target.y, target.z}, e[3] = {8, 16, 8};
        _query->findNearestPoly(c, e, &_filter, &ref, p);
    }
    if (!ref) return false;
    const Vector3 onMesh{p[0], p[1], p[2]};
    Walk& w = _walks[static_cast<size_t>(i)];
    dtCrowdAgent* ag = _crowd->getEditableAgent(i);
    // A target that has shifted by less than 1 is followed by sliding the end of the present path,
    // which spares a search. If the slide stops more than 0.01 short, say at an edge of the mesh,
    // a full path is asked for below.
    if (w.motion == Motion::Moving && ag->targetState == DT_CROWDAGENT_TARGET_VALID && !ag->targetReplan &&
        Vector3::Distance(onMesh, w.destination) < 1.0f &&
        ag->corridor.moveTargetPosition(p, _query, &_filter) &&
        dtVdist(ag->corridor.getTarget(), p) < 0.01f) {
        // The crowd checks its own target when it decides on replanning, so that has to match the
        // moved end of the corridor.
        dtVcopy(ag->targetPos, ag->corridor.getTarget());
        ag->targetRef = ag->corridor.getLastPoly();
        w.destination = {ag->targetPos[0], ag->targetPos[1], ag->targetPos[2]};
        return true;
    }
    if (!_crowd->requestMoveTarget(i, ref, p)) return false;
    ++_pathsPlanned;
    w.motion = Motion::Moving;
    w.destination = onMesh;
    return true;
}

void BareWorld::ResetMove(int i) {
    // As the host's ResetPath: the agent stands at once.
    _crowd->resetMoveTarget(i);
    dtCrowdAgent* ag = _crowd->getEditableAgent(i);
    dtVset(ag->vel, 0, 0, 0);
    dtVset(ag->dvel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
    // Idle, unlike Arrived, means there is no path and no walking back after a push.
    _walks[static_cast<size_t>(i)].motion = Motion::Idle;
}

// The part of the active agents moving faster than 0.1: three of four give 0.75. With none active
// it is 0.
double BareWorld::WalkingShare() const {
    double walking = 0, active = 0;
    for (int i = 0; i < AgentCount(); ++i) {
        if (!AgentActive(i)) continue;
        ++active;
        if (dtVlen(_crowd->getAgent(i)->vel) > 0.1f) ++walking;
    }
    return active ? walking / active : 0;
}

} // namespace bench
