// The arena in play, headless, with a level camera live: assets/arena.json built as the game builds
// it, six runners (the player's body and five agents), the live camera rendering into its 960 x 540
// texture and its view surface on the floor. The same bodies and agents also run on bare Bullet and
// a bare Detour crowd in the same process (bench/common/BareWorld.h), so that the game's and the
// host's own cost shows as the ratio level_vs_bare. Every heap allocation of the game's frames is
// counted, on any thread (bench/common/HeapCounter.h).
//
// BM_ViewBuild times one view surface as a camera going live builds it: the fan of rays on the
// real walls (FieldOfView::DrawFieldOfView) and its mesh collider baked into the physics world.

#include "app/AssetPaths.h"
#include "host/core/Component.h"
#include "host/core/GameObject.h"
#include "host/core/Layers.h"
#include "host/core/Random.h"
#include "host/core/Scene.h"
#include "host/core/Time.h"
#include "host/navigation/NavMeshAgent.h"
#include "host/navigation/NavigationSystem.h"
#include "host/physics/CapsuleCollider.h"
#include "host/physics/MeshCollider.h"
#include "host/physics/PhysicsWorld.h"
#include "host/physics/Rigidbody.h"
#include "host/physics/SphereCollider.h"
#include "host/render/Material.h"
#include "host/render/MeshFilter.h"
#include "host/render/MeshRenderer.h"
#include "host/render/RenderSystem.h"
#include "host/testing/World.h"
#include "level/CameraManager.h"
#include "level/FieldOfView.h"
#include "scene/GameLayers.h"
#include "scene/LevelBuilder.h"
#include "scene/LevelLayout.h"

#include "bench/common/BareWorld.h"
#include "bench/common/HeapCounter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using host::Vector3;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kStep = 0.02f;
constexpr int kRunners = 6; // the player's and five bots, as the game will have
constexpr float kRunnerHeight = 2.0f, kRunnerRadius = 0.4f;
constexpr float kProbeRadius = 0.3f;
const Vector3 kProbeOffset{0, -0.9f, 0}; // from the body's centre, at the runner's feet
constexpr float kBotSpeed = 5;

const LevelLayout& Arena() {
    static const LevelLayoutResult arena = [] {
        host::testing::World::UserLayers = &GameLayers::Define;
        return LoadLevelLayout(app::FindAssetsDir() / "arena.json");
    }();
    if (!arena.ok()) {
        std::fprintf(stderr, "%s\n", arena.error.c_str());
        std::exit(1);
    }
    return arena.layout;
}

// Every level camera's view, as the game gives it one: the fan with its renderer and outline.
void AddViews(host::Scene& scene, const LevelBuild& level) {
    for (const LevelBuild::CameraRig& rig : level.cameras) {
        host::GameObject& view = *rig.view.Get();
        const LevelLayout::Camera& c = rig.values;
        FieldOfView& fov = view.AddComponent<FieldOfView>();
        fov.viewRadius = c.viewRadius;
        fov.viewAngle = c.viewAngle;
        fov.meshResolution = c.meshResolution;
        fov.edgeResolveIterations = c.edgeResolveIterations;
        fov.edgeDstThreshold = c.edgeDstThreshold;
        fov.obstacleMask = 0;
        for (const std::string& layer : c.obstacleMask)
            if (const int bit = host::Layers::NameToLayer(layer); bit >= 0) fov.obstacleMask |= 1u << bit;
        fov.viewMeshFilter = &view.AddComponent<host::MeshFilter>();
        view.AddComponent<host::MeshRenderer>(level.viewMaterial);
        host::GameObject& outline = scene.CreateGameObject("Outline", &view.GetTransform());
        fov.outlineMeshFilter = &outline.AddComponent<host::MeshFilter>();
    }
}

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// --- One view surface. ---

void BM_ViewBuild(benchmark::State& state) {
    const int index = static_cast<int>(state.range(0));
    host::testing::World world;
    host::Scene& scene = world.GetScene();
    scene.BeginLoad();
    LevelBuild level = LevelBuilder::Build(scene, Arena());
    AddViews(scene, level);
    scene.EndLoad();
    world.Step();
    // The rig going live builds the view once and adds its collider.
    level.cameras[static_cast<size_t>(index)].rig->SetActive(true);
    world.Step();
    host::GameObject& view = *level.cameras[static_cast<size_t>(index)].view.Get();
    FieldOfView& fov = *view.GetComponent<FieldOfView>();
    host::MeshCollider& collider = *view.GetComponent<host::MeshCollider>();
    host::PhysicsWorld& physics = host::PhysicsWorld::Of(scene);

    double total = 0;
    long builds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        fov.DrawFieldOfView();
        collider.SetSharedMesh(fov.viewMesh);
        physics.SyncTransforms(); // the collider's mesh is baked here
        total += Seconds(std::chrono::steady_clock::now() - t0);
        ++builds;
    }
    state.counters["fov_build_us"] = builds ? total / static_cast<double>(builds) * 1e6 : 0;
    state.counters["rays"] = fov.RayCount();
    state.counters["triangles"] = static_cast<double>(fov.viewMesh->Triangles().size() / 3);
}
BENCHMARK(BM_ViewBuild)->ArgName("camera")->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

