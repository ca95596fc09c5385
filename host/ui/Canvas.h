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
#include "host/core/Fresh.h"
#include "host/core/Math.h"
#include "host/ui/UiEpoch.h"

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

    // The designer's values, carried whole by a copy.
    struct Settings {
        RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
        int sortingOrder = 0; // higher draws later, over the lower
        ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
        ScreenMatch screenMatch = ScreenMatch::MatchWidthOrHeight;
        Vector2 referenceResolution = DefaultReferenceResolution; // canvas units across the screen
        float match = 0.5f;                                       // 0 = width, 1 = height, in [0, 1]
        float constantScale = 1.0f;                               // screen pixels per canvas unit, > 0
        bool operator==(const Settings&) const = default;
    };

    Canvas() = default;
    Canvas(const Canvas&) = default;
    const Settings& GetSettings() const { return _settings; }

    RenderMode GetRenderMode() const { return _settings.renderMode; }
    void SetRenderMode(RenderMode mode) { SetUiSetting(_settings.renderMode, mode); }
    bool IsWorldSpace() const { return _settings.renderMode == RenderMode::WorldSpace; }

    int SortingOrder() const { return _settings.sortingOrder; }
    void SetSortingOrder(int order) { SetUiSetting(_settings.sortingOrder, order); }

    ScaleMode GetScaleMode() const { return _settings.scaleMode; }
    void SetScaleMode(ScaleMode mode) { SetUiSetting(_settings.scaleMode, mode); }
    ScreenMatch GetScreenMatch() const { return _settings.screenMatch; }
    void SetScreenMatch(ScreenMatch match) { SetUiSetting(_settings.screenMatch, match); }
    Vector2 ReferenceResolution() const { return _settings.referenceResolution; }
    void SetReferenceResolution(Vector2 r);
    float MatchWidthOrHeight() const { return _settings.match; }
    void SetMatchWidthOrHeight(float m) { SetUiSetting(_settings.match, Mathf::Clamp01(m)); }
    // With ConstantPixelSize, the scale itself; with ScaleWithScreenSize it is computed. A
    // world-space canvas rasterises its texts at this many pixels per canvas unit.
    float ConstantScaleFactor() const { return _settings.constantScale; }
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
    uint64_t CreationIndex() const { return _run->creationIndex; }

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Settings _settings;
    struct Run {
        uint64_t creationIndex = 0; // each copy is a canvas of its own, made when it is created
    };
    Fresh<Run> _run;
};

} // namespace host
