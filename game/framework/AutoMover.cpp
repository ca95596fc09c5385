/*
 * Remembers the configured Speed at creation, because Move() changes that same field through
 * Acceleration and each enabling has to put it back.
 */
#include "framework/AutoMover.h"

#include "host/core/Time.h"

namespace QVEngine::Scripts::Helpers {

void AutoMover::OnCreate() {
    _run->initialSpeed = Speed;
}

void AutoMover::OnEnable() {
    Speed = _run->initialSpeed;
}

void AutoMover::OnUpdate() {
    Move();
}

void AutoMover::Move() {
    const float dt = host::Time::DeltaTime();
    _run->movement = Direction * (Speed / 10) * dt;
    GetTransform().Translate(_run->movement, MovementSpace);
    // Changed after the step, so the first frame moves at the configured speed.
    Speed += Acceleration * dt;
}

} // namespace QVEngine::Scripts::Helpers
