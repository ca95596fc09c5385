/*
 * Flattens the scene's active root canvases into one list of elements in draw order, then walks
 * that list backwards to find what the pointer hits and forwards to fill the renderer's triangle
 * list. After input each frame the layout is collected, the pointer is delivered, the focused
 * field gets the keyboard and the selectables refresh. Drawing collects again, which costs little
 * when the tree, the settings, the screen size and the relevant poses are unchanged, since the
 * last result is then kept.
 */
#include "host/ui/UiSystem.h"

#include "host/core/Input.h"
#include "host/core/Runtime.h"
#include "host/core/Scene.h"
#include "host/core/Transform.h"
#include "host/render/RenderSystem.h"
#include "host/render/Screen.h"
#include "host/ui/Canvas.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Graphic.h"
#include "host/ui/InputField.h"
#include "host/ui/RectMask.h"
#include "host/ui/RectTransform.h"
#include "host/ui/RectTransformUtility.h"
#include "host/ui/Selectable.h"
#include "host/ui/UiMeshWriter.h"

#include <algorithm>
#include <cassert>

namespace host {

UiSystem::UiSystem(Scene& scene) : _scene(scene) {
    _canvases.Reserve(16);
    _sorted.reserve(16);
    _elements.reserve(256);
    _selectables.reserve(64);
    _masks.reserve(8);
    scene.GetSystem<RenderSystem>().SetOverlay(this);
}

UiSystem::~UiSystem() = default;

// The flag is global, so it switches the keeping of layouts for every UiSystem in the process, not
// just this one.
void UiSystem::SetKeepLayouts(bool keep) {
    detail::keepUiLayouts = keep;
}

Selectable* UiSystem::Pressed() const {
    return _pressed.Get();
}
InputField* UiSystem::Focused() const {
    return _focused.Get();
}

void UiSystem::AddCanvas(Canvas& canvas) {
    _canvases.Add(canvas);
}

void UiSystem::RemoveCanvas(Canvas& canvas) {
    _canvases.Remove(canvas);
}

// Nothing a layout reads has changed since the last one: the tree, the settings, the screen, and
// the poses of the screen canvases and of the masks that clipped (by their world corners).
bool UiSystem::LaidOutAlready(int screenWidth, int screenHeight) const {
    const Laid& l = _laid;
    if (!detail::keepUiLayouts || !l.valid || l.tree != Runtime::Current().treeEpoch ||
        l.settings != UiEpoch() || l.width != screenWidth || l.height != screenHeight)
        return false;
    // Only poses baked into the kept result matter here. World-space canvases may move freely,
    // because their elements carry no clip rectangle and BuildOverlay reads each element's matrix
    // afresh.
    for (const Canvas* c : _sorted)
        if (!c->IsWorldSpace() && c->GetTransform().MovedSince(l.pose)) return false;
    // The tree is as it was, so the masks are all still there.
    for (const RectTransform* mask : _masks)
        if (mask->GetTransform().MovedSince(l.pose)) return false;
    return true;
}

void UiSystem::Collect(int screenWidth, int screenHeight) {
    if (LaidOutAlready(screenWidth, screenHeight)) {
#ifndef NDEBUG
        CheckKept(screenWidth, screenHeight);
#endif
        return;
    }
    CollectAll(screenWidth, screenHeight);
}

#ifndef NDEBUG
// Debug builds lay out again anyway and stop where the kept layout would have differed.
void UiSystem::CheckKept(int screenWidth, int screenHeight) {
    // Copies, because CollectAll overwrites both lists. The three counts are taken as well, to
    // assert that repeating a kept layout moves nothing and changes no setting.
    const std::vector<Element> elements = _elements;
    const std::vector<Selectable*> selectables = _selectables;
    const uint64_t pose = Transform::PoseEpoch(), tree = Runtime::Current().treeEpoch, settings = UiEpoch();
    CollectAll(screenWidth, screenHeight);
    // Floats are compared by their bits, so even a difference that a tolerant comparison would
    // forgive stops the build here.
    auto same = [](const Element& a, const Element& b) {
        return a.graphic == b.graphic && detail::SameBits(a.alpha, b.alpha) &&
               a.blocksRaycasts == b.blocksRaycasts && detail::SameBits(a.pixelsPerUnit, b.pixelsPerUnit) &&
               a.world == b.world && a.clipped == b.clipped && detail::SameBits(a.clip, b.clip);
    };
    assert(std::equal(elements.begin(), elements.end(), _elements.begin(), _elements.end(), same));
    assert(selectables == _selectables);
    assert(pose == Transform::PoseEpoch() && tree == Runtime::Current().treeEpoch && settings == UiEpoch());
}
#endif

void UiSystem::CollectAll(int screenWidth, int screenHeight) {
    _sorted.clear();
    _canvases.ForEach([&](Canvas& c) {
        // A nested canvas is not listed by itself: CollectTree reaches it while walking down from
        // its root, and listing it here too would collect its elements twice.
        if (!c.IsActiveAndEnabled() || c.IsMarkedForDestroy() || !c.IsRootCanvas()) return;
        // World-space canvases lie under the screen's; among equals the first created is drawn
        // first, however often they were switched off and on. Insertion allocates nothing.
        auto at = std::upper_bound(_sorted.begin(), _sorted.end(), &c, [](const Canvas* a, const Canvas* b) {
            // True only when a is the world-space one, which puts all world-space canvases before
            // the screen's, whatever their sorting orders.
            if (a->IsWorldSpace() != b->IsWorldSpace()) return a->IsWorldSpace();
            if (a->SortingOrder() != b->SortingOrder()) return a->SortingOrder() < b->SortingOrder();
            return a->CreationIndex() < b->CreationIndex();
        });
        _sorted.insert(at, &c);
    });
    _elements.clear();
    _selectables.clear();
    _masks.clear();
    for (Canvas* c : _sorted) {
        // The canvas is fitted before the walk, which goes from parents to children and so starts
        // from its final rectangle.
        c->FitToScreen(screenWidth, screenHeight);
        Inherited root;
        root.pixelsPerUnit = c->ScaleFactorFor(screenWidth, screenHeight);
        root.world = c->IsWorldSpace();
        CollectTree(c->GetTransform(), root, nullptr);
    }
    // The counts are read after the walk, so whatever fitting and syncing changed counts as part
    // of this layout. Read before it, those changes would make the next Collect lay out again.
    _laid.valid = true;
    _laid.tree = Runtime::Current().treeEpoch;
    _laid.settings = UiEpoch();
    _laid.pose = Transform::PoseEpoch();
    _laid.width = screenWidth;
    _laid.height = screenHeight;
}

// Adds an element before its children, so children are drawn over their parent. The state is
// passed by value: what a group or mask changes reaches its own subtree but not its siblings.
// laidParent is the direct parent's RectTransform, null for a root canvas or below an object that
// has none.
void UiSystem::CollectTree(Transform& t, Inherited state, const RectTransform* laidParent) {
    GameObject& object = t.GetGameObject();
    if (!object.ActiveInHierarchy() || object.IsMarkedForDestroy()) return;
    RectTransform* rt = FindExact<RectTransform>(object);
    if (rt) {
        rt->SyncWithParent(laidParent);
        rt->Laid(laidParent);
        const RectTransform::Parts& parts = rt->UiParts();
        // A switched-off nested canvas hides its whole subtree, not just its own graphics.
        if (parts.canvas && !parts.canvas->IsMarkedForDestroy() && !parts.canvas->IsActiveAndEnabled())
            return;
        if (CanvasGroup* group = parts.group;
            group && !group->IsMarkedForDestroy() && group->IsActiveAndEnabled()) {
            // Nested groups multiply, so 0.5 inside 0.5 gives 0.25, and one group that does not
            // block turns blocking off below it. A group ignoring its parents starts again from
            // its own values.
            if (group->IgnoreParentGroups()) {
                state.alpha = group->Alpha();
                state.blocks = group->BlocksRaycasts();
            } else {
                state.alpha *= group->Alpha();
                state.blocks = state.blocks && group->BlocksRaycasts();
            }
        }
        // Added before the mask below is applied, so a mask's own graphics are cut only by the
        // masks above it.
        for (Graphic* g : parts.graphics)
            if (!g->IsMarkedForDestroy() && g->IsActiveAndEnabled())
                _elements.push_back({g, state.alpha, state.blocks, state.pixelsPerUnit, state.world,
                                     state.clipped, state.clip});
        for (Selectable* s : parts.selectables)
            if (!s->IsMarkedForDestroy() && s->IsActiveAndEnabled()) _selectables.push_back(s);
        // A mask clips what lies below its element.
        if (RectMask* mask = parts.mask;
            mask && !state.world && !mask->IsMarkedForDestroy() && mask->IsActiveAndEnabled()) {
            // Clipping uses an upright box around the four corners, so a rotated mask clips to its
            // bounding box.
            auto corners = rt->GetWorldCorners();
            float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
            for (const Vector3& c : corners) {
                x0 = std::min(x0, c.x);
                x1 = std::max(x1, c.x);
                y0 = std::min(y0, c.y);
                y1 = std::max(y1, c.y);
            }
            // Nested masks intersect: an outer 0..100 and an inner 50..150 leave 50..100.
            if (state.clipped) {
                x0 = std::max(x0, state.clip.x);
                y0 = std::max(y0, state.clip.y);
                x1 = std::min(x1, state.clip.x + state.clip.width);
                y1 = std::min(y1, state.clip.y + state.clip.height);
            }
            state.clipped = true;
            // Masks that do not overlap would give a negative size; 0..100 with 120..200 gives 100
            // - 120, held at 0. BuildOverlay skips such empty clips.
            state.clip = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
            _masks.push_back(rt);
        }
    }
    for (int i = 0, n = t.ChildCount(); i < n; ++i)
        CollectTree(*t.GetChild(i), state, rt);
}

// Walks from the last drawn element back, so the topmost hit wins. World-space elements are never
// hit, and a graphic whose HitTest refuses the point lets the search go on below it.
Graphic* UiSystem::Raycast(Vector2 screenPoint) const {
    for (auto it = _elements.rbegin(); it != _elements.rend(); ++it) {
        if (it->world || !it->blocksRaycasts || !it->graphic->RaycastTarget()) continue;
        if (it->clipped && !it->clip.Contains(screenPoint)) continue;
        Vector2 local;
        if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(it->graphic->GetRectTransform(),
                                                                      screenPoint, nullptr, local))
            continue;
        if (it->graphic->HitTest(local)) return it->graphic;
    }
    return nullptr;
}

