#pragma once
// The rectangle of an interface element, laid out against its parent's rectangle. It sits beside
// the object's Transform and drives the Transform's local x and y: the anchored position is the
// pivot's offset from the anchor reference point, so moving the Transform moves the anchored
// position too, and a parent that changes size carries its children along with their anchors.
// Units are canvas units (reference pixels); the canvas scales them to screen pixels.

#include "host/core/Component.h"
#include "host/core/Fresh.h"
#include "host/core/Math.h"
#include "host/ui/UiEpoch.h"

#include <array>
#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace host {

class Canvas;
class CanvasGroup;
class Graphic;
class RectMask;
class Selectable;

// The component of exactly that (final) type on the object, found without walking class
// hierarchies: the interface looks components up many times a frame.
template <class T> T* FindExact(const GameObject& object) {
    static_assert(std::is_final_v<T>);
    for (size_t i = 0, n = object.ComponentCount(); i < n; ++i) {
        Component& c = object.ComponentAt(i);
        if (typeid(c) == typeid(T) && !c.IsMarkedForDestroy()) return static_cast<T*>(&c);
    }
    return nullptr;
}

class RectTransform final : public Component {
public:
    enum class Axis { Horizontal, Vertical };

    // The designer's values, carried whole by a copy: fractions of the parent's rectangle for the
    // anchors and of the element's own for the pivot, canvas units for the size.
    struct Settings {
        Vector2 anchorMin{0.5f, 0.5f};
        Vector2 anchorMax{0.5f, 0.5f};
        Vector2 pivot{0.5f, 0.5f};
        Vector2 sizeDelta{100, 100}; // beyond the anchors' own span
        bool operator==(const Settings&) const = default;
    };

    RectTransform() = default;
    RectTransform(const RectTransform&) = default;
    const Settings& GetSettings() const { return _settings; }

    // The element's RectTransform, added when the object has none.
    static RectTransform& Of(GameObject& object);

    Vector2 AnchorMin() const { return _settings.anchorMin; }
    Vector2 AnchorMax() const { return _settings.anchorMax; }
    // Keep the anchored position: the element moves with its new anchors.
    void SetAnchorMin(Vector2 a);
    void SetAnchorMax(Vector2 a);
    void SetAnchors(Vector2 min, Vector2 max);
    Vector2 Pivot() const { return _settings.pivot; }
    void SetPivot(Vector2 p);

    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(Vector2 p);
    Vector2 SizeDelta() const { return _settings.sizeDelta; }
    void SetSizeDelta(Vector2 s) { SetUiSetting(_settings.sizeDelta, s); }
    // Distances of the rectangle's corners from the anchors' corners.
    Vector2 OffsetMin() const;
    Vector2 OffsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // In the element's own space: the pivot is the origin. Kept until the element's settings, its
    // parent or the parent's rectangle change.
    Rect GetRect() const { return Laid(); }
    // World corners (screen pixels for a screen canvas): bottom left, top left, top right, bottom
    // right. Kept until the rectangle or any world pose above it changes.
    std::array<Vector3, 4> GetWorldCorners() const;

    // Ancestors' rectangle; null at the top of the interface tree.
    RectTransform* ParentRect() const;
    // Carries the Transform along when the parent's rectangle changed since the last look.
    // The interface runs it every frame; the accessors above run it too.
    void SyncWithParent() const { SyncWithParent(nullptr); }
    // The anchor reference point the Transform was last kept against: a reader that keeps what it
    // measured knows from it that the next sync moves nothing.
    Vector2 KeptReference() const { return _run->reference; }

    // The interface parts on this object, found again only when its components change (the
    // pointers are checked against the components' identities before every use).
    struct Parts {
        Canvas* canvas = nullptr;
        CanvasGroup* group = nullptr;
        RectMask* mask = nullptr;
        std::vector<Graphic*> graphics;
        std::vector<Selectable*> selectables;
    };
    const Parts& UiParts() const;

private:
    friend class UiSystem;
    // `laidParent`: the parent, when its rectangle was laid out since anything last changed (the
    // interface walks its trees from the top, and nothing changes during the walk).
    void SyncWithParent(const RectTransform* laidParent) const;
    const Rect& Laid(const RectTransform* laidParent = nullptr) const;
    const Rect& ParentLaid(const RectTransform* parent, const RectTransform* laidParent) const;
    Vector2 ReferencePoint(const Rect& parentRect) const;
    Rect ParentRectangle() const;

    Settings _settings;
    struct Run {
        // An element switched on for the first time in play finds its parts without allocating.
        Run() {
            partsKey.reserve(8);
            parts.graphics.reserve(2);
        }
        // The anchor reference point (in the parent's space) the Transform's position was last
        // kept against, and which parent that was.
        Vector2 reference;
        uint32_t referenceParentSlot = 0;
        uint32_t referenceParentGeneration = 0;
        bool referenceValid = false;
        // What the reference point came from: that parent rectangle's version, these settings.
        const RectTransform* referenceRect = nullptr;
        uint64_t referenceRectVersion = 0;
        Settings referenceSettings;
        uint64_t referenceTree = 0; // Runtime::treeEpoch and UiEpoch() at the last look
        uint64_t referenceUi = 0;
        // The parent's RectTransform as last found, and for which parent Transform.
        Ref<RectTransform> parentRect;
        uint32_t parentRectSlot = 0;
        uint32_t parentRectGeneration = 0;
        // Parts, with the generation-checked identities of the components they were found among.
        Parts parts;
        std::vector<std::pair<uint32_t, uint32_t>> partsKey;
        // The rectangle as last laid out, and what it was laid out from: these settings, that
        // parent at that version. A version is new whenever a rectangle comes out different, so
        // the elements below see a change without walking down to them.
        Rect rect;
        Settings rectSettings;
        const RectTransform* rectParent = nullptr;
        uint64_t rectParentVersion = 0;
        uint64_t rectVersion = 0; // 0 until first laid out
        uint64_t rectTree = 0;    // Runtime::treeEpoch and UiEpoch() at the last look
        uint64_t rectUi = 0;
        // The world corners as last worked out: for that rectangle, at that pose epoch.
        std::array<Vector3, 4> corners;
        uint64_t cornersRectVersion = 0;
        uint64_t cornersEpoch = 0;
    };
    mutable Fresh<Run> _run; // read lazily by const accessors
};

} // namespace host
