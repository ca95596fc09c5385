/*
 * Connects a component to its game object and scene. Enabling is reported to the scene, while
 * routines and timed calls are started in the scene's routine runner with this component as owner.
 * Timed calls are routines too, started with an extra flag so that each kind can be stopped
 * separately.
 */
#include "host/core/Component.h"

#include "host/core/Scene.h"

namespace host {

// Members not listed here start from their own initializers instead of being copied.
Component::Component(const Component& other)
    : Object(other), _enabled(other._enabled), _unused(other._unused) {}

Component::~Component() = default;

Transform& Component::GetTransform() const {
    return _gameObject->GetTransform();
}
Scene& Component::GetScene() const {
    return _gameObject->GetScene();
}
const std::string& Component::Name() const {
    return _gameObject->Name();
}

void Component::SetEnabled(bool enabled) {
    // Setting the same value again must not activate or deactivate the component twice.
    if (_enabled == enabled) return;
    _enabled = enabled;
    // Without a game object there is no scene to tell, so only the flag is kept.
    if (!_gameObject || _destroyed) return;
    Scene& scene = GetScene();
    if (enabled)
        scene.ActivateComponent(this);
    else
        scene.DeactivateComponent(this, false); // disabling alone leaves routines running
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!_gameObject->ActiveInHierarchy() || _destroyed) {
        Log::Error("Routine couldn't be started because the object '" + _gameObject->Name() +
                   "' is inactive.");
        return {};
    }
    return GetScene().Routines().Start(std::move(routine), this);
}

void Component::StopRoutine(RoutineHandle handle) {
    GetScene().Routines().Stop(handle);
}
void Component::StopAllRoutines() {
    GetScene().Routines().StopAllOf(this, true, false);
}
bool Component::IsRoutineRunning(RoutineHandle handle) const {
    return GetScene().Routines().IsRunning(handle);
}

namespace {
// The call is taken by value so it lives in the coroutine frame after Invoke has returned.
Routine DelayedCall(std::function<void()> call, float seconds) {
    co_await WaitForSeconds(seconds);
    call();
}
Routine RepeatingCall(std::function<void()> call, float seconds, float rate) {
    co_await WaitForSeconds(seconds);
    // Runs until stopped: a delay of 2 and a rate of 0.5 call at about 2, 2.5 and 3 seconds. A
    // rate of zero or less calls once a frame.
    for (;;) {
        call();
        if (rate <= 0)
            co_await NextFrame{};
        else
            co_await WaitForSeconds(rate);
    }
}
} // namespace

RoutineHandle Component::Invoke(std::function<void()> call, float seconds) {
    // Unlike StartRoutine, this does not require an active object.
    if (_destroyed) return {};
    return GetScene().Routines().Start(DelayedCall(std::move(call), seconds), this, true);
}

RoutineHandle Component::InvokeRepeating(std::function<void()> call, float seconds, float repeatRate) {
    if (_destroyed) return {};
    return GetScene().Routines().Start(RepeatingCall(std::move(call), seconds, repeatRate), this, true);
}

void Component::CancelInvoke(RoutineHandle handle) {
    GetScene().Routines().Stop(handle);
}
void Component::CancelInvokes() {
    GetScene().Routines().StopAllOf(this, false, true);
}
bool Component::IsInvoking() const {
    return GetScene().Routines().CountOf(this, true) > 0;
}

} // namespace host