Selectable* UiSystem::PressTarget(Vector2 screenPoint) const {
    Graphic* hit = Raycast(screenPoint);
    if (!hit) return nullptr;
    // Climbs from the hit graphic to the nearest active selectable, so pressing a button's label
    // presses the button. A hit without one gives null, yet still hides what lies behind it.
    for (Transform* t = &hit->GetTransform(); t; t = t->Parent()) {
        RectTransform* rt = FindExact<RectTransform>(t->GetGameObject());
        if (!rt) break;
        const RectTransform::Parts& parts = rt->UiParts();
        for (Selectable* s : parts.selectables) {
            if (!s->IsActiveAndEnabled() || s->IsMarkedForDestroy()) continue;
            // The topmost element takes the press even when it cannot act on it: a press never
            // falls through a visible button to what lies behind.
            return s->IsInteractable() ? s : nullptr;
        }
        if (parts.canvas && parts.canvas->IsRootCanvas()) break;
    }
    return nullptr;
}

// The new focus is stored before the old field is told, so code run by LoseFocus already sees the
// new state. Null clears the focus.
void UiSystem::SetFocus(InputField* field) {
    InputField* old = _focused.Get();
    _focused = field;
    if (old && old != field) old->LoseFocus();
}

void UiSystem::RunPhase(FramePhase phase, Scene&) {
    if (phase != FramePhase::AfterInput) return;
    // Collected first so that the pointer is tested against this frame's layout. The keyboard
    // comes after the pointer, so a field that has just lost the focus to a press gets no keys.
    Collect(Screen::Width(), Screen::Height());
    DeliverPointer();
    if (InputField* f = _focused.Get()) {
        if (f->IsActiveAndEnabled())
            f->ProcessKeyboard();
        else
            SetFocus(nullptr);
    }
    for (Selectable* s : _selectables)
        s->RefreshState();
}

