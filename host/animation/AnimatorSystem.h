#pragma once
// The scene's animators, advanced once a frame in the Animation phase in the order they were
// enabled. Animators register themselves when enabled and leave when disabled.

#include "host/core/ComponentList.h"
#include "host/core/Frame.h"

namespace host {

class Animator;

class AnimatorSystem final : public SceneSystem {
public:
    explicit AnimatorSystem(Scene& scene);

    uint32_t Phases() const override { return PhaseBit(FramePhase::Animation); }
    void RunPhase(FramePhase phase, Scene& scene) override;

    void Add(Animator& animator);
    void Remove(Animator& animator);
    size_t Count() const { return _animators.Count(); }

private:
    ComponentList<Animator> _animators;
};

} // namespace host
