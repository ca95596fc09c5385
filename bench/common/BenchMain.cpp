#include "bench/common/BenchMain.h"
#include <benchmark/benchmark.h>

namespace bench {
namespace {

// One program registers at most a couple of hooks; a fixed table needs no allocation before main.
constexpr int MaxHooks = 4;
Hook g_before[MaxHooks] = {};
Hook g_after[MaxHooks] = {};
int g_hookCount = 0;

} // namespace

ProcessHooks::ProcessHooks(Hook before, Hook after) {
    if (g_hookCount == MaxHooks) return;
    g_before[g_hookCount] = before;
    g_after[g_hookCount] = after;
    ++g_hookCount;
}

} // namespace bench

int main(int argc, char** argv) {
    for (int i = 0; i < bench::g_hookCount; ++i)
        if (bench::g_before[i]) bench::g_before[i]();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (int i = bench::g_hookCount - 1; i >= 0; --i)
        if (bench::g_after[i]) bench::g_after[i]();
    return 0;
}
