// Kept layouts against layouts made afresh: the same changes played twice, once keeping what the
// interface may keep and once making everything again, must read back bit for bit alike.

#include "host/core/Transform.h"
#include "host/render/Screen.h"
#include "host/testing/World.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Image.h"
#include "host/ui/RectMask.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "host/ui/UiFactory.h"
#include "host/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace host;
using World = host::testing::World;

namespace {

// A bar across the top of a panel with a button (and its label) at its right end, and a faded
// list of two rows below it, clipped to the list.
struct Screenful {
    // The constructor records names first and finds the rectangles last, so `names` and `rects`
    // run in parallel: index i in one belongs to index i in the other. Lookups go by name, so an
    // element added here needs a name of its own.
    explicit Screenful(World& world) {
        Scene& scene = world.GetScene();
        Transform& canvas = UiFactory::CreateCanvas(scene).GetTransform();
        Transform& panel = Make(canvas, "Panel", UiLayout::Stretch(40, 40, 40, 40));
        Transform& bar = Make(panel, "Bar", {{0, 1}, {1, 1}, {0.5f, 1}, {0, -20}, {-40, 200}});
        bar.GetGameObject().AddComponent<Image>();
        // The button doesn't go through Make, so its name and its label's are recorded by hand.
        // Without that, neither would be read back.
        button = &UiFactory::CreateButton(bar, "Go", UiLayout::At({1, 0.5f}, {-20, 0}, {300, 120}), "Go");
        names.push_back("Go");
        label = button->GetGameObject().GetComponentInChildren<Text>();
        if (label) names.push_back(label->Name());
        Transform& list = Make(panel, "List", {{0, 0}, {1, 0.5f}, {0.5f, 0}, {0, 40}, {-80, 0}});
        group = &list.GetGameObject().AddComponent<CanvasGroup>();
        group->SetAlpha(0.5f);
        list.GetGameObject().AddComponent<RectMask>();
        for (const char* row : {"Row1", "Row2"}) {
            // The fourth character of the name picks the place: '1' in "Row1" gives 120, "Row2"
            // gives -120. The centres are 240 apart and each row is 160 high, which leaves a gap
            // of 80.
            Transform& r =
                Make(list, row, UiLayout::Centered({0, row[3] == '1' ? 120.0f : -120.0f}, {600, 160}));
            r.GetGameObject().AddComponent<Image>();
        }
        for (const std::string& name : names)
            rects.push_back(&RectTransform::Of(*world.GetScene().Find(name)));
    }
    Transform& Make(Transform& parent, const char* name, const UiLayout& layout) {
        names.emplace_back(name);
        return UiFactory::CreateElement(parent, name, layout).GetTransform();
    }
    // Clears the pointer but keeps the slot, so later indices still match their names. Read skips
    // the empty slot; Rect must not be asked for that name again, since it dereferences what it
    // finds.
    void Forget(const char* name) {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) rects[i] = nullptr;
    }
    RectTransform& Rect(const char* name) {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return *rects[i];
        throw std::runtime_error(name);
    }

    std::vector<std::string> names;
    std::vector<RectTransform*> rects;
    // These point at components owned by the scene, so they hold only while the World lives.
    // `label` stays null if the button has no Text beneath it.
    Button* button = nullptr;
    Text* label = nullptr;
    CanvasGroup* group = nullptr;
};

// Writes the float's raw bits as eight hex digits, so 1.0f becomes "3f800000 ". Comparing these is
// stricter than comparing floats: 0 and -0 read differently, and no rounding hides a small drift.
std::string Bits(float v) {
    char s[12];
    std::snprintf(s, sizeof s, "%08x ", std::bit_cast<uint32_t>(v));
    return s;
}

// Everything the game and the autopilot read: rectangles, world corners, positions, and what the
// pointer meets across the screen.
std::vector<std::string> Read(World& world, Screenful& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.names.size(); ++i) {
        if (!s.rects[i]) continue;
        const RectTransform& rt = *s.rects[i];
        std::string line = s.names[i] + ": ";
        const host::Rect r = rt.GetRect();
        for (float v : {r.x, r.y, r.width, r.height})
            line += Bits(v);
        for (const Vector3& c : rt.GetWorldCorners())
            for (float v : {c.x, c.y, c.z})
                line += Bits(v);
        const Vector3 p = rt.GetTransform().LocalPosition();
        for (float v : {p.x, p.y, p.z})
            line += Bits(v);
        out.push_back(line);
    }
    const UiSystem& ui = world.GetScene().GetSystem<UiSystem>();
    std::string hits = "hits:";
    // Samples the centres of 60-pixel squares. At 1080 x 1920 that is 18 by 32 points, at 540 x
    // 1170 it is 9 by 19, so the line's length follows the screen's size.
    for (int y = 30; y < Screen::Height(); y += 60)
        for (int x = 30; x < Screen::Width(); x += 60) {
            const Graphic* g = ui.Raycast({float(x), float(y)});
            const Selectable* press = ui.PressTarget({float(x), float(y)});
            // Each point gives the name of the graphic hit, or "-" for none, with "!" added where
            // a press would find a target.
            hits += ' ' + (g ? g->Name() : std::string("-")) + (press ? "!" : "");
        }
    out.push_back(hits);
    return out;
}

