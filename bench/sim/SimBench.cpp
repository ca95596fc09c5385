// The simulation frame: a 60 x 60 floor with walls, runners walked by nav mesh agents, a monster
// chasing one of them, dynamic crates the agents go around and trigger volumes, at 60 frames a second
// with physics at 50 steps a second. The same bodies and agents also run on bare Bullet and a bare
// Detour crowd in the same process, so that the host's own cost shows as the ratio host_vs_bare.
// Every heap allocation of the host's frames is counted, Bullet's and Detour's included
// (bench/common/HeapCounter.h).

#include "host/core/Component.h"
#include "host/core/GameObject.h"
#include "host/core/Scene.h"
#include "host/core/Time.h"
#include "host/navigation/NavMeshAgent.h"
#include "host/navigation/NavMeshObstacle.h"
#include "host/navigation/NavMeshStatic.h"
#include "host/navigation/NavigationSystem.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/CapsuleCollider.h"
#include "host/physics/Rigidbody.h"
#include "host/testing/World.h"

#include "bench/common/HeapCounter.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace {

using host::Vector3;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kStep = 0.02f;
constexpr float kAgentRadius = 0.4f;
constexpr float kAgentSpeed = 3.5f;

// --- The world, as data both versions are built from. ---

struct Box {
    Vector3 center, size;
};

struct WorldLayout {
    Box floor{{0, -0.5f, 0}, {60, 1, 60}};
    std::vector<Box> walls;
    std::vector<Box> crates;
    std::vector<Box> triggers;
    std::vector<Vector3> starts;       // runners first, the monster last
    std::vector<Vector3> destinations; // visited in turn by each runner, from its own offset

    explicit WorldLayout(int runners) {
        walls = {{{0, 1, 29.5f}, {60, 2, 1}},  {{0, 1, -29.5f}, {60, 2, 1}}, {{29.5f, 1, 0}, {1, 2, 58}},
                 {{-29.5f, 1, 0}, {1, 2, 58}}, {{-12, 1, 8}, {24, 2, 1}},    {{14, 1, -6}, {1, 2, 26}},
                 {{0, 1, -18}, {18, 2, 1}},    {{-18, 1, -8}, {1, 2, 14}},   {{12, 1, 18}, {14, 2, 1}}};
        uint32_t seed = 7;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
        };
        for (int i = 0; i < 20; ++i)
            crates.push_back(
                {{-24 + 12 * static_cast<float>(i % 5) + 3, 0.6f, -22 + 11 * static_cast<float>(i / 5)},
                 {1.2f, 1.2f, 1.2f}});
        for (int i = 0; i < 10; ++i)
            triggers.push_back({{-25 + 5.5f * static_cast<float>(i), 1, 24}, {3, 2, 3}});
        // Rows of starts over the floor, clear of walls and crates.
        auto clear = [this](Vector3 p) {
            auto near = [p](const Box& b) {
                return std::fabs(p.x - b.center.x) < b.size.x * 0.5f + 1.2f &&
                       std::fabs(p.z - b.center.z) < b.size.z * 0.5f + 1.2f;
            };
            for (const Box& b : walls)
                if (near(b)) return false;
            for (const Box& b : crates)
                if (near(b)) return false;
            return true;
        };
        for (int k = 0; static_cast<int>(starts.size()) <= runners; ++k) {
            const Vector3 p{-27 + 1.5f * static_cast<float>(k % 37), 0,
                            -27 + 1.5f * static_cast<float>(k / 37)};
            if (clear(p)) starts.push_back(p);
        }
        for (int i = 0; i < 64; ++i)
            destinations.push_back({-27 + 54 * next(), 0, -27 + 54 * next()});
    }
};

// --- The host's version. ---

class Wanderer final : public host::Component {
public:
    const std::vector<Vector3>* destinations = nullptr;
    size_t next = 0;
    void OnStart() override { _agent = GetComponent<host::NavMeshAgent>(); }
    // As the game's bots do: a new destination once the old one is reached.
    void OnUpdate() override {
        if (_agent->PathPending()) return;
        if (!_agent->HasPath() || _agent->RemainingDistance() <= _agent->StoppingDistance()) {
            _agent->SetDestination((*destinations)[next % destinations->size()]);
            ++next;
        }
    }

private:
    host::NavMeshAgent* _agent = nullptr;
};

