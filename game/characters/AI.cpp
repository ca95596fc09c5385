/*
 * Moves one character from two input axes and has it strike a pose when it stands still in view.
 * Each frame OnUpdate checks the animator first, then reads the axes, then either stops and
 * perhaps draws a pose or hands over to Movement. The trigger callbacks keep IsAlive, which
 * decides whether a pose may be drawn, and the animator's VictoryPose carries the pose from frame
 * to frame.
 */
#include "characters/AI.h"

#include "host/animation/Animator.h"
#include "host/core/GameObject.h"
#include "host/core/Input.h"
#include "host/core/Layers.h"
#include "host/core/Random.h"
#include "host/core/Time.h"
#include "host/physics/Collider.h"
#include "host/physics/Rigidbody.h"

void AI::OnStart() {
    _rb = GetComponent<host::Rigidbody>();
}

void AI::OnUpdate() {
    host::Animator* animator = _animator.Get();
    if (!animator) return;
    host::Rigidbody* rb = _rb.Get();
    // Neither idle nor running nor holding a pose: it is down, and stays put.
    if (!animator->IsCurrentState("Idle") && !animator->IsCurrentState("Run") &&
        animator->GetInteger("VictoryPose") == -1) {
        if (rb) rb->SetVelocity(host::Vector3());
        _moveVector = host::Vector3();
        return;
    }
    if (IsArrow)
        _moveVector = {host::Input::GetAxis("Horizontal"), 0, host::Input::GetAxis("Vertical")};
    else
        _moveVector = {host::Input::GetAxis("Fire1"), 0, host::Input::GetAxis("Fire2")};
    if (_moveVector.SqrMagnitude() < 1e-10f) {
        if (rb) rb->SetVelocity(host::Vector3());
        animator->SetBool("Run", false);
        const int pose = animator->GetInteger("VictoryPose");
        // A pose is drawn only when none is held, so a runner standing still keeps its first: -1
        // becomes 1, 2 or 3 (the upper bound 4 is left out), and the next frame finds that value
        // and skips the draw.
        if (IsAlive && (pose == 0 || pose == -1)) {
            const int drawn = host::Random::Range(1, 4);
            animator->SetTrigger("Pose");
            animator->SetInteger("VictoryPose", drawn);
        }
        return;
    }
    // Back to -1, so the next standstill draws afresh.
    animator->SetInteger("VictoryPose", -1);
    Movement();
}

void AI::Movement() {
    if (_moveVector.SqrMagnitude() < 1e-10f) return;
    host::Animator* animator = _animator.Get();
    if (animator && !animator->GetBool("Run")) animator->SetBool("Run", true);
    host::Rigidbody* rb = _rb.Get();
    if (!rb) return;
    // Along where it faces, then turned: the velocity follows a turn one frame late.
    rb->SetVelocity(GetTransform().Forward() * (_currentMoveSpeed * host::Time::DeltaTime()));
    rb->SetRotation(host::Quaternion::LookRotation(_moveVector, host::Vector3::up()));
}

void AI::OnTriggerEnter(host::Collider& other) {
    if (other.GetGameObject().Layer() == host::Layers::NameToLayer("FOV")) IsAlive = true;
}

void AI::OnTriggerExit(host::Collider& other) {
    if (other.GetGameObject().Layer() == host::Layers::NameToLayer("FOV")) IsAlive = false;
}
