/*
 * Steps each registered animator once per Animation phase, handing it scaled game time or unscaled
 * real time according to its own update mode.
 */
#include "host/animation/AnimatorSystem.h"

#include "host/animation/Animator.h"
#include "host/core/Time.h"

namespace host {

AnimatorSystem::AnimatorSystem(Scene&) {
    _animators.Reserve(64);
}

void AnimatorSystem::Add(Animator& animator) {
    _animators.Add(animator);
}

void AnimatorSystem::Remove(Animator& animator) {
    _animators.Remove(animator);
}

void AnimatorSystem::RunPhase(FramePhase, Scene&) {
    const float gameDelta = Time::DeltaTime();
    const float realDelta = Time::UnscaledDeltaTime();
    // Animators enabled by an event listener start with the next frame.
    _animators.ForEach([&](Animator& a) {
        // Asked at each animator's turn, so one switched off earlier in the same pass is not
        // advanced.
        if (a.IsActiveAndEnabled())
            a.Advance(a.UpdateMode() == AnimatorUpdateMode::RealTime ? realDelta : gameDelta);
    });
}

} // namespace host
