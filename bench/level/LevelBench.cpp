// The arena in play, headless, with a level camera live: the composed game scene from
// assets/arena.json (GameScene::Build) with six runners, the player's steered by the joystick and
// five bots on agents, played through its screens. The live camera renders into its 960 x 540
// texture (with the null renderer: culled and counted) and its view surface lies on the floor. The
// same runners also run on bare Bullet and a bare Detour crowd in the same process
// (bench/common/BareWorld.h), with the bodies of the same hazards from the same layout switched in
// and out as the game's are, so that the game's and the host's own cost shows as level_vs_bare
// (colliders and bare_objects say both sides carried as much).
// Timed are the steady frames of a countdown: its camera live, the game running, no shot in the
// frame, and half a second on from the camera going live or play resuming. Every heap allocation
// of the game's frames is counted, on any thread (bench/common/HeapCounter.h); the first frames of
// a countdown are counted apart (allocs_per_countdown_start), and so are the frames in which a
// runner is caught or play ends (allocs_per_event_frame). A won level is left through its board's
// continue control and the same level is played again, so a case means one level at any
// --benchmark_min_time: at 1 the arena is at its quietest, at 3 the monster first hunts, at 10
// every obstacle is active. The bare side does the game's work, no more and no less: the counters
// pairs_game and pairs_bare (touching pairs after a frame) and paths_game and paths_bare (move
// requests that planned a path, a frame) say so. level_vs_bare_cpu is the same ratio in this
// thread's processor time, which a loaded machine disturbs less.
//
// BM_Scaling plays the same way with 6, 24 and 96 runners (the game's own bots, more of them) at
// levels 1, 10 and 30, the game alone.
//
// BM_ViewBuild times one view surface as a camera going live builds it at level 10: the fan of
// rays on the real walls and every pushed box (FieldOfView::DrawFieldOfView) and its mesh collider
// baked into the physics world; boxes and points_on_boxes say how much the boxes cut.

#include "app/AssetPaths.h"
#include "characters/HunterAnimationController.h"
#include "characters/Player.h"
#include "flow/GameManager.h"
#include "framework/DataManager.h"
#include "hazards/Glass.h"
#include "hazards/Laser.h"
#include "hazards/ObstaclePrefab.h"
#include "hazards/PunchButton.h"
#include "hazards/Puncher.h"
#include "host/core/GameObject.h"
#include "host/core/Layers.h"
#include "host/core/Random.h"
#include "host/core/Scene.h"
#include "host/core/Time.h"
#include "host/navigation/NavMeshAgent.h"
#include "host/navigation/NavigationSystem.h"
#include "host/physics/MeshCollider.h"
#include "host/physics/Physics.h"
#include "host/physics/PhysicsWorld.h"
#include "host/physics/SphereCollider.h"
#include "host/render/Camera.h"
#include "host/render/Screen.h"
#include "host/testing/World.h"
#include "host/ui/Button.h"
#include "level/CameraManager.h"
#include "level/Coin.h"
#include "level/FieldOfView.h"
#include "level/LevelManager.h"
#include "level/ShotClock.h"
#include "scene/GameLayers.h"
#include "scene/GameScene.h"
#include "scene/LevelLayout.h"

#include "bench/common/BareWorld.h"
#include "bench/common/HeapCounter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

using host::Vector2;
using host::Vector3;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kStep = 0.02f;
constexpr int kRunners = 6; // the player's and five bots, as the game will have
// The game's runner (game/scene/GameScene.cpp): a capsule 2 m tall, and a view probe as tall.
constexpr float kRunnerRadius = bench::BareWorld::AgentRadius;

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

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// The processor time this thread has had, in seconds.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// --- One view surface. ---

void BM_ViewBuild(benchmark::State& state) {
    const int index = static_cast<int>(state.range(0));
    host::testing::World world;
    host::Scene& scene = world.GetScene();
    // At level 10 every pushed box stands in the arena, and the boxes cut the views too.
    QVEngine::Scripts::Managers::DataManager::SetStartLevel(10);
    const GameBuild game = GameScene::Build(scene, Arena());
    QVEngine::Scripts::Managers::DataManager::SetStartLevel(std::nullopt);
    const LevelBuild& level = game.level;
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
    // How much the boxes cut: the boxes standing, and the fan's points that end on one.
    int boxes = 0, onBoxes = 0;
    for (const auto& obstacle : game.levelManager->Obstacles)
        if (obstacle.Get() && obstacle->GetGameObject().ActiveInHierarchy()) ++boxes;
    const Vector3 eye = view.GetTransform().Position();
    const uint32_t boxMask = host::Layers::GetMask({"GameCube"});
    for (const Vector3& p : fov.ViewPoints()) {
        const Vector3 to = p - eye;
        const float dist = to.Magnitude();
        if (dist > 0.01f && host::Physics::Raycast(eye, to / dist, dist + 0.05f, boxMask,
                                                   host::QueryTriggerInteraction::Ignore))
            ++onBoxes;
    }
    state.counters["boxes"] = boxes;
    state.counters["points_on_boxes"] = onBoxes;
    state.counters["triangles"] = static_cast<double>(fov.viewMesh->Triangles().size() / 3);
}
BENCHMARK(BM_ViewBuild)->ArgName("camera")->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

// --- A large arena built, started and torn down. ---

