/*
 * Each late update makes two passes over the labels built by Add. The first refreshes text and
 * width, projects the head point, tests it for walls and records index and depth; the second sorts
 * the survivors and places them one by one against the rectangles already taken. Positions are in
 * canvas units, found by dividing screen pixels by the canvas's scale. Labels[0] has to be the
 * player's, since sorting and placing favour that index.
 */
#include "presentation/NameLabels.h"

#include "characters/Player.h"
#include "flow/CharacterShop.h"
#include "flow/GameManager.h"
#include "flow/PauseControl.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/physics/Physics.h"
#include "host/render/Camera.h"
#include "host/render/Screen.h"
#include "host/ui/Canvas.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "host/ui/UiFactory.h"
#include "level/PhotoAlbume.h"
#include "level/ShotClock.h"

#include <algorithm>

using QVEngine::Scripts::Managers::GameManager;
namespace Names = QVEngine::Scripts::Variables;

namespace {
constexpr float FlagWidth = 48, FlagHeight = 30, FlagGap = 10, LabelHeight = 52;
} // namespace

// The first call has to be for the player, because index 0 is what marks its label later. A call
// past MaxLabels does nothing, since the working arrays have that many slots.
void NameLabels::Add(Player& runner, host::Color color) {
    if (Labels.size() >= MaxLabels) return;
    using host::UiFactory;
    // The pivot is the middle of the lower edge, which RectOf counts on. The width here is a start
    // value until Refresh has measured a name.
    host::GameObject& go = UiFactory::CreateElement(
        GetTransform(), "Label " + std::to_string(Labels.size()),
        {{0, 0}, {0, 0}, {0.5f, 0}, {0, 0}, {FlagWidth + FlagGap + 200, LabelHeight}});
    Label label;
    label.runner = runner;
    label.rect = &host::RectTransform::Of(go);
    label.group = &go.AddComponent<host::CanvasGroup>();
    host::Image& flag = UiFactory::CreateImage(
        go.GetTransform(), "Flag", host::UiLayout::At({0, 0.5f}, {0, 0}, {FlagWidth, FlagHeight}));
    flag.SetRaycastTarget(false);
    flag.GetGameObject().SetActive(false);
    host::Text& text = UiFactory::CreateText(go.GetTransform(), "Name", host::UiLayout::Stretch(0, 0, 0, 0),
                                             "", TextSize, color);
    text.SetAlignment(host::Text::Anchor::MiddleCenter);
    text.SetShadow({0, 0, 0, 0.8f}, {2, -2});
    text.SetRaycastTarget(false);
    text.SetHorizontalOverflow(host::Text::HorizontalOverflow::Overflow);
    label.flag = &flag;
    label.text = &text;
    go.SetActive(false);
    Labels.push_back(std::move(label));
}

// The anchored position is the middle of the lower edge, so the rectangle starts half a width to
// its left: at x 300 and width 178 it runs from 211 to 389. An unknown index or a lost rectangle
// gives an empty one.
host::Rect NameLabels::RectOf(size_t i) const {
    if (i >= Labels.size()) return {};
    const host::RectTransform* rt = Labels[i].rect.Get();
    if (!rt) return {};
    const host::Vector2 at = rt->AnchoredPosition();
    return {at.x - Labels[i].width * 0.5f, at.y, Labels[i].width, LabelHeight};
}

bool NameLabels::Covered() const {
    const GameManager* gm = GameManager::Existing();
    const GameManager::GameState* state = gm ? gm->CurrentState.Get() : nullptr;
    if (!state) return true;
    const std::string& name = state->GetName();
    if (name != Names::GameStateName::Loadout && name != Names::GameStateName::GameInProgress) return true;
    if (const PauseControl* pause = Pause.Get(); pause && pause->IsPaused()) return true;
    if (const CharacterShop* shop = Shop.Get(); shop && shop->IsOpen()) return true;
    if (const ShotClock* clock = Clock.Get())
        if (const PhotoAlbume* album = clock->_photoAlbume.Get();
            album && album->GetGameObject().ActiveInHierarchy())
            return true;
    return false;
}

// The runner's name and flag, copied when they change (at each start screen).
void NameLabels::Refresh(Label& label) {
    const Player* runner = label.runner.Get();
    host::Text* text = label.text.Get();
    if (!runner || !text) return;
    const host::Text* source = runner->_nameText.Get();
    const host::Image* sourceFlag = runner->_flag.Get();
    // A switched-off flag image counts as no flag. The bare pointer serves to notice a change; the
    // sprite itself is taken from the source image below.
    const host::Sprite* flag =
        sourceFlag && sourceFlag->GetGameObject().ActiveSelf() ? sourceFlag->GetSprite().get() : nullptr;
    // The reference keeps the conditional's temporary string alive, so a runner without a name
    // text reads as an empty name.
    const std::string& name = source ? source->GetText() : std::string();
    if (name == label.shown && flag == label.flagShown) return;
    label.shown = name;
    label.flagShown = flag;
    text->SetText(name);
    const float textWidth = text->PreferredWidth();
    host::Image* image = label.flag.Get();
    if (image) {
        image->GetGameObject().SetActive(flag != nullptr);
        if (flag) image->SetSprite(sourceFlag->GetSprite());
    }
    // A text 120 units wide takes 120 + 48 + 10 = 178 with a flag and 120 without.
    label.width = textWidth + (flag ? FlagWidth + FlagGap : 0);
    if (host::RectTransform* rt = label.rect.Get()) rt->SetSizeDelta({label.width, LabelHeight});
    // The name sits right of the flag, the pair centred over the head.
    text->GetRectTransform().SetOffsetMin({flag ? FlagWidth + FlagGap : 0, 0});
}

