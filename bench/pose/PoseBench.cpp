// What the look costs: posing the figures of six runners and the monster from their animators,
// with the runners spread over every state a level shows (running at different speeds, idle,
// each victory pose, falling, both get-ups, blends between them). The figure is built once; a
// frame only reads the animator and turns the joints. Every heap allocation counts
// (bench/common/HeapCounter.h).

#include "characters/CharacterControllers.h"
#include "characters/RunnerModel.h"
#include "host/animation/Animator.h"
#include "host/physics/SphereCollider.h"
#include "host/testing/World.h"

#include "bench/common/HeapCounter.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using QVEngine::Scripts::Characters::CharacterControllers;

// Walks the runner through its states, a different one every second, as a level does.
class StateWalker : public host::Component {
public:
    int phase = 0;
    void OnUpdate() override {
        static const char* const states[] = {"Run",        "Idle", "Pose",       "Fall",
                                             "GetUpProne", "Pose", "GetUpSupine"};
        host::Animator& a = *GetComponent<host::Animator>();
        ++_frame;
        if ((_frame + phase * 13) % 60 != 0) return;
        const char* next = states[(static_cast<size_t>(_frame / 60) + static_cast<size_t>(phase)) % 7];
        a.SetInteger("VictoryPose", 1 + (_frame / 60 + phase) % 10);
        a.SetBool("Run", next[0] == 'R');
        a.SetBool("Pose", next[0] == 'P');
        a.CrossFade(next, 0.2f);
        // Moving along, at a speed that changes from stride to stride.
        GetTransform().SetPosition(GetTransform().Position() +
                                   host::Vector3(0.02f * static_cast<float>(phase + 1), 0, 0));
    }

private:
    long _frame = 0;
};

void BM_PoseFigures(benchmark::State& state) {
    host::testing::World world;
    std::vector<RunnerModel*> models;
    for (int i = 0; i < 6; ++i) {
        host::GameObject& runner = world.Create("Runner");
        runner.SetActive(false);
        runner.AddComponent<host::Animator>(CharacterControllers::Runner());
        runner.AddComponent<StateWalker>().phase = i;
        RunnerModel& m = runner.AddComponent<RunnerModel>();
        m._showRing = i == 0;
        m.Build();
        runner.SetActive(true);
        models.push_back(&m);
    }
    host::GameObject& monster = world.Create("Monster");
    monster.SetActive(false);
    monster.AddComponent<host::Animator>(CharacterControllers::Monster()).SetBool("Walk", true);
    auto& zone = monster.AddComponent<host::SphereCollider>();
    zone.SetIsTrigger(true);
    zone.SetRadius(23);
    RunnerModel& hunter = monster.AddComponent<RunnerModel>();
    hunter._kind = RunnerModel::Kind::Monster;
    hunter._footHeight = 0;
    hunter._zone = &zone;
    hunter.Build();
    monster.SetActive(true);
    models.push_back(&hunter);
    world.Step(240); // every state and blend seen once

    long poses = 0;
    long frames = 0;
    long allocs = 0;
    for (auto _ : state) {
        // The animators move on between frames, untimed; only the posing is measured.
        if (++frames % 16 == 0) {
            state.PauseTiming();
            world.Step(1);
            state.ResumeTiming();
        }
        const long before = bench::HeapAllocations();
        for (RunnerModel* m : models)
            m->UpdatePose();
        allocs += bench::HeapAllocations() - before;
        poses += static_cast<long>(models.size());
    }
    // Seconds of posing per figure and frame (printed with its SI prefix: 1u is a microsecond).
    state.counters["time_per_figure"] = benchmark::Counter(
        static_cast<double>(poses), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_pose"] = poses ? static_cast<double>(allocs) / static_cast<double>(poses) : 0;
}
BENCHMARK(BM_PoseFigures)->Unit(benchmark::kMicrosecond);

} // namespace