class Chaser final : public host::Component {
public:
    host::Ref<host::Transform> prey;
    void OnStart() override { _agent = GetComponent<host::NavMeshAgent>(); }
    // As the monster does: the prey's position every frame.
    void OnUpdate() override {
        if (host::Transform* t = prey.Get()) _agent->SetDestination(t->Position());
    }

private:
    host::NavMeshAgent* _agent = nullptr;
};

class TriggerCounter final : public host::Component {
public:
    long stays = 0;
    void OnTriggerStay(host::Collider&) override { ++stays; }
};

struct HostWorld {
    host::testing::World world;
    host::Scene& scene = world.GetScene();

    HostWorld(const WorldLayout& layout, int runners) {
        host::Time::SetFixedDeltaTime(kStep);
        auto& nav = scene.GetSystem<host::NavigationSystem>();
        host::NavigationSystem::BuildSettings settings;
        settings.agentRadius = kAgentRadius;
        settings.maxAgents = runners + 8;
        nav.SetBuildSettings(settings);

        host::GameObject& floor = world.Create("Floor");
        floor.GetTransform().SetPosition(layout.floor.center);
        floor.AddComponent<host::BoxCollider>().SetSize(layout.floor.size);
        floor.AddComponent<host::NavMeshStatic>(host::NavArea::Walkable);

        host::GameObject& walls = world.Create("Walls");
        walls.AddComponent<host::NavMeshStatic>(host::NavArea::Blocking);
        for (const Box& b : layout.walls) {
            host::GameObject& w = world.Create("Wall", &walls.GetTransform());
            w.GetTransform().SetPosition(b.center);
            w.AddComponent<host::BoxCollider>().SetSize(b.size);
        }
        for (const Box& b : layout.crates) {
            host::GameObject& c = world.Create("Crate");
            c.GetTransform().SetPosition(b.center);
            c.AddComponent<host::BoxCollider>().SetSize(b.size);
            c.AddComponent<host::Rigidbody>().SetMass(b.size.x * b.size.y * b.size.z * 500);
            c.AddComponent<host::NavMeshObstacle>().SetSize(b.size);
        }
        for (const Box& b : layout.triggers) {
            host::GameObject& t = world.Create("Trigger");
            t.GetTransform().SetPosition(b.center);
            auto& box = t.AddComponent<host::BoxCollider>();
            box.SetSize(b.size);
            box.SetIsTrigger(true);
            t.AddComponent<TriggerCounter>();
        }
        host::Transform* firstRunner = nullptr;
        for (int i = 0; i <= runners; ++i) {
            const bool monster = i == runners;
            host::GameObject& r = world.Create(monster ? "Monster" : "Runner");
            r.GetTransform().SetPosition(layout.starts[static_cast<size_t>(i)]);
            auto& capsule = r.AddComponent<host::CapsuleCollider>();
            capsule.SetRadius(kAgentRadius);
            capsule.SetHeight(1.8f);
            capsule.SetCenter({0, 0.9f, 0});
            r.AddComponent<host::Rigidbody>().SetIsKinematic(true);
            auto& agent = r.AddComponent<host::NavMeshAgent>();
            agent.SetRadius(kAgentRadius);
            agent.SetSpeed(monster ? 1.4f : kAgentSpeed);
            agent.SetStoppingDistance(0.5f);
            agent.SetObstacleAvoidanceQuality(i % 4);
            if (monster) {
                r.AddComponent<Chaser>().prey = firstRunner;
            } else {
                auto& w = r.AddComponent<Wanderer>();
                w.destinations = &layout.destinations;
                w.next = static_cast<size_t>(i) * 7;
                if (!firstRunner) firstRunner = &r.GetTransform();
            }
        }
    }
    void Frame() { scene.RunFrame(kFrame); }
    double WalkingShare() {
        auto agents = scene.FindObjectsOfType<host::NavMeshAgent>();
        double walking = 0;
        for (host::NavMeshAgent* a : agents)
            if (a->Velocity().Magnitude() > 0.1f) ++walking;
        return agents.empty() ? 0 : walking / static_cast<double>(agents.size());
    }
};

// --- The bare version: the same bodies in a Bullet world of its own, the same agents in a crowd. ---

