#include "host/animation/AnimatorSystem.h"

#include "host/animation/Animator.h"
#include "host/core/Time.h"

#include <algorithm>

namespace host {

AnimatorSystem::AnimatorSystem(Scene&) {
    _animators.reserve(64);
}

void AnimatorSystem::Add(Animator& animator) {
    for (const Ref<Animator>& a : _animators)
        if (a.Get() == &animator) return;
    _animators.emplace_back(animator);
}

void AnimatorSystem::Remove(Animator& animator) {
    for (Ref<Animator>& a : _animators)
        if (a.Get() == &animator) a.Reset();
    if (_running) {
        _removedWhileRunning = true;
        return;
    }
    std::erase_if(_animators, [](const Ref<Animator>& a) { return a.IsNull(); });
}

void AnimatorSystem::RunPhase(FramePhase, Scene&) {
    const float gameDelta = Time::DeltaTime();
    const float realDelta = Time::UnscaledDeltaTime();
    _running = true;
    // Animators enabled by an event listener start with the next frame.
    const size_t count = _animators.size();
    for (size_t i = 0; i < count; ++i) {
        Animator* a = _animators[i].Get();
        if (!a) {
            _removedWhileRunning = true; // destroyed without leaving; dropped below
            continue;
        }
        if (!a->IsActiveAndEnabled()) continue;
        a->Advance(a->UpdateMode() == AnimatorUpdateMode::RealTime ? realDelta : gameDelta);
    }
    _running = false;
    if (_removedWhileRunning) {
        _removedWhileRunning = false;
        std::erase_if(_animators, [](const Ref<Animator>& a) { return a.IsNull(); });
    }
}

} // namespace host
