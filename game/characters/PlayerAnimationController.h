#pragma once
// The runner's animation driver, one on every runner: idle, running or a victory pose from how far
// the runner moved since the last frame, the knocked-over flag, and, for a bot, stopping on arrival
// and asking for a new destination when it has stood still long enough. Player.ClosePlayer disables
// it and Player.ResetVariables enables it again at the end of that frame.

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Object.h"

namespace host {
class Animator;
}
class Player;

class PlayerAnimationController : public host::Component {
public:
    host::Vector3 _lastPosition; // the runner's position after the previous frame's step
    float _changeStateTimer = 0; // seconds standing still towards the next idle or pose change
    float _changeStateDelay = 0.05f;
    float _agentTimer = 0;               // seconds a bot has stood since it last ran or was re-targeted
    float _agentDelayTimer = 0;          // counts down from the wait of the last re-target request
    host::Ref<host::Animator> _animator; // the same object's when not set in the scene
    host::Ref<::Player> _player;         // the same object's when not set in the scene

    // Called by its own every-frame step.
    void StartVictoryPose();
    void StartIdle();
    void StartRunning();

protected:
    void OnCreate() override;
    void OnUpdate() override;
};
