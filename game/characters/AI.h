#pragma once
// A runner of the scene's own that two named input axes move and that strikes one of three poses
// when it stands still inside a view surface. No game code refers to it; which characters carry
// it is scene data. Its animator plays CharacterControllers::AiRunner, whose "Pose" is a trigger.

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Object.h"

namespace host {
class Animator;
class Rigidbody;
} // namespace host

class AI : public host::Component {
public:
    float _currentMoveSpeed = 0; // multiplied by the frame's duration, not units per second
    host::Ref<host::Animator> _animator;
    host::Vector3 _moveVector; // this frame's input
    bool IsAlive = false;      // touches a view surface (layer "FOV")
    bool IsArrow = false;      // "Horizontal"/"Vertical" when set, else "Fire1"/"Fire2"

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnTriggerEnter(host::Collider& other) override;
    void OnTriggerExit(host::Collider& other) override;

private:
    void Movement();

    host::Ref<host::Rigidbody> _rb;
};