struct BareWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<btRigidBody*> agentBodies;
    dtNavMesh* navMesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    dtQueryFilter filter;
    std::vector<size_t> nextDestination;
    const WorldLayout& layout;
    double accumulator = 0;

    // The host's pair rules as broadphase groups: nothing pairs two things that cannot move, and a
    // kinematic agent meets the others only through triggers and dynamic bodies.
    static constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
    static constexpr int kDynamicGroup = btBroadphaseProxy::DefaultFilter;
    static constexpr int kAgentGroup = btBroadphaseProxy::KinematicFilter;
    static constexpr int kTriggerGroup = btBroadphaseProxy::SensorTrigger;

    btRigidBody* AddBody(btCollisionShape* shape, Vector3 at, float mass, bool kinematic) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        motions.push_back(std::make_unique<btDefaultMotionState>(
            btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z))));
        auto body = std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(mass, motions.back().get(), shape, inertia));
        btRigidBody* raw = body.get();
        if (kinematic) {
            raw->setCollisionFlags(raw->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            raw->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(raw, kAgentGroup, kDynamicGroup | kTriggerGroup);
        } else if (mass > 0) {
            world.addRigidBody(raw, kDynamicGroup, btBroadphaseProxy::AllFilter);
        } else {
            world.addRigidBody(raw, kStaticGroup, kDynamicGroup);
        }
        objects.push_back(std::move(body));
        return raw;
    }
    btBoxShape* BoxShape(Vector3 size) {
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(size.x / 2, size.y / 2, size.z / 2)));
        return static_cast<btBoxShape*>(shapes.back().get());
    }

    BareWorld(const WorldLayout& s, int runners) : layout(s) {
        world.setGravity(btVector3(0, -9.81f, 0));
        AddBody(BoxShape(layout.floor.size), layout.floor.center, 0, false);
        for (const Box& b : layout.walls)
            AddBody(BoxShape(b.size), b.center, 0, false);
        for (const Box& b : layout.crates)
            AddBody(BoxShape(b.size), b.center, b.size.x * b.size.y * b.size.z * 500, false);
        for (const Box& b : layout.triggers) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(BoxShape(b.size));
            o->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(b.center.x, b.center.y, b.center.z)));
            o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            world.addCollisionObject(o.get(), kTriggerGroup, kDynamicGroup | kAgentGroup);
            objects.push_back(std::move(o));
        }
        shapes.push_back(std::make_unique<btCapsuleShape>(kAgentRadius, 1.8f - 2 * kAgentRadius));
        btCollisionShape* capsule = shapes.back().get();
        for (int i = 0; i <= runners; ++i) {
            Vector3 at = layout.starts[static_cast<size_t>(i)];
            agentBodies.push_back(AddBody(capsule, {at.x, at.y + 0.9f, at.z}, 0, true));
        }
        BuildNavMesh();
        crowd = dtAllocCrowd();
        crowd->init(runners + 8, 1.0f, navMesh);
        const unsigned char q[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
        for (int i = 0; i < 4; ++i) {
            dtObstacleAvoidanceParams p = *crowd->getObstacleAvoidanceParams(0);
            p.velBias = 0.5f;
            p.adaptiveDivs = q[i][0];
            p.adaptiveRings = q[i][1];
            p.adaptiveDepth = q[i][2];
            crowd->setObstacleAvoidanceParams(i, &p);
        }
        for (int i = 0; i <= runners; ++i) {
            dtCrowdAgentParams ap{};
            ap.radius = kAgentRadius;
            ap.height = 2.0f;
            ap.maxAcceleration = 8.0f;
            ap.maxSpeed = i == runners ? 1.4f : kAgentSpeed;
            const int quality = i % 4;
            // As the host's crowd: an agent without avoidance looks for no neighbours.
            ap.collisionQueryRange = quality ? kAgentRadius * 12 : 1e-3f;
            ap.pathOptimizationRange = kAgentRadius * 30;
            ap.separationWeight = 2;
            ap.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
            if (quality) ap.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
            ap.obstacleAvoidanceType = static_cast<unsigned char>(quality ? quality - 1 : 0);
            float p[3];
            Place(layout.starts[static_cast<size_t>(i)], p);
            crowd->addAgent(p, &ap);
            nextDestination.push_back(static_cast<size_t>(i) * 7);
        }
    }
    ~BareWorld() {
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(navMesh);
        for (auto& o : objects)
            world.removeCollisionObject(o.get());
    }

    dtPolyRef Place(Vector3 at, float* out) {
        const float c[3] = {at.x, at.y, at.z}, e[3] = {2, 4, 2};
        dtPolyRef ref = 0;
        query->findNearestPoly(c, e, &filter, &ref, out);
        return ref;
    }

    void BuildNavMesh() {
        // One tile over the whole floor; walls and crates are cut out as the host cuts them.
        std::vector<float> verts;
        std::vector<int> tris;
        std::vector<unsigned char> areas;
        auto addBox = [&](const Box& b, unsigned char area) {
            const int base = static_cast<int>(verts.size() / 3);
            for (int i = 0; i < 8; ++i) {
                verts.push_back(b.center.x + ((i & 1) ? 0.5f : -0.5f) * b.size.x);
                verts.push_back(b.center.y + ((i & 2) ? 0.5f : -0.5f) * b.size.y);
                verts.push_back(b.center.z + ((i & 4) ? 0.5f : -0.5f) * b.size.z);
            }
            static const int faces[36] = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                                          2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
            for (int f = 0; f < 12; ++f) {
                for (int k = 0; k < 3; ++k)
                    tris.push_back(base + faces[f * 3 + k]);
                // Only the top faces walk.
                areas.push_back(area != RC_NULL_AREA && (f == 6 || f == 7) ? area : RC_NULL_AREA);
            }
        };
        addBox(layout.floor, RC_WALKABLE_AREA);
        for (const Box& b : layout.walls)
            addBox(b, RC_NULL_AREA);
        for (const Box& b : layout.crates)
            addBox(b, RC_NULL_AREA);

        rcContext ctx(false);
        rcConfig cfg{};
        cfg.cs = 0.3f;
        cfg.ch = 0.2f;
        cfg.walkableSlopeAngle = 45;
        cfg.walkableHeight = 10;
        cfg.walkableClimb = 2;
        cfg.walkableRadius = static_cast<int>(std::ceil(kAgentRadius / cfg.cs));
        cfg.maxEdgeLen = 40;
        cfg.maxSimplificationError = 1.3f;
        cfg.minRegionArea = 64;
        cfg.mergeRegionArea = 400;
        cfg.maxVertsPerPoly = 6;
        cfg.detailSampleDist = 1.8f;
        cfg.detailSampleMaxError = 0.2f;
        rcCalcBounds(verts.data(), static_cast<int>(verts.size() / 3), cfg.bmin, cfg.bmax);
        cfg.bmax[1] += 2;
        rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
        rcHeightfield* hf = rcAllocHeightfield();
        rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch);
        rcRasterizeTriangles(&ctx, verts.data(), static_cast<int>(verts.size() / 3), tris.data(),
                             areas.data(), static_cast<int>(areas.size()), *hf, cfg.walkableClimb);
        rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
        rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
        rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
        rcCompactHeightfield* chf = rcAllocCompactHeightfield();
        rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf);
        rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf);
        rcBuildDistanceField(&ctx, *chf);
        rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
        rcContourSet* cset = rcAllocContourSet();
        rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset);
        rcPolyMesh* pmesh = rcAllocPolyMesh();
        rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh);
        rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
        rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh);
        for (int i = 0; i < pmesh->npolys; ++i)
            pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? 1 : 0;

        dtNavMeshCreateParams params{};
        params.verts = pmesh->verts;
        params.vertCount = pmesh->nverts;
        params.polys = pmesh->polys;
        params.polyAreas = pmesh->areas;
        params.polyFlags = pmesh->flags;
        params.polyCount = pmesh->npolys;
        params.nvp = pmesh->nvp;
        params.detailMeshes = dmesh->meshes;
        params.detailVerts = dmesh->verts;
        params.detailVertsCount = dmesh->nverts;
        params.detailTris = dmesh->tris;
        params.detailTriCount = dmesh->ntris;
        params.walkableHeight = 2.0f;
        params.walkableRadius = kAgentRadius;
        params.walkableClimb = 0.4f;
        dtVcopy(params.bmin, pmesh->bmin);
        dtVcopy(params.bmax, pmesh->bmax);
        params.cs = cfg.cs;
        params.ch = cfg.ch;
        params.buildBvTree = true;
        unsigned char* data = nullptr;
        int size = 0;
        if (!dtCreateNavMeshData(&params, &data, &size)) {
            std::fprintf(stderr, "the bare nav mesh could not be built\n");
            std::abort();
        }
        navMesh = dtAllocNavMesh();
        navMesh->init(data, size, DT_TILE_FREE_DATA);
        rcFreePolyMeshDetail(dmesh);
        rcFreePolyMesh(pmesh);
        rcFreeContourSet(cset);
        rcFreeCompactHeightfield(chf);
        rcFreeHeightField(hf);
        query = dtAllocNavMeshQuery();
        query->init(navMesh, 4096);
        filter.setIncludeFlags(1);
    }

    double WalkingShare() {
        double walking = 0;
        for (size_t i = 0; i < agentBodies.size(); ++i)
            if (dtVlen(crowd->getAgent(static_cast<int>(i))->vel) > 0.1f) ++walking;
        return walking / static_cast<double>(agentBodies.size());
    }

    void Frame() {
        accumulator += kFrame;
        while (accumulator + 1e-7 >= kStep) {
            accumulator -= kStep;
            world.stepSimulation(kStep, 0);
        }
        const int n = static_cast<int>(agentBodies.size());
        const int monster = static_cast<int>(agentBodies.size()) - 1;
        // The runners re-target on arrival; the monster follows the first runner every frame.
        for (int i = 0; i < n; ++i) {
            const dtCrowdAgent* ag = crowd->getAgent(i);
            float p[3];
            if (i == monster) {
                const dtCrowdAgent* prey = crowd->getAgent(0);
                dtPolyRef ref = Place({prey->npos[0], prey->npos[1], prey->npos[2]}, p);
                if (ref) crowd->requestMoveTarget(i, ref, p);
                continue;
            }
            if (ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
                ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH ||
                ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE)
                continue;
            const bool near = ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END) &&
                              dtVdist(ag->npos, &ag->cornerVerts[(ag->ncorners - 1) * 3]) <= 0.5f;
            if (ag->targetState != DT_CROWDAGENT_TARGET_VALID || near) {
                const Vector3 d =
                    layout
                        .destinations[nextDestination[static_cast<size_t>(i)]++ % layout.destinations.size()];
                dtPolyRef ref = Place(d, p);
                if (ref) crowd->requestMoveTarget(i, ref, p);
            }
        }
        crowd->update(kFrame, nullptr);
        for (int i = 0; i < n; ++i) {
            const float* p = crowd->getAgent(i)->npos;
            agentBodies[static_cast<size_t>(i)]->getMotionState()->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(p[0], p[1] + 0.9f, p[2])));
        }
    }
};

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

