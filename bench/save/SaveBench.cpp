// One save and one load of a record with 50 unlocked characters: the whole path to and from
// the disk (encode, temporary file, flush, rename / read, decode, take the record), and the
// in-memory encode and decode alone. allocs_per_op counts every heap allocation of one operation.

#include "framework/DataManager.h"
#include "framework/GameData.h"
#include "framework/SaveLoadManager.h"
#include "host/serialization/NrbfReader.h"
#include "host/testing/World.h"

#include "bench/common/HeapCounter.h"

#include <benchmark/benchmark.h>

namespace {
using QVEngine::Scripts::Managers::DataManager;
using QVEngine::Scripts::Managers::GameData;
using QVEngine::Scripts::Managers::Helpers::SaveLoadManager;

// Allocations since `before`, per iteration of the state.
void ReportAllocs(benchmark::State& state, long before) {
    const double n = static_cast<double>(state.iterations());
    // The count is an average over the whole run: 5000 allocations in 1000 iterations report 5.
    // With no iterations it reports 0 instead of dividing by zero.
    state.counters["allocs_per_op"] = n > 0 ? static_cast<double>(bench::HeapAllocations() - before) / n : 0;
}

// A fixed record, so each benchmark here works on the same data. BM_LoadData checks for exactly 50
// characters, so change the loop's bound and that check together.
GameData FiftyCharacters() {
    GameData d;
    d.Level = 37;
    d.Coins = 12345;
    d.HighScore = 108;
    d.Income = 2.3f;
    for (int i = 0; i < 50; ++i)
        d.UnlockedPlayers.push_back("CHARACTER_" + std::to_string(i));
    return d;
}

void BM_SaveData(benchmark::State& state) {
    host::testing::World w;
    DataManager& data = w.Create("DataManager").AddComponent<DataManager>();
    GameData d = FiftyCharacters();
    // Only these three values are copied; HighScore and Income keep what the new component holds.
    data.Level = d.Level;
    data.Coins = d.Coins;
    data.UnlockedPlayers = d.UnlockedPlayers;
    const long allocsBefore = bench::HeapAllocations();
    for (auto _ : state)
        data.SaveData();
    ReportAllocs(state, allocsBefore);
}
// Wall-clock time, because waiting for the disk uses no CPU time and would otherwise be missed.
BENCHMARK(BM_SaveData)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_LoadData(benchmark::State& state) {
    host::testing::World w;
    // Written once, before the count starts, so the loop pays for loading alone. The name must
    // match the one loaded below.
    SaveLoadManager::Save(FiftyCharacters(), "QV.dat");
    const long allocsBefore = bench::HeapAllocations();
    for (auto _ : state) {
        std::optional<GameData> d = SaveLoadManager::Load<GameData>("QV.dat");
        // The size is read only when a record came back. SkipWithError doesn't leave the body; the
        // loop ends at its next check.
        if (!d || d->UnlockedPlayers.size() != 50) state.SkipWithError("the record did not load");
        benchmark::DoNotOptimize(d);
    }
    ReportAllocs(state, allocsBefore);
}
BENCHMARK(BM_LoadData)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_Serialize(benchmark::State& state) {
    GameData d = FiftyCharacters();
    const long allocsBefore = bench::HeapAllocations();
    for (auto _ : state)
        benchmark::DoNotOptimize(d.Serialize());
    ReportAllocs(state, allocsBefore);
    // This extra Serialize comes after ReportAllocs, so its allocations stay out of the count.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.Serialize().size()));
}
BENCHMARK(BM_Serialize)->Unit(benchmark::kMicrosecond);

void BM_Decode(benchmark::State& state) {
    std::vector<uint8_t> bytes = FiftyCharacters().Serialize();
    const long allocsBefore = bench::HeapAllocations();
    for (auto _ : state) {
        // Graph, record and error are built anew each pass, so nothing carries over and their
        // allocations count as part of a decode.
        host::NrbfGraph g;
        GameData d;
        std::string error;
        // FromGraph runs only if the bytes were read, so the error comes from the step that
        // failed.
        bool ok = host::NrbfReader::Read(bytes, g, &error) && GameData::FromGraph(g, d, &error);
        if (!ok) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(d);
    }
    ReportAllocs(state, allocsBefore);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Decode)->Unit(benchmark::kMicrosecond);

} // namespace
