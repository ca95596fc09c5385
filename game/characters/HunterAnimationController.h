#pragma once
// The chasing monster: a character with a navigation agent that walks after the earliest-entered
// character still in its zone (AreaControl) and kills any runner its own trigger touches. The start
// screen makes its object active from level 3 on and calls ResetVariables at every entry; the shot
// clock stills its agent while a photo is shown.
//
// The monster carries no Rigidbody: its agent moves it, and a body would hand the zone's trigger
// reports to this object too, so that entering the zone would count as a touch.

#include "host/core/Component.h"
#include "host/core/Object.h"
#include "host/core/Routine.h"

namespace host {
class Animator;
class NavMeshAgent;
class Transform;
} // namespace host
class AreaControl;

class HunterAnimationController : public host::Component {
public:
    static constexpr float Speed = 1.4f; // units a second after every reset

    host::Ref<host::Animator> _animator; // the same object's when not set in the scene
    host::Ref<host::NavMeshAgent> _navigationAgent;
    host::Ref<::AreaControl> _areaControl;
    host::Ref<host::Transform> _target; // the character being chased; empty when idle

    // Back at a random start point, idle, the zone sized for the saved level; the agent resumes at
    // the end of the frame. Does nothing while the object is inactive (levels 1 and 2).
    void ResetVariables();
    // Called by its own every-frame step.
    void StartIdle();
    void StartRunning();
    const host::NavMeshAgent* Agent() const { return _navigationAgent.Get(); }

protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnTriggerEnter(host::Collider& other) override;

private:
    host::Routine Delay();
};