void BM_SimFrame(benchmark::State& state) {
    const int runners = static_cast<int>(state.range(0));
    const WorldLayout layout(runners);
    HostWorld host(layout, runners);
    BareWorld bare(layout, runners);
    // Settle: the crates come to rest, the agents spread out on their first paths.
    for (int i = 0; i < 180; ++i) {
        host.Frame();
        bare.Frame();
    }

    double hostTime = 0, bareTime = 0;
    long allocs = 0, frames = 0;
    for (auto _ : state) {
        const long before = bench::HeapAllocations();
        auto t0 = std::chrono::steady_clock::now();
        host.Frame();
        auto t1 = std::chrono::steady_clock::now();
        allocs += bench::HeapAllocations() - before;
        bare.Frame();
        auto t2 = std::chrono::steady_clock::now();
        hostTime += Seconds(t1 - t0);
        bareTime += Seconds(t2 - t1);
        ++frames;
    }
    const double f = static_cast<double>(frames ? frames : 1);
    state.counters["host_ms"] = hostTime / f * 1e3;
    state.counters["bare_ms"] = bareTime / f * 1e3;
    state.counters["host_vs_bare"] = bareTime > 0 ? hostTime / bareTime : 0;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / f;
    state.counters["agents"] = runners + 1;
    // Both worlds should be busy alike: the share of agents walking at the end.
    state.counters["host_walking"] = host.WalkingShare();
    state.counters["bare_walking"] = bare.WalkingShare();
}
BENCHMARK(BM_SimFrame)->ArgName("runners")->Arg(6)->Arg(499)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
