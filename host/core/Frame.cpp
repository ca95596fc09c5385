#include "host/core/Frame.h"

#include "host/core/Input.h"
#include "host/core/Scene.h"
#include "host/core/Time.h"

#include <algorithm>

namespace host {

void Frame::Run(Scene& scene, float unscaledDeltaSeconds) {
    // The one bound on a long frame (see Frame.h); a negative or NaN duration counts as none.
    const float counted = unscaledDeltaSeconds > 0 ? std::min(unscaledDeltaSeconds, MaxFrameSeconds) : 0.0f;
    Time::BeginFrame(counted);
    Input::Latch();
    scene.RunSystems(FramePhase::AfterInput);
    scene.RunStarts();

    // Fixed steps of game time; at time scale 0 the accumulator does not grow and nothing steps.
    const double fixed = Time::FixedDeltaTime();
    scene._physicsAccumulator += Time::DeltaTime();
    int steps = 0;
    while (scene._physicsAccumulator + 1e-7 >= fixed && steps < Time::MaxPhysicsStepsPerFrame()) {
        scene._physicsAccumulator -= fixed;
        ++steps;
        Time::SetInPhysicsStep(true);
        Time::AdvanceFixed();
        scene.CallPhysicsStep();
        scene.RunSystems(FramePhase::PhysicsStep);
        Time::SetInPhysicsStep(false);
    }
    // Past the step cap the rest is dropped: game time slows rather than piling up steps.
    if (scene._physicsAccumulator >= fixed) scene._physicsAccumulator = 0;
    if (scene._physicsAccumulator < 0) scene._physicsAccumulator = 0;

    scene.RunSystems(FramePhase::Navigation);
    scene.CallUpdate();
    scene._routines.RunDue(Time::FrameCount());
    scene.RunSystems(FramePhase::Tweens);
    scene.RunSystems(FramePhase::Animation);
    scene.CallLateUpdate();
    scene.RunSystems(FramePhase::Render);
    scene._routines.RunEndOfFrame();
    scene.RunSystems(FramePhase::EndOfFrame);
    scene.FlushDestroyed();
}

} // namespace host
