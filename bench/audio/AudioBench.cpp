// The mixer's cost per second of output. SDL's disk driver writes the mix to /dev/null with no
// pacing delay, so its audio thread mixes as fast as it can; the post-mix hook counts the frames.
// Wall time per second of output is then what the mixer (plus the driver's copy) costs, with
// 0, 1 or 16 looping voices of generated sound overlapping. allocs_per_second counts the heap
// allocations of every thread while the mixer plays (the benchmark's own loop allocates nothing).

#include "host/audio/AudioClip.h"
#include "host/audio/AudioDevice.h"
#include "host/audio/AudioSource.h"
#include "host/audio/Synth.h"
#include "host/testing/World.h"

#include "bench/common/HeapCounter.h"

#include <SDL_mixer.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

constexpr int Rate = 44100;
std::atomic<long long> g_framesMixed{0};

void CountMixed(void*, Uint8*, int len) {
    g_framesMixed.fetch_add(len / 4, std::memory_order_relaxed);
}

void BM_MixerSecondOfOutput(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    host::testing::World world;
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    std::string error;
    if (!host::AudioDevice::OpenMixer(&error, Rate, 1024)) {
        state.SkipWithError(error.c_str());
        return;
    }
    Mix_SetPostMix(CountMixed, nullptr);

    std::vector<host::AudioSource*> sources;
    for (int i = 0; i < voices; ++i) {
        host::Synth s(1.0f + 0.1f * i);
        s.Tone(0, 1.0f, 220.0f * (1 + i % 5), 0.05f, host::Synth::Wave::Saw, {0.01f, 0.3f, 0.5f, 0.05f});
        auto& src = world.Create().AddComponent<host::AudioSource>();
        src.SetClip(s.ToClip("Voice"));
        src.SetLoop(true);
        src.SetVolume(0.5f);
        src.Play();
        sources.push_back(&src);
    }

    const long allocsBefore = bench::HeapAllocations();
    for (auto _ : state) {
        const long long start = g_framesMixed.load();
        const auto t0 = std::chrono::steady_clock::now();
        while (g_framesMixed.load() < start + Rate)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    const double seconds = static_cast<double>(state.iterations());
    state.counters["allocs_per_second"] =
        seconds > 0 ? static_cast<double>(bench::HeapAllocations() - allocsBefore) / seconds : 0;
    state.counters["active_voices"] = host::AudioDevice::ActiveVoices();
    Mix_SetPostMix(nullptr, nullptr);
    for (auto* s : sources)
        s->Stop();
    host::AudioDevice::UseNull();
}

} // namespace

// One iteration = one second of 44.1 kHz stereo output; the time shown is what it cost.
BENCHMARK(BM_MixerSecondOfOutput)
    ->Arg(0)
    ->Arg(1)
    ->Arg(16)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
