#pragma once
// Game time, the current runtime's (host/core/Runtime.h). Everything runs on one thread; the frame
// loop is the only writer of the clocks.

namespace host {

class Frame;
namespace testing {
struct FrameAccess;
}

class Time {
public:
    // Seconds of game time this frame took (scaled); inside a physics step, the fixed step.
    static float DeltaTime();
    static float UnscaledDeltaTime();
    // Game time since the run started; stands still while the time scale is 0.
    static float TimeSinceStart();
    // Real time since the run started (in headless runs: the sum of fixed frame times).
    static float RealtimeSinceStartup();
    // The same clocks at full precision; waits compare against these.
    static double TimeAsDouble();
    static double RealtimeAsDouble();
    static float TimeScale();
    // 0 freezes game time, physics steps and game-time waits; real-time waits go on.
    static void SetTimeScale(float scale);
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float FixedTime();
    static long FrameCount();
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
    // Physics steps that may run in one frame: the physics half of the long-frame guard described
    // in host/core/Frame.h.
    static int MaxPhysicsStepsPerFrame();
    static void SetMaxPhysicsStepsPerFrame(int steps);
    static bool InPhysicsStep();

private:
    // The frame's side (Frame::Run); a new runtime starts every clock at 0.
    friend class Frame;
    friend struct testing::FrameAccess;
    static void BeginFrame(float unscaledDelta);
    static void AdvanceFixed();
    static void SetInPhysicsStep(bool inStep);
};

} // namespace host
