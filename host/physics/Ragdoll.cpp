#include "host/physics/Ragdoll.h"

#include "host/animation/Animator.h"
#include "host/core/Time.h"
#include "host/core/Transform.h"
#include "host/physics/Collision.h"
#include "host/physics/Rigidbody.h"

#include <algorithm>

namespace host {

Ragdoll::Ragdoll(const Ragdoll& other) : Component(other), _settings(other._settings), _mode(other._mode) {}

const std::string& Ragdoll::GetUpState() const {
    return _onBack ? _settings.getUpSupineState : _settings.getUpProneState;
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
    _state = State::Standing;
    _timer = 0;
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
    if (_mode != Mode::Active || _state != State::Standing || !IsActiveAndEnabled()) return;
    _state = State::Fallen;
    _timer = 0;
    // Pushed back from ahead it lands on its back; pushed from behind, on its face.
    Vector3 forward = GetTransform().Forward();
    _onBack = Vector3::Dot(Vector3(push.x, 0, push.z), Vector3(forward.x, 0, forward.z)) < 0;
    if (Animator* a = FindAnimator(); a && !_settings.fallState.empty())
        a->CrossFade(_settings.fallState, _settings.fallBlendSeconds);
    // Listeners may add or remove listeners; walk by index over the ones present now.
    for (size_t i = 0, n = _listeners.size(); i < n && i < _listeners.size(); ++i)
        if (_listeners[i].hit) _listeners[i].hit(impactSpeed);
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
    if (_state == State::Standing) return;
    _timer += Time::DeltaTime();
    Animator* a = FindAnimator();
    if (_state == State::Fallen) {
        if (_timer < _settings.lieSeconds) return;
        _state = State::GettingUp;
        _timer = 0;
        if (a && !GetUpState().empty()) a->CrossFade(GetUpState(), _settings.getUpBlendSeconds);
        for (size_t i = 0, n = _listeners.size(); i < n && i < _listeners.size(); ++i)
            if (_listeners[i].getUp) _listeners[i].getUp();
        return;
    }
    // Getting up ends when the animator has left the get-up state (its own transition out), or,
    // when no animator plays it, after the get-up's length.
    if (a && !GetUpState().empty()) {
        if (!a->IsCurrentState(GetUpState())) StandUp();
    } else {
        float length = _onBack ? _settings.getUpSupineSeconds : _settings.getUpProneSeconds;
        if (_timer >= length) StandUp();
    }
}

void Ragdoll::OnDisable() {
    StandUp();
}

int Ragdoll::AddHitListener(HitListener listener) {
    _listeners.push_back({_nextId, std::move(listener), {}});
    return _nextId++;
}

int Ragdoll::AddGetUpListener(GetUpListener listener) {
    _listeners.push_back({_nextId, {}, std::move(listener)});
    return _nextId++;
}

void Ragdoll::RemoveListener(int id) {
    for (size_t i = 0; i < _listeners.size(); ++i)
        if (_listeners[i].id == id) {
            _listeners.erase(_listeners.begin() + static_cast<long>(i));
            return;
        }
}

} // namespace host
