#include "host/ui/UiSystem.h"

#include "host/core/Input.h"
#include "host/core/Scene.h"
#include "host/core/Transform.h"
#include "host/render/Screen.h"
#include "host/ui/Canvas.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Graphic.h"
#include "host/ui/InputField.h"
#include "host/ui/RectTransform.h"
#include "host/ui/RectTransformUtility.h"
#include "host/ui/Selectable.h"
#include "host/ui/UiMeshWriter.h"

#include <algorithm>

namespace host {

UiSystem::UiSystem(Scene& scene) : _scene(scene) {
    _canvases.reserve(16);
    _sorted.reserve(16);
    _elements.reserve(256);
    _selectables.reserve(64);
}

UiSystem::~UiSystem() = default;

Selectable* UiSystem::Pressed() const { return _pressed.Get(); }
InputField* UiSystem::Focused() const { return _focused.Get(); }

void UiSystem::AddCanvas(Canvas& canvas) {
    for (const Ref<Canvas>& c : _canvases)
        if (c.Get() == &canvas) return;
    _canvases.push_back(Ref<Canvas>(canvas));
}

void UiSystem::RemoveCanvas(Canvas& canvas) {
    std::erase_if(_canvases, [&](const Ref<Canvas>& c) { return c.Get() == &canvas || !c; });
}

void UiSystem::Collect(int screenWidth, int screenHeight) {
    _sorted.clear();
    for (const Ref<Canvas>& ref : _canvases) {
        Canvas* c = ref.Get();
        if (!c || !c->IsActiveAndEnabled() || c->IsMarkedForDestroy() || !c->IsRootCanvas()) continue;
        // Insertion keeps canvases of equal order in the order they came (and allocates nothing).
        auto at = std::upper_bound(_sorted.begin(), _sorted.end(), c, [](const Canvas* a, const Canvas* b) {
            return a->SortingOrder() < b->SortingOrder();
        });
        _sorted.insert(at, c);
    }
    _elements.clear();
    _selectables.clear();
    for (Canvas* c : _sorted) {
        c->FitToScreen(screenWidth, screenHeight);
        CollectTree(c->GetTransform(), 1.0f, true, c->ScaleFactorFor(screenWidth, screenHeight));
    }
}

void UiSystem::CollectTree(Transform& t, float alpha, bool blocks, float pixelsPerUnit) {
    GameObject& object = t.GetGameObject();
    if (!object.ActiveInHierarchy() || object.IsMarkedForDestroy()) return;
    if (RectTransform* rt = object.GetComponent<RectTransform>()) rt->SyncWithParent();
    const size_t count = object.ComponentCount();
    for (size_t i = 0; i < count; ++i) {
        Component& c = object.ComponentAt(i);
        if (c.IsMarkedForDestroy()) continue;
        if (auto* nested = dynamic_cast<Canvas*>(&c); nested && !nested->IsActiveAndEnabled()) return;
        if (auto* group = dynamic_cast<CanvasGroup*>(&c); group && group->IsActiveAndEnabled()) {
            if (group->IgnoreParentGroups()) {
                alpha = group->Alpha();
                blocks = group->BlocksRaycasts();
            } else {
                alpha *= group->Alpha();
                blocks = blocks && group->BlocksRaycasts();
            }
        }
    }
    for (size_t i = 0; i < count; ++i) {
        Component& c = object.ComponentAt(i);
        if (c.IsMarkedForDestroy() || !c.IsActiveAndEnabled()) continue;
        if (auto* g = dynamic_cast<Graphic*>(&c)) _elements.push_back({g, alpha, blocks, pixelsPerUnit});
        if (auto* s = dynamic_cast<Selectable*>(&c)) _selectables.push_back(s);
    }
    for (int i = 0, n = t.ChildCount(); i < n; ++i) CollectTree(*t.GetChild(i), alpha, blocks, pixelsPerUnit);
}

Graphic* UiSystem::Raycast(Vector2 screenPoint) const {
    for (auto it = _elements.rbegin(); it != _elements.rend(); ++it) {
        if (!it->blocksRaycasts || !it->graphic->RaycastTarget()) continue;
        Vector2 local;
        if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(it->graphic->GetRectTransform(), screenPoint,
                                                                      nullptr, local))
            continue;
        if (it->graphic->HitTest(local)) return it->graphic;
    }
    return nullptr;
}

Selectable* UiSystem::PressTarget(Vector2 screenPoint) const {
    Graphic* hit = Raycast(screenPoint);
    if (!hit) return nullptr;
    for (Transform* t = &hit->GetTransform(); t; t = t->Parent()) {
        GameObject& o = t->GetGameObject();
        for (size_t i = 0, n = o.ComponentCount(); i < n; ++i) {
            auto* s = dynamic_cast<Selectable*>(&o.ComponentAt(i));
            if (!s || !s->IsActiveAndEnabled() || s->IsMarkedForDestroy()) continue;
            // The topmost element takes the press even when it cannot act on it: a press never
            // falls through a visible button to what lies behind.
            return s->IsInteractable() ? s : nullptr;
        }
        if (o.GetComponent<Canvas>() && o.GetComponent<Canvas>()->IsRootCanvas()) break;
    }
    return nullptr;
}

void UiSystem::SetFocus(InputField* field) {
    InputField* old = _focused.Get();
    _focused = field;
    if (old && old != field) old->LoseFocus();
}

void UiSystem::RunPhase(FramePhase phase, Scene&) {
    if (phase != FramePhase::AfterInput) return;
    Collect(Screen::Width(), Screen::Height());
    DeliverPointer();
    if (InputField* f = _focused.Get()) {
        if (f->IsActiveAndEnabled())
            f->ProcessKeyboard();
        else
            SetFocus(nullptr);
    }
    for (Selectable* s : _selectables) s->RefreshState();
}

void UiSystem::DeliverPointer() {
    const Vector2 p = Input::MousePosition();
    _pointerOverElement = Raycast(p) != nullptr;
    if (Input::GetMouseButtonDown(0)) {
        Selectable* target = PressTarget(p);
        if (Selectable* stale = _pressed.Get()) stale->OnPointerUp(false);
        _pressed = target;
        if (InputField* f = _focused.Get(); f && static_cast<Selectable*>(f) != target) SetFocus(nullptr);
        if (target) target->OnPointerDown(p);
    }
    if (Selectable* s = _pressed.Get()) {
        const bool inside = PressTarget(p) == s;
        if (Input::GetMouseButtonUp(0) || !Input::GetMouseButton(0)) {
            _pressed = nullptr;
            s->OnPointerUp(inside && s->IsActiveAndEnabled() && s->IsInteractable());
        } else {
            s->OnPointerMove(inside);
        }
    }
}

const UiDrawList& UiSystem::BuildDrawList(int screenWidth, int screenHeight) {
    Collect(screenWidth, screenHeight);
    _list.Clear(screenWidth, screenHeight);
    for (const Element& e : _elements) {
        Color c = e.graphic->GetColor() * e.graphic->Tint();
        c.a *= e.alpha;
        if (c.a <= 0) continue;
        UiMeshWriter writer(_list, e.graphic->GetTransform().LocalToWorldMatrix(), Color32::From(c));
        e.graphic->Populate(writer, e.pixelsPerUnit);
    }
    return _list;
}

} // namespace host
