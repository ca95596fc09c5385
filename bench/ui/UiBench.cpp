// The interface's share of a steady frame: a game screen of 60 elements (panels, sliced buttons
// with labels, a radial timer, texts, icons) on a phone-sized screen. One iteration runs a frame:
// the pointer phase, and the draw list the renderer builds in its phase (no camera); a text that changes
// every frame shows the cost of re-rasterising one label. Heap allocations are counted through a replaced
// operator new.

#include "host/core/Scene.h"
#include "host/render/RenderSystem.h"
#include "host/render/Screen.h"
#include "host/testing/World.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/ShapeSprites.h"
#include "host/ui/Text.h"

#include "bench/common/HeapCounter.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

namespace {

using namespace host;

GameObject& Element(testing::World& w, Transform& parent, Vector2 anchor, Vector2 position, Vector2 size) {
    GameObject& o = w.Create("Element", &parent);
    RectTransform& rt = RectTransform::Of(o);
    rt.SetAnchors(anchor, anchor);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(position);
    return o;
}

struct Hud {
    Text* timerText = nullptr;
    Image* timer = nullptr;
};

Hud BuildHud(testing::World& w) {
    GameObject& root = w.Create("Canvas");
    root.AddComponent<Canvas>();
    Transform& canvas = root.GetTransform();
    auto box = ShapeSprites::RoundedBox(64, 64, 20);
    auto disc = ShapeSprites::Disc(128);
    auto arrow = ShapeSprites::Arrow(64);
    Hud hud;
    for (int i = 0; i < 12; ++i) {
        GameObject& b = Element(w, canvas, {0.5f, 0}, {0, 120.0f + i * 140}, {500, 120});
        Image& img = b.AddComponent<Image>();
        img.SetSprite(box);
        img.SetType(Image::Type::Sliced);
        b.AddComponent<Button>();
        GameObject& label = Element(w, b.GetTransform(), {0.5f, 0.5f}, {0, 0}, {480, 100});
        Text& t = label.AddComponent<Text>();
        t.SetText("Button " + std::to_string(i));
        t.SetAlignment(Text::Anchor::MiddleCenter);
    }
    for (int i = 0; i < 24; ++i) {
        GameObject& icon =
            Element(w, canvas, {0, 1}, {60.0f + (i % 8) * 120, -60.0f - (i / 8) * 120}, {100, 100});
        icon.AddComponent<Image>().SetSprite(i % 2 ? disc : arrow);
    }
    GameObject& t = Element(w, canvas, {1, 1}, {-150, -150}, {200, 200});
    hud.timer = &t.AddComponent<Image>();
    hud.timer->SetSprite(disc);
    hud.timer->SetType(Image::Type::Filled);
    GameObject& tt = Element(w, t.GetTransform(), {0.5f, 0.5f}, {0, 0}, {200, 200});
    hud.timerText = &tt.AddComponent<Text>();
    hud.timerText->SetAlignment(Text::Anchor::MiddleCenter);
    hud.timerText->SetText("10");
    return hud;
}

void RunUi(benchmark::State& state, bool changeText) {
    Screen::SetSize(540, 960);
    testing::World world;
    Hud hud = BuildHud(world);
    world.Step(3);
    const RenderSystem& renderer = world.GetScene().GetSystem<RenderSystem>();
    const char* digits[] = {"10", "9"};
    long frame = 0, allocsBefore = bench::HeapAllocations();
    size_t triangles = 0;
    for (auto _ : state) {
        ++frame;
        hud.timer->SetFillAmount(static_cast<float>(frame % 100) / 100.0f);
        if (changeText) hud.timerText->SetText(digits[frame % 2]);
        world.GetScene().RunFrame(1.0f / 60.0f);
        triangles = renderer.LastStats().triangles;
    }
    long allocs = bench::HeapAllocations() - allocsBefore;
    state.counters["allocs_per_frame"] = frame ? static_cast<double>(allocs) / static_cast<double>(frame) : 0;
    state.counters["triangles"] = static_cast<double>(triangles);
}

void BM_UiSteadyFrame(benchmark::State& state) {
    RunUi(state, false);
}
void BM_UiFrameWithChangingText(benchmark::State& state) {
    RunUi(state, true);
}
BENCHMARK(BM_UiSteadyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UiFrameWithChangingText)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
