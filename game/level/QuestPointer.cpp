/*
 * Each late update projects the target to the screen and places the marker in its parent
 * rectangle, as a cross beside a target well inside the screen or as an arrow held on the border.
 * A set targetTransform takes precedence over the position given to Show. The arrow's angle is
 * measured from the parent's local origin and relies on a sprite that points along +x, as
 * MakeArrowSprite draws it.
 */
#include "level/QuestPointer.h"

#include "host/core/Transform.h"
#include "host/render/Screen.h"
#include "host/ui/RectTransformUtility.h"
#include "host/ui/ShapeSprites.h"

#include <algorithm>
#include <cmath>

std::shared_ptr<host::Sprite> QuestPointer::MakeArrowSprite(int size) {
    // The generated arrow points up; turned a quarter clockwise it points along +x, where the
    // pointer's angle 0 is.
    std::shared_ptr<host::Sprite> up = host::ShapeSprites::Arrow(size);
    if (!up || !up->texture) return up;
    const host::Texture2D& from = *up->texture;
    auto turned = host::Texture2D::Create(from.Height(), from.Width(), "Pointer Arrow");
    // Reading column W - 1 - y and row x swaps the axes: in a 64 by 64 arrow the tip near (32, 63)
    // lands near (63, 31), at the right edge.
    for (int y = 0; y < turned->Height(); ++y)
        for (int x = 0; x < turned->Width(); ++x)
            turned->SetPixel(x, y, from.GetPixel(from.Width() - 1 - y, x));
    turned->Apply();
    return host::Sprite::Create(std::move(turned), "Pointer Arrow");
}

std::shared_ptr<host::Sprite> QuestPointer::MakeCrossSprite(int size) {
    // The stroke is a fifth of the size but at least 2: size 50 gives 10, size 5 gives 2.
    return host::ShapeSprites::Cross(size, std::max(2.0f, static_cast<float>(size) / 5));
}

void QuestPointer::Show(host::Vector3 position) {
    GetGameObject().SetActive(true);
    targetPosition = position;
}

void QuestPointer::Hide() {
    GetGameObject().SetActive(false);
}

float QuestPointer::GetAngleFromVectorFloat(host::Vector3 dir) {
    dir = dir.Normalized();
    float angle = std::atan2(dir.y, dir.x) * 57.29578f;
    // atan2 covers -180 to 180 degrees; straight down comes out as -90 and is returned as 270.
    if (angle < 0) angle += 360;
    return angle;
}

void QuestPointer::OnLateUpdate() {
    host::Camera* camera = mainCamera.Get();
    host::RectTransform* marker = pointerRectTransform.Get();
    host::RectTransform* parent = pointerParentTransform.Get();
    host::Image* image = pointerImage.Get();
    if (!camera || !marker || !parent || !image) return;

    const float w = static_cast<float>(host::Screen::Width());
    const float h = static_cast<float>(host::Screen::Height());
    const float b = borderSize;
    host::Transform* target = targetTransform.Get();
    const host::Vector3 p = target ? target->Position() : targetPosition;
    const host::Vector3 s = camera->WorldToScreenPoint(p);
    const bool behind = s.z < 0;
    const bool inside = s.x > b && s.y > b && s.x < w - b && s.y < h - b;

    if (inside && !behind) {
        if (!crossSprite) {
            image->GetGameObject().SetActive(false);
            return;
        }
        image->SetSprite(crossSprite);
        host::Vector2 l;
        host::RectTransformUtility::ScreenPointToLocalPointInRectangle(*parent, {s.x, s.y}, camera, l);
        marker->GetTransform().SetLocalPosition(host::Vector3::zero());
        marker->SetAnchoredPosition({l.x - 15, l.y + 75});
        marker->GetTransform().SetLocalEulerAngles({0, 0, -90});
        return;
    }

    if (!arrowSprite) {
        image->GetGameObject().SetActive(false);
        return;
    }
    image->SetSprite(arrowSprite);
    float x = s.x, y = s.y;
    if (behind) {
        // Behind the camera the projection mirrors the point through the screen's centre: the
        // target lies the other way, so the arrow goes where that way meets the band.
        const float cx = w / 2, cy = h / 2;
        // With a 1000 by 600 screen, border 75 and s = (700, 300), dx is -200 and dy is 0. reachX
        // is 425 / 200 = 2.125 and reachY is infinite, so the arrow lands at x = 500 - 425 = 75,
        // on the left border.
        float dx = cx - s.x, dy = cy - s.y;
        if (std::fabs(dx) < 1e-3f && std::fabs(dy) < 1e-3f) dy = -1; // straight behind: below
        const float reachX = std::fabs(dx) > 1e-6f ? (cx - b) / std::fabs(dx) : INFINITY;
        const float reachY = std::fabs(dy) > 1e-6f ? (cy - b) / std::fabs(dy) : INFINITY;
        // The smaller factor belongs to the border met first; the larger one would carry the point
        // past it.
        const float t = std::min(reachX, reachY);
        x = cx + dx * t;
        y = cy + dy * t;
    }
    if (x <= b) x = b;
    if (x >= w - b) x = w - b;
    if (y <= b) y = b;
    if (y >= h - b) y = h - b;
    host::Vector2 l;
    host::RectTransformUtility::ScreenPointToLocalPointInRectangle(*parent, {x, y}, camera, l);
    marker->GetTransform().SetLocalPosition(host::Vector3::zero());
    marker->SetAnchoredPosition(l);
    marker->GetTransform().SetLocalEulerAngles({0, 0, GetAngleFromVectorFloat({l.x, l.y, 0})});
    // A target that is inactive in the hierarchy does not switch the image on; the image keeps the
    // state it had.
    if (!target || target->GetGameObject().ActiveInHierarchy()) image->GetGameObject().SetActive(true);
}
