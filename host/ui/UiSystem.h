#pragma once
// The interface of one scene: its canvases, the pointer's presses and the frame's draw list.
// Runs in FramePhase::AfterInput: lays the canvases out for the screen, finds the topmost element
// under the pointer and delivers presses and releases (button actions run here, before OnStart and
// the updates), then feeds the focused input field its keys. It is the renderer's overlay: made with
// the scene's RenderSystem and set as its OverlaySource, it lays out again and draws in the Render
// phase, so changes made by this frame's updates show in this frame.

#include "host/core/ComponentList.h"
#include "host/core/Frame.h"
#include "host/core/Math.h"
#include "host/core/Object.h"
#include "host/render/OverlaySource.h"

#include <cstdint>
#include <vector>

namespace host {

class Canvas;
class Graphic;
class InputField;
class RectTransform;
class Scene;
class Selectable;
class Transform;

class UiSystem final : public SceneSystem, public OverlaySource {
public:
    explicit UiSystem(Scene& scene);
    ~UiSystem() override;

    uint32_t Phases() const override { return PhaseBit(FramePhase::AfterInput); }
    void RunPhase(FramePhase phase, Scene& scene) override;

    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);

    // Lays out every enabled canvas for that screen and lists what it shows, in draw order. When
    // nothing it reads has changed since the last time, the last layout stands.
    void Collect(int screenWidth, int screenHeight);
    // Layouts, rectangles and world corners are kept while nothing they come from changes.
    // Switched off, every one is made afresh: a check that what is kept is what would be made.
    static void SetKeepLayouts(bool keep);
    // The topmost element that takes the pointer at a screen point (after Collect), or null.
    Graphic* Raycast(Vector2 screenPoint) const;
    // The element a press there goes to: the first Selectable at or above the topmost target.
    // Null when the point is over nothing, or the element above it cannot be pressed.
    Selectable* PressTarget(Vector2 screenPoint) const;

    // Whether the pointer was over an element at this frame's pointer phase: game code that reads
    // the pointer directly can leave such presses to the interface.
    bool PointerOverElement() const { return _pointerOverElement; }
    // The element the pointer went down on and is held over; null when none.
    Selectable* Pressed() const;

    InputField* Focused() const;
    void SetFocus(InputField* field);
    // True while an input field takes typing (the platform may show a keyboard).
    bool WantsTextInput() const { return Focused() != nullptr; }

    // Every active canvas laid out for that screen and drawn in draw order (canvases by sort order,
    // elements in hierarchy order). World-space canvases are placed through `worldToClip` (the
    // camera's projection x view) and left out without it.
    const OverlayDrawList& BuildOverlay(int screenWidth, int screenHeight,
                                        const Matrix4x4* worldToClip) override;
    void LayOut(int screenWidth, int screenHeight) override { Collect(screenWidth, screenHeight); }

private:
    struct Element {
        Graphic* graphic;
        float alpha;         // of the canvas groups above it
        bool blocksRaycasts; // false when a group above lets the pointer through
        float pixelsPerUnit; // of its canvas
        bool world;          // on a world-space canvas
        bool clipped;        // below a mask
        Rect clip;           // the masks' rectangle on the screen
    };
    // What an element gets from the elements above it.
    struct Inherited {
        float alpha = 1;
        bool blocks = true;
        float pixelsPerUnit = 1;
        bool world = false;
        bool clipped = false;
        Rect clip;
    };
    // `laidParent`: the RectTransform above, laid out earlier in this walk.
    bool LaidOutAlready(int screenWidth, int screenHeight) const;
    void CollectAll(int screenWidth, int screenHeight);
    void CheckKept(int screenWidth, int screenHeight);
    void CollectTree(Transform& t, Inherited state, const RectTransform* laidParent);
    void DeliverPointer();

    Scene& _scene;
    ComponentList<Canvas> _canvases;
    std::vector<Canvas*> _sorted;
    std::vector<Element> _elements;
    std::vector<Selectable*> _selectables;
    OverlayDrawList _list;
    // What the last layout was made from.
    struct Laid {
        bool valid = false;
        uint64_t tree = 0, settings = 0, pose = 0;
        int width = 0, height = 0;
    };
    Laid _laid;
    std::vector<const RectTransform*> _masks; // that clipped in the last layout
    Ref<Selectable> _pressed;
    Ref<InputField> _focused;
    bool _pointerOverElement = false;
};

// The interface's list as the renderer would build it for the current Screen size, with no camera
// for world-space canvases; an empty list when the scene has no canvas.
const OverlayDrawList& BuildUiDrawList(Scene& scene);

} // namespace host