// --- The arena in play. ---

// Counts its probe's touches, as the view probes of the runners are touched by the view surface.
class ProbeCounter final : public host::Component {
public:
    long stays = 0;
    void OnTriggerStay(host::Collider&) override { ++stays; }
};

// The player's side: runs at the runner's speed towards a point, as the joystick would steer it.
class Runner final : public host::Component {
public:
    Vector3 target;
    float speed = 0;
    void OnStart() override { _rb = GetComponent<host::Rigidbody>(); }
    void OnUpdate() override {
        Vector3 d = target - GetTransform().Position();
        d.y = 0;
        host::Rigidbody* rb = _rb.Get();
        if (!rb) return;
        rb->SetVelocity(d.SqrMagnitude() > 0.25f ? d.Normalized() * speed : Vector3());
    }

private:
    host::Ref<host::Rigidbody> _rb;
};

// A bot's side: once the view is live, it walks to its point of the view and stays there.
class ViewSeeker final : public host::Component {
public:
    Vector3 target;
    void OnStart() override { _agent = GetComponent<host::NavMeshAgent>(); }
    void OnUpdate() override {
        host::NavMeshAgent* agent = _agent.Get();
        if (agent && !_sent) _sent = agent->SetDestination(target);
    }

private:
    host::Ref<host::NavMeshAgent> _agent;
    bool _sent = false;
};

struct Targets {
    std::vector<Vector3> points; // [0] the player's, then one a bot
};

// Points of the live view's box where the runners go: a random point for each bot, the middle
// for the player, seeded so that both versions get the same.
Targets ViewTargets(const host::Bounds& view) {
    Targets t;
    host::Random::InitState(7);
    t.points.push_back({view.center.x, 0, view.center.z});
    for (int i = 1; i < kRunners; ++i)
        t.points.push_back({host::Random::Range(view.Min().x, view.Max().x), 0,
                            host::Random::Range(view.Min().z, view.Max().z)});
    return t;
}

struct GameArena {
    host::testing::World world;
    host::Scene& scene = world.GetScene();
    LevelBuild level;
    CameraManager* cameras = nullptr;
    std::vector<host::GameObject*> runners; // the characters; [0] is the player's
    host::MeshCollider* view = nullptr;
    float playerSpeed = 0;

    GameArena() {
        const LevelLayout& layout = Arena();
        host::Time::SetFixedDeltaTime(kStep);
        scene.BeginLoad();
        level = LevelBuilder::Build(scene, layout);
        AddViews(scene, level);
        cameras = &scene.CreateGameObject("CameraManager").AddComponent<CameraManager>();
        for (const auto& rig : level.cameras)
            cameras->_cameras.push_back(rig.camera);
        cameras->ScreenMaterial = level.screenMaterial;
        // Player._currentMoveSpeed is multiplied by the frame's duration.
        playerSpeed = layout.runner.moveSpeed * kFrame;
        for (int i = 0; i < kRunners; ++i) {
            const bool player = i == 0;
            host::GameObject& root = scene.CreateGameObject(player ? "PlayerRunner" : "Bot");
            host::GameObject& body = scene.CreateGameObject("Character", &root.GetTransform());
            body.SetLayer(std::string_view("Character Controller"));
            body.GetTransform().SetPosition(layout.startPositions[static_cast<size_t>(i)] +
                                            Vector3{0, kRunnerHeight / 2, 0});
            auto& rb = body.AddComponent<host::Rigidbody>();
            rb.SetFreezeRotation(true);
            rb.SetIsKinematic(!player); // a bot's body follows its agent
            auto& capsule = body.AddComponent<host::CapsuleCollider>();
            capsule.SetRadius(kRunnerRadius);
            capsule.SetHeight(kRunnerHeight);
            if (player) {
                body.AddComponent<Runner>().speed = playerSpeed;
            } else {
                auto& agent = body.AddComponent<host::NavMeshAgent>();
                agent.SetSpeed(kBotSpeed);
                agent.SetRadius(kRunnerRadius);
                body.AddComponent<ViewSeeker>();
            }
            host::GameObject& probe = scene.CreateGameObject("Probe", &body.GetTransform());
            probe.GetTransform().SetLocalPosition(kProbeOffset);
            auto& sphere = probe.AddComponent<host::SphereCollider>();
            sphere.SetRadius(kProbeRadius);
            sphere.SetIsTrigger(true);
            probe.AddComponent<ProbeCounter>();
            runners.push_back(&body);
        }
        scene.EndLoad();
        world.Step();
        // The shot clock's first camera: it goes live, builds its view and renders into its texture.
        cameras->ActivateRandomCamera();
        host::GameObject& v = *level.cameras[static_cast<size_t>(cameras->_lastIndex)].view.Get();
        view = v.GetComponent<host::MeshCollider>();
    }

