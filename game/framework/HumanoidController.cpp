#include "framework/HumanoidController.h"

#include "host/animation/Animator.h"
#include "host/core/Log.h"

namespace QVEngine::Scripts::Characters {

host::Animator* HumanoidController::AnimatorOrWarn() {
    host::Animator* animator = CharacterAnimator.Get();
    if (!animator && !_warned) {
        _warned = true;
        host::Log::Warning("HumanoidController on " + GetGameObject().Name() +
                           ": no CharacterAnimator; its animation triggers are skipped");
    }
    return animator;
}

// The latest request wins: a trigger left set because its state was already playing (idling on the
// start screen) would otherwise fire later, in the middle of a run.
void HumanoidController::Trigger(const char* name) {
    host::Animator* animator = AnimatorOrWarn();
    if (!animator) return;
    for (const char* other : {"Running", "DynIdle", "JogBox", "Jumping", "Spin", "WaveDance", "Death"})
        animator->ResetTrigger(other);
    animator->SetTrigger(name);
}

void HumanoidController::Run() {
    if (_dying) return;
    _pushing = false;
    Trigger("Running");
}

void HumanoidController::Idle() {
    if (_dying) return;
    Trigger("DynIdle");
}

void HumanoidController::Push() {
    if (_dying || _pushing || !AnimatorOrWarn()) return;
    Trigger("JogBox");
    _pushing = true;
}

void HumanoidController::Jump() {
    Trigger("Jumping");
}

void HumanoidController::Spin() {
    Trigger("Spin");
}

void HumanoidController::Dance() {
    Trigger("WaveDance");
}

void HumanoidController::Die() {
    _pushing = false;
    _dying = true;
    Trigger("Death");
}

} // namespace QVEngine::Scripts::Characters