void UiSystem::DeliverPointer() {
    const Vector2 p = Input::MousePosition();
    _pointerOverElement = Raycast(p) != nullptr;
    if (Input::GetMouseButtonDown(0)) {
        Selectable* target = PressTarget(p);
        // A press still open when a new one begins is ended as not completed.
        if (Selectable* stale = _pressed.Get()) stale->OnPointerUp(false);
        _pressed = target;
        // Pressing anything but the focused field, empty space included, drops the focus, and does
        // so before the new target hears of the press.
        if (InputField* f = _focused.Get(); f && static_cast<Selectable*>(f) != target) SetFocus(nullptr);
        if (target) target->OnPointerDown(p);
    }
    // Read again after the press above, so a press and release within one frame are both
    // delivered.
    if (Selectable* s = _pressed.Get()) {
        const bool inside = PressTarget(p) == s;
        // The second test ends the press when the button is no longer held though no release was
        // reported.
        if (Input::GetMouseButtonUp(0) || !Input::GetMouseButton(0)) {
            // Cleared before the call, so handlers run by the release find nothing pressed.
            _pressed = nullptr;
            s->OnPointerUp(inside && s->IsActiveAndEnabled() && s->IsInteractable());
        } else {
            s->OnPointerMove(inside);
        }
    }
}

