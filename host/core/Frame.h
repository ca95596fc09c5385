#pragma once
// The frame, in the one order everything in the game relies on:
//
//   1. input latched           -- a frame sees one consistent picture of the pointer and keys
//   2. AfterInput systems      -- the interface delivers presses before game code looks at input
//   3. OnStart                 -- for components enabled since the last frame, before any update
//   4. physics steps due       -- fixed steps of game time, at most Time::MaxPhysicsStepsPerFrame:
//        OnPhysicsStep, then the PhysicsStep systems (simulate, sync transforms, trigger and
//        collision reports); none at time scale 0
//   5. Navigation systems      -- agents move their objects after physics has settled
//   6. OnUpdate
//   7. routines and delayed calls that are due
//   8. Tweens systems
//   9. Animation systems       -- animators see this frame's parameters
//  10. OnLateUpdate            -- cameras and followers read final poses
//  11. Render systems
//  12. end-of-frame routines   -- they see the rendered frame (photos, captures)
//  13. EndOfFrame systems
//  14. deferred destruction    -- objects destroyed during the frame go only now

#include <cstdint>

namespace host {

class Scene;

enum class FramePhase : uint8_t {
    AfterInput,
    PhysicsStep,
    Navigation,
    Tweens,
    Animation,
    Render,
    EndOfFrame,
    Count
};

constexpr uint32_t PhaseBit(FramePhase p) {
    return 1u << static_cast<uint32_t>(p);
}

// A per-scene service of a host subsystem (the physics world, the crowd, the renderer).
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    // The phases this system runs in, as PhaseBit()s.
    virtual uint32_t Phases() const = 0;
    virtual void RunPhase(FramePhase phase, Scene& scene) = 0;
};

class Frame {
public:
    // Runs one frame of `unscaledDeltaSeconds` real time.
    static void Run(Scene& scene, float unscaledDeltaSeconds);
};

} // namespace host
