/*
 * Maps screen points into a rectangle's local space by casting a ray along z and meeting it with
 * the rectangle's z = 0 plane, which also works for tilted elements. The hit test builds on that
 * conversion.
 */
#include "host/ui/RectTransformUtility.h"

#include "host/core/Transform.h"
#include "host/ui/RectTransform.h"

#include <cmath>

namespace host {

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                              const Camera*, Vector2& local) {
    // The matrix must reflect any move caused by a resized parent.
    rect.SyncWithParent();
    // The ray through the screen point along the view axis, met with the rectangle's plane.
    Matrix4x4 toLocal = rect.GetTransform().WorldToLocalMatrix();
    Vector3 origin = toLocal.MultiplyPoint3x4({screenPoint.x, screenPoint.y, 0});
    Vector3 direction = toLocal.MultiplyVector({0, 0, 1});
    // A ray parallel to the plane would divide by nearly zero below.
    if (std::fabs(direction.z) < 1e-6f) return false;
    // May be negative: planes on either side of the starting point count.
    float t = -origin.z / direction.z;
    local = {origin.x + direction.x * t, origin.y + direction.y * t};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint,
                                                        const Camera* camera) {
    Vector2 local;
    return ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local) &&
           rect.GetRect().Contains(local);
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera*, Vector3 world) {
    return {world.x, world.y};
}

} // namespace host