struct Change {
    const char* name;
    std::function<void(World&, Screenful&)> apply;
};

// The order matters: all changes play on one world, each starting from what the earlier ones left.
// Row1 must be switched off before it comes back, and Row2 must sit under Bar before Bar
// stretches. The first entry changes nothing and gives the starting state.
const Change changes[] = {
    {"nothing", [](World&, Screenful&) {}},
    {"a rectangle deep in the tree changes size",
     [](World&, Screenful& s) {
         s.Rect("Bar").SetSizeDelta({-200, 260});
     }},
    {"a parent moves",
     [](World&, Screenful& s) {
         s.Rect("Panel").SetAnchoredPosition({35, -60});
     }},
    {"a row slides half out of the list",
     [](World&, Screenful& s) {
         s.Rect("Row1").SetAnchoredPosition({0, 500});
     }},
    {"the list, its mask, moves",
     [](World&, Screenful& s) {
         s.Rect("List").SetAnchoredPosition({0, 140});
     }},
    {"an element's anchors and pivot change",
     [](World&, Screenful& s) {
         s.Rect("Go").SetAnchors({0, 0}, {0.5f, 1});
         s.Rect("Go").SetPivot({0, 0.5f});
     }},
    {"the screen is resized", [](World&, Screenful&) { Screen::SetSize(540, 1170); }},
    {"a label's text changes",
     [](World&, Screenful& s) {
         if (s.label) s.label->SetText("Go on, then");
     }},
    {"an object is switched off",
     [](World&, Screenful& s) { s.Rect("Row1").GetGameObject().SetActive(false); }},
    {"a component is switched off", [](World&, Screenful& s) { s.button->SetEnabled(false); }},
    {"a group lets the pointer through", [](World&, Screenful& s) { s.group->SetBlocksRaycasts(false); }},
    {"an element moves to another parent",
     [](World&, Screenful& s) {
         // Row2 leaves the list, and with it the parent that carries the mask and the group.
         s.Rect("Row2").GetTransform().SetParent(&s.Rect("Bar").GetTransform(), false);
     }},
    {"the moved element's new parent stretches",
     [](World&, Screenful& s) {
         s.Rect("Bar").SetOffsetMax({-10, -5});
     }},
    {"the object switched off comes back",
     [](World&, Screenful& s) { s.Rect("Row1").GetGameObject().SetActive(true); }},
    {"the screen is resized back", [](World&, Screenful&) { Screen::SetSize(1080, 1920); }},
    {"an element is destroyed",
     [](World& w, Screenful& s) {
         // The object is fetched before Forget, which clears the pointer Rect needs. Forgetting
         // comes before Destroy so that Read doesn't follow a pointer to a destroyed rectangle.
         GameObject& row = s.Rect("Row2").GetGameObject();
         s.Forget("Row2");
         w.GetScene().Destroy(row);
     }},
};

// What each change reads back: straight after it, then after a frame.
std::vector<std::vector<std::string>> Play(bool keep) {
    UiSystem::SetKeepLayouts(keep);
    // The size is shared and the changes alter it midway, so each play sets it before building its
    // world.
    Screen::SetSize(1080, 1920);
    std::vector<std::vector<std::string>> reads;
    {
        World world;
        Screenful s(world);
        // A frame runs before the first change, so the changes meet a world already in motion.
        world.Step();
        for (const Change& c : changes) {
            c.apply(world, s);
            // Reading before the step shows whether a change is visible at once, without waiting
            // for a frame to bring the layout up to date.
            reads.push_back(Read(world, s));
            world.Step();
            reads.push_back(Read(world, s));
        }
    }
    // Both settings outlast the World, which is gone by now. Whichever way was played, keeping is
    // left on and the screen at 540 x 960.
    UiSystem::SetKeepLayouts(true);
    Screen::SetSize(540, 960);
    return reads;
}

TEST(UiLayoutKept, ReadsBackBitForBitAsALayoutMadeAfresh) {
    const auto fresh = Play(false);
    const auto kept = Play(true);
    // Stops the test on a mismatch, because the loop indexes both lists by the length of one.
    ASSERT_EQ(kept.size(), fresh.size());
    for (size_t i = 0; i < kept.size(); ++i) {
        // Turns a read's index back into its change: 13 / 2 is 6, "the screen is resized", and the
        // odd index means after a frame.
        SCOPED_TRACE(std::string(changes[i / 2].name) + (i % 2 ? ", after a frame" : ", straight after"));
        EXPECT_EQ(kept[i], fresh[i]);
    }
    // The changes show: the rows differ from the start.
    EXPECT_NE(fresh.front(), fresh.back());
}

} // namespace
