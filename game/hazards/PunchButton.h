#pragma once
// The pad that fires a Puncher. Only an object on layer "GameCube" (a pushed obstacle) presses it;
// then it sinks and stays pressed, collider off, until it is armed again: when it is enabled, and
// for every attempt as a level part, a moment after the start screen has put the obstacles back.

#include "base/LevelPart.h"
#include "host/core/Object.h"
#include "host/core/Routine.h"

class Puncher;

class PunchButton : public LevelPart {
public:
    static constexpr float RaisedY = 1.1f;   // world y while armed
    static constexpr float PressedY = 0.91f; // world y once fired
    static constexpr float MoveSeconds = 0.2f;
    // s of game time after the start screen's entry: with the panes, when the obstacles are back
    // too, since one still lying on the pad would fire it again.
    static constexpr float RearmDelay = 0.1f;

    host::Ref<Puncher> _puncher; // set in the scene

    // Re-arms the pad (collider on, raised) and puts its fist back at rest.
    void ResetVariables();
    bool IsArmed() const;
    // ResetVariables after RearmDelay.
    void ResetForAttempt() override;

protected:
    void OnEnable() override;
    void OnTriggerEnter(host::Collider& other) override;

private:
    void Arm();
    host::Routine Rearm();
};
