// The interface's share of a steady frame: a game screen of 60 elements (panels, sliced buttons
// with labels, a radial timer, texts, icons) on a phone-sized screen. One iteration runs a frame
// (pointer phase included) and builds the draw list. With changing texts, a shot timer counts down
// ("3", "2.9", ...) and a score label counts up every frame, which shows the cost of laying out
// and drawing two labels again; allocs_per_text_change is what one change allocates once every
// glyph has been seen. Every heap allocation counts (bench/common/HeapCounter.h).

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
#include "host/ui/UiSystem.h"

#include "bench/common/HeapCounter.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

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
    Text* scoreText = nullptr;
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
    GameObject& score = Element(w, canvas, {0, 1}, {150, -420}, {260, 80});
    hud.scoreText = &score.AddComponent<Text>();
    hud.scoreText->SetText("0");
    return hud;
}

void RunUi(benchmark::State& state, bool changeText) {
    Screen::SetSize(540, 960);
    testing::World world;
    Hud hud = BuildHud(world);
    // Formatted up front, so the loop's own strings allocate nothing.
    std::vector<std::string> timer, scores;
    for (int tenths = 30; tenths >= 0; --tenths)
        timer.push_back(tenths % 10 ? std::to_string(tenths / 10) + "." + std::to_string(tenths % 10)
                                    : std::to_string(tenths / 10));
    for (int i = 0; i < 200; ++i)
        scores.push_back(std::to_string(i * 37 + 1000));
    long frame = 0;
    long changes = 0;
    auto step = [&] {
        ++frame;
        hud.timer->SetFillAmount(static_cast<float>(frame % 100) / 100.0f);
        if (changeText) {
            hud.timerText->SetText(timer[static_cast<size_t>(frame) % timer.size()]);
            hud.scoreText->SetText(scores[static_cast<size_t>(frame) % scores.size()]);
            changes += 2;
        }
        world.GetScene().RunFrame(1.0f / 60.0f);
        return BuildUiDrawList(world.GetScene()).TriangleCount();
    };
    // Steady play: every glyph of these texts has been drawn once already.
    for (size_t i = 0; i < scores.size(); ++i)
        step();
    frame = changes = 0;
    const long rastersBefore = hud.timerText->RasterCount() + hud.scoreText->RasterCount();
    const long allocsBefore = bench::HeapAllocations();
    size_t triangles = 0;
    for (auto _ : state)
        triangles = step();
    const long allocs = bench::HeapAllocations() - allocsBefore;
    const long rasters = hud.timerText->RasterCount() + hud.scoreText->RasterCount() - rastersBefore;
    state.counters["allocs_per_frame"] = frame ? static_cast<double>(allocs) / static_cast<double>(frame) : 0;
    if (changeText) {
        state.counters["allocs_per_text_change"] =
            changes ? static_cast<double>(allocs) / static_cast<double>(changes) : 0;
        state.counters["rasters_per_frame"] = static_cast<double>(rasters) / static_cast<double>(frame);
    }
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
