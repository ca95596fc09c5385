#include "host/ui/RectTransform.h"

#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/ui/Canvas.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Graphic.h"
#include "host/ui/RectMask.h"
#include "host/ui/Selectable.h"

namespace host {

namespace {
Vector2 Mul(Vector2 a, Vector2 b) {
    return {a.x * b.x, a.y * b.y};
}
} // namespace

// Copies lay themselves out afresh against their own parents.
RectTransform::RectTransform(const RectTransform& other)
    : Component(other), _anchorMin(other._anchorMin), _anchorMax(other._anchorMax), _pivot(other._pivot),
      _sizeDelta(other._sizeDelta) {
    ReserveParts();
}

// An element switched on for the first time in play finds its parts without allocating.
void RectTransform::ReserveParts() {
    _partsKey.reserve(8);
    _parts.graphics.reserve(2);
}

RectTransform& RectTransform::Of(GameObject& object) {
    if (RectTransform* r = FindExact<RectTransform>(object)) return *r;
    return object.AddComponent<RectTransform>();
}

RectTransform* RectTransform::ParentRect() const {
    Transform* parent = GetTransform().Parent();
    if (!parent) return nullptr;
    if (parent->SlotId() == _parentRectSlot && parent->Generation() == _parentRectGeneration)
        if (RectTransform* cached = _parentRect.Get()) return cached;
    RectTransform* found = FindExact<RectTransform>(parent->GetGameObject());
    _parentRect = found;
    _parentRectSlot = parent->SlotId();
    _parentRectGeneration = parent->Generation();
    return found;
}

const RectTransform::Parts& RectTransform::UiParts() const {
    const GameObject& object = GetGameObject();
    const size_t n = object.ComponentCount();
    bool same = _partsKey.size() == n;
    for (size_t i = 0; same && i < n; ++i) {
        const Component& c = object.ComponentAt(i);
        same = _partsKey[i].first == c.SlotId() && _partsKey[i].second == c.Generation();
    }
    if (same) return _parts;
    _partsKey.clear();
    _parts.canvas = nullptr;
    _parts.group = nullptr;
    _parts.mask = nullptr;
    _parts.graphics.clear();
    _parts.selectables.clear();
    for (size_t i = 0; i < n; ++i) {
        Component& c = object.ComponentAt(i);
        _partsKey.emplace_back(c.SlotId(), c.Generation());
        if (auto* canvas = dynamic_cast<Canvas*>(&c)) _parts.canvas = canvas;
        if (auto* group = dynamic_cast<CanvasGroup*>(&c)) _parts.group = group;
        if (auto* mask = dynamic_cast<RectMask*>(&c)) _parts.mask = mask;
        if (auto* g = dynamic_cast<Graphic*>(&c)) _parts.graphics.push_back(g);
        if (auto* s = dynamic_cast<Selectable*>(&c)) _parts.selectables.push_back(s);
    }
    return _parts;
}

Rect RectTransform::ParentRectangle() const {
    if (RectTransform* p = ParentRect()) return p->GetRect();
    return {};
}

Rect RectTransform::GetRect() const {
    Vector2 parentSize = ParentRectangle().Size();
    Vector2 size = Mul(_anchorMax - _anchorMin, parentSize) + _sizeDelta;
    return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

Vector2 RectTransform::ReferencePoint() const {
    Rect pr = ParentRectangle();
    Vector2 aMin = pr.Min() + Mul(pr.Size(), _anchorMin);
    Vector2 aMax = pr.Min() + Mul(pr.Size(), _anchorMax);
    return aMin + Mul(aMax - aMin, _pivot);
}

void RectTransform::SyncWithParent() const {
    Transform& t = GetTransform();
    Transform* parent = t.Parent();
    uint32_t slot = parent ? parent->SlotId() : 0;
    uint32_t generation = parent ? parent->Generation() : 0;
    Vector2 reference = ReferencePoint();
    // A new parent keeps the position the re-parenting gave the Transform; only a parent that
    // changed shape moves its children.
    if (_referenceValid && slot == _referenceParentSlot && generation == _referenceParentGeneration &&
        !(reference == _reference)) {
        Vector3 p = t.LocalPosition();
        p.x += reference.x - _reference.x;
        p.y += reference.y - _reference.y;
        t.SetLocalPosition(p);
    }
    _reference = reference;
    _referenceParentSlot = slot;
    _referenceParentGeneration = generation;
    _referenceValid = true;
}

Vector2 RectTransform::AnchoredPosition() const {
    SyncWithParent();
    Vector3 p = GetTransform().LocalPosition();
    return Vector2(p.x, p.y) - _reference;
}

void RectTransform::SetAnchoredPosition(Vector2 a) {
    SyncWithParent();
    Transform& t = GetTransform();
    Vector3 p = t.LocalPosition();
    t.SetLocalPosition({_reference.x + a.x, _reference.y + a.y, p.z});
}

void RectTransform::SetAnchorMin(Vector2 a) {
    SetAnchors(a, _anchorMax);
}
void RectTransform::SetAnchorMax(Vector2 a) {
    SetAnchors(_anchorMin, a);
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    Vector2 anchored = AnchoredPosition();
    _anchorMin = min;
    _anchorMax = max;
    _referenceValid = false;
    SetAnchoredPosition(anchored);
}

void RectTransform::SetPivot(Vector2 p) {
    Vector2 anchored = AnchoredPosition();
    _pivot = p;
    _referenceValid = false;
    SetAnchoredPosition(anchored);
}

Vector2 RectTransform::OffsetMin() const {
    return AnchoredPosition() - Mul(_sizeDelta, _pivot);
}
Vector2 RectTransform::OffsetMax() const {
    return AnchoredPosition() + Mul(_sizeDelta, Vector2::one() - _pivot);
}

void RectTransform::SetOffsetMin(Vector2 v) {
    Vector2 offset = v - OffsetMin();
    _sizeDelta -= offset;
    SetAnchoredPosition(AnchoredPosition() + Mul(offset, Vector2::one() - _pivot));
}

void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 offset = v - OffsetMax();
    _sizeDelta += offset;
    SetAnchoredPosition(AnchoredPosition() + Mul(offset, _pivot));
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Vector2 parentSize = ParentRectangle().Size();
    if (axis == Axis::Horizontal)
        _sizeDelta.x = size - parentSize.x * (_anchorMax.x - _anchorMin.x);
    else
        _sizeDelta.y = size - parentSize.y * (_anchorMax.y - _anchorMin.y);
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    SyncWithParent();
    Rect r = GetRect();
    const Transform& t = GetTransform();
    return {t.TransformPoint({r.x, r.y, 0}), t.TransformPoint({r.x, r.y + r.height, 0}),
            t.TransformPoint({r.x + r.width, r.y + r.height, 0}), t.TransformPoint({r.x + r.width, r.y, 0})};
}

} // namespace host
