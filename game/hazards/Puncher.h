#pragma once
// A spring-loaded fist: PunchToTarget shoots it out to local x = -_maxLeftPoint while the spring
// stretches, and brings it back, `_speed` seconds each way. The fist kills nobody; what it hits is
// knocked over by physics (the fist is a kinematic body, the runners' ragdolls fall). This
// component sits on the fist.

#include "host/core/Component.h"
#include "host/core/Fresh.h"
#include "host/core/Object.h"

namespace host {
class GameObject;
}

class Puncher : public host::Component {
public:
    // Set in the scene.
    host::Ref<host::GameObject> _spring; // between the base and the fist, stretched along its local x
    float _speed = 0;                    // seconds out, and again back
    float _maxLeftPoint = 0;             // the fist travels to local x = -_maxLeftPoint
    // Recorded on creation.
    float _startPosX = 0;
    float _springStartScaleX = 0;

    void PunchToTarget();
    // Back at rest at once: the start screen's re-arm of the pad that fires it.
    void ResetVariables();
    bool IsPunching() const { return *_punching; }

protected:
    void OnCreate() override;
    void OnEnable() override;

private:
    void PunchBack();
    void KillTweens();

    host::Fresh<bool> _punching;
};
