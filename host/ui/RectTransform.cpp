/*
 * Computes each element's rectangle from its anchors, pivot and size delta against the parent's
 * rectangle, on demand, and keeps the result until something it depends on changes. Laid climbs
 * the ancestors for the size; SyncWithParent turns the parent's rectangle into a reference point
 * and shifts the Transform when that point moves. The position itself lives in the Transform, and
 * the anchored position is its distance from the reference. Kept results are tested first against
 * the tree and settings epochs, then against the parent's rectangle version and the element's own
 * settings.
 */
#include "host/ui/RectTransform.h"

#include "host/core/GameObject.h"
#include "host/core/Runtime.h"
#include "host/core/Transform.h"
#include "host/ui/Canvas.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Graphic.h"
#include "host/ui/RectMask.h"
#include "host/ui/Selectable.h"
#include "host/ui/UiEpoch.h"

namespace host {

namespace {
Vector2 Mul(Vector2 a, Vector2 b) {
    return {a.x * b.x, a.y * b.y};
}

using detail::SameBits;

// Versions of laid-out rectangles, unique within a run.
struct LayoutVersions {
    // Raised before use, so a rectVersion of 0 means never laid out.
    uint64_t last = 0;
};
} // namespace

// Copies lay themselves out afresh against their own parents.
RectTransform& RectTransform::Of(GameObject& object) {
    if (RectTransform* r = FindExact<RectTransform>(object)) return *r;
    return object.AddComponent<RectTransform>();
}

// The parent's slot and generation together tell whether the cached answer still belongs to the
// current parent. A null answer is not served from the cache but looked up again, so a
// RectTransform added to the same parent later is found.
RectTransform* RectTransform::ParentRect() const {
    Transform* parent = GetTransform().Parent();
    if (!parent) return nullptr;
    if (parent->SlotId() == _run->parentRectSlot && parent->Generation() == _run->parentRectGeneration)
        if (RectTransform* cached = _run->parentRect.Get()) return cached;
    RectTransform* found = FindExact<RectTransform>(parent->GetGameObject());
    _run->parentRect = found;
    _run->parentRectSlot = parent->SlotId();
    _run->parentRectGeneration = parent->Generation();
    return found;
}

// The key lists the slot and generation of each component in order, so adding, removing, replacing
// or reordering one rebuilds the lists. The returned reference is to storage that a later rebuild
// overwrites.
const RectTransform::Parts& RectTransform::UiParts() const {
    const GameObject& object = GetGameObject();
    const size_t n = object.ComponentCount();
    bool same = _run->partsKey.size() == n;
    for (size_t i = 0; same && i < n; ++i) {
        const Component& c = object.ComponentAt(i);
        same = _run->partsKey[i].first == c.SlotId() && _run->partsKey[i].second == c.Generation();
    }
    if (same) return _run->parts;
    _run->partsKey.clear();
    _run->parts.canvas = nullptr;
    _run->parts.group = nullptr;
    _run->parts.mask = nullptr;
    _run->parts.graphics.clear();
    _run->parts.selectables.clear();
    for (size_t i = 0; i < n; ++i) {
        Component& c = object.ComponentAt(i);
        _run->partsKey.emplace_back(c.SlotId(), c.Generation());
        // If an object has several canvases, groups or masks, the last one is kept; graphics and
        // selectables are all kept, in component order.
        if (auto* canvas = dynamic_cast<Canvas*>(&c)) _run->parts.canvas = canvas;
        if (auto* group = dynamic_cast<CanvasGroup*>(&c)) _run->parts.group = group;
        if (auto* mask = dynamic_cast<RectMask*>(&c)) _run->parts.mask = mask;
        if (auto* g = dynamic_cast<Graphic*>(&c)) _run->parts.graphics.push_back(g);
        if (auto* s = dynamic_cast<Selectable*>(&c)) _run->parts.selectables.push_back(s);
    }
    return _run->parts;
}

Rect RectTransform::ParentRectangle() const {
    if (RectTransform* p = ParentRect()) return p->GetRect();
    return {};
}

// `laidParent` is a parent the caller has already laid out, whose stored rectangle is then taken
// without another check. Any other parent goes through Laid, which may climb further. The empty
// rectangle is static because a reference to it is returned.
const Rect& RectTransform::ParentLaid(const RectTransform* parent, const RectTransform* laidParent) const {
    static constexpr Rect none;
    if (!parent) return none;
    return parent == laidParent && detail::keepUiLayouts ? parent->_run->rect : parent->Laid();
}

// The rectangle is in the element's own space, with the pivot at the origin. For a 200 x 100
// parent, anchors (0, 0) to (1, 0.5), size delta (10, -20) and a centred pivot, the size is (210,
// 30) and the rectangle starts at (-105, -15).
const Rect& RectTransform::Laid(const RectTransform* laidParent) const {
    Run& run = *_run;
    // Nothing in the tree or in any layout setting changed since the last look.
    const uint64_t tree = Runtime::Current().treeEpoch, settings = UiEpoch();
    const bool keep = detail::keepUiLayouts;
    if (keep && run.rectVersion != 0 && run.rectTree == tree && run.rectUi == settings) return run.rect;
    // Stamped before the slower comparison, so that a rectangle found unchanged there passes the
    // quick test next time.
    run.rectTree = tree;
    run.rectUi = settings;
    const RectTransform* parent = ParentRect();
    const Vector2 parentSize = ParentLaid(parent, laidParent).Size();
    // Read after ParentLaid, which may have given the parent a new version.
    const uint64_t parentVersion = parent ? parent->_run->rectVersion : 0;
    if (keep && run.rectVersion != 0 && run.rectParent == parent && run.rectParentVersion == parentVersion &&
        SameBits(run.rectSettings, _settings))
        return run.rect;
    Vector2 size = Mul(_settings.anchorMax - _settings.anchorMin, parentSize) + _settings.sizeDelta;
    const Rect rect{-_settings.pivot.x * size.x, -_settings.pivot.y * size.y, size.x, size.y};
    // A new version is issued only when the rectangle's bits differ; children compare this number,
    // so a recalculation with the same outcome does not spread down the tree.
    if (run.rectVersion == 0 || !SameBits(rect, run.rect))
        run.rectVersion = ++Runtime::Current().Part<LayoutVersions>().last;
    run.rect = rect;
    run.rectSettings = _settings;
    run.rectParent = parent;
    run.rectParentVersion = parentVersion;
    return run.rect;
}

// The point between the anchors, at the pivot's fraction, in the parent's space. For a parent
// rectangle from (-100, -50) sized 200 x 100, anchors (0, 0) to (1, 0.5) and a centred pivot, it
// is (0, -25).
Vector2 RectTransform::ReferencePoint(const Rect& pr) const {
    Vector2 aMin = pr.Min() + Mul(pr.Size(), _settings.anchorMin);
    Vector2 aMax = pr.Min() + Mul(pr.Size(), _settings.anchorMax);
    return aMin + Mul(aMax - aMin, _settings.pivot);
}

// Although const, this can move the Transform. It must run before the local position is read
// against the reference, or the two could belong to different parent shapes.
void RectTransform::SyncWithParent(const RectTransform* laidParent) const {
    Run& run = *_run;
    const uint64_t tree = Runtime::Current().treeEpoch, settings = UiEpoch();
    const bool keep = detail::keepUiLayouts;
    if (keep && run.referenceValid && run.referenceTree == tree && run.referenceUi == settings) return;
    Transform& t = GetTransform();
    Transform* parent = t.Parent();
    uint32_t slot = parent ? parent->SlotId() : 0;
    uint32_t generation = parent ? parent->Generation() : 0;
    const RectTransform* parentRect = ParentRect();
    const Rect& pr = ParentLaid(parentRect, laidParent);
    const uint64_t parentVersion = parentRect ? parentRect->_run->rectVersion : 0;
    // The same parent's rectangle and the same anchors and pivot give the same reference point.
    if (keep && run.referenceValid && slot == run.referenceParentSlot &&
        generation == run.referenceParentGeneration && run.referenceRect == parentRect &&
        run.referenceRectVersion == parentVersion && SameBits(run.referenceSettings, _settings)) {
        // Renews the epochs so the next call returns at the first test.
        run.referenceTree = tree;
        run.referenceUi = settings;
        return;
    }
    Vector2 reference = ReferencePoint(pr);
    // A new parent keeps the position the re-parenting gave the Transform; only a parent that
    // changed shape moves its children.
    if (run.referenceValid && slot == run.referenceParentSlot &&
        generation == run.referenceParentGeneration && !(reference == run.reference)) {
        // Shifting by the difference keeps the anchored position: a reference going from (0, -25)
        // to (0, -50) lowers the element by 25. Depth stays as it was.
        Vector3 p = t.LocalPosition();
        p.x += reference.x - run.reference.x;
        p.y += reference.y - run.reference.y;
        t.SetLocalPosition(p);
    }
    run.reference = reference;
    run.referenceParentSlot = slot;
    run.referenceParentGeneration = generation;
    run.referenceValid = true;
    run.referenceRect = parentRect;
    run.referenceRectVersion = parentVersion;
    run.referenceSettings = _settings;
    run.referenceTree = tree;
    run.referenceUi = settings;
}

Vector2 RectTransform::AnchoredPosition() const {
    SyncWithParent();
    Vector3 p = GetTransform().LocalPosition();
    return Vector2(p.x, p.y) - _run->reference;
}

void RectTransform::SetAnchoredPosition(Vector2 a) {
    // Brings the reference up to date first; the position written below is relative to it.
    SyncWithParent();
    Transform& t = GetTransform();
    Vector3 p = t.LocalPosition();
    t.SetLocalPosition({_run->reference.x + a.x, _run->reference.y + a.y, p.z});
}

void RectTransform::SetAnchorMin(Vector2 a) {
    SetAnchors(a, _settings.anchorMax);
}
void RectTransform::SetAnchorMax(Vector2 a) {
    SetAnchors(_settings.anchorMin, a);
}

// The anchored position is read under the old anchors and written back under the new ones, so it
// survives while the local position may change. Clearing referenceValid in between stops
// SyncWithParent from taking the new reference for a change in the parent's shape and shifting the
// element. The size delta is kept, so anchors set further apart enlarge the rectangle.
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    Vector2 anchored = AnchoredPosition();
    SetUiSetting(_settings.anchorMin, min);
    SetUiSetting(_settings.anchorMax, max);
    _run->referenceValid = false;
    SetAnchoredPosition(anchored);
}

