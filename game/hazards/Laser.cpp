/*
 * Turns the list of runners on the button into button movement and beam state. Enter and exit
 * reports edit `_gameObjects`; a list of one leads to Press and an emptied one to Release, and
 * OnPhysicsStep releases too when its pruning empties the list. Press and Release replace each
 * other's tweens, and their callbacks look at the list again before they touch the beam.
 */
#include "hazards/Laser.h"

#include "host/core/GameObject.h"
#include "host/core/Layers.h"
#include "host/core/Time.h"
#include "host/physics/Collider.h"
#include "host/render/MeshRenderer.h"
#include "host/tween/Tween.h"

#include <algorithm>
#include <cmath>

void Laser::OnCreate() {
    _gameObjects.reserve(MaxStanding);
}

bool Laser::IsOn() const {
    const host::GameObject* beam = _laser.Get();
    return beam && beam->ActiveSelf();
}

void Laser::SetTrigger(bool status) {
    if (host::GameObject* beam = _laser.Get()) beam->SetActive(status);
    if (host::Collider* trigger = _trigger.Get()) trigger->SetEnabled(status);
}

bool Laser::Counts(const host::Collider& other) {
    const host::GameObject& o = other.GetGameObject();
    // Enter and exit use the same test, so an object ignored on the way in is ignored on the way
    // out.
    return o.Layer() == host::Layers::NameToLayer("Character Controller") && !o.CompareTag("TriggerControl");
}

void Laser::KillButtonTweens() {
    if (host::GameObject* button = _enabledButton.Get()) host::Tween::KillTweensOf(button->GetTransform());
}

void Laser::OnTriggerEnter(host::Collider& other) {
    if (!Counts(other)) return;
    host::GameObject& runner = other.GetGameObject();
    // Listed once however often it is reported, because a single exit must be enough to remove it.
    const bool listed = std::any_of(_gameObjects.begin(), _gameObjects.end(),
                                    [&](const auto& ref) { return ref.Get() == &runner; });
    if (!listed) _gameObjects.emplace_back(&runner);
    if (_gameObjects.size() == 1) Press();
}

void Laser::OnTriggerExit(host::Collider& other) {
    if (!Counts(other)) return;
    host::GameObject& runner = other.GetGameObject();
    std::erase_if(_gameObjects, [&](const auto& ref) { return ref.Get() == &runner; });
    if (_gameObjects.empty()) Release();
}

void Laser::Press() {
    host::GameObject* button = _enabledButton.Get();
    if (!button) return;
    // A release tween still rising would otherwise switch the beam off under the new press.
    KillButtonTweens();
    // The beam waits for the button to reach the bottom, so a step shorter than 0.5 s does not
    // light it.
    host::Tween::LocalMoveY(button->GetTransform(), PressedY, PressSeconds).SetLink(*this).OnComplete([this] {
        if (!_gameObjects.empty()) SetTrigger(true);
    });
}

void Laser::Release() {
    // Unlike switching on, this does not wait for the button, and it happens even when no button
    // is set.
    SetTrigger(false);
    host::GameObject* button = _enabledButton.Get();
    if (!button) return;
    // A press still sinking would switch the beam on over an empty button.
    KillButtonTweens();
    host::Tween::LocalMoveY(button->GetTransform(), 0, PressSeconds).SetLink(*this).OnComplete([this] {
        if (_gameObjects.empty()) SetTrigger(false);
    });
}

void Laser::OnPhysicsStep() {
    // An already empty list stops here, so Release runs once when the last runner goes, not on
    // every step.
    if (_gameObjects.empty()) return;
    const size_t before = _gameObjects.size();
    std::erase_if(_gameObjects, [](const auto& ref) {
        const host::GameObject* o = ref.Get();
        return !o || !o->ActiveInHierarchy();
    });
    if (_gameObjects.empty() && before != 0) Release();
}

void Laser::OnUpdate() {
    // The beam glows with a slow throb while it is on.
    const host::GameObject* beam = _laser.Get();
    if (!beam || !beam->ActiveInHierarchy()) return;
    const auto* renderer = beam->GetComponent<host::MeshRenderer>();
    if (!renderer || !renderer->GetMaterial()) return;
    // Swings between 0.5 and 1, a little under two throbs a second.
    const float throb = 0.75f + 0.25f * std::sin(static_cast<float>(host::Time::TimeSinceStart()) * 12.0f);
    // Taken from the base colour, not the current emission, so the factor does not compound from
    // frame to frame.
    const host::Color glow = renderer->GetMaterial()->GetColor();
    renderer->GetMaterial()->SetEmissionColor({glow.r * throb, glow.g * throb, glow.b * throb, 1});
}

void Laser::ResetLaser() {
    // Tweens go first: one still running would move the button away from the rest position set
    // below.
    KillButtonTweens();
    _gameObjects.clear();
    _gameObjects.reserve(MaxStanding);
    SetTrigger(false);
    if (host::GameObject* button = _enabledButton.Get()) button->GetTransform().SetLocalPosition({0, 0, 0});
}