    void Aim(const Targets& t) {
        runners[0]->GetComponent<Runner>()->target = t.points[0];
        for (int i = 1; i < kRunners; ++i)
            runners[static_cast<size_t>(i)]->GetComponent<ViewSeeker>()->target =
                t.points[static_cast<size_t>(i)];
    }
    void Frame() { scene.RunFrame(kFrame); }
    double WalkingShare() const {
        double walking = 0;
        for (host::GameObject* r : runners)
            if (auto* a = r->GetComponent<host::NavMeshAgent>(); a && a->Velocity().Magnitude() > 0.1f)
                ++walking;
        return walking / (kRunners - 1);
    }
};

struct BareArena {
    bench::BareWorld world;
    btRigidBody* player = nullptr;
    Targets targets;
    float playerSpeed;
    bool sent = false;

    static std::vector<bench::BareBox> Blocking(const LevelLayout& layout) {
        std::vector<bench::BareBox> out;
        for (const auto* list : {&layout.walls, &layout.partitions})
            for (const LevelLayout::Box& b : *list)
                out.push_back({b.center, b.size, b.rotationY});
        return out;
    }
    static bench::BareBox Floor(const LevelLayout& layout) {
        const auto& f = layout.floor;
        return {{0, -f.thickness / 2, 0}, {f.width, f.thickness, f.depth}};
    }

    BareArena(const LevelLayout& layout, const GameArena& game, Targets t)
        : world(Floor(layout), Blocking(layout), kStep), targets(std::move(t)),
          playerSpeed(game.playerSpeed) {
        // The live view as the game built it, in world space.
        const host::Mesh& mesh = *game.view->SharedMesh();
        std::vector<Vector3> vertices;
        for (Vector3 v : mesh.Vertices())
            vertices.push_back(game.view->GetTransform().TransformPoint(v));
        world.AddTriggerMesh({}, vertices, mesh.Triangles());
        player = world.AddDynamicCapsule(layout.startPositions[0]);
        world.AddProbe(player, kProbeOffset, kProbeRadius);
        std::vector<bench::BareAgent> agents;
        for (int i = 1; i < kRunners; ++i) {
            const auto& a = *game.runners[static_cast<size_t>(i)]->GetComponent<host::NavMeshAgent>();
            agents.push_back({layout.startPositions[static_cast<size_t>(i)], a.Speed(),
                              static_cast<int>(a.ObstacleAvoidance()), kProbeRadius, kProbeOffset});
        }
        world.BuildNavigation(agents);
    }

    void Frame() {
        // As the game's frame: the player's velocity is set in the frame, before the steps due.
        const btVector3 at = player->getWorldTransform().getOrigin();
        btVector3 d(targets.points[0].x - at.x(), 0, targets.points[0].z - at.z());
        const btVector3 v = d.length2() > 0.25f ? d.normalized() * playerSpeed : btVector3(0, 0, 0);
        player->setLinearVelocity(btVector3(v.x(), player->getLinearVelocity().y(), v.z()));
        world.StepPhysics(kFrame);
        if (!sent)
            for (int i = 0; i < world.AgentCount(); ++i)
                sent = world.RequestMove(i, targets.points[static_cast<size_t>(i) + 1]);
        world.UpdateAgents(kFrame);
    }
};

void BM_LevelFrame(benchmark::State& state) {
    GameArena game;
    const Targets targets = ViewTargets(game.view->GetBounds());
    game.Aim(targets);
    BareArena bare(Arena(), game, targets);
    // Settle for two seconds: the runners are on their way into the view.
    for (int i = 0; i < 120; ++i) {
        game.Frame();
        bare.Frame();
    }

    double gameTime = 0, bareTime = 0;
    long allocs = 0, frames = 0;
    for (auto _ : state) {
        const long before = bench::HeapAllocations();
        const auto t0 = std::chrono::steady_clock::now();
        game.Frame();
        const auto t1 = std::chrono::steady_clock::now();
        allocs += bench::HeapAllocations() - before;
        bare.Frame();
        const auto t2 = std::chrono::steady_clock::now();
        gameTime += Seconds(t1 - t0);
        bareTime += Seconds(t2 - t1);
        ++frames;
    }
    const double f = static_cast<double>(frames ? frames : 1);
    state.counters["frame_us"] = gameTime / f * 1e6;
    state.counters["bare_us"] = bareTime / f * 1e6;
    state.counters["level_vs_bare"] = bareTime > 0 ? gameTime / bareTime : 0;
    // Seconds of play a second of this machine runs.
    state.counters["realtime_factor"] = gameTime > 0 ? kFrame * f / gameTime : 0;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / f;
    state.counters["walking"] = game.WalkingShare();
    state.counters["bare_walking"] = bare.world.WalkingShare();
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
