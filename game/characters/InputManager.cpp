/*
 * Turns pointer travel since the last frame into two values in -1..1 and falls back to the input
 * axes. OnUpdate samples the pointer, and Scaled converts one axis at a time.
 */
#include "characters/InputManager.h"

#include "host/core/Input.h"
#include "host/core/Log.h"

#include <string>

namespace QVEngine::Scripts::Managers {

using host::Input;

float InputManager::Scaled(float travel, float sensitivity, bool& warned, const char* name) {
    // Written as "not positive" so that NaN is refused too.
    if (!(sensitivity > 0)) {
        // The flag prevents a warning every frame; a valid value clears it, so a later bad one
        // warns again.
        if (!warned) {
            warned = true;
            host::Log::Warning(std::string("InputManager: ") + name + " must be positive (it is " +
                               std::to_string(sensitivity) + "); the drag gives 0 on that axis");
        }
        return 0;
    }
    warned = false;
    // With a sensitivity of 60, 30 pixels give 0.5 and -90 give -1.
    return host::Mathf::Clamp(travel / sensitivity, -1.0f, 1.0f);
}

void InputManager::OnUpdate() {
    TouchX = 0;
    TouchY = 0;
    const host::Vector2 p = Input::MousePosition();
    const host::Vector3 pointer{p.x, p.y, 0};
    if (Input::GetMouseButtonDown(0)) {
        _startingPosition = pointer;
        _isPressed = true;
    }
    if (Input::GetMouseButtonUp(0)) {
        _isPressed = false;
    } else if (_isPressed) {
        const host::Vector3 d = pointer - _startingPosition;
        if (d.Magnitude() != 0) {
            TouchX = Scaled(d.x, SensitivityX, _warnedX, "SensitivityX");
            TouchY = Scaled(d.y, SensitivityY, _warnedY, "SensitivityY");
        }
        // Moved up each frame, so the next travel counts from here, not from the touch-down.
        _startingPosition = pointer;
    }
    // Each axis falls back alone: a purely sideways drag still takes Vertical from the keys.
    if (TouchX == 0) TouchX = Input::GetAxis("Horizontal");
    if (TouchY == 0) TouchY = Input::GetAxis("Vertical");
}

} // namespace QVEngine::Scripts::Managers
