/*
 * Shows a ring where the pointer goes down, lets a knob follow the pointer within it, and
 * publishes the knob's direction as MoveVector. Create builds the parts once and hides them.
 * OnUpdate then handles press, hold and release in that order, so a press places the ring before
 * the hold step measures against it in the same frame. ResetJoystick ends a drag on release and
 * when the component is disabled.
 */
#include "characters/DynamicJoystick.h"

#include "host/core/GameObject.h"
#include "host/core/Input.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/RectTransformUtility.h"
#include "host/ui/ShapeSprites.h"
#include "host/ui/UiFactory.h"

using namespace host;

void DynamicJoystick::OnUpdate() {
    RectTransform* ring = _joystickBG.Get();
    RectTransform* knob = _joystickHandle.Get();
    RectTransform* canvas = _canvas.Get();
    if (!ring || !knob || !canvas) return;
    const Camera* camera = _mainCamera.Get();

    if (Input::GetMouseButtonDown(0)) {
        ring->GetGameObject().SetActive(true);
        RectTransformUtility::ScreenPointToLocalPointInRectangle(*canvas, Input::MousePosition(), camera,
                                                                 anchorPointBG);
        ring->SetAnchoredPosition(anchorPointBG);
    }
    // A ring hidden by OnDisable stays hidden while the button is still down, so steering resumes
    // only with a new press.
    if (Input::GetMouseButton(0) && ring->GetGameObject().ActiveSelf()) {
        RectTransformUtility::ScreenPointToLocalPointInRectangle(*ring, Input::MousePosition(), camera,
                                                                 anchorPointJ);
        const float r = ClampShare * ring->GetRect().width;
        Vector2 held = anchorPointJ;
        // Pulls the knob back to the rim without turning it: with r = 60, a pointer at (90, 120)
        // is 150 away and becomes (36, 48).
        if (held.SqrMagnitude() > r * r) held = held / held.Magnitude() * r;
        knob->SetAnchoredPosition(held);
        const Vector3 local = knob->GetTransform().LocalPosition();
        const Vector3 flat{local.x, 0, local.y};
        // Up on the screen becomes z, and the length is divided out: (36, 0, 48) gives (0.6, 0,
        // 0.8). How far the knob is pulled does not matter, and a centred knob gives zero instead
        // of a division by zero.
        const float length = flat.Magnitude();
        MoveVector = length > 0.00001f ? flat / length : Vector3::zero();
    }
    if (Input::GetMouseButtonUp(0)) ResetJoystick();
}

void DynamicJoystick::OnDisable() {
    ResetJoystick();
}

void DynamicJoystick::ResetJoystick() {
    if (RectTransform* knob = _joystickHandle.Get()) knob->GetTransform().SetLocalPosition(Vector3::zero());
    if (RectTransform* ring = _joystickBG.Get()) ring->GetGameObject().SetActive(false);
    MoveVector = Vector3::zero();
}

DynamicJoystick& DynamicJoystick::Create(Canvas& canvas, Camera* camera) {
    Transform& root = canvas.GetTransform();
    GameObject& holder = UiFactory::CreateElement(root, "Joystick", UiLayout::Stretch());
    // A dark translucent plate keeps the ring readable over a bright floor.
    Image& plate = UiFactory::CreateImage(holder.GetTransform(), "JoystickBG",
                                          UiLayout::Centered({0, 0}, {RingSize, RingSize}),
                                          ShapeSprites::Disc(256), Color{0.05f, 0.08f, 0.15f, 0.35f});
    Image& rim = UiFactory::CreateImage(plate.GetTransform(), "Rim", UiLayout::Stretch(),
                                        ShapeSprites::Ring(256, 14), Color{1, 1, 1, 0.85f});
    Image& knob = UiFactory::CreateImage(plate.GetTransform(), "JoystickHandle",
                                         UiLayout::Centered({0, 0}, {KnobSize, KnobSize}),
                                         ShapeSprites::Disc(128), Color{1, 1, 1, 0.95f});
    for (Image* image : {&plate, &rim, &knob})
        image->SetRaycastTarget(false);
    // Rim and knob are children of the plate, so this hides all three.
    plate.GetGameObject().SetActive(false);

    // The component sits on the holder, which stays active; on the hidden plate it would get no
    // updates and miss the press.
    DynamicJoystick& joystick = holder.AddComponent<DynamicJoystick>();
    joystick._joystickBG = &RectTransform::Of(plate.GetGameObject());
    joystick._joystickHandle = &RectTransform::Of(knob.GetGameObject());
    joystick._canvas = &canvas.GetRectTransform();
    joystick._mainCamera = camera;
    return joystick;
}
