#pragma once
// Conversions between screen pixels (from the bottom left) and interface rectangles.

#include "host/core/Math.h"

namespace host {

class Camera;
class RectTransform;

class RectTransformUtility {
public:
    // The screen point in the rectangle's own space (the pivot is the origin), on the rectangle's
    // plane. False (and `local` unchanged) when the plane is seen edge-on. Screen canvases need no
    // camera; the argument is accepted for callers that carry one and is not used for them.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                   const Camera* camera, Vector2& local);
    static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint,
                                             const Camera* camera = nullptr);
    // For a screen canvas the world position is the screen position.
    static Vector2 WorldToScreenPoint(const Camera* camera, Vector3 world);
};

} // namespace host