// Same order as SetAnchors, for the same reason. When the anchors coincide the reference does not
// depend on the pivot, so the Transform stays put and the rectangle shifts around it.
void RectTransform::SetPivot(Vector2 p) {
    Vector2 anchored = AnchoredPosition();
    SetUiSetting(_settings.pivot, p);
    _run->referenceValid = false;
    SetAnchoredPosition(anchored);
}

// The distance from the lower anchor corner to the rectangle's lower corner; OffsetMax is the same
// for the upper corners. With anchored position (0, 0), size delta (10, -20) and a centred pivot
// they are (-5, 10) and (5, -10).
Vector2 RectTransform::OffsetMin() const {
    return AnchoredPosition() - Mul(_settings.sizeDelta, _settings.pivot);
}
Vector2 RectTransform::OffsetMax() const {
    return AnchoredPosition() + Mul(_settings.sizeDelta, Vector2::one() - _settings.pivot);
}

// Moves the lower corner and leaves the upper one. With a centred pivot, taking x from -5 to -15
// gives an offset of -10: the size delta grows from 10 to 20, the position drops by 5, and
// OffsetMax stays 5.
void RectTransform::SetOffsetMin(Vector2 v) {
    Vector2 offset = v - OffsetMin();
    SetUiSetting(_settings.sizeDelta, _settings.sizeDelta - offset);
    SetAnchoredPosition(AnchoredPosition() + Mul(offset, Vector2::one() - _settings.pivot));
}

