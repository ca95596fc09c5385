#pragma once
// The pad that fires a Puncher. Only an object on layer "GameCube" (a pushed obstacle) presses it;
// then it sinks and stays pressed, collider off, until it is armed again: when it is enabled, and
// at every start screen through ResetVariables (LevelManager.PunchButtons).

#include "host/core/Component.h"
#include "host/core/Object.h"

class Puncher;

class PunchButton : public host::Component {
public:
    static constexpr float RaisedY = 1.1f;   // world y while armed
    static constexpr float PressedY = 0.91f; // world y once fired
    static constexpr float MoveSeconds = 0.2f;

    host::Ref<Puncher> _puncher; // set in the scene

    // Re-arms the pad (collider on, raised) and puts its fist back at rest.
    void ResetVariables();
    bool IsArmed() const;

protected:
    void OnEnable() override;
    void OnTriggerEnter(host::Collider& other) override;

private:
    void Arm();
};
