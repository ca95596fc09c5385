/*
 * RunnerRect and MarkerRect give the runner and the marker as boxes in screen pixels, and
 * OnLateUpdate leaves the marker alone unless they overlap. The shift that parts them is worked
 * out in pixels and turned into canvas units only when it is added to the marker's anchored
 * position. An empty box stands for something that cannot be measured.
 */
#include "presentation/PointerClear.h"

#include "characters/Player.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/render/Camera.h"
#include "host/render/Screen.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "level/QuestPointer.h"

#include <algorithm>
#include <cmath>

// Projects the feet and a point 2 above them, and takes 0.6 of that height as the width. A runner
// 100 pixels tall gives 60 by 100, or 84 by 124 with Margin on each side.
host::Rect PointerClear::RunnerRect() const {
    const host::Camera* camera = Camera.Get();
    const Player* runner = Runner.Get();
    if (!camera || !runner) return {};
    const host::Vector3 feet = runner->GetTransform().Position();
    const host::Vector3 a = camera->WorldToScreenPoint(feet);
    const host::Vector3 b = camera->WorldToScreenPoint(feet + host::Vector3(0, 2, 0));
    // A projection from behind the camera is no place on the screen; the zero width makes
    // OnLateUpdate return early.
    if (a.z <= 0 || b.z <= 0) return {};
    const float h = std::fabs(b.y - a.y), w = h * 0.6f;
    const float x = (a.x + b.x) * 0.5f;
    return {x - w * 0.5f - Margin, std::min(a.y, b.y) - Margin, w + 2 * Margin, h + 2 * Margin};
}

host::Rect PointerClear::MarkerRect() const {
    const QuestPointer* pointer = Pointer.Get();
    const host::RectTransform* marker = pointer ? pointer->pointerRectTransform.Get() : nullptr;
    if (!marker) return {};
    // The box spans the extremes of the corners, so it also holds for a turned marker.
    const auto c = marker->GetWorldCorners();
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const host::Vector3& p : c) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void PointerClear::OnLateUpdate() {
    QuestPointer* pointer = Pointer.Get();
    const host::Canvas* canvas = Canvas.Get();
    host::RectTransform* marker = pointer ? pointer->pointerRectTransform.Get() : nullptr;
    const host::Image* image = pointer ? pointer->pointerImage.Get() : nullptr;
    if (!marker || !canvas || !image || !image->GetGameObject().ActiveInHierarchy()) return;
    const host::Rect runner = RunnerRect();
    const host::Rect at = MarkerRect();
    if (runner.width <= 0 || !runner.Overlaps(at)) return;
    const float w = static_cast<float>(host::Screen::Width()), h = static_cast<float>(host::Screen::Height());
    const float border = pointer->borderSize;
    const bool onSide = at.Center().x <= border + 1 || at.Center().x >= w - border - 1;
    const bool isCross = image->GetSprite() == pointer->crossSprite;
    host::Vector2 shift;
    if (isCross || onSide) {
        // Up past the runner's head, or down past its feet when there is no room above.
        const float up = runner.Max().y - at.y, down = at.Max().y - runner.y;
        // With the runner's box from y 300 to 424 and the marker from 400 to 440, up is 24 and
        // down is 140. A cross goes up even when that takes it past the border.
        shift.y = (!isCross && at.Max().y + up > h - border) ? -down : up;
    } else {
        const float right = runner.Max().x - at.x, left = at.Max().x - runner.x;
        // Right is preferred; left is taken when right would cross the border.
        shift.x = at.Max().x + right <= w - border ? right : -left;
    }
    const float scale = canvas->ScaleFactorFor(host::Screen::Width(), host::Screen::Height());
    marker->SetAnchoredPosition(marker->AnchoredPosition() + shift / scale);
}
