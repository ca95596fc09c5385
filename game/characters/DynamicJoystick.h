#pragma once
// The floating joystick that steers the player's runner: the ring appears under the finger on
// touch-down, the knob follows the finger within 0.3 x the ring's width, and the ring hides on
// release. It gives a direction only: any knob offset, however small, is a unit MoveVector; up on
// the screen is world +z, right is +x, whatever the camera does.

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Object.h"
#include "host/render/Camera.h"
#include "host/ui/RectTransform.h"

namespace host {
class Canvas;
}

class DynamicJoystick : public host::Component {
public:
    // Set in the scene: the knob is a child of the ring, centred on it at rest; the ring is placed
    // by its anchored position against the canvas's centre.
    host::Ref<host::RectTransform> _joystickBG;
    host::Ref<host::RectTransform> _joystickHandle;
    host::Ref<host::RectTransform> _canvas;
    host::Ref<host::Camera> _mainCamera; // may be empty for a screen canvas

    // Exactly zero or of length 1, y always 0. The runner reads it while the pointer is held.
    host::Vector3 MoveVector;
    host::Vector2 anchorPointBG; // the last touch-down point, in _canvas space
    host::Vector2 anchorPointJ;  // the last held point, in ring space, before clamping

    // Centre the knob, hide the ring, zero MoveVector.
    void ResetJoystick();

    void OnUpdate() override;
    void OnDisable() override;

    // A joystick under `canvas` with its ring and knob drawn from generated sprites, sized for the
    // 1080 x 1920 reference (the canvas scales it to the screen). Its pictures take no presses.
    static DynamicJoystick& Create(host::Canvas& canvas, host::Camera* camera = nullptr);
    static constexpr float RingSize = 300;    // canvas units
    static constexpr float KnobSize = 120;    // its rim meets the ring's at the clamp radius
    static constexpr float ClampShare = 0.3f; // of the ring's width
};
