/*
 * Pins down the order of events inside one frame and how a frame's duration is counted. The first
 * test puts a probe on scene systems, component callbacks, routines, a tween, an animation event
 * and the renderer. They all write to one shared log, which is compared with the expected sequence
 * for two successive frames. The second test feeds unusual durations to RunFrame and checks the
 * clocks, the number of physics steps and a real-time wait.
 */
#include "host/animation/Animator.h"
#include "host/animation/AnimatorController.h"
#include "host/core/Frame.h"
#include "host/core/Input.h"
#include "host/core/Routine.h"
#include "host/core/Scene.h"
#include "host/core/Time.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/Rigidbody.h"
#include "host/physics/SphereCollider.h"
#include "host/render/RenderBackend.h"
#include "host/render/RenderSystem.h"
#include "host/testing/World.h"
#include "host/tween/Tween.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace host;
using host::testing::World;

namespace {

using Calls = std::vector<std::string>;
// Null means nothing is recorded, so setup and teardown leave no entries. The test points it at
// its own list just for the frames it examines.
Calls* g_calls = nullptr;
void Record(std::string what) {
    if (g_calls) g_calls->push_back(std::move(what));
}

// Runs in every phase, after the host's own systems of that phase (it is made after them).
class PhaseProbe final : public SceneSystem {
public:
    explicit PhaseProbe(Scene&) {}
    // One bit for each phase below Count: seven phases would give (1 << 7) - 1 = 127.
    uint32_t Phases() const override { return (1u << static_cast<uint32_t>(FramePhase::Count)) - 1; }
    void RunPhase(FramePhase phase, Scene&) override {
        static const char* const names[] = {"AfterInput", "PhysicsStep", "Navigation", "Tweens",
                                            "Animation",  "Render",      "EndOfFrame"};
        // The phase value is the index, so names must keep the order of the enum and grow with it.
        std::string what = std::string("system ") + names[static_cast<size_t>(phase)];
        // The input of the frame is latched before the first system looks at it.
        if (phase == FramePhase::AfterInput && Input::GetKeyDown(Key::Space)) what += " (space down)";
        Record(what);
    }
};

class Moments : public Component {
public:
    void OnStart() override { Record("OnStart"); }
    void OnPhysicsStep() override { Record("OnPhysicsStep"); }
    void OnTriggerEnter(Collider& other) override {
        Record("OnTriggerEnter " + other.GetGameObject().Name());
    }
    void OnCollisionEnter(Collision&) override { Record("OnCollisionEnter"); }
    void OnUpdate() override {
        Record("OnUpdate");
        // Marks the victim in the first frame. Its OnDestroy is expected last in that frame, and
        // by the next one the Ref is null, so nothing is destroyed twice.
        if (GameObject* v = victim.Get()) host::Destroy(*v);
    }
    void OnLateUpdate() override { Record("OnLateUpdate"); }
    Routine NextFrameThen() {
        co_await NextFrame{};
        Record("routine");
    }
    Routine EndOfFrameThen() {
        co_await WaitForEndOfFrame{};
        Record("end-of-frame routine");
    }
    Ref<GameObject> victim;
};

class DestroyProbe : public Component {
public:
    void OnDestroy() override { Record("OnDestroy"); }
};

// Stands in for a real renderer and logs BeginFrame alone, which gives one "render" entry for a
// frame.
struct RenderProbe final : RenderBackend {
    void BeginFrame(int, int, int) override { Record("render"); }
    void DrawPass(const CameraPass&) override {}
    void DrawOverlay(const OverlayDrawList&) override {}
    bool ReadScreen(int&, int&, std::vector<uint8_t>&) override { return false; }
    void EndFrame() override {}
    bool DrawsPixels() const override { return false; }
    const char* Name() const override { return "probe"; }
};

World::Options OneStepFrames() {
    World::Options o;
    o.frameTime = 0.02f; // one physics step a frame
    return o;
}

TEST(Frame, AWholeFrameRunsEveryMomentInItsOrder) {
    Calls calls;
    World w(OneStepFrames());
    RenderBackend::Install(std::make_unique<RenderProbe>());

    // A ball sunk into a floor and inside a trigger zone: its first step reports both.
    GameObject& floor = w.Create("Floor");
    // The box is 1 high and centred at -0.5, so its top is at 0. The ball's centre at 0.4 with
    // radius 0.5 puts its lowest point at -0.1, which is 0.1 inside the floor.
    floor.GetTransform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<BoxCollider>().SetSize({10, 1, 10});
    GameObject& zone = w.Create("Zone");
    zone.AddComponent<BoxCollider>().SetIsTrigger(true);
    GameObject& ball = w.Create("Ball");
    ball.GetTransform().SetPosition({0, 0.4f, 0});
    // Without gravity the contact comes from the starting overlap alone.
    ball.AddComponent<Rigidbody>().SetUseGravity(false);
    ball.AddComponent<SphereCollider>().SetRadius(0.5f);
    Moments& moments = ball.AddComponent<Moments>();
    GameObject& victim = w.Create("Victim");
    victim.AddComponent<DestroyProbe>();
    moments.victim = &victim;

    auto controller = std::make_shared<AnimatorController>("Blink");
    // The event sits 0.001 s into the state, so the first 0.02 s frame already passes it.
    controller->AddState("Open", 1.0f).AddEvent("Open", "blink", 0.001f);
    Animator& animator = w.Create("Eye").AddComponent<Animator>(controller);
    animator.AddEventListener([](std::string_view e) { Record("animation " + std::string(e)); });

    float value = 0;
    bool tweened = false;
    Tween::To([&] { return value; },
              [&](float v) {
                  value = v;
                  // The tween lasts a second and calls this setter again in later frames. The
                  // exchange lets just the first call reach the log.
                  if (!std::exchange(tweened, true)) Record("tween");
              },
              1.0f, 1.0f);
    moments.StartRoutine(moments.NextFrameThen());
    // The delay is shorter than one frame, so the call is due in the first.
    moments.Invoke([] { Record("delayed call"); }, 0.001f);
    moments.StartRoutine(moments.EndOfFrameThen());
    // Asked for before the probe, so that the renderer's work in the Render phase comes ahead of
    // the probe's entry.
    w.GetScene().GetSystem<RenderSystem>();
    w.GetScene().GetSystem<PhaseProbe>();

    g_calls = &calls;
    w.KeyDown(Key::Space);
    w.Step(1);
    // Keep a copy, since the same list is cleared and filled again by the second frame.
    const Calls first = calls;
    calls.clear();
    w.KeyUp(Key::Space);
    w.Step(1);
    // Stop recording before the world is torn down, or the remaining objects could add to the list
    // being compared.
    g_calls = nullptr;
    RenderBackend::Uninstall();

    EXPECT_EQ(first, (Calls{
                         "system AfterInput (space down)",
                         "OnStart",
                         "OnPhysicsStep",
                         "OnCollisionEnter", // reports by creation order: the floor is older
                         "OnTriggerEnter Zone",
                         "system PhysicsStep",
                         "system Navigation",
                         "OnUpdate",
                         "routine",
                         "delayed call",
                         "tween",
                         "system Tweens",
                         "animation blink",
                         "system Animation",
                         "OnLateUpdate",
                         "render",
                         "system Render",
                         "end-of-frame routine",
                         "system EndOfFrame",
                         "OnDestroy",
                     }));
    // The next frame: started once, reported once, the one-off waits are spent.
    EXPECT_EQ(calls, (Calls{"system AfterInput", "OnPhysicsStep", "system PhysicsStep", "system Navigation",
                            "OnUpdate", "system Tweens", "system Animation", "OnLateUpdate", "render",
                            "system Render", "system EndOfFrame"}));
}

// Counts the physics steps and real-time waits a frame sees.
class StepCounter : public Component {
public:
    int steps = 0;
    int updates = 0;
    bool waited = false;
    void OnPhysicsStep() override { ++steps; }
    void OnUpdate() override { ++updates; }
    // Sets waited once the real-time wait is over, which tells the test whether a long frame was
    // counted in full.
    Routine WaitReal(float seconds) {
        co_await WaitForSecondsRealtime(seconds);
        waited = true;
    }
};

TEST(Frame, ALongFrameCountsAtMostTheMaximumOnEveryClockAndStepsAreCapped) {
    {
        World w; // 1/60 s frames, 0.02 s steps
        StepCounter& c = w.Create("Counter").AddComponent<StepCounter>();
        w.Step(1);
        // One frame is about 0.0167 s, less than a 0.02 s step. Two frames make 0.0333 s, enough
        // for one step with the rest kept.
        EXPECT_EQ(c.steps, 0); // no step due yet
        w.Step(1);
        EXPECT_EQ(c.steps, 1);
    }
    World w(OneStepFrames());
    StepCounter& c = w.Create("Counter").AddComponent<StepCounter>();
    w.Step(1);

    struct Case {
        const char* name;
        float frameSeconds;
        float timeScale;
        // Before time scale: the game clock is expected to advance by counted * timeScale.
        float counted; // real seconds the frame counts
        int steps;
    };
    const float max = Frame::MaxFrameSeconds;
    // The step count is rounded because a float division can land just under a whole number, which
    // a plain cast would cut to one step too few.
    const Case cases[] = {
        {"a stall of five seconds", 5.0f, 1, max, static_cast<int>(std::lround(max / 0.02f))},
        {"a stall at triple speed: the step cap", 5.0f, 3, max, Time::MaxPhysicsStepsPerFrame()},
        {"frozen time", 5.0f, 0, max, 0},
        {"a negative duration", -1.0f, 1, 0, 0},
        {"no duration at all", std::nanf(""), 1, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Time::SetTimeScale(k.timeScale);
        const double time = Time::TimeAsDouble(), real = Time::RealtimeAsDouble();
        const long frames = Time::FrameCount();
        c.steps = 0;
        c.updates = 0;
        c.waited = false;
        // Half as long again as the most a frame may count, so one frame cannot finish it, even a
        // five-second one.
        c.StartRoutine(c.WaitReal(max * 1.5f));
        // RunFrame takes the raw duration, which lets the negative and NaN cases through to the
        // scene.
        w.GetScene().RunFrame(k.frameSeconds);
        EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), k.counted);
        EXPECT_FLOAT_EQ(Time::DeltaTime(), k.counted * k.timeScale);
        EXPECT_NEAR(Time::RealtimeAsDouble() - real, k.counted, 1e-6);
        EXPECT_NEAR(Time::TimeAsDouble() - time, k.counted * k.timeScale, 1e-6);
        EXPECT_EQ(Time::FrameCount(), frames + 1);
        // Updates run once even when no time passes; frozen time holds back just the physics
        // steps.
        EXPECT_EQ(c.updates, 1);
        EXPECT_EQ(c.steps, k.steps);
        EXPECT_FALSE(c.waited); // a stall does not finish a real-time wait
        // A wait left over from this case could otherwise set waited during the next.
        c.StopAllRoutines();
        // What was due beyond the cap is dropped, not carried into the next frame.
        Time::SetTimeScale(1);
        c.steps = 0;
        w.Step(1);
        // A normal 0.02 s frame is due about one step, so a larger count would mean a backlog
        // survived the stall.
        EXPECT_LE(c.steps, 1);
    }
}

} // namespace
