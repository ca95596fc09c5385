/*
 * Each frame projects the target's position plus the offset and moves the image there, held half
 * its own size inside the screen. Without an image, a target or a main camera the image stays
 * where it was.
 */
#include "level/MissionWaypoint.h"

#include "host/core/Transform.h"
#include "host/render/Camera.h"
#include "host/render/Screen.h"
#include "host/ui/RectTransform.h"

void MissionWaypoint::OnUpdate() {
    host::Image* image = img.Get();
    host::Transform* followed = target.Get();
    host::Camera* camera = host::Camera::Main();
    if (!image || !followed || !camera) return;
    const host::Rect rect = image->GetRectTransform().GetRect();
    const int screenW = host::Screen::Width();
    const float minX = rect.width / 2, maxX = static_cast<float>(screenW) - minX;
    const float minY = rect.height / 2, maxY = static_cast<float>(host::Screen::Height()) - minY;
    const host::Vector3 s = camera->WorldToScreenPoint(followed->Position() + offset);
    // A negative dot product puts the target behind this object, and x then jumps to the far side:
    // on a 1000-pixel screen with a 100-pixel image, s.x = 300 gives 950.
    const bool behind =
        host::Vector3::Dot(followed->Position() - GetTransform().Position(), GetTransform().Forward()) < 0;
    float x;
    if (behind)
        x = s.x < static_cast<float>(screenW / 2) ? maxX : minX;
    else
        x = s.x < minX ? minX : s.x > maxX ? maxX : s.x;
    const float y = s.y < minY ? minY : s.y > maxY ? maxY : s.y;
    image->GetTransform().SetLocalPosition({x, y, 0});
}
