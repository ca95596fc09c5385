/*
 * Keeps the game's clocks in one file-level state that the static accessors read and the frame
 * loop moves forward. BeginFrame advances the frame clocks, AdvanceFixed moves the physics clock
 * by one step, and SetInPhysicsStep switches DeltaTime and TimeSinceStart between the two.
 */
#include "host/core/Time.h"

#include <algorithm>

namespace host {

namespace {
struct TimeState {
    float delta = 0, unscaledDelta = 0, scale = 1, fixedDelta = 0.02f;
    double time = 0, realtime = 0, fixedTime = 0;
    long frameCount = 0;
    int targetFrameRate = -1;
    int maxSteps = 8;
    bool inPhysics = false;
};
TimeState g;
} // namespace

float Time::DeltaTime() {
    return g.inPhysics ? g.fixedDelta : g.delta;
}
float Time::UnscaledDeltaTime() {
    return g.unscaledDelta;
}
float Time::TimeSinceStart() {
    return static_cast<float>(g.inPhysics ? g.fixedTime : g.time);
}
float Time::RealtimeSinceStartup() {
    return static_cast<float>(g.realtime);
}
// Stays on the frame clock inside a physics step too, where TimeSinceStart gives the fixed clock.
double Time::TimeAsDouble() {
    return g.time;
}
double Time::RealtimeAsDouble() {
    return g.realtime;
}
float Time::TimeScale() {
    return g.scale;
}
void Time::SetTimeScale(float scale) {
    g.scale = std::max(0.0f, scale);
}
float Time::FixedDeltaTime() {
    return g.fixedDelta;
}
// The floor keeps a step above zero; with a zero step AdvanceFixed would never move the clock.
void Time::SetFixedDeltaTime(float seconds) {
    g.fixedDelta = std::max(0.0001f, seconds);
}
float Time::FixedTime() {
    return static_cast<float>(g.fixedTime);
}
long Time::FrameCount() {
    return g.frameCount;
}
int Time::TargetFrameRate() {
    return g.targetFrameRate;
}
void Time::SetTargetFrameRate(int fps) {
    g.targetFrameRate = fps;
}
int Time::MaxPhysicsStepsPerFrame() {
    return g.maxSteps;
}
void Time::SetMaxPhysicsStepsPerFrame(int steps) {
    g.maxSteps = std::max(1, steps);
}
bool Time::InPhysicsStep() {
    return g.inPhysics;
}

void Time::Reset() {
    g = TimeState{};
}

// A frame of 0.02 s at scale 0.5 adds 0.01 to game time and 0.02 to real time. A negative length
// counts as 0, so neither clock runs backwards.
void Time::BeginFrame(float unscaledDelta) {
    // Frame::Run has bounded a long frame already (host/core/Frame.h).
    g.unscaledDelta = std::max(0.0f, unscaledDelta);
    g.delta = g.unscaledDelta * g.scale;
    g.time += g.delta;
    g.realtime += g.unscaledDelta;
    ++g.frameCount;
}

void Time::AdvanceFixed() {
    g.fixedTime += g.fixedDelta;
}
void Time::SetInPhysicsStep(bool inStep) {
    g.inPhysics = inStep;
}

} // namespace host
