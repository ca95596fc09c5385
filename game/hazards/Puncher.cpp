/*
 * Moves a fist out and back with two chained tweens while the spring's x scale follows.
 * PunchToTarget's completion starts PunchBack, whose completion clears `_punching`. Both PunchBack
 * and ResetVariables return to the values OnCreate recorded. The spring is optional.
 */
#include "hazards/Puncher.h"

#include "host/core/GameObject.h"
#include "host/physics/Collider.h"
#include "host/tween/Tween.h"

void Puncher::OnCreate() {
    if (const host::GameObject* spring = _spring.Get())
        _springStartScaleX = spring->GetTransform().LocalScale().x;
    _startPosX = GetTransform().LocalPosition().x;
}

void Puncher::OnEnable() {
    if (auto* collider = GetComponent<host::Collider>()) collider->SetEnabled(true);
}

void Puncher::KillTweens() {
    // Fist and spring are separate transforms with a tween each, so both must be stopped.
    host::Tween::KillTweensOf(GetTransform());
    if (host::GameObject* spring = _spring.Get()) host::Tween::KillTweensOf(spring->GetTransform());
}

void Puncher::PunchToTarget() {
    // A punch fired while the last one is still out starts over from where the fist is.
    KillTweens();
    *_punching = true;
    if (host::GameObject* spring = _spring.Get()) host::Tween::ScaleX(spring->GetTransform(), 1, _speed);
    // The target is an absolute local x, not an offset from rest. `_speed` is passed as the
    // duration, so a larger value punches more slowly.
    host::Tween::LocalMoveX(GetTransform(), -_maxLeftPoint, _speed).OnComplete([this] { PunchBack(); });
}

void Puncher::PunchBack() {
    if (host::GameObject* spring = _spring.Get())
        host::Tween::ScaleX(spring->GetTransform(), _springStartScaleX, _speed);
    host::Tween::LocalMoveX(GetTransform(), _startPosX, _speed).OnComplete([this] { *_punching = false; });
}

void Puncher::ResetVariables() {
    KillTweens();
    *_punching = false;
    host::Transform& t = GetTransform();
    const host::Vector3 p = t.LocalPosition();
    // Only x is put back, as the punch moves nothing else.
    t.SetLocalPosition({_startPosX, p.y, p.z});
    if (host::GameObject* spring = _spring.Get()) {
        host::Transform& s = spring->GetTransform();
        const host::Vector3 scale = s.LocalScale();
        s.SetLocalScale({_springStartScaleX, scale.y, scale.z});
    }
}
