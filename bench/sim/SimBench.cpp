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

#include "bench/common/BareWorld.h"
#include "bench/common/HeapCounter.h"

#include <benchmark/benchmark.h>
#include <recastnavigation/DetourCrowd.h>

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
// A frame is about 16.7 ms and a step 20 ms, so six frames cover five steps and frames do not all
// carry the same physics work.
constexpr float kStep = 0.02f;
constexpr float kAgentRadius = bench::BareWorld::AgentRadius;
constexpr float kAgentSpeed = 3.5f;

// --- The world, as data both versions are built from. ---

struct Box {
    // Full extents, not half extents; the clearance test below halves them.
    Vector3 center, size;
};

// Both worlds read this one object, and they keep a pointer or a reference into it instead of a
// copy. It must outlive them, and its lists must not change once they are built.
struct WorldLayout {
    // The top face lies at y = -0.5 + 0.5 = 0, the height at which walls, crates and agents are
    // placed.
    Box floor{{0, -0.5f, 0}, {60, 1, 60}};
    std::vector<Box> walls;
    std::vector<Box> crates;
    std::vector<Box> triggers;
    std::vector<Vector3> starts;       // runners first, the monster last
    std::vector<Vector3> destinations; // visited in turn by each runner, from its own offset

    explicit WorldLayout(int runners) {
        // The first four walls form the rim: centred at 29.5 and 1 thick, they end flush with the
        // floor's edge at 30. The side walls are 58 long to fit between the other two. The last
        // five stand inside.
        walls = {{{0, 1, 29.5f}, {60, 2, 1}},  {{0, 1, -29.5f}, {60, 2, 1}}, {{29.5f, 1, 0}, {1, 2, 58}},
                 {{-29.5f, 1, 0}, {1, 2, 58}}, {{-12, 1, 8}, {24, 2, 1}},    {{14, 1, -6}, {1, 2, 26}},
                 {{0, 1, -18}, {18, 2, 1}},    {{-18, 1, -8}, {1, 2, 14}},   {{12, 1, 18}, {14, 2, 1}}};
        // The seed is fixed, so each run and both worlds get the same destinations.
        uint32_t seed = 7;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            // Dropping the low 8 bits leaves 24, which a float holds exactly, so the result is at
            // least 0 and always below 1. The unsigned arithmetic above wraps by definition.
            return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
        };
        // Five columns by four rows. For i = 7 the column is 2 and the row 1, giving x = -24 + 24
        // + 3 = 3 and z = -22 + 11 = -11. A centre at 0.6 is half the crate's height, so it starts
        // on the floor.
        for (int i = 0; i < 20; ++i)
            crates.push_back(
                {{-24 + 12 * static_cast<float>(i % 5) + 3, 0.6f, -22 + 11 * static_cast<float>(i / 5)},
                 {1.2f, 1.2f, 1.2f}});
        for (int i = 0; i < 10; ++i)
            triggers.push_back({{-25 + 5.5f * static_cast<float>(i), 1, 24}, {3, 2, 3}});
        // Rows of starts over the floor, clear of walls and crates.
        auto clear = [this](Vector3 p) {
            // Compares in the floor plane only and widens the box by 1.2 on each side. A crate
            // therefore keeps starts 0.6 + 1.2 = 1.8 away from its centre along x or z.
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
        // The `<=` collects runners + 1 starts, the extra one for the monster. Walls and crates
        // must already be filled, since clear() reads them. The grid has 37 points per row, 1.5
        // apart: k = 40 is column 3 of row 1, so x = -22.5 and z = -25.5. Row 36 is at z = 27, so
        // the runner count has to be met by then to stay on the floor.
        for (int k = 0; static_cast<int>(starts.size()) <= runners; ++k) {
            const Vector3 p{-27 + 1.5f * static_cast<float>(k % 37), 0,
                            -27 + 1.5f * static_cast<float>(k / 37)};
            if (clear(p)) starts.push_back(p);
        }
        // Braces evaluate left to right, so x takes the first number of each pair and z the
        // second. Unlike the starts, these points are not tested against walls or crates.
        for (int i = 0; i < 64; ++i)
            destinations.push_back({-27 + 54 * next(), 0, -27 + 54 * next()});
    }
};

