// The lane scene played headless: one frame of a run with 200 coins spinning and 40 cubes on the
// road, the character running in the middle lane. frame_us times the frames in which nothing is
// picked up; allocs_per_frame counts every heap allocation of those frames, on any thread
// (bench/common/HeapCounter.h). A frame in which a coin is picked (its sound starts, it leaves the
// level) is counted apart as allocs_per_pickup_frame.

#include "app/AssetPaths.h"
#include "bench/common/HeapCounter.h"
#include "flow/GameManager.h"
#include "framework/CharacterController.h"
#include "host/render/Screen.h"
#include "host/testing/World.h"
#include "lane/LaneCourse.h"
#include "scene/LaneLayout.h"
#include "scene/LaneScene.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kCoins = 200, kCubes = 40;

// The game's lane, made long enough for the whole measurement, with the pick-ups and cubes spread
// over it: coins in every lane (the middle one's are picked), cubes beside the character's lane.
LaneLayout BenchLane() {
    LaneLayoutResult r = LoadLaneLayout(app::FindAssetsDir() / "lane.json");
    if (!r.ok()) {
        std::fprintf(stderr, "%s\n", r.error.c_str());
        std::exit(1);
    }
    LaneLayout l = r.layout;
    l.road.length = 4000;
    l.gaps.clear();
    l.cubes.clear();
    l.coins.clear();
    for (int i = 0; i < kCubes; ++i)
        l.cubes.push_back({i % 2 ? l.road.lanes - 1 : 0, 20.0f + 9.0f * static_cast<float>(i), 1.2f, 8});
    for (int i = 0; i < kCoins / 4; ++i)
        l.coins.push_back({i % l.road.lanes, 12.0f + 7.0f * static_cast<float>(i), 4, 1.5f});
    return l;
}

void BM_LaneFrame(benchmark::State& state) {
    static const LaneLayout layout = BenchLane();
    host::testing::World w;
    LaneSceneBuild lane = LaneScene::Build(w.GetScene(), layout);
    LaneCourse& course = *lane.course;
    w.Step(10);
    w.Tap({host::Screen::Width() * 0.5f, host::Screen::Height() * 0.5f});
    w.RunFor(1.5f); // past the start delay, every coin has spun, the figure has run a while
    double seconds = 0;
    long allocs = 0, frames = 0, pickupAllocs = 0, pickups = 0;
    for (auto _ : state) {
        const int coins = course.RunCoins();
        const long before = bench::HeapAllocations();
        const auto t0 = std::chrono::steady_clock::now();
        w.Step();
        const auto t1 = std::chrono::steady_clock::now();
        const long made = bench::HeapAllocations() - before;
        if (course.RunCoins() != coins) {
            pickupAllocs += made;
            ++pickups;
            continue;
        }
        allocs += made;
        seconds += std::chrono::duration<double>(t1 - t0).count();
        ++frames;
    }
    const auto* gm = QVEngine::Scripts::Managers::GameManager::Existing();
    if (!gm || !gm->IsGameInProgress()) state.SkipWithError("the run ended during the measurement");
    const double f = static_cast<double>(frames ? frames : 1);
    state.counters["frame_us"] = seconds / f * 1e6;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / f;
    state.counters["pickup_frames"] = static_cast<double>(pickups);
    state.counters["allocs_per_pickup_frame"] = pickups ? static_cast<double>(pickupAllocs) / pickups : 0;
    state.counters["coins"] = static_cast<double>(course.Coins.size());
    state.counters["cubes"] = static_cast<double>(course.Cubes.size());
}
BENCHMARK(BM_LaneFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000);

} // namespace
