#pragma once
// The marker that leads the player to the live camera: an arrow held in the screen's border band
// that turns towards it while it is off screen, near the border or behind the viewer, and a cross
// just above it while it is well inside the screen. Placed after every frame's updates.

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/render/Camera.h"
#include "host/render/Texture.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"

#include <memory>

class QuestPointer : public host::Component {
public:
    // Set in the scene.
    float borderSize = 75; // screen pixels: the band in which the arrow is shown and held
    host::Ref<host::Camera> mainCamera;
    std::shared_ptr<host::Sprite> arrowSprite; // points along +x (angle 0)
    std::shared_ptr<host::Sprite> crossSprite;
    host::Vector3 targetPosition;
    host::Ref<host::Transform> targetTransform; // marked in place of targetPosition when set
    host::Ref<host::RectTransform> pointerParentTransform;
    host::Ref<host::RectTransform> pointerRectTransform;
    host::Ref<host::Image> pointerImage;

    // Generated pictures for the two branches: an arrow pointing along +x and an upright cross.
    static std::shared_ptr<host::Sprite> MakeArrowSprite(int size);
    static std::shared_ptr<host::Sprite> MakeCrossSprite(int size);

    // Activates the pointer and marks `position`.
    void Show(host::Vector3 position);
    void Hide();
    // Degrees in [0, 360) of the direction's x, y; 0 for a (near) zero vector.
    static float GetAngleFromVectorFloat(host::Vector3 dir);

    void OnLateUpdate() override;
};
