/*
 * Keeps the game clocks in one state held by the current runtime, looked up again by each
 * accessor. BeginFrame moves the frame's clocks, AdvanceFixed moves the physics clock by one step,
 * and SetInPhysicsStep switches DeltaTime and TimeSinceStart to the physics values. Setters take
 * effect from the next read or BeginFrame.
 */
#include "host/core/Time.h"

#include "host/core/Runtime.h"

#include <algorithm>

namespace host {

namespace {
struct TimeState {
    float delta = 0, unscaledDelta = 0, scale = 1, fixedDelta = 0.02f;
    // Doubles, because these sums grow: near 100000 seconds a float moves in steps of about
    // 0.0078, half a frame at 60 Hz.
    double time = 0, realtime = 0, fixedTime = 0;
    long frameCount = 0;
    int targetFrameRate = -1;
    int maxSteps = 8;
    bool inPhysics = false;
};
TimeState& State() {
    return Runtime::Current().Part<TimeState>();
}
} // namespace

float Time::DeltaTime() {
    TimeState& g = State();
    return g.inPhysics ? g.fixedDelta : g.delta;
}
float Time::UnscaledDeltaTime() {
    TimeState& g = State();
    return g.unscaledDelta;
}
float Time::TimeSinceStart() {
    TimeState& g = State();
    // Inside a physics step this follows the physics clock, while TimeAsDouble keeps returning the
    // frame's clock.
    return static_cast<float>(g.inPhysics ? g.fixedTime : g.time);
}
float Time::RealtimeSinceStartup() {
    TimeState& g = State();
    return static_cast<float>(g.realtime);
}
double Time::TimeAsDouble() {
    TimeState& g = State();
    return g.time;
}
double Time::RealtimeAsDouble() {
    TimeState& g = State();
    return g.realtime;
}
float Time::TimeScale() {
    TimeState& g = State();
    return g.scale;
}
void Time::SetTimeScale(float scale) {
    TimeState& g = State();
    // Negative input becomes 0, so game time can stop but not run backwards.
    g.scale = std::max(0.0f, scale);
}
float Time::FixedDeltaTime() {
    TimeState& g = State();
    return g.fixedDelta;
}
void Time::SetFixedDeltaTime(float seconds) {
    TimeState& g = State();
    // The step stays above zero, so AdvanceFixed has something to add.
    g.fixedDelta = std::max(0.0001f, seconds);
}
float Time::FixedTime() {
    TimeState& g = State();
    return static_cast<float>(g.fixedTime);
}
long Time::FrameCount() {
    TimeState& g = State();
    return g.frameCount;
}
int Time::TargetFrameRate() {
    TimeState& g = State();
    return g.targetFrameRate;
}
void Time::SetTargetFrameRate(int fps) {
    TimeState& g = State();
    g.targetFrameRate = fps;
}
int Time::MaxPhysicsStepsPerFrame() {
    TimeState& g = State();
    return g.maxSteps;
}
void Time::SetMaxPhysicsStepsPerFrame(int steps) {
    TimeState& g = State();
    g.maxSteps = std::max(1, steps);
}
bool Time::InPhysicsStep() {
    TimeState& g = State();
    return g.inPhysics;
}

void Time::BeginFrame(float unscaledDelta) {
    TimeState& g = State();
    // Frame::Run has bounded a long frame already (host/core/Frame.h).
    g.unscaledDelta = std::max(0.0f, unscaledDelta);
    // Scaled from the clamped value: 0.02 at scale 0.5 adds 0.01 to time and 0.02 to realtime.
    g.delta = g.unscaledDelta * g.scale;
    g.time += g.delta;
    g.realtime += g.unscaledDelta;
    ++g.frameCount;
}

void Time::AdvanceFixed() {
    TimeState& g = State();
    g.fixedTime += g.fixedDelta;
}
void Time::SetInPhysicsStep(bool inStep) {
    TimeState& g = State();
    g.inPhysics = inStep;
}

} // namespace host
