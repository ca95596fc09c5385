#pragma once
// The scene's tweens, advanced once a frame in the Tweens phase in the order they were made.
// Ending a scene ends its tweens without their completion callbacks.

#include "host/core/Frame.h"

#include <cstdint>
#include <vector>

namespace host {

class Tween;

class TweenSystem final : public SceneSystem {
public:
    explicit TweenSystem(Scene& scene);
    ~TweenSystem() override;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    uint32_t Phases() const override { return PhaseBit(FramePhase::Tweens); }
    void RunPhase(FramePhase phase, Scene& scene) override;

    // Tweens not yet ended.
    size_t ActiveCount() const;
    // Room for this many tweens at once without growing (level start).
    void Reserve(size_t tweens);

private:
    friend struct TweenAccess;
    // A new record of this scene and its handle.
    Tween Create();
    void Compact();

    std::vector<uint32_t> _slots; // records of this scene, in the order they were made
};

} // namespace host
