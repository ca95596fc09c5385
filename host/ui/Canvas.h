#pragma once
// The root of an interface tree drawn over the screen. Its rectangle covers the whole screen in
// canvas units: a layout made for the reference resolution (1080 x 1920 by default) scales to any
// screen size and aspect. Screen pixels count from the bottom left. Canvases draw in their sorting
// order (creation order among equals); a canvas below another canvas is part of that one's tree
// and only hides its subtree when disabled.
//
// A world-space canvas instead stays where its Transform puts it in the scene (a name label over a
// runner): one canvas unit is one unit of its own space, its rectangle is its RectTransform's, and
// it is drawn through the camera the renderer hands the interface, under the screen canvases and
// over the 3D scene. The pointer does not act on world-space canvases.

#include "host/core/Component.h"
#include "host/core/Math.h"

#include <cstdint>

namespace host {

class RectTransform;

class Canvas final : public Component {
public:
    enum class RenderMode { ScreenSpaceOverlay, WorldSpace };
    enum class ScaleMode {
        ConstantPixelSize,   // one canvas unit is ScaleFactor() pixels, whatever the screen
        ScaleWithScreenSize, // scaled from the reference resolution
    };
    enum class ScreenMatch {
        MatchWidthOrHeight, // blends the width and height ratios (0 = width, 1 = height) logarithmically
        Expand,             // the whole reference area always fits on the screen
        Shrink,             // the reference area always covers the screen
    };
    static constexpr Vector2 DefaultReferenceResolution{1080, 1920};

    Canvas() = default;
    Canvas(const Canvas& other);

    RenderMode GetRenderMode() const { return _renderMode; }
    void SetRenderMode(RenderMode mode) { _renderMode = mode; }
    bool IsWorldSpace() const { return _renderMode == RenderMode::WorldSpace; }

    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }

    ScaleMode GetScaleMode() const { return _scaleMode; }
    void SetScaleMode(ScaleMode mode) { _scaleMode = mode; }
    ScreenMatch GetScreenMatch() const { return _screenMatch; }
    void SetScreenMatch(ScreenMatch match) { _screenMatch = match; }
    Vector2 ReferenceResolution() const { return _referenceResolution; }
    void SetReferenceResolution(Vector2 r);
    float MatchWidthOrHeight() const { return _match; }
    void SetMatchWidthOrHeight(float m) { _match = Mathf::Clamp01(m); }
    // With ConstantPixelSize, the scale itself; with ScaleWithScreenSize it is computed. A
    // world-space canvas rasterises its texts at this many pixels per canvas unit.
    float ConstantScaleFactor() const { return _constantScale; }
    void SetConstantScaleFactor(float s);

    // Screen pixels per canvas unit for a screen of that size.
    float ScaleFactorFor(int screenWidth, int screenHeight) const;
    // For the current Screen size.
    float ScaleFactor() const;

    // A root canvas (no canvas above it) places its object over the screen; the interface calls
    // it every frame before layout, and it runs on creation.
    bool IsRootCanvas() const;
    void FitToScreen(int screenWidth, int screenHeight);
    Canvas* RootCanvas();

    RectTransform& GetRectTransform() const;
    // Orders canvases of equal sorting order: the one created first is drawn first.
    uint64_t CreationIndex() const { return _creationIndex; }

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    RenderMode _renderMode = RenderMode::ScreenSpaceOverlay;
    int _sortingOrder = 0;
    ScaleMode _scaleMode = ScaleMode::ScaleWithScreenSize;
    ScreenMatch _screenMatch = ScreenMatch::MatchWidthOrHeight;
    Vector2 _referenceResolution = DefaultReferenceResolution;
    float _match = 0.5f;
    float _constantScale = 1.0f;
    uint64_t _creationIndex = 0;
};

} // namespace host