// Records the state that Shown reports even if the rectangle is gone, and switches the object only
// on a change.
void NameLabels::SetVisible(Label& label, bool visible) {
    label.visible = visible;
    if (host::RectTransform* rt = label.rect.Get()) {
        host::GameObject& go = rt->GetGameObject();
        if (go.ActiveSelf() != visible) go.SetActive(visible);
    }
}

void NameLabels::OnLateUpdate() {
    const host::Camera* camera = Camera.Get();
    const host::Canvas* canvas = Canvas.Get();
    // Labels is public and could outgrow Add's limit, so the count is held to the size of the
    // working arrays.
    const int count = static_cast<int>(std::min(Labels.size(), static_cast<size_t>(MaxLabels)));
    const bool covered = Covered() || !camera || !canvas;
    const float scale = canvas ? canvas->ScaleFactorFor(host::Screen::Width(), host::Screen::Height()) : 1;
    const float w = static_cast<float>(host::Screen::Width()), h = static_cast<float>(host::Screen::Height());
    const host::Vector3 eye = camera ? camera->GetTransform().Position() : host::Vector3();
    int shown = 0;
    for (int i = 0; i < count; ++i) {
        Label& label = Labels[static_cast<size_t>(i)];
        Player* runner = label.runner.Get();
        bool visible = !covered && runner && runner->GetGameObject().ActiveInHierarchy();
        host::Vector3 head;
        if (visible) {
            // Comes before the tests below, which need this frame's name and width.
            Refresh(label);
            head = runner->GetTransform().Position() + host::Vector3(0, HeadHeight, 0);
            const host::Vector3 s = camera->WorldToScreenPoint(head);
            // A point behind the camera can still project inside the screen's edges, hence the
            // test on z.
            visible = s.z > 0 && s.x > 0 && s.x < w && s.y > 0 && s.y < h && !label.shown.empty();
            if (visible) {
                // Behind a wall from where the camera stands: the label goes with the runner.
                const host::Vector3 to = head - eye;
                const float dist = to.Magnitude();
                // The ray stops 0.05 short of the head point, so a surface right at that point
                // does not hide the label. The distance test avoids dividing by zero.
                visible = dist < 0.01f || !host::Physics::Raycast(eye, to / dist, dist - 0.05f, WallMask,
                                                                  host::QueryTriggerInteraction::Ignore);
            }
            if (visible)
                if (host::RectTransform* rt = label.rect.Get()) {
                    // Whole on the screen: a runner at the edge keeps its label readable.
                    const float half = label.width * 0.5f, right = w / scale - half;
                    // On a screen 1080 units wide a 178 unit label is held between 89 and 991. A
                    // label wider than the screen would give clamp reversed limits, so it keeps
                    // its projected x.
                    const float x = right > half ? std::clamp(s.x / scale, half, right) : s.x / scale;
                    rt->SetAnchoredPosition({x, s.y / scale});
                }
            // Indexed by label, while _order is indexed by rank, so the sort can look up a depth
            // by the number it moves.
            _depth[static_cast<size_t>(i)] = s.z;
        }
        if (!visible) {
            SetVisible(label, false);
            continue;
        }
        _order[static_cast<size_t>(shown++)] = i;
    }
    // The player's label first, then the bots' nearest first: a farther label that would touch a
    // placed one is left out.
    std::sort(_order.begin(), _order.begin() + shown, [this](int a, int b) {
        // With depth 9 for the player and 6 and 4 for bots 1 and 2, the order becomes 0, 2, 1.
        if ((a == 0) != (b == 0)) return a == 0;
        return _depth[static_cast<size_t>(a)] < _depth[static_cast<size_t>(b)];
    });
    int placed = 0;
    for (int k = 0; k < shown; ++k) {
        const int i = _order[static_cast<size_t>(k)];
        Label& label = Labels[static_cast<size_t>(i)];
        const host::Rect at = RectOf(static_cast<size_t>(i));
        // Where it stands, else one line higher (still over its runner); else it is left out.
        bool clear = false;
        host::Rect r = at;
        // The player's label gets one try, as nothing is placed before it. A bot's second try is
        // 52 + 6 = 58 units higher.
        for (int lift = 0; lift < (i == 0 ? 1 : 2) && !clear; ++lift) {
            r = at;
            r.y += static_cast<float>(lift) * (at.height + Gap);
            const host::Rect padded{r.x - Gap, r.y - Gap, r.width + 2 * Gap, r.height + 2 * Gap};
            clear = true;
            for (int p = 0; p < placed && clear; ++p)
                clear = !padded.Overlaps(_placed[static_cast<size_t>(p)]);
        }
        if (!clear && i != 0) {
            SetVisible(label, false);
            continue;
        }
        // r starts at the left edge, so half the width is added back to reach the pivot.
        if (r.y != at.y)
            if (host::RectTransform* rt = label.rect.Get())
                rt->SetAnchoredPosition({r.x + r.width * 0.5f, r.y});
        // The lifted rectangle is the one stored, so farther labels are tested against where this
        // one really stands.
        _placed[static_cast<size_t>(placed++)] = r;
        SetVisible(label, true);
    }
}