const OverlayDrawList& UiSystem::BuildOverlay(int screenWidth, int screenHeight,
                                              const Matrix4x4* worldToClip) {
    Collect(screenWidth, screenHeight);
    _list.Clear(screenWidth, screenHeight);
    // Clip space to screen pixels.
    Matrix4x4 toScreen;
    // Maps -1..1 to pixels: at a width of 1920, x = -1 gives -960 + 960 = 0 and x = 1 gives 1920.
    // The first index is the column, so m[3] holds the offset.
    toScreen.m[0][0] = screenWidth * 0.5f;
    toScreen.m[1][1] = screenHeight * 0.5f;
    toScreen.m[3][0] = screenWidth * 0.5f;
    toScreen.m[3][1] = screenHeight * 0.5f;
    const Matrix4x4 worldCamera = worldToClip ? *worldToClip : Matrix4x4();
    const Matrix4x4 worldToScreen = toScreen * worldCamera;
    for (const Element& e : _elements) {
        Color c = e.graphic->GetColor() * e.graphic->Tint();
        c.a *= e.alpha;
        // Fully transparent elements are skipped for drawing only; Raycast does not look at alpha
        // and can still hit them.
        if (c.a <= 0) continue;
        const Matrix4x4 local = e.graphic->GetTransform().LocalToWorldMatrix();
        if (e.world) {
            if (!worldToClip) continue;
            // Behind the camera (or at its eye) the projection folds over: leave the element out.
            Vector3 p = e.graphic->GetTransform().Position();
            if (worldCamera.Multiply({p.x, p.y, p.z, 1}).w <= 1e-3f) continue;
            UiMeshWriter writer(_list, worldToScreen * local, Color32::From(c), true);
            e.graphic->Populate(writer, e.pixelsPerUnit);
            continue;
        }
        if (e.clipped && (e.clip.width <= 0 || e.clip.height <= 0)) continue;
        // A screen canvas's world units already are screen pixels, so the element's own matrix is
        // enough, and the clip taken from world corners is in the same units.
        UiMeshWriter writer(_list, local, Color32::From(c));
        if (e.clipped) writer.SetClip(e.clip);
        e.graphic->Populate(writer, e.pixelsPerUnit);
    }
    return _list;
}

// Passes no camera matrix, so the elements of world-space canvases are left out of this list. The
// reference is to the system's own list, which the next build overwrites.
const OverlayDrawList& BuildUiDrawList(Scene& scene) {
    return scene.GetSystem<UiSystem>().BuildOverlay(Screen::Width(), Screen::Height(), nullptr);
}

} // namespace host