// --- The host's version. ---

class Wanderer final : public host::Component {
public:
    // Borrowed from the layout; it has to be set before the first update, which dereferences it.
    const std::vector<Vector3>* destinations = nullptr;
    size_t next = 0;
    void OnStart() override { _agent = GetComponent<host::NavMeshAgent>(); }
    // As the game's bots do: a new destination once the old one is reached.
    void OnUpdate() override {
        // While a path is still being worked out, the checks below could take the agent for idle
        // and replace its destination again.
        if (_agent->PathPending()) return;
        // The distance is read only when there is a path. An agent without one moves on to the
        // next destination, just like one that has arrived.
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
        // If the prey reference yields null, the monster gets no new destination this frame.
        if (host::Transform* t = prey.Get()) _agent->SetDestination(t->Position());
    }

private:
    host::NavMeshAgent* _agent = nullptr;
};

class TriggerCounter final : public host::Component {
public:
    long stays = 0;
    // The handler does next to nothing, so the cost that shows is that of detecting and delivering
    // the contact.
    void OnTriggerStay(host::Collider&) override { ++stays; }
};

struct HostWorld {
    host::testing::World world;
    // Initialised from `world`, so it must stay declared after it.
    host::Scene& scene = world.GetScene();

    HostWorld(const WorldLayout& layout, int runners) {
        // The bare world receives the same kStep; different steps would make the two physics loads
        // incomparable.
        host::Time::SetFixedDeltaTime(kStep);
        auto& nav = scene.GetSystem<host::NavigationSystem>();
        host::NavigationSystem::BuildSettings settings;
        settings.agentRadius = kAgentRadius;
        // Needs at least runners + 1 places, for the monster as well; 8 leaves seven spare.
        settings.maxAgents = runners + 8;
        nav.SetBuildSettings(settings);

        host::GameObject& floor = world.Create("Floor");
        floor.GetTransform().SetPosition(layout.floor.center);
        floor.AddComponent<host::BoxCollider>().SetSize(layout.floor.size);
        floor.AddComponent<host::NavMeshStatic>(host::NavArea::Walkable);

        host::GameObject& walls = world.Create("Walls");
        // The Blocking mark sits on the parent alone. The wall children carry the colliders.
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
            // Volume times 500: 1.2 cubed is 1.728, so a crate weighs 864. The bare version uses
            // the same expression.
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
        // The monster comes last, so firstRunner is already set when the Chaser takes it as prey.
        for (int i = 0; i <= runners; ++i) {
            const bool monster = i == runners;
            host::GameObject& r = world.Create(monster ? "Monster" : "Runner");
            r.GetTransform().SetPosition(layout.starts[static_cast<size_t>(i)]);
            auto& capsule = r.AddComponent<host::CapsuleCollider>();
            capsule.SetRadius(kAgentRadius);
            capsule.SetHeight(1.8f);
            // Half the height of 1.8, which puts the capsule's foot at the object's origin on the
            // floor.
            capsule.SetCenter({0, 0.9f, 0});
            // A kinematic body is not pushed by forces or contacts, so the movement is left to the
            // agent.
            r.AddComponent<host::Rigidbody>().SetIsKinematic(true);
            auto& agent = r.AddComponent<host::NavMeshAgent>();
            agent.SetRadius(kAgentRadius);
            agent.SetSpeed(monster ? 1.4f : kAgentSpeed);
            agent.SetStoppingDistance(0.5f);
            // Cycles through qualities 0 to 3 by index; the bare agents get the same value for the
            // same index.
            agent.SetObstacleAvoidanceQuality(i % 4);
            if (monster) {
                r.AddComponent<Chaser>().prey = firstRunner;
            } else {
                auto& w = r.AddComponent<Wanderer>();
                w.destinations = &layout.destinations;
                // Spreads the runners over the 64 destinations. Runner 3 begins at 21, runner 10
                // at 70 % 64 = 6. As 7 and 64 share no factor, the first 64 runners all begin at
                // different entries.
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

// --- The bare version: the same bodies in a Bullet world of their own, the same agents in a crowd. ---

struct BareWorld {
    // Must stay declared before `world`, whose initialiser reads the floor and walls through this
    // reference.
    const WorldLayout& layout;
    std::vector<size_t> nextDestination;
    bench::BareWorld world;

    static std::vector<bench::BareBox> Boxes(const std::vector<Box>& boxes) {
        std::vector<bench::BareBox> out;
        for (const Box& b : boxes)
            out.push_back({b.center, b.size});
        return out;
    }

    BareWorld(const WorldLayout& s, int runners)
        : layout(s), world({layout.floor.center, layout.floor.size}, Boxes(layout.walls), kStep) {
        // Cut out as the host's obstacles are, again where a pushed one comes to rest.
        for (const Box& b : layout.crates)
            world.AddNavObstacle(
                world.AddDynamicBox({b.center, b.size}, b.size.x * b.size.y * b.size.z * 500), true, b.size);
        for (const Box& b : layout.triggers)
            world.AddTriggerBox({b.center, b.size});
        std::vector<bench::BareAgent> agents;
        for (int i = 0; i <= runners; ++i) {
            agents.push_back({layout.starts[static_cast<size_t>(i)],
                              i == runners ? 1.4f : kAgentSpeed,
                              kAgentRadius,
                              8,
                              true,
                              i % 4,
                              0,
                              0,
                              {},
                              bench::ProbeKind::Moving,
                              0.5f, // the host's agents' stopping distance
                              true});
            nextDestination.push_back(static_cast<size_t>(i) * 7);
        }
        world.BuildNavigation(agents);
    }

    double WalkingShare() const { return world.WalkingShare(); }

    void Frame() {
        // Physics first, then targets, then the crowd, so a move requested in this frame is
        // already there when the agents update.
        world.StepPhysics(kFrame);
        const int n = world.AgentCount();
        const int monster = n - 1;
        // The runners re-target on arrival; the monster follows the first runner every frame.
        for (int i = 0; i < n; ++i) {
            if (i == monster) {
                world.RequestMove(i, world.AgentPosition(0));
                continue;
            }
            if (world.PathPending(i)) continue;
            // The same rule as Wanderer's: a new destination on arrival or without a valid target.
            // The 0.5 equals the host agents' stopping distance, and the counter moves on only
            // when a request is made.
            if (world.Agent(i).targetState != DT_CROWDAGENT_TARGET_VALID || world.Arrived(i, 0.5f))
                world.RequestMove(i, layout.destinations[nextDestination[static_cast<size_t>(i)]++ %
                                                         layout.destinations.size()]);
        }
        world.UpdateAgents(kFrame);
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

    host::NavigationSystem& hostNav = host.scene.GetSystem<host::NavigationSystem>();
    const uint64_t hostPaths = hostNav.PathsPlanned();
    const long barePaths = bare.world.PathsPlanned();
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
    // Both worlds should do the same work: paths planned a frame (a slid target is none).
    state.counters["paths_host"] = static_cast<double>(hostNav.PathsPlanned() - hostPaths) / f;
    state.counters["paths_bare"] = static_cast<double>(bare.world.PathsPlanned() - barePaths) / f;
    // Both worlds should be busy alike: the share of agents walking at the end.
    state.counters["host_walking"] = host.WalkingShare();
    state.counters["bare_walking"] = bare.WalkingShare();
}
BENCHMARK(BM_SimFrame)->ArgName("runners")->Arg(6)->Arg(499)->Unit(benchmark::kMicrosecond);

} // namespace
