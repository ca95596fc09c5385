// Steady-state frames of characters and interface motion: runners whose animators switch between
// running, idle and poses and raise foot steps, monsters walking, endless there-and-back tweens,
// punch tweens that chain from their completions, and a real-time fade running through a time
// scale of 0. Every heap allocation counts (bench/common/HeapCounter.h).

#include "characters/CharacterControllers.h"
#include "host/animation/Animator.h"
#include "host/core/Time.h"
#include "host/testing/World.h"
#include "host/tween/Tween.h"
#include "host/tween/TweenSystem.h"

#include "bench/common/HeapCounter.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Runs, stops, strikes a pose, as the animation driver does.
class Driver : public host::Component {
public:
    int phase = 0;
    long steps = 0;
    void OnCreate() override {
        GetComponent<host::Animator>()->AddEventListener([this](std::string_view) { ++steps; });
    }
    void OnUpdate() override {
        host::Animator& a = *GetComponent<host::Animator>();
        const long f = host::Time::FrameCount() + phase;
        const bool run = (f / 90) % 2 == 0;
        a.SetBool("Run", run);
        a.SetBool("Pose", !run && (f / 180) % 2 == 0);
        a.SetInteger("VictoryPose", run ? -1 : 1 + static_cast<int>(f % 10));
    }
};

// Punches out and back for ever, each half started from the other's completion.
class Puncher : public host::Component {
public:
    void OnStart() override { Out(); }
    void Out() {
        host::Tween::LocalMoveX(GetTransform(), -2, 0.2f).OnComplete([this] { Back(); });
        host::Tween::ScaleX(GetTransform(), 2, 0.2f);
    }
    void Back() {
        host::Tween::LocalMoveX(GetTransform(), 0, 0.2f).OnComplete([this] { Out(); });
        host::Tween::ScaleX(GetTransform(), 1, 0.2f);
    }
};

void BM_AnimationFrame(benchmark::State& state) {
    const int runners = static_cast<int>(state.range(0));
    host::testing::World world;
    host::Scene& scene = world.GetScene();
    scene.GetSystem<host::TweenSystem>().Reserve(1024);
    for (int i = 0; i < runners; ++i) {
        auto& go = world.Create("Runner");
        go.AddComponent<host::Animator>(QVEngine::Scripts::Characters::CharacterControllers::Runner());
        go.AddComponent<Driver>().phase = i * 7;
    }
    for (int i = 0; i < 4; ++i) {
        auto& m = world.Create("Monster");
        m.AddComponent<host::Animator>(QVEngine::Scripts::Characters::CharacterControllers::Monster())
            .SetBool("Walk", true);
    }
    for (int i = 0; i < runners; ++i) {
        auto& hint = world.Create("Hint");
        host::Tween::LocalMoveX(hint.GetTransform(), 200, 2.0f).SetLoops(-1, host::LoopType::Yoyo);
    }
    for (int i = 0; i < 20; ++i)
        world.Create("Puncher").AddComponent<Puncher>();
    float alpha = 1;
    host::Tween::To([&] { return alpha; }, [&](float a) { alpha = a; }, 0.0f, 1.0f)
        .SetRealTime()
        .SetLoops(-1, host::LoopType::Yoyo);
    world.Step(400); // every state, transition and punch has been seen once

    const long before = bench::HeapAllocations();
    long frames = 0;
    for (auto _ : state) {
        // Every fourth second frozen, as between shots.
        host::Time::SetTimeScale((frames / 60) % 4 == 3 ? 0.0f : 1.0f);
        scene.RunFrame(1.0f / 60.0f);
        ++frames;
    }
    host::Time::SetTimeScale(1);
    const long allocs = bench::HeapAllocations() - before;
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
    state.counters["tweens"] = static_cast<double>(scene.GetSystem<host::TweenSystem>().ActiveCount());
}
BENCHMARK(BM_AnimationFrame)->Arg(6)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

} // namespace
