// The leaderboard's climb of 487 ranks (stored rank 600, scores 0 -> 3) on a phone-sized screen:
// one iteration is one frame of the climb with the interface's draw list built, the board
// restarted whenever a climb ends. ui_frame_us is the frame's time; allocs_per_step counts every
// heap allocation made while the rows roll (bench/common/HeapCounter.h), after the rows exist.

#include "host/core/Scene.h"
#include "host/platform/Preferences.h"
#include "host/render/RenderSystem.h"
#include "host/render/Screen.h"
#include "host/testing/World.h"
#include "host/ui/Canvas.h"
#include "host/ui/UiFactory.h"
#include "host/ui/UiSystem.h"
#include "kit/DefaultPseudonyms.h"
#include "kit/FlagPainter.h"
#include "kit/Leaderboard.h"
#include "kit/LeaderboardFactory.h"
#include "kit/LeaderboardLayout.h"

#include "bench/common/HeapCounter.h"

#include <benchmark/benchmark.h>

namespace {

using namespace Quokka::Meta;

void BM_LeaderboardClimb(benchmark::State& state) {
    host::Screen::SetSize(540, 960);
    host::testing::World world;
    host::Canvas& canvas = host::UiFactory::CreateCanvas(world.GetScene());
    host::GameObject& templates = world.Create("Templates");
    templates.SetActive(false);
    LeaderboardFactory::Records r;
    r.rows.pseudoPool = std::make_shared<Quokka::Pattern::Random::PseudoPool>(DefaultPseudonyms::MakePool());
    r.rows.flagPool = std::make_shared<Quokka::Pattern::Random::FlagPool>(FlagPainter::MakePool());
    r.ranks.playerStartRank = 5000;
    Leaderboard& board =
        LeaderboardFactory::Create(canvas.GetTransform(), templates.GetTransform(), std::move(r));
    LeaderboardLayout& layout = *board._layout.Get();

    auto start = [&] {
        board.Stop();
        host::Preferences::SetInt(LeaderboardConst::playerRankLeaderboardKey, 600);
        board.Show(0, 3, nullptr);
        world.GetScene().RunFrame(1.0f / 60.0f); // the board comes up, the rows are filled
    };
    auto frame = [&] {
        world.GetScene().RunFrame(1.0f / 60.0f);
        return host::BuildUiDrawList(world.GetScene()).TriangleCount();
    };
    // A first climb to its end: every glyph and flag has been drawn once.
    start();
    while (layout.IsAnimating())
        frame();

    long allocs = 0, steps = 0, frames = 0;
    size_t triangles = 0;
    start();
    for (auto _ : state) {
        if (!layout.IsAnimating()) {
            state.PauseTiming();
            start();
            state.ResumeTiming();
        }
        const int before = layout.AnimatedSteps() + layout.JumpedSteps();
        const long a = bench::HeapAllocations();
        triangles = frame();
        const int after = layout.AnimatedSteps() + layout.JumpedSteps();
        // Frames of the roll itself: steps were taken and the roll goes on.
        if (after > before && after < layout.RankLogic().RankStep) {
            allocs += bench::HeapAllocations() - a;
            steps += after - before;
        }
        ++frames;
    }
    state.counters["allocs_per_step"] = steps ? static_cast<double>(allocs) / static_cast<double>(steps) : 0;
    state.counters["steps_measured"] = static_cast<double>(steps);
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["ui_frame_us"] = benchmark::Counter(
        static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LeaderboardClimb)->Unit(benchmark::kMicrosecond)->Iterations(3000);

} // namespace
