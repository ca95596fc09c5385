// What breaking a glass pane costs: the shard group switched on (its bodies enter Bullet), the
// explosion force on every shard, and the first frame the shards fly in. The pane is restored
// between iterations outside the timing, so every iteration breaks a whole pane.
//
// allocs_first_break is what the pane's first break allocates: nothing, once the shards' Bullet
// shapes, bodies and broadphase entries are made with the level (PhysicsWorld::Prepare), as the
// arena makes them; allocs_per_break what each break after a restore does, the shards keeping all
// that while switched off: 0 in play.

#include "hazards/Glass.h"
#include "host/core/Scene.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/PhysicsWorld.h"
#include "host/physics/Rigidbody.h"
#include "host/render/MeshRenderer.h"
#include "host/testing/World.h"
#include "scene/GameLayers.h"

#include "bench/common/HeapCounter.h"

#include <benchmark/benchmark.h>

namespace {

struct PaneWorld {
    host::testing::World world;
    Glass* glass = nullptr;

    explicit PaneWorld(int cols, int rows) {
        host::Scene& s = world.GetScene();
        s.BeginLoad();
        host::GameObject& floor = world.Create("Floor");
        floor.GetTransform().SetPosition({0, -0.5f, 0});
        floor.AddComponent<host::BoxCollider>().SetSize({40, 1, 40});
        host::GameObject& pane = world.Create("Pane");
        pane.GetTransform().SetPosition({0, 1, 0});
        pane.GetTransform().SetLocalScale({3, 2, 0.1f});
        pane.AddComponent<host::BoxCollider>().SetIsTrigger(true);
        pane.AddComponent<host::MeshRenderer>();
        glass = &pane.AddComponent<Glass>();
        glass->_force = 300;
        glass->_radius = 4;
        host::GameObject& shards = world.Create("Shards");
        shards.SetActive(false);
        const float w = 3.0f / static_cast<float>(cols), h = 2.0f / static_cast<float>(rows);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                host::GameObject& shard = world.Create("Shard", &shards.GetTransform());
                shard.GetTransform().SetLocalPosition(
                    {-1.5f + w * (static_cast<float>(c) + 0.5f), h * (static_cast<float>(r) + 0.5f), 0});
                shard.AddComponent<host::BoxCollider>().SetSize({w * 0.95f, h * 0.95f, 0.08f});
                auto& body = shard.AddComponent<host::Rigidbody>();
                body.SetMass(0.5f);
                glass->_glasses.emplace_back(&body);
            }
        s.EndLoad();
        // As the arena's builder does: the shards' Bullet objects made ahead of the first break.
        host::PhysicsWorld::Of(s).Prepare(shards);
        world.Step(3);
    }
    void Restore() {
        glass->ResetVariables();
        world.RunFor(0.15f);
    }
};

void BM_BreakPane(benchmark::State& state) {
    GameLayers::Define();
    const int cols = static_cast<int>(state.range(0)), rows = static_cast<int>(state.range(1));
    const bool withFrame = state.range(2) != 0;
    PaneWorld pw(cols, rows);
    const long first = bench::HeapAllocations();
    pw.glass->Break({0, 1, -1}); // the first break sets up what every later one reuses
    if (withFrame) pw.world.Step();
    const long firstAllocs = bench::HeapAllocations() - first;
    if (!withFrame) pw.world.Step();
    pw.Restore();
    long allocs = 0;
    for (auto _ : state) {
        const long before = bench::HeapAllocations();
        pw.glass->Break({0, 1, -1});
        if (withFrame) pw.world.Step();
        allocs += bench::HeapAllocations() - before;
        state.PauseTiming();
        if (!pw.glass->IsBroken()) state.SkipWithError("the pane did not break");
        pw.Restore();
        state.ResumeTiming();
    }
    state.counters["shards"] = static_cast<double>(cols * rows);
    state.counters["allocs_first_break"] = static_cast<double>(firstAllocs);
    state.counters["allocs_per_break"] =
        benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}
// shards across, shards up, with the first frame after the break (1) or the break alone (0).
BENCHMARK(BM_BreakPane)
    ->Args({3, 2, 0})
    ->Args({3, 2, 1})
    ->Args({4, 3, 0})
    ->Args({4, 3, 1})
    ->Args({6, 4, 1})
    ->Unit(benchmark::kMicrosecond);

} // namespace
