// What recording and replaying cost a frame. A frame of the built-in player's drag: the pointer
// moved and the finger with it, fed through host::Input as the player feeds them. recorded=0 feeds
// with no recording, recorded=1 with --record's recorder heard and its record written to a file;
// BM_ReplayFrame reads such frames back and feeds them. allocs_per_frame counts every heap
// allocation; bytes_per_frame is the file's growth.

#include "app/RunRecorder.h"
#include "app/RunReplay.h"
#include "host/core/Input.h"
#include "host/core/VirtualFinger.h"
#include "host/platform/ReplayWriter.h"
#include "host/testing/FrameAccess.h"

#include "bench/common/HeapCounter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {
host::ReplayHeader Header() {
    host::ReplayHeader h;
    h.programVersion = "bench";
    h.scene = "arena";
    return h;
}

// The player's finger as the built-in player moves it.
void Drag(long frame) {
    static host::VirtualFinger finger;
    finger.MoveTo({270.0f + static_cast<float>(frame % 50), 300.0f});
}

std::string TempPath(const char* name) {
    return (std::filesystem::temp_directory_path() / name).string();
}

void BM_FeedFrame(benchmark::State& state) {
    const bool recorded = state.range(0) != 0;
    const std::string path = TempPath("shutter-run-bench.rec");
    app::RunRecorder recorder;
    std::string error;
    if (recorded && (!recorder.Open(path, error) || !recorder.Start(Header(), error))) {
        state.SkipWithError(error.c_str());
        return;
    }
    long frame = 0;
    for (int i = 0; i < 1000; ++i, ++frame) { // the buffers reach their size
        Drag(frame);
        recorder.Frame(1.0f / 60);
    }
    const uintmax_t sizeBefore = recorded ? std::filesystem::file_size(path) : 0;
    const long allocsBefore = bench::HeapAllocations();
    for (auto _ : state) {
        Drag(frame++);
        recorder.Frame(1.0f / 60);
        host::testing::FrameAccess::LatchInput();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(bench::HeapAllocations() - allocsBefore) / n;
    if (recorded) {
        state.counters["bytes_per_frame"] =
            static_cast<double>(std::filesystem::file_size(path) - sizeBefore) / n;
        recorder.Finish(error);
        std::filesystem::remove(path);
    }
}
BENCHMARK(BM_FeedFrame)->ArgName("recorded")->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

void BM_ReplayFrame(benchmark::State& state) {
    constexpr long Frames = 100000;
    host::ReplayWriter writer(Header());
    host::InputEvent::SetListener([&](const host::InputEvent& e) { writer.Add(e); });
    for (long f = 0; f < Frames; ++f) {
        Drag(f);
        writer.EndFrame(1.0f / 60);
    }
    host::InputEvent::SetListener({});
    writer.Finish();
    const std::string path = TempPath("shutter-run-bench-replay.rec");
    std::ofstream(path, std::ios::binary) << writer.Bytes();
    app::RunReplay replay;
    std::string error;
    if (!replay.Load(path, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    float duration = 0;
    for (int i = 0; i < 1000; ++i)
        replay.Feed(nullptr, duration);
    const long allocsBefore = bench::HeapAllocations();
    for (auto _ : state) {
        if (!replay.Feed(nullptr, duration)) {
            state.PauseTiming();
            replay.Load(path, error); // a fresh pass over the same frames
            state.ResumeTiming();
            continue;
        }
        host::testing::FrameAccess::LatchInput();
    }
    state.counters["allocs_per_frame"] = static_cast<double>(bench::HeapAllocations() - allocsBefore) /
                                         static_cast<double>(state.iterations());
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReplayFrame)->Unit(benchmark::kNanosecond);
} // namespace
