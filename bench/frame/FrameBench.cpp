// One steady-state frame: 1,000 active components doing trivial work and 100 running routines.
// Every heap allocation counts, on any thread (bench/common/HeapCounter.h).

#include "host/core/Routine.h"
#include "host/core/Scene.h"
#include "host/testing/World.h"

#include "bench/common/HeapCounter.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

class Spinner : public host::Component {
public:
    float angle = 0;
    void OnUpdate() override { angle += 1.0f; }
};

// Carries the routine half of the load: OnStart launches one Loop per component, and Loop never
// returns, so each routine stays active through the measurement.
class Ticker : public host::Component {
public:
    long ticks = 0;
    void OnStart() override { StartRoutine(Loop()); }
    host::Routine Loop() {
        for (;;) {
            ++ticks;
            // The first pass makes ticks 1 and waits 0.01 s, the second makes it 2 and waits for
            // the next frame, so both kinds of wait keep alternating.
            if (ticks % 2 == 0)
                co_await host::NextFrame{};
            else
                co_await host::WaitForSeconds(0.01f);
        }
    }
};

// The benchmark library may call this several times while it settles the iteration count; each
// call builds and warms its own world.
void BM_SteadyFrame(benchmark::State& state) {
    host::testing::World world;
    host::Scene& scene = world.GetScene();
    for (int i = 0; i < 1000; ++i) {
        host::GameObject& go = world.Create("Spinner");
        go.AddComponent<Spinner>();
    }
    for (int i = 0; i < 100; ++i)
        world.Create("Ticker").AddComponent<Ticker>();
    world.Step(10); // starts, routine frames and first waits are behind us

    long allocsBefore = bench::HeapAllocations();
    long frames = 0;
    for (auto _ : state) {
        scene.RunFrame(1.0f / 60.0f);
        ++frames;
    }
    // Read before the counters are filled, because inserting into that map allocates too.
    long allocs = bench::HeapAllocations() - allocsBefore;
    // Fractional on purpose: 5 allocations over 1,000 frames show as 0.005.
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
    state.counters["routines"] = static_cast<double>(scene.Routines().ActiveCount());
}
BENCHMARK(BM_SteadyFrame)->Unit(benchmark::kMicrosecond);

} // namespace
