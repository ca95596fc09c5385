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
//
// A long frame (a stall: a dragged window, a debugger, a slow disk) is guarded in two places, and
// nowhere else:
//   - Frame::Run counts at most MaxFrameSeconds of real time for any frame. Every clock takes the
//     bounded duration: game time, real time (real-time waits and tweens) and the physics
//     accumulator. A stall slows the game down instead of jumping it forward.
//   - at most Time::MaxPhysicsStepsPerFrame fixed steps run in one frame; steps due beyond that are
//     dropped. With the frame bounded this matters only when game time runs faster than real time
//     (a time scale above 1) or the fixed step is very short; it keeps a slow step from spiralling.
// The platform loop hands Frame::Run the real time between frames as it is measured.
// tests/host/core/FrameTests.cpp records a whole frame and pins this order and this guard.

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
    // The most real time one frame counts for (six frames at 60 a second).
    static constexpr float MaxFrameSeconds = 0.1f;

    // Runs one frame of `unscaledDeltaSeconds` real time, bounded to [0, MaxFrameSeconds].
    static void Run(Scene& scene, float unscaledDeltaSeconds);
};

} // namespace host