// The mirror case: the size delta grows by the offset and the position moves by the pivot's share
// of it, which holds the lower corner.
void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 offset = v - OffsetMax();
    SetUiSetting(_settings.sizeDelta, _settings.sizeDelta + offset);
    SetAnchoredPosition(AnchoredPosition() + Mul(offset, _settings.pivot));
}

// Solves Laid's size formula for the size delta: a width of 150 across a 200-wide parent with
// anchors 0 to 1 needs -50. The size is exact for the parent's present size only; with anchors
// apart it follows later changes.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Vector2 parentSize = ParentRectangle().Size();
    Vector2 sizeDelta = _settings.sizeDelta;
    if (axis == Axis::Horizontal)
        sizeDelta.x = size - parentSize.x * (_settings.anchorMax.x - _settings.anchorMin.x);
    else
        sizeDelta.y = size - parentSize.y * (_settings.anchorMax.y - _settings.anchorMin.y);
    SetUiSetting(_settings.sizeDelta, sizeDelta);
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    // Comes first because it may move the Transform, which the check for kept corners has to
    // notice.
    SyncWithParent();
    const Rect& r = Laid();
    const Transform& t = GetTransform();
    Run& run = *_run;
    if (detail::keepUiLayouts && run.cornersEpoch != 0 && run.cornersRectVersion == run.rectVersion &&
        !t.MovedSince(run.cornersEpoch))
        return run.corners;
    // Bottom left, top left, top right, bottom right in the element's own space.
    run.corners = {t.TransformPoint({r.x, r.y, 0}), t.TransformPoint({r.x, r.y + r.height, 0}),
                   t.TransformPoint({r.x + r.width, r.y + r.height, 0}),
                   t.TransformPoint({r.x + r.width, r.y, 0})};
    run.cornersRectVersion = run.rectVersion;
    run.cornersEpoch = Transform::PoseEpoch();
    return run.corners;
}

} // namespace host