// The arena with `panes` more glass panes in rows over the floor: each pane is a body with its
// shards (built up front and parked), so the physics world holds panes x (1 + columns x rows)
// objects. Times the build, the first frames (where the physics world takes them in) and the
// teardown, to show that each grows in step with the count and not with its square.
void BM_LargeArena(benchmark::State& state) {
    const int panes = static_cast<int>(state.range(0));
    LevelLayout layout = Arena();
    const float width = layout.floor.width * 0.9f;
    const int perRow = std::max(1, static_cast<int>(width / 1.2f));
    for (int i = 0; i < panes; ++i) {
        LevelLayout::Box pane;
        pane.name = "Pane";
        pane.center = {-width / 2 + static_cast<float>(i % perRow) * 1.2f, 1.0f,
                       -layout.floor.depth * 0.45f + static_cast<float>(i / perRow) * 0.3f};
        pane.size = {1.0f, 2.0f, 0.1f};
        layout.glasses.push_back(pane);
    }
    // This thread's processor time: the figures hold on a machine busy with other work.
    auto now = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    };
    double build = 0, start = 0, teardown = 0;
    for (auto _ : state) {
        const double t0 = now();
        auto world = std::make_unique<host::testing::World>();
        GameScene::Build(world->GetScene(), layout);
        const double t1 = now();
        world->Step(2);
        const double t2 = now();
        world.reset();
        const double t3 = now();
        build += t1 - t0;
        start += t2 - t1;
        teardown += t3 - t2;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["build_ms"] = build / n * 1e3;
    state.counters["first_frames_ms"] = start / n * 1e3;
    state.counters["teardown_ms"] = teardown / n * 1e3;
    state.counters["panes"] = static_cast<double>(layout.glasses.size());
}
BENCHMARK(BM_LargeArena)
    ->ArgName("panes")
    ->RangeMultiplier(2)
    ->Range(125, 4000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// --- The arena in play. ---

constexpr int kBots = kRunners - 1;
constexpr int kCountdownStartFrames = 30; // half a second from the camera going live, or play resuming

// The game as a player plays it: the start button tapped, the joystick held towards the middle of
// the live view, the album closed after each photo, the won and lost screens left by their buttons.
// Only the frames of a countdown with its camera live are measured.
struct GameArena {
    host::testing::World world;
    host::Scene& scene = world.GetScene();
    GameBuild build;
    std::vector<Player*> runners; // [0] is the player's
    ShotClock* clock = nullptr;
    CameraManager* cameras = nullptr;
    float runnerSpeed = 0; // m/s
    bool holding = false;
    int shots = 0, levels = 0;

    int startLevel;

    // `layout` is the arena's own unless a case asks for more runners.
    explicit GameArena(int level, const LevelLayout& layout = Arena()) : startLevel(level) {
        QVEngine::Scripts::Managers::DataManager::SetStartLevel(startLevel);
        build = GameScene::Build(scene, layout);
        QVEngine::Scripts::Managers::DataManager::SetStartLevel(std::nullopt);
        // Player._currentMoveSpeed is multiplied by the frame's duration.
        runnerSpeed = layout.runner.moveSpeed * kFrame;
        for (const auto& runner : build.levelManager->Players)
            runners.push_back(runner.Get());
        if (&layout == &Arena() && runners.size() != kRunners) {
            std::fprintf(stderr, "the arena has %zu runners, the bench models %d\n", runners.size(),
                         kRunners);
            std::exit(1);
        }
        clock = build.screens.shotClock.Get();
        cameras = CameraManager::Instance();
        world.Step(2);
    }

    host::GameObject* Hunter() const {
        HunterAnimationController* h = build.levelManager->HunterAnimationController.Get();
        return h ? &h->GetGameObject() : nullptr;
    }
    const std::string& State() const {
        return QVEngine::Scripts::Managers::GameManager::Instance()->CurrentState->GetName();
    }
    host::Vector2 ScreenMiddle() const {
        return {static_cast<float>(host::Screen::Width()) * 0.5f,
                static_cast<float>(host::Screen::Height()) * 0.5f};
    }
    const FieldOfView* LiveView() const {
        const int live = cameras->_lastIndex;
        if (live < 0) return nullptr;
        host::GameObject* view = build.level.cameras[static_cast<size_t>(live)].view.Get();
        return view ? view->GetComponent<FieldOfView>() : nullptr;
    }
    bool CameraLive() const {
        const int live = cameras->_lastIndex;
        host::Camera* camera =
            live < 0 ? nullptr : build.level.cameras[static_cast<size_t>(live)].camera.Get();
        return camera && camera->GetGameObject().ActiveInHierarchy();
    }
    // Halfway out along the middle ray of the live view: where the player stands for a photo.
    Vector3 PlayerTarget() const {
        const FieldOfView* fov = LiveView();
        if (!fov || fov->ViewPoints().empty()) return {};
        const Vector3 eye = fov->GetTransform().Position();
        Vector3 at = eye + (fov->ViewPoints()[fov->ViewPoints().size() / 2] - eye) * 0.5f;
        at.y = 0;
        return at;
    }
    void Release() {
        if (holding) world.Release();
        holding = false;
    }

    // Plays the screens' part; true when the coming frame is a countdown frame to measure.
    bool Prepare() {
        const std::string& state = State();
        if (state != "GameInProgress") {
            Release();
            if (state == "Loadout") {
                // A won level raised the saved one: the same level again, from a fresh start
                // screen, so that a case means one level at any minimum time.
                auto* data = QVEngine::Scripts::Managers::DataManager::Instance();
                if (data->Level != startLevel) {
                    data->Level = startLevel;
                    data->SaveData();
                    QVEngine::Scripts::Managers::GameManager::Instance()->SwitchState("Loadout");
                    world.Step();
                }
                world.Tap(ScreenMiddle());
                world.RunUntil([&] { return State() == "GameInProgress"; }, 3.0f);
            } else if (state == "Win") {
                // The tally shows NEXT LEVEL, which brings the board up; its continue control ends it.
                host::Button* next = build.screens.nextLevelButton.Get();
                host::Button* onward = build.screens.boardContinue.Get();
                if (next && next->GetGameObject().ActiveInHierarchy()) {
                    next->Press();
                } else if (onward && onward->GetGameObject().ActiveInHierarchy()) {
                    ++levels;
                    onward->Press();
                }
            } else if (state == "GameOver") {
                build.screens.restartButton->Press();
            }
            return false;
        }
        if (clock->IsPhotoWaiting()) {
            Release();
            ++shots;
            build.screens.albumClose->Press();
            return false;
        }
        // The joystick towards the player's place in the view, let go there.
        const Vector3 d = PlayerTarget() - runners[0]->GetTransform().Position();
        const Vector2 middle = ScreenMiddle();
        if (Vector2{d.x, d.z}.Magnitude() > 0.5f) {
            const Vector2 knob = middle + Vector2{d.x, d.z}.Normalized() * 60.0f;
            if (!holding)
                world.Press(middle);
            else
                world.Drag(knob);
            holding = true;
        } else {
            Release();
        }
        return CameraLive() && host::Time::TimeScale() > 0 && clock->CurrentTime() > 2 * kFrame;
    }
    void Frame() { scene.RunFrame(kFrame); }
    int RunnersIn() const {
        int n = 0;
        for (const Player* r : runners)
            n += r->RootObject().ActiveInHierarchy();
        return n;
    }
    int BotsAlive() const {
        int n = 0;
        for (int i = 1; i < kRunners; ++i)
            if (runners[static_cast<size_t>(i)]->RootObject().ActiveInHierarchy()) ++n;
        return n;
    }
    double WalkingShare() const {
        double walking = 0, alive = 0;
        for (int i = 1; i < kRunners; ++i) {
            if (!runners[static_cast<size_t>(i)]->RootObject().ActiveInHierarchy()) continue;
            ++alive;
            if (runners[static_cast<size_t>(i)]->NavigationAgent->Velocity().Magnitude() > 0.1f) ++walking;
        }
        return alive ? walking / alive : 0;
    }
};

// The same runners on bare Bullet and Detour, kept in step with the game's outline: the same live
// view, the same starts after each start screen, the same runners dead. The bots head for a
// random point of the view's box after the same kind of wait, with the same kind of avoidance,
// and let their path go on arriving, as the game's bots do; they linger and the monster hunts in
// play only, as the game's drivers run.
struct BareArena {
    bench::BareWorld world;
    btRigidBody* player = nullptr;
    btCollisionObject* view = nullptr;
    host::Pcg32 random;
    std::vector<float> waits; // s until each bot heads for the view; below 0 once it has
    // As the game's bots: one standing still for a second picks a new spot after a wait, short
    // out of view and long in it. Timed in play only, and never started again: the game's keep
    // theirs from one level to the next.
    struct Linger {
        Vector3 last;
        float still = 0, delay = 0;
    };
    std::vector<Linger> lingers = std::vector<Linger>(kBots);
    std::vector<bool> inView = std::vector<bool>(kBots, false); // the game's judgement, followed
    float speed;
    float stoppingDistance = 0; // the bots' agents'
    Vector3 playerTarget;
    host::Bounds viewBox;
    btSphereShape* zone = nullptr; // the monster's
    int prey = -1;                 // what the monster chases: 0 the player, 1.. a bot; -1 none
    std::vector<int> zoneList;     // the runners in its zone, as prey is numbered

    // The hazards' bodies from the same layout, switched in and out as the game's are: the
    // obstacles the level keeps (dynamic, cut out of the nav mesh), the panes' triggers and their
    // shards once broken, the beam while it is on, the punchers' fists moving as the game's, the
    // coins not yet taken, and the triggers of the buttons, the pads and the water.
    struct Pane {
        btCollisionObject* trigger = nullptr;
        std::vector<btRigidBody*> shards;
        std::vector<btTransform> starts;
        bool broken = false;
    };
    std::vector<btRigidBody*> obstacles;
    std::vector<btTransform> obstacleStarts;
    std::vector<Pane> panes;
    float shardForce = 0, shardRadius = 0;
    btCollisionObject* beam = nullptr;
    std::vector<btRigidBody*> fists;
    std::vector<btTransform> fistPoses; // the game's, each frame
    std::vector<btCollisionObject*> coins;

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

    static btTransform Yawed(Vector3 at, float degrees) {
        return btTransform(btQuaternion(btVector3(0, 1, 0), degrees * host::Mathf::Deg2Rad),
                           btVector3(at.x, at.y, at.z));
    }
    static btTransform PoseOf(const host::Transform& t) {
        const host::Quaternion q = t.Rotation();
        const Vector3 p = t.Position();
        return btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
    }

    // Before the navigation: what stands in the bots' way is cut out with it.
    std::vector<bench::BareBox> AddHazards(const LevelLayout& layout, const GameArena& game) {
        const LevelLayout::HazardShapes& shapes = layout.hazardShapes;
        for (const LevelLayout::Obstacle& o : layout.obstacles) {
            const bool box = o.shape == LevelLayout::Obstacle::Shape::Box;
            btRigidBody* body =
                box ? world.AddDynamicBox({o.position, o.size, o.rotationY},
                                          o.size.x * o.size.y * o.size.z * 500)
                    : world.AddDynamicSphere(o.position, o.radius, o.radius * o.radius * 3.18f * 500);
            world.AddNavObstacle(body, box, box ? o.size : Vector3::one() * (2 * o.radius));
            obstacles.push_back(body);
            obstacleStarts.push_back(Yawed(o.position, o.rotationY));
        }
        const LevelLayout::GlassShards& grid = layout.glassShards;
        shardForce = grid.force;
        shardRadius = grid.radius;
        for (const LevelLayout::Box& g : layout.glasses) {
            Pane& pane = panes.emplace_back();
            pane.trigger = world.AddTriggerBox({g.center, g.size, g.rotationY});
            const btTransform place = Yawed(g.center, g.rotationY);
            const float w = g.size.x / static_cast<float>(grid.columns),
                        h = g.size.y / static_cast<float>(grid.rows);
            for (int r = 0; r < grid.rows; ++r)
                for (int c = 0; c < grid.columns; ++c) {
                    const btTransform at =
                        place * btTransform(btQuaternion::getIdentity(),
                                            btVector3(-g.size.x / 2 + w * (static_cast<float>(c) + 0.5f),
                                                      -g.size.y / 2 + h * (static_cast<float>(r) + 0.5f), 0));
                    const btVector3 o = at.getOrigin();
                    btRigidBody* shard =
                        world.AddDynamicBox({{o.x(), o.y(), o.z()},
                                             {w * shapes.glass.shardFill, h * shapes.glass.shardFill,
                                              g.size.z * shapes.glass.shardThickness},
                                             g.rotationY},
                                            grid.mass);
                    world.SetInWorld(shard, false);
                    pane.shards.push_back(shard);
                    pane.starts.push_back(at);
                }
        }
        if (layout.laser) {
            const LevelLayout::Laser& l = *layout.laser;
            const float pressure = shapes.laser.pressureHeight;
            world.AddTriggerBox({l.button.position + Vector3{0, pressure / 2, 0},
                                 {l.button.size.x, pressure, l.button.size.y}});
            beam = world.AddTriggerBox({l.beam.center, l.beam.size, l.beam.rotationY});
            world.SetInWorld(beam, false);
        }
        std::vector<bench::BareBox> bases;
        const LevelLayout::HazardShapes::PunchPad& pad = shapes.punchPad;
        for (const LevelLayout::PunchPad& p : layout.punchPads) {
            world.AddTriggerBox({p.pad.position + Vector3{0, pad.areaHeight / 2, 0},
                                 {p.pad.size.x, pad.areaHeight, p.pad.size.y}});
            const btTransform machine = Yawed(p.puncherPosition, p.puncherHeading + 90);
            const btVector3 base = machine * btVector3(pad.baseSize.x / 2, pad.baseSize.y / 2, 0);
            bases.push_back({{base.x(), base.y(), base.z()}, pad.baseSize, p.puncherHeading + 90});
            world.AddStaticBox(bases.back());
            const btVector3 fist = machine * btVector3(-pad.fistRest - pad.fistSize.x / 2, pad.fistHeight, 0);
            fists.push_back(
                world.AddKinematicBox({{fist.x(), fist.y(), fist.z()}, pad.fistSize, p.puncherHeading + 90}));
            fistPoses.push_back(fists.back()->getWorldTransform());
        }
        for (const LevelLayout::Water& w : layout.water) {
            const LevelLayout::HazardShapes::Water& water = shapes.water;
            const bench::BareBox volume{w.area.position + Vector3{0, (water.lip - water.depth) / 2, 0},
                                        {w.area.size.x, water.depth + water.lip, w.area.size.y}};
            world.AddTriggerBox(volume);
            if (!w.wayIn) world.AddBlockingVolume(volume);
        }
        for (const auto& coin : game.build.coins)
            coins.push_back(
                world.AddTriggerSphere(coin->GetTransform().Position(), layout.coin.triggerRadius));
        return bases;
    }

    BareArena(const LevelLayout& layout, const GameArena& game)
        : world(Floor(layout), Blocking(layout), kStep, layout.runner.height), random(7), waits(kBots, -1),
          speed(game.runnerSpeed) {
        // The runner's shape as the arena file gives it to the game's builder.
        const float height = layout.runner.height, probe = layout.runner.probeRadius,
                    seaProbe = layout.runner.seaProbeRadius;
        player = world.AddDynamicCapsule(Foot(game, 0));
        world.AddProbe(player, {}, probe, height, bench::ProbeKind::View);
        // The water's probe at the feet.
        world.AddProbe(player, {0, seaProbe - height / 2, 0}, seaProbe);
        const std::vector<bench::BareBox> bases = AddHazards(layout, game);
        std::vector<bench::BareAgent> agents;
        for (int i = 1; i < kRunners; ++i) {
            const host::NavMeshAgent& a = *game.runners[static_cast<size_t>(i)]->NavigationAgent;
            stoppingDistance = a.StoppingDistance();
            agents.push_back({Foot(game, i),
                              a.Speed(),
                              a.Radius(),
                              a.Acceleration(),
                              true,
                              static_cast<int>(a.ObstacleAvoidance()),
                              probe,
                              height,
                              {},
                              bench::ProbeKind::View,
                              a.StoppingDistance(),
                              a.AutoBraking()});
        }
        // The monster has no body: its touch and its zone are triggers on an object its agent
        // moves, static to the host.
        const host::NavMeshAgent& m = *game.Hunter()->GetComponent<host::NavMeshAgent>();
        const auto& touch = *game.Hunter()->GetComponent<host::SphereCollider>();
        agents.push_back({game.Hunter()->GetTransform().Position(), HunterAnimationController::Speed,
                          m.Radius(), m.Acceleration(), false, static_cast<int>(m.ObstacleAvoidance()),
                          touch.Radius(), 0, touch.Center() - Vector3{0, height / 2, 0},
                          bench::ProbeKind::Still, m.StoppingDistance(), m.AutoBraking()});
        world.BuildNavigation(agents, bases);
        for (int i = 0; i < kBots; ++i)
            world.AddAgentProbe(i, {0, seaProbe, 0}, seaProbe);
        zone = static_cast<btSphereShape*>(world.AddAgentProbe(kBots, {}, 1, 0, bench::ProbeKind::Still));
        zoneList.reserve(kRunners);
        world.SetAgentActive(kBots, false);
    }
    static Vector3 Foot(const GameArena& game, int i) {
        Vector3 p = game.runners[static_cast<size_t>(i)]->GetTransform().Position();
        p.y = 0;
        return p;
    }

    // A new view went live in the game: the same surface here, and the bots sent after their waits.
    void ViewLive(const GameArena& game) {
        const FieldOfView& fov = *game.LiveView();
        if (view) world.Remove(view);
        const host::Mesh& mesh = *fov.viewMesh;
        std::vector<Vector3> vertices;
        for (Vector3 v : mesh.Vertices())
            vertices.push_back(fov.GetTransform().TransformPoint(v));
        view = world.AddTriggerMesh({}, vertices, mesh.Triangles());
        viewBox = fov.GetGameObject().GetComponent<host::MeshCollider>()->GetBounds();
        playerTarget = game.PlayerTarget();
        for (float& w : waits)
            w = random.Range(0.5f, 2.0f);
    }
    // The hazards as the game's are now: kept obstacles, the beam, the coins, the fists; a pane
    // the game broke breaks here, blown from the runner nearest to it.
    void FollowHazards(const GameArena& game) {
        const LevelManager& levels = *game.build.levelManager;
        if (const Laser* laser = levels.Laser.Get())
            world.SetInWorld(beam, laser->_laser->ActiveInHierarchy());
        for (size_t i = 0; i < coins.size(); ++i)
            world.SetInWorld(coins[i], game.build.coins[i]->GetGameObject().ActiveInHierarchy());
        for (size_t i = 0; i < fists.size(); ++i)
            fistPoses[i] = PoseOf(game.build.punchPads[i]->_puncher->GetTransform());
        for (size_t i = 0; i < panes.size(); ++i) {
            if (panes[i].broken || !levels.Glasses[i]->IsBroken()) continue;
            const Vector3 at = levels.Glasses[i]->GetTransform().Position();
            Vector3 from = game.runners[0]->GetTransform().Position();
            for (const Player* r : game.runners)
                if (r->RootObject().ActiveInHierarchy() &&
                    Vector3::Distance(r->GetTransform().Position(), at) < Vector3::Distance(from, at))
                    from = r->GetTransform().Position();
            Break(panes[i], btVector3(from.x, from.y, from.z));
        }
    }
    void Break(Pane& pane, const btVector3& centre) {
        pane.broken = true;
        world.SetInWorld(pane.trigger, false);
        for (size_t k = 0; k < pane.shards.size(); ++k) {
            btRigidBody* shard = pane.shards[k];
            shard->setWorldTransform(pane.starts[k]);
            shard->setLinearVelocity(btVector3(0, 0, 0));
            shard->setAngularVelocity(btVector3(0, 0, 0));
            world.SetInWorld(shard, true);
            shard->activate(true);
            btVector3 mn, mx;
            shard->getAabb(mn, mx);
            const btVector3 closest(std::clamp(centre.x(), mn.x(), mx.x()),
                                    std::clamp(centre.y(), mn.y(), mx.y()),
                                    std::clamp(centre.z(), mn.z(), mx.z()));
            const float d = closest.distance(centre);
            if (d >= shardRadius) continue;
            btVector3 dir = shard->getWorldTransform().getOrigin() - centre;
            if (dir.length2() < 1e-12f) dir = btVector3(0, 1, 0);
            shard->applyCentralForce(dir.normalized() * shardForce * (1 - d / shardRadius));
        }
    }

    // The start screen placed every runner anew.
    void Placed(const GameArena& game) {
        const LevelManager& levels = *game.build.levelManager;
        for (size_t i = 0; i < obstacles.size(); ++i)
            world.SetObstacleActive(static_cast<int>(i),
                                    levels.Obstacles[i]->GetGameObject().ActiveInHierarchy(),
                                    obstacleStarts[i]);
        for (Pane& pane : panes) {
            for (btRigidBody* shard : pane.shards)
                world.SetInWorld(shard, false);
            world.SetInWorld(pane.trigger, true);
            pane.broken = false;
        }
        FollowHazards(game);
        world.Teleport(player, Foot(game, 0));
        for (int i = 0; i < kBots; ++i) {
            world.SetAgentActive(i, true, Foot(game, i + 1));
            waits[static_cast<size_t>(i)] = -1;
        }
        // From level 3 the monster is let in, at one of its starts, its zone as wide as the level's.
        const host::GameObject* hunter = game.Hunter();
        world.SetAgentActive(kBots, false);
        prey = -1;
        zoneList.clear();
        if (hunter->ActiveInHierarchy()) {
            zone->setUnscaledRadius(hunter->GetTransform()
                                        .GetChild(0)
                                        ->GetGameObject()
                                        .GetComponent<host::SphereCollider>()
                                        ->WorldRadius());
            world.SetAgentActive(kBots, true, hunter->GetTransform().Position());
        }
    }
    // As the monster hunts: once a runner is in its zone it chases the first one that came in,
    // followed every frame while anyone is in the zone; with none, it stands.
    void Hunt() {
        if (!world.AgentActive(kBots)) return;
        const Vector3 at = world.AgentPosition(kBots);
        auto position = [&](int runner) {
            if (runner == 0) {
                const btVector3 p = player->getWorldTransform().getOrigin();
                return Vector3{p.x(), 0, p.z()};
            }
            return world.AgentPosition(runner - 1);
        };
        auto inZone = [&](int runner) {
            if (runner > 0 && !world.AgentActive(runner - 1)) return false;
            Vector3 d = position(runner) - at;
            d.y = 0;
            return d.Magnitude() < zone->getRadius() + kRunnerRadius;
        };
        // The zone's list as its trigger keeps it: in the order the runners came in, each gone
        // when it leaves or is caught.
        std::erase_if(zoneList, [&](int r) { return !inZone(r); });
        for (int r = 0; r < kRunners; ++r)
            if (inZone(r) && std::find(zoneList.begin(), zoneList.end(), r) == zoneList.end())
                zoneList.push_back(r);
        if (zoneList.empty()) {
            if (prey >= 0) world.ResetMove(kBots);
            prey = -1;
            return;
        }
        // The prey is chased while anyone is in the zone, even once it has left it.
        if (prey < 0 || (prey > 0 && !world.AgentActive(prey - 1))) prey = zoneList.front();
        world.RequestMove(kBots, position(prey));
    }
    void Died(int bot) { world.SetAgentActive(bot, false); }

    // `inPlay`: the game's frame began in play, where its bots and monster steer; outside it only
    // the waits already begun run out.
    void Frame(bool inPlay) {
        for (size_t i = 0; i < fists.size(); ++i)
            bench::BareWorld::MoveKinematic(fists[i], fistPoses[i]);
        // As the game's frame: the player's velocity is set in the frame, before the steps due.
        const btVector3 at = player->getWorldTransform().getOrigin();
        const btVector3 d(playerTarget.x - at.x(), 0, playerTarget.z - at.z());
        const btVector3 v = d.length() > 0.5f ? d.normalized() * speed : btVector3(0, 0, 0);
        player->setLinearVelocity(btVector3(v.x(), player->getLinearVelocity().y(), v.z()));
        world.StepPhysics(kFrame);
        for (int i = 0; inPlay && i < kBots; ++i) {
            if (!world.AgentActive(i)) continue;
            // Arrived: the path is let go, so a bot pushed off its spot stays where it is pushed.
            if (world.HasPath(i) && world.RemainingDistance(i) <= stoppingDistance) world.ResetMove(i);
            Linger& l = lingers[static_cast<size_t>(i)];
            const Vector3 now = world.AgentPosition(i);
            const float moved = Vector3::Distance(now, l.last);
            if (moved < 0.01f) {
                l.still += kFrame;
                l.delay -= kFrame;
                if (l.delay <= -0.5f && l.still > 1) {
                    l.delay =
                        inView[static_cast<size_t>(i)] ? random.Range(2.0f, 8.0f) : random.Range(0.0f, 2.0f);
                    l.still = 0;
                    waits[static_cast<size_t>(i)] = l.delay;
                }
            } else if (moved < 5) {
                l.still = 0; // running; a longer jump is a placing and changes nothing
            }
            l.last = now;
        }
        for (int i = 0; i < kBots; ++i) {
            float& w = waits[static_cast<size_t>(i)];
            if (w < 0 || !world.AgentActive(i)) continue;
            w -= kFrame;
            if (w >= 0) continue;
            const Vector3 mn = viewBox.Min(), mx = viewBox.Max();
            world.RequestMove(i, {random.Range(mn.x + 4, mx.x - 4), 0, random.Range(mn.z + 4, mx.z - 4)});
            world.SetAvoidance(i, random.Range(0, 4));
        }
        if (inPlay) Hunt();
        world.UpdateAgents(kFrame);
    }
};

void BM_LevelFrame(benchmark::State& state) {
    const int startLevel = static_cast<int>(state.range(0));
    GameArena game(startLevel);
    if (QVEngine::Scripts::Managers::DataManager::Instance()->Level != startLevel) {
        state.SkipWithError("the arena did not start at the level asked for");
        return;
    }
    BareArena bare(Arena(), game);
    int liveCamera = -1;
    // What the coming game frame is, for the bare side to do the same: the game's time runs (the
    // bare side stands still while the album is open, as the game does), and it is in play, where
    // the game's bots and monster steer.
    bool running = true, inPlay = false;
    auto coming = [&] {
        running = host::Time::TimeScale() > 0;
        inPlay = game.State() == "GameInProgress";
    };
    std::string lastState;
    long plays = 0;
    bool wrongLevel = false;
    std::vector<bool> alive(kBots, true);
    // Keeps the bare world's outline as the game's: run before each frame pair, outside the timing.
    auto follow = [&] {
        if (game.State() != lastState) {
            lastState = game.State();
            if (lastState == "GameInProgress") {
                // Each start is of the case's level, however the last one ended.
                ++plays;
                wrongLevel |= QVEngine::Scripts::Managers::DataManager::CurrentLevel() != startLevel;
                bare.Placed(game);
                alive.assign(kBots, true);
                liveCamera = -1;
            }
        }
        if (lastState != "GameInProgress") return;
        bare.FollowHazards(game);
        if (game.cameras->_lastIndex != liveCamera && game.CameraLive()) {
            liveCamera = game.cameras->_lastIndex;
            bare.ViewLive(game);
        }
        for (int i = 0; i < kBots; ++i)
            bare.inView[static_cast<size_t>(i)] = game.runners[static_cast<size_t>(i) + 1]->IsAlive;
        for (int i = 0; i < kBots; ++i)
            if (alive[static_cast<size_t>(i)] &&
                !game.runners[static_cast<size_t>(i) + 1]->RootObject().ActiveInHierarchy()) {
                alive[static_cast<size_t>(i)] = false;
                bare.Died(i);
            }
    };
    // Into play and through the first countdown: the glyphs of every second are drawn once (a
    // text's first glyphs are rendered and cached), and the runners are in the second view.
    while (game.shots < 1) {
        game.Prepare();
        follow();
        coming();
        game.Frame();
        if (running) bare.Frame(inPlay);
    }
    double gameTime = 0, bareTime = 0, bots = 0, hunted = 0;
    double pairsGame = 0, pairsBare = 0, pathsGame = 0, pathsBare = 0;
    double gameCpu = 0, bareCpu = 0; // this thread's processor time: what a loaded machine leaves alone
    host::PhysicsWorld& physics = host::PhysicsWorld::Of(game.scene);
    host::NavigationSystem& navigation = game.scene.GetSystem<host::NavigationSystem>();
    long allocs = 0, frames = 0, startAllocs = 0, countdowns = 0, sinceStart = 0;
    long eventAllocs = 0, events = 0;
    for (auto _ : state) {
        const bool prepared = game.Prepare();
        follow();
        if (wrongLevel) {
            state.SkipWithError("a level other than the case's was started");
            break;
        }
        if (!prepared) {
            sinceStart = 0;
            coming();
            game.Frame();
            if (running) bare.Frame(inPlay);
            continue;
        }
        // A countdown's first frames bake the new view's collider into Bullet and drop the runners
        // the last shot eliminated: counted apart, and not timed.
        if (sinceStart++ < kCountdownStartFrames) {
            countdowns += sinceStart == 1;
            const long before = bench::HeapAllocations();
            coming();
            game.Frame();
            startAllocs += bench::HeapAllocations() - before;
            if (running) bare.Frame(inPlay);
            continue;
        }
        const int runnersIn = game.RunnersIn();
        const uint64_t pathsBefore = navigation.PathsPlanned();
        const long barePathsBefore = bare.world.PathsPlanned();
        coming();
        const long before = bench::HeapAllocations();
        const double c0 = ThreadSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        game.Frame();
        const auto t1 = std::chrono::steady_clock::now();
        const double c1 = ThreadSeconds();
        const long made = bench::HeapAllocations() - before;
        // A runner caught in the frame, or play ended by it, is an event as a shot is: its
        // effects come out of their pools and the next screen comes up. Counted apart, not timed.
        if (game.RunnersIn() != runnersIn || game.State() != "GameInProgress") {
            eventAllocs += made;
            ++events;
            if (running) bare.Frame(inPlay);
            continue;
        }
        allocs += made;
        const double c2 = ThreadSeconds();
        if (running) bare.Frame(inPlay);
        const auto t2 = std::chrono::steady_clock::now();
        gameCpu += c1 - c0;
        bareCpu += ThreadSeconds() - c2;
        gameTime += Seconds(t1 - t0);
        bareTime += Seconds(t2 - t1);
        pairsGame += static_cast<double>(physics.TouchingPairCount());
        pairsBare += bare.world.TouchingPairs();
        pathsGame += static_cast<double>(navigation.PathsPlanned() - pathsBefore);
        pathsBare += static_cast<double>(bare.world.PathsPlanned() - barePathsBefore);
        bots += game.BotsAlive();
        hunted += game.Hunter()->ActiveInHierarchy();
        ++frames;
    }
    const double f = static_cast<double>(frames ? frames : 1);
    state.counters["frame_us"] = gameTime / f * 1e6;
    state.counters["bare_us"] = bareTime / f * 1e6;
    state.counters["level_vs_bare"] = bareTime > 0 ? gameTime / bareTime : 0;
    state.counters["level_vs_bare_cpu"] = bareCpu > 0 ? gameCpu / bareCpu : 0;
    state.counters["frame_cpu_us"] = gameCpu / f * 1e6;
    // Seconds of play a second of this machine runs.
    state.counters["realtime_factor"] = gameTime > 0 ? kFrame * f / gameTime : 0;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / f;
    state.counters["countdown_frames"] = static_cast<double>(frames);
    state.counters["allocs_per_countdown_start"] =
        countdowns ? static_cast<double>(startAllocs) / static_cast<double>(countdowns) : 0;
    state.counters["allocs_per_event_frame"] =
        events ? static_cast<double>(eventAllocs) / static_cast<double>(events) : 0;
    state.counters["event_frames"] = static_cast<double>(events);
    state.counters["shots"] = game.shots;
    state.counters["levels"] = game.levels;
    state.counters["plays"] = static_cast<double>(plays); // levels started, the first included
    state.counters["bots_alive"] = bots / f;
    state.counters["hunter_share"] = hunted / f; // of the frames, those with the monster in (level 3 on)
    // Both sides should carry the same things: the colliders in the game's physics world and the
    // objects in the bare one, at the end.
    state.counters["colliders"] = static_cast<double>(host::PhysicsWorld::Of(game.scene).ColliderCount());
    state.counters["bare_objects"] = bare.world.ObjectCount();
    // Both sides should do the same work: touching pairs after a frame and paths planned in one.
    state.counters["pairs_game"] = pairsGame / f;
    state.counters["pairs_bare"] = pairsBare / f;
    state.counters["paths_game"] = pathsGame / f;
    state.counters["paths_bare"] = pathsBare / f;
    state.counters["nav_polygons"] = navigation.GetStats().polygons;
    state.counters["bare_nav_polygons"] = bare.world.NavPolygons();
    state.counters["walking"] = game.WalkingShare();
    state.counters["bare_walking"] = bare.world.WalkingShare();
}
BENCHMARK(BM_LevelFrame)->ArgName("level")->Arg(1)->Arg(3)->Arg(10)->Unit(benchmark::kMicrosecond);

// --- How cost grows with the runners. ---

// The arena with `runners` runners: the game's own bots, as many as asked, at start places spread
// over the floor clear of walls, partitions, water and obstacles.
LevelLayout ArenaWith(int runners) {
    LevelLayout layout = Arena();
    const auto clear = [&](Vector3 p) {
        auto near = [&](Vector3 c, Vector3 size, float gap) {
            return std::fabs(p.x - c.x) < size.x * 0.5f + gap && std::fabs(p.z - c.z) < size.z * 0.5f + gap;
        };
        for (const auto* list : {&layout.walls, &layout.partitions, &layout.glasses})
            for (const LevelLayout::Box& b : *list) {
                // Turned boxes are kept clear by their widest reach.
                const float r = std::max(b.size.x, b.size.z);
                if (near(b.center, b.rotationY == 0 ? b.size : Vector3{r, b.size.y, r}, 1.2f)) return false;
            }
        for (const LevelLayout::Water& w : layout.water)
            if (near(w.area.position, {w.area.size.x, 0, w.area.size.y}, 1.5f)) return false;
        for (const LevelLayout::Obstacle& o : layout.obstacles)
            if (Vector3::Distance(p, {o.position.x, 0, o.position.z}) < 2.5f) return false;
        for (const LevelLayout::PunchPad& pad : layout.punchPads)
            if (Vector3::Distance(p, {pad.puncherPosition.x, 0, pad.puncherPosition.z}) < 2.5f) return false;
        for (const Vector3& taken : layout.startPositions)
            if (Vector3::Distance(p, taken) < 1.5f) return false;
        return true;
    };
    const float w = layout.floor.width * 0.5f - 2, d = layout.floor.depth * 0.5f - 2;
    std::vector<Vector3> spare;
    for (float z = -d; z <= d; z += 1.6f)
        for (float x = -w; x <= w; x += 1.6f)
            if (clear({x, 0, z})) spare.push_back({x, 0, z});
    // Evenly over the floor, not row by row.
    const size_t wanted =
        static_cast<size_t>(std::max(0, runners - static_cast<int>(layout.startPositions.size())));
    if (spare.size() < wanted) {
        std::fprintf(stderr, "the arena has room for %zu more runners, not %zu\n", spare.size(), wanted);
        std::exit(1);
    }
    for (size_t i = 0; i < wanted; ++i)
        layout.startPositions.push_back(spare[i * spare.size() / wanted]);
    layout.bots.count = runners - 1;
    return layout;
}

// The game's frame with 6, 24 and 96 runners at levels 1, 10 and 30, played as BM_LevelFrame plays
// (the same steady countdown frames timed, each level played again when it ends): frame_us,
// us_per_runner and runners. The game only; there is no bare side here.
void BM_Scaling(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const int startLevel = static_cast<int>(state.range(1));
    const LevelLayout layout = ArenaWith(count);
    GameArena game(startLevel, layout);
    if (static_cast<int>(game.runners.size()) != count) {
        state.SkipWithError("the arena did not take the runners asked for");
        return;
    }
    while (game.shots < 1) {
        game.Prepare();
        game.Frame();
    }
    double gameTime = 0, gameCpu = 0, runnersIn = 0;
    long frames = 0, sinceStart = 0;
    for (auto _ : state) {
        if (!game.Prepare()) {
            sinceStart = 0;
            game.Frame();
            continue;
        }
        if (sinceStart++ < kCountdownStartFrames) {
            game.Frame();
            continue;
        }
        const int in = game.RunnersIn();
        const double c0 = ThreadSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        game.Frame();
        const auto t1 = std::chrono::steady_clock::now();
        const double c1 = ThreadSeconds();
        if (game.RunnersIn() != in || game.State() != "GameInProgress") continue;
        gameTime += Seconds(t1 - t0);
        gameCpu += c1 - c0;
        runnersIn += in;
        ++frames;
    }
    const double f = static_cast<double>(frames ? frames : 1);
    state.counters["frame_us"] = gameTime / f * 1e6;
    state.counters["runners"] = count;
    // Of the runners in play in the timed frames (the caught ones leave), on average.
    state.counters["runners_in"] = runnersIn / f;
    // In processor time, which a loaded machine disturbs less than the clock on the wall.
    state.counters["us_per_runner"] = runnersIn > 0 ? gameCpu * 1e6 / runnersIn : 0;
    state.counters["frame_cpu_us"] = gameCpu / f * 1e6;
    state.counters["countdown_frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_Scaling)
    ->ArgNames({"runners", "level"})
    ->ArgsProduct({{6, 24, 96}, {1, 10, 30}})
    ->Unit(benchmark::kMicrosecond);

} // namespace
