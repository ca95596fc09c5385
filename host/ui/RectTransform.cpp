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
RectTransform& RectTransform::Of(GameObject& object) {
    if (RectTransform* r = FindExact<RectTransform>(object)) return *r;
    return object.AddComponent<RectTransform>();
}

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

Rect RectTransform::GetRect() const {
    Vector2 parentSize = ParentRectangle().Size();
    Vector2 size = Mul(_settings.anchorMax - _settings.anchorMin, parentSize) + _settings.sizeDelta;
    return {-_settings.pivot.x * size.x, -_settings.pivot.y * size.y, size.x, size.y};
}

Vector2 RectTransform::ReferencePoint() const {
    Rect pr = ParentRectangle();
    Vector2 aMin = pr.Min() + Mul(pr.Size(), _settings.anchorMin);
    Vector2 aMax = pr.Min() + Mul(pr.Size(), _settings.anchorMax);
    return aMin + Mul(aMax - aMin, _settings.pivot);
}

void RectTransform::SyncWithParent() const {
    Transform& t = GetTransform();
    Transform* parent = t.Parent();
    uint32_t slot = parent ? parent->SlotId() : 0;
    uint32_t generation = parent ? parent->Generation() : 0;
    Vector2 reference = ReferencePoint();
    // A new parent keeps the position the re-parenting gave the Transform; only a parent that
    // changed shape moves its children.
    if (_run->referenceValid && slot == _run->referenceParentSlot &&
        generation == _run->referenceParentGeneration && !(reference == _run->reference)) {
        Vector3 p = t.LocalPosition();
        p.x += reference.x - _run->reference.x;
        p.y += reference.y - _run->reference.y;
        t.SetLocalPosition(p);
    }
    _run->reference = reference;
    _run->referenceParentSlot = slot;
    _run->referenceParentGeneration = generation;
    _run->referenceValid = true;
}

Vector2 RectTransform::AnchoredPosition() const {
    SyncWithParent();
    Vector3 p = GetTransform().LocalPosition();
    return Vector2(p.x, p.y) - _run->reference;
}

void RectTransform::SetAnchoredPosition(Vector2 a) {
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

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    Vector2 anchored = AnchoredPosition();
    _settings.anchorMin = min;
    _settings.anchorMax = max;
    _run->referenceValid = false;
    SetAnchoredPosition(anchored);
}

void RectTransform::SetPivot(Vector2 p) {
    Vector2 anchored = AnchoredPosition();
    _settings.pivot = p;
    _run->referenceValid = false;
    SetAnchoredPosition(anchored);
}

Vector2 RectTransform::OffsetMin() const {
    return AnchoredPosition() - Mul(_settings.sizeDelta, _settings.pivot);
}
Vector2 RectTransform::OffsetMax() const {
    return AnchoredPosition() + Mul(_settings.sizeDelta, Vector2::one() - _settings.pivot);
}

void RectTransform::SetOffsetMin(Vector2 v) {
    Vector2 offset = v - OffsetMin();
    _settings.sizeDelta -= offset;
    SetAnchoredPosition(AnchoredPosition() + Mul(offset, Vector2::one() - _settings.pivot));
}

void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 offset = v - OffsetMax();
    _settings.sizeDelta += offset;
    SetAnchoredPosition(AnchoredPosition() + Mul(offset, _settings.pivot));
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Vector2 parentSize = ParentRectangle().Size();
    if (axis == Axis::Horizontal)
        _settings.sizeDelta.x = size - parentSize.x * (_settings.anchorMax.x - _settings.anchorMin.x);
    else
        _settings.sizeDelta.y = size - parentSize.y * (_settings.anchorMax.y - _settings.anchorMin.y);
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    SyncWithParent();
    Rect r = GetRect();
    const Transform& t = GetTransform();
    return {t.TransformPoint({r.x, r.y, 0}), t.TransformPoint({r.x, r.y + r.height, 0}),
            t.TransformPoint({r.x + r.width, r.y + r.height, 0}), t.TransformPoint({r.x + r.width, r.y, 0})};
}

} // namespace host
