/*
 * Arms and fires the pad, with the collider's enabled flag as its only record of being armed. A
 * matching contact clears the flag, sinks the pad and fires the fist; Arm sets it again. Enabling
 * only arms the pad, while ResetVariables also resets the fist, and ResetForAttempt reaches it
 * through a delayed routine.
 */
#include "hazards/PunchButton.h"

#include "hazards/Puncher.h"
#include "host/core/GameObject.h"
#include "host/core/Layers.h"
#include "host/physics/Collider.h"
#include "host/tween/Tween.h"

bool PunchButton::IsArmed() const {
    const auto* collider = GetComponent<host::Collider>();
    return collider && collider->Enabled();
}

void PunchButton::OnEnable() {
    Arm();
}

void PunchButton::Arm() {
    if (auto* collider = GetComponent<host::Collider>()) collider->SetEnabled(true);
    // A sink still running would pull against the rise, so it is ended first. The collider is
    // already on, so the pad can fire while rising.
    host::Tween::KillTweensOf(GetTransform());
    host::Tween::MoveY(GetTransform(), RaisedY, MoveSeconds);
}

void PunchButton::ResetVariables() {
    // Checked again here because the object may have been switched off during Rearm's wait.
    if (!GetGameObject().ActiveInHierarchy()) return;
    Arm();
    if (Puncher* puncher = _puncher.Get()) puncher->ResetVariables();
}

void PunchButton::ResetForAttempt() {
    if (GetGameObject().ActiveInHierarchy()) StartRoutine(Rearm());
}

host::Routine PunchButton::Rearm() {
    co_await host::WaitForSeconds(RearmDelay);
    ResetVariables();
}

void PunchButton::OnTriggerEnter(host::Collider& other) {
    if (other.GetGameObject().Layer() != host::Layers::NameToLayer("GameCube")) return;
    auto* collider = GetComponent<host::Collider>();
    // A second contact in the step that fired the pad finds it already pressed.
    if (!collider || !collider->Enabled()) return;
    collider->SetEnabled(false);
    host::Tween::KillTweensOf(GetTransform());
    host::Tween::MoveY(GetTransform(), PressedY, MoveSeconds);
    if (Puncher* puncher = _puncher.Get()) puncher->PunchToTarget();
}
