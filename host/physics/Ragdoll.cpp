#include "host/physics/Ragdoll.h"

#include "host/animation/Animator.h"
#include "host/core/Time.h"
#include "host/core/Transform.h"
#include "host/physics/Collision.h"
#include "host/physics/Rigidbody.h"

#include <algorithm>

namespace host {

const std::string& Ragdoll::GetUpState() const {
    return _run->onBack ? _settings.getUpSupineState : _settings.getUpProneState;
}

Animator* Ragdoll::FindAnimator() const {
    GameObject& go = GetGameObject();
    if (Animator* a = go.GetComponent<Animator>()) return a;
    if (Animator* a = go.GetComponentInChildren<Animator>()) return a;
    return go.GetComponentInParent<Animator>();
}

void Ragdoll::SetMode(Mode mode) {
    _mode = mode;
    if (mode == Mode::Kinematic && IsDown()) {
        StandUp();
        if (Animator* a = FindAnimator(); a && !_settings.standState.empty()) a->Play(_settings.standState);
    }
}

void Ragdoll::StandUp() {
    _run->state = State::Standing;
    _run->timer = 0;
}

void Ragdoll::Teleport(Vector3 position, Quaternion rotation) {
    if (Rigidbody* rb = GetComponent<Rigidbody>()) {
        rb->SetPosition(position);
        rb->SetRotation(rotation);
        rb->SetVelocity(Vector3::zero());
        rb->SetAngularVelocity(Vector3::zero());
    } else {
        GetTransform().SetPositionAndRotation(position, rotation);
    }
}

void Ragdoll::KnockOver(Vector3 push, float impactSpeed) {
    if (_mode != Mode::Active || _run->state != State::Standing || !IsActiveAndEnabled()) return;
    _run->state = State::Fallen;
    _run->timer = 0;
    // Pushed back from ahead it lands on its back; pushed from behind, on its face.
    Vector3 forward = GetTransform().Forward();
    _run->onBack = Vector3::Dot(Vector3(push.x, 0, push.z), Vector3(forward.x, 0, forward.z)) < 0;
    if (Animator* a = FindAnimator(); a && !_settings.fallState.empty())
        a->CrossFade(_settings.fallState, _settings.fallBlendSeconds);
    // Listeners may add or remove listeners; walk by index over the ones present now.
    for (size_t i = 0, n = _run->listeners.size(); i < n && i < _run->listeners.size(); ++i)
        if (_run->listeners[i].hit) _run->listeners[i].hit(impactSpeed);
}

void Ragdoll::OnCollisionEnter(Collision& collision) {
    float speed = collision.RelativeVelocity().Magnitude();
    // A light body (a shard) hitting a heavy character counts for its share of the masses; what
    // does not yield to physics (kinematic and static things) counts in full.
    const Rigidbody* own = GetComponent<Rigidbody>();
    const Rigidbody* other = collision.GetRigidbody();
    if (own && other && !other->IsKinematic() && !own->IsKinematic())
        speed *= std::min(1.0f, other->Mass() / own->Mass());
    if (speed <= _settings.knockOverSpeed) return;
    // The push on this character: along the contact normal, else against the relative motion.
    Vector3 push =
        collision.ContactCount() > 0 ? collision.GetContact(0).normal : -collision.RelativeVelocity();
    KnockOver(push, speed);
}

void Ragdoll::OnUpdate() {
    if (_run->state == State::Standing) return;
    _run->timer += Time::DeltaTime();
    Animator* a = FindAnimator();
    if (_run->state == State::Fallen) {
        if (_run->timer < _settings.lieSeconds) return;
        _run->state = State::GettingUp;
        _run->timer = 0;
        if (a && !GetUpState().empty()) a->CrossFade(GetUpState(), _settings.getUpBlendSeconds);
        for (size_t i = 0, n = _run->listeners.size(); i < n && i < _run->listeners.size(); ++i)
            if (_run->listeners[i].getUp) _run->listeners[i].getUp();
        return;
    }
    // Getting up ends when the animator has left the get-up state (its own transition out), or,
    // when no animator plays it, after the get-up's length.
    if (a && !GetUpState().empty()) {
        if (!a->IsCurrentState(GetUpState())) StandUp();
    } else {
        float length = _run->onBack ? _settings.getUpSupineSeconds : _settings.getUpProneSeconds;
        if (_run->timer >= length) StandUp();
    }
}

void Ragdoll::OnDisable() {
    StandUp();
}

int Ragdoll::AddHitListener(HitListener listener) {
    _run->listeners.push_back({_run->nextId, std::move(listener), {}});
    return _run->nextId++;
}

int Ragdoll::AddGetUpListener(GetUpListener listener) {
    _run->listeners.push_back({_run->nextId, {}, std::move(listener)});
    return _run->nextId++;
}

void Ragdoll::RemoveListener(int id) {
    for (size_t i = 0; i < _run->listeners.size(); ++i)
        if (_run->listeners[i].id == id) {
            _run->listeners.erase(_run->listeners.begin() + static_cast<long>(i));
            return;
        }
}

} // namespace host
