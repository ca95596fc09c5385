/*
 * Runs the runner's and the monster's animator controllers in a small world and checks which state
 * they reach and which events they raise. States are entered in three ways: by parameters that are
 * set before a step, by a direct Play or CrossFade, and by a ragdoll that is knocked over. The
 * runner's fixture gathers animation events in a list from its construction on, so an event count
 * covers the whole test.
 */
#include "characters/CharacterControllers.h"
#include "host/animation/Animator.h"
#include "host/physics/Ragdoll.h"
#include "host/testing/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using host::Animator;
using host::testing::World;
using QVEngine::Scripts::Characters::CharacterControllers;

namespace {

struct Fixture {
    World world;
    host::GameObject& object = world.Create("Runner");
    Animator& animator = object.AddComponent<Animator>(CharacterControllers::Runner());
    std::vector<std::string> events;

    Fixture() {
        // The listener holds this fixture's address, so a fixture must stay where it was built.
        // Each name is copied into a string because a view need not outlive the call.
        animator.AddEventListener([this](std::string_view e) { events.emplace_back(e); });
    }
};

TEST(CharacterControllers, RunnerFollowsTheDriversParameters) {
    struct Case {
        const char* name;
        bool run, pose;
        int victoryPose;
        const char* state;
    };
    // Each row starts from the state of the row before it.
    const Case cases[] = {
        {"starts idle", false, false, -1, "Idle"},     {"runs", true, false, -1, "Run"},
        {"stops into a pose", false, true, 3, "Pose"}, {"runs from a pose", true, false, -1, "Run"},
        {"stops to idle", false, false, -1, "Idle"},   {"poses from idle", false, true, 7, "Pose"},
        {"pose ends", false, false, -1, "Idle"},
    };
    Fixture f;
    EXPECT_FALSE(f.animator.GetBool("Puppet"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.animator.SetBool("Run", c.run);
        f.animator.SetBool("Pose", c.pose);
        f.animator.SetInteger("VictoryPose", c.victoryPose);
        // One step is enough for each change, including Run to Pose and back without a stop in
        // Idle. The pose number does not choose the state: 3 and 7 both lead to Pose.
        f.world.Step();
        EXPECT_EQ(f.animator.CurrentStateName(), c.state);
        EXPECT_EQ(f.animator.GetInteger("VictoryPose"), c.victoryPose);
    }
}

TEST(CharacterControllers, KnockedOverRunnerGetsUpAndStandsIdle) {
    Fixture f;
    f.animator.SetBool("Run", true);
    f.world.Step();
    // Play jumps straight to Fall while "Run" is still true, which shows that the parameter cannot
    // pull the runner out of a fall.
    f.animator.Play("Fall");
    EXPECT_TRUE(f.animator.IsCurrentState("Fall"));
    // Fall holds (while "Run" is still set) until the ragdoll says which side is up.
    f.world.RunFor(3.0f);
    EXPECT_TRUE(f.animator.IsCurrentState("Fall"));
    f.animator.CrossFade("GetUpSupine", 0.1f);
    // Cleared before the clip ends, so that the runner has no reason to run once it is up.
    f.animator.SetBool("Run", false);
    // The two checks lie 0.1 s either side of the clip's end: still getting up before it, idle
    // after it. The single event also shows that the fall and the one frame of running raised
    // none.
    f.world.RunFor(CharacterControllers::GetUpSupineSeconds - 0.1f);
    EXPECT_TRUE(f.animator.IsCurrentState("GetUpSupine"));
    EXPECT_EQ(f.events, (std::vector<std::string>{"UnmuteSound"}));
    f.world.RunFor(0.2f);
    EXPECT_TRUE(f.animator.IsCurrentState("Idle"));
    EXPECT_EQ(f.events.size(), 1u);
}

// The runner's ragdoll settings name the runner's own states and last as long as they do.
TEST(CharacterControllers, RunnerRagdollFallsAndGetsUpThroughTheRunnersStates) {
    struct Case {
        const char* name;
        host::Vector3 push;
        const char* getUp;
    };
    // The runner faces +z, so a push towards -z lays it on its back and a push towards +z on its
    // face.
    const Case cases[] = {
        {"pushed from ahead", host::Vector3::back(), "GetUpSupine"},
        {"pushed from behind", host::Vector3::forward(), "GetUpProne"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        auto& ragdoll = f.object.AddComponent<host::Ragdoll>();
        ragdoll.SetSettings(CharacterControllers::RunnerRagdoll());
        f.world.Step();
        ragdoll.KnockOver(c.push, 12);
        // Read before any step, so "Fall" as the first entry means that KnockOver changes the
        // state at once.
        std::vector<std::string> states{f.animator.CurrentStateName()};
        for (int i = 0; i < 5 * 60; ++i) {
            f.world.Step();
            // Only changes are recorded. A state entered twice would be listed twice, so the
            // expected three entries also rule out a second fall or a flicker between states.
            if (states.back() != f.animator.CurrentStateName())
                states.push_back(f.animator.CurrentStateName());
        }
        EXPECT_EQ(states, (std::vector<std::string>{"Fall", c.getUp, "Idle"}));
        EXPECT_FALSE(ragdoll.IsDown());
    }
}

TEST(CharacterControllers, RunnerStepsAtItsFootFalls) {
    Fixture f;
    f.animator.Play("Run");
    // Keeps the runner in the Run state that Play has just entered at the start of its cycle.
    f.animator.SetBool("Run", true);
    // 0.66 s a cycle, steps at a quarter and three quarters: five steps in 1.5 s (at 0.165,
    // 0.495, 0.825, 1.155, 1.485).
    f.world.RunFor(1.5f);
    // The fifth step falls only 0.015 s before the end and a sixth would come at 1.815 s, so a
    // slightly longer cycle already loses a step here.
    EXPECT_EQ(f.events.size(), 5u);
    for (const std::string& e : f.events)
        EXPECT_EQ(e, "PlayFootSound");
}

TEST(CharacterControllers, MonsterWalksOnItsBool) {
    World w;
    auto& a = w.Create("Monster").AddComponent<Animator>(CharacterControllers::Monster());
    a.SetBool("Walk", true);
    w.Step();
    EXPECT_TRUE(a.IsCurrentState("Walk"));
    a.SetBool("Walk", false);
    w.Step();
    EXPECT_TRUE(a.IsCurrentState("Idle"));
}

} // namespace
