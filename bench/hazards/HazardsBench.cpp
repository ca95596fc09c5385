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
#include "scene/PaneBuilder.h"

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
        // A pane as the arena's builder makes it, 3 x 2 and 0.1 thick, its shards 0.5 kg.
        LevelLayout::GlassShards grid;
        grid.columns = cols;
        grid.rows = rows;
        grid.mass = 0.5f;
        grid.force = 300;
        grid.radius = 4;
        LevelLayout::HazardShapes::Glass shape;
        shape.shardFill = 0.95f;
        shape.shardThickness = 0.8f;
        shape.glintWidth = 0.12f;
        shape.glintHeight = 0.8f;
        shape.glintOffset = 0.25f;
        shape.glintTilt = 20;
        shape.glintGap = 0.01f;
        host::GameObject& place = world.Create("Glass Place");
        place.GetTransform().SetPosition({0, 1, 0});
        glass = &PaneBuilder::Build(s, place.GetTransform(), {3, 2, 0.1f}, grid, shape);
        host::GameObject& shards = *glass->ShardGroup();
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
