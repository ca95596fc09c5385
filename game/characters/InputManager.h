#pragma once
// Finger drags as a per-frame horizontal and vertical input in -1..1, with the keyboard axes
// "Horizontal" and "Vertical" (arrows, WASD, a controller stick) where the drag gives exactly 0.
// The input is this frame's drag alone: a finger that rests gives 0.

#include "base/Singleton.h"
#include "host/core/Math.h"

namespace QVEngine::Scripts::Managers {

class InputManager : public Tools::Singleton<InputManager> {
public:
    float TouchX = 0; // this frame's, -1..1; read after this component's every-frame step
    float TouchY = 0;
    // Screen pixels of pointer travel in one frame that give a full 1. Must be positive: anything
    // else warns once and gives 0 on that axis.
    float SensitivityX = 0;
    float SensitivityY = 0;

    bool _isPressed = false;         // held since a touch-down this component saw
    host::Vector3 _startingPosition; // pixels, at the previous sample of the drag

    void OnUpdate() override;

private:
    float Scaled(float travel, float sensitivity, bool& warned, const char* name);
    bool _warnedX = false;
    bool _warnedY = false;
};

} // namespace QVEngine::Scripts::Managers
