/*
 * Drives a laser trap, a button that sinks under a runner and a beam that it switches, through a
 * simulated arena and checks when the beam is on. The fixture builds the rig between Begin and End
 * and then starts play, so a test has only to place runners and advance time. The waits are chosen
 * around a press of 0.5 s and a rise of similar length, stopping shortly before or after the
 * moment in question.
 */
#include "HazardArena.h"

#include <gtest/gtest.h>

using hazards::HazardArena;
using hazards::LaserRig;

namespace {

constexpr host::Vector3 ButtonAt{5, 0, 0};
constexpr host::Vector3 Away{-8, 0, -8};

struct LaserFixture {
    HazardArena a{2};
    LaserRig rig;
    LaserFixture() {
        a.Begin();
        rig = a.MakeLaser(ButtonAt, {0, 1, 6});
        a.End();
        a.Play();
    }
    // A bot is moved by its agent; here it is put in place and its agent let go.
    void Put(size_t i, host::Vector3 at) {
        // The null check lets one helper serve a runner that has no agent as well as one that has.
        if (host::NavMeshAgent* agent = a.Runner(i).NavigationAgent.Get()) agent->SetEnabled(false);
        a.Place(i, at);
    }
    float ButtonY() const { return rig.button->GetTransform().LocalPosition().y; }
};

TEST(Laser, TheBeamComesOnWhenTheButtonHasSunkAndGoesOffTheMomentTheLastRunnerLeaves) {
    LaserFixture f;
    f.Put(0, ButtonAt);
    // The first stop is 0.06 s short of the press and the next one, at 0.54 s, is just past it.
    f.a.w.RunFor(0.44f);
    EXPECT_FALSE(f.rig.laser->IsOn()) << "never before the 0.5 s press";
    EXPECT_LT(f.ButtonY(), -0.1f);
    f.a.w.RunFor(0.1f);
    EXPECT_TRUE(f.rig.laser->IsOn());
    EXPECT_TRUE(f.rig.laser->_trigger->Enabled());
    EXPECT_FLOAT_EQ(f.ButtonY(), Laser::PressedY);

    f.Put(1, ButtonAt + host::Vector3(0.4f, 0, 0.4f)); // any runner, bot or player, keeps it on
    f.a.w.Step(2);
    f.Put(0, Away);
    // Longer than a whole press or rise, so a release wrongly started by runner 0 leaving would
    // show in the button's height.
    f.a.w.RunFor(0.6f);
    EXPECT_TRUE(f.rig.laser->IsOn());
    EXPECT_FLOAT_EQ(f.ButtonY(), Laser::PressedY);
    f.Put(1, Away);
    // The beam must be off after two steps, while the button still needs about half a second to
    // come up.
    f.a.w.Step(2);
    EXPECT_FALSE(f.rig.laser->IsOn());
    EXPECT_FALSE(f.rig.laser->_trigger->Enabled());
    f.a.w.RunFor(0.55f);
    EXPECT_FLOAT_EQ(f.ButtonY(), 0);
    EXPECT_FALSE(f.rig.laser->IsOn());
}

TEST(Laser, AStepOffDuringThePressLeavesTheBeamOff) {
    LaserFixture f;
    f.Put(0, ButtonAt);
    f.a.w.RunFor(0.2f);
    f.Put(0, Away);
    f.a.w.RunFor(0.35f); // past the end the cancelled press would have had, before the rise ends
    EXPECT_FALSE(f.rig.laser->IsOn()) << "the press that was sinking is cancelled";
    f.a.w.RunFor(0.65f);
    EXPECT_FALSE(f.rig.laser->IsOn());
    EXPECT_FLOAT_EQ(f.ButtonY(), 0);
    // And a quick step back on while the button rises presses it afresh.
    f.Put(0, ButtonAt);
    f.a.w.RunFor(0.1f);
    f.Put(0, Away);
    f.a.w.Step(2);
    f.Put(0, ButtonAt);
    // Counted from the second step on, this leaves room for one full press; the earlier 0.1 s need
    // not count towards it.
    f.a.w.RunFor(0.6f);
    EXPECT_TRUE(f.rig.laser->IsOn());
}

TEST(Laser, OnlyRunnersBodiesPressTheButton) {
    struct Case {
        const char* name;
        const char* layer;
        const char* tag;
    } cases[] = {{"a runner's helper collider", "Character Controller", "TriggerControl"},
                 {"a pushed block", "GameCube", "Untagged"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LaserFixture f;
        host::GameObject& thing = f.a.w.Create("Thing");
        thing.SetLayer(c.layer);
        thing.SetTag(c.tag);
        thing.GetTransform().SetPosition(ButtonAt + host::Vector3(0, 0.5f, 0));
        thing.AddComponent<host::BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
        // Kinematic, so it stays where it is put, spanning 0.25 to 0.75 above the button, for
        // twice the time a press takes.
        thing.AddComponent<host::Rigidbody>().SetIsKinematic(true);
        f.a.w.RunFor(1);
        EXPECT_FALSE(f.rig.laser->IsOn());
        EXPECT_TRUE(f.rig.laser->_gameObjects.empty());
    }
}

TEST(Laser, ARunnerThatDiesOrIsClosedOnTheButtonReleasesIt) {
    for (bool dies : {true, false}) {
        SCOPED_TRACE(dies ? "dies" : "closed");
        LaserFixture f;
        f.Put(1, ButtonAt);
        f.a.w.RunFor(0.6f);
        ASSERT_TRUE(f.rig.laser->IsOn());
        if (dies)
            f.a.Runner(1).Dead(false, false, true);
        else
            f.a.Runner(1).ClosePlayer();
        // The runner vanishes here instead of walking off, so the laser must drop it from
        // _gameObjects without seeing it leave.
        f.a.w.Step(2);
        EXPECT_FALSE(f.rig.laser->IsOn()) << "its collider went silently";
        EXPECT_TRUE(f.rig.laser->_gameObjects.empty());
        f.a.w.RunFor(0.6f);
        EXPECT_FLOAT_EQ(f.ButtonY(), 0);
    }
}

TEST(Laser, ResetLaserStopsAPressOnTheWay) {
    LaserFixture f;
    f.Put(1, ButtonAt);
    f.a.w.RunFor(0.2f);
    // With the runner closed first, nobody is left to start another press after the reset.
    f.a.Runner(1).ClosePlayer();
    f.rig.laser->ResetLaser();
    EXPECT_EQ(f.rig.button->GetTransform().LocalPosition(), host::Vector3());
    // Ends 0.8 s after the press began, so a tween that outlived the reset would have moved the
    // button by now.
    f.a.w.RunFor(0.6f);
    EXPECT_FALSE(f.rig.laser->IsOn());
    EXPECT_EQ(f.rig.button->GetTransform().LocalPosition(), host::Vector3());
}

TEST(Laser, TheBeamKillsARunnerWithTheLaserBurst) {
    LaserFixture f;
    f.Put(1, ButtonAt);
    // Runner 1 holds the button while runner 0 waits in the beam's path: unharmed at 0.4 s, hit by
    // 0.7 s.
    f.a.Place(0, {0, 0, 6});
    f.a.w.RunFor(0.4f);
    EXPECT_TRUE(f.a.Root(0).ActiveSelf()) << "off, the beam is harmless";
    f.a.w.RunFor(0.3f);
    EXPECT_FALSE(f.a.Root(0).ActiveSelf());
    ASSERT_EQ(f.a.Count("death", "\"cause\":\"laser\""), 1u);
    EXPECT_EQ(f.a.ActiveEffects(0), 1u);
    EXPECT_EQ(f.a.ActiveEffects(1), 0u);
}

} // namespace
