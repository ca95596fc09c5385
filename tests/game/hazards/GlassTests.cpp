/*
 * Sends runners through glass panes in a HazardArena and checks that a pane breaks once, throws
 * its shards, makes its sound and haptic, and can be made whole again. Tests build the pane
 * between Begin and End, call Play where runners are needed, then move a runner with RunThrough or
 * Drive and wait until IsBroken holds. Two delays shape the waits: about 0.3 s from the break
 * until the glint object goes, and 0.1 s from ResetVariables until the pane is whole.
 */
#include "HazardArena.h"

#include <gtest/gtest.h>

using hazards::HazardArena;
using hazards::Pane;

namespace {

// The index follows the order in which MakePane adds the bodies, row by row from the foot. It must
// stay below the size of `_glasses`.
host::Rigidbody& Shard(const Pane& p, size_t i) {
    return *p.glass->_glasses[i].Get();
}

// Looks at what a player would meet, the pane's collider and renderer, the hidden shards and the
// glint, and not at the broken flag.
bool Whole(const Pane& p) {
    return p.glass->GetComponent<host::Collider>()->Enabled() &&
           p.glass->GetComponent<host::MeshRenderer>()->Enabled() && !p.shards->ActiveSelf() &&
           p.glint->ActiveSelf();
}

// Sends runner `i` through a pane standing across x at z = 0, from z = -3.
void RunThrough(HazardArena& a, size_t i, float x = 0) {
    // A runner with an agent is led by its destination, one without by its velocity. Either way
    // the target lies beyond the pane, so the runner passes through it and does not stop in front.
    a.Place(i, {x, 0, -3});
    if (Player& r = a.Runner(i); r.NavigationAgent) {
        // The agent is warped to the same spot as the body, so that it does not lead the runner on
        // from its old place.
        r.NavigationAgent->Warp({x, 0, -3});
        r.NavigationAgent->SetDestination({x, 0, 4});
    } else {
        a.Drive(i, {0, 0, 8});
    }
}

TEST(Glass, AnyRunnerBreaksThePaneWithTheGlassSoundAndAMediumHaptic) {
    // The player's runner is a dynamic body; a bot is kinematic, moved by its agent.
    for (size_t runner : {0u, 1u}) {
        SCOPED_TRACE(runner == 0 ? "the player's runner" : "a bot");
        // Each runner gets a fresh arena, so the sound and haptic counts start from zero and must
        // come out at exactly one.
        HazardArena a(1);
        a.Begin();
        Pane p = a.MakePane({0, 0, 0});
        a.End();
        a.Play();
        RunThrough(a, runner);
        ASSERT_TRUE(a.w.RunUntil([&] { return p.glass->IsBroken(); }, 3));
        EXPECT_FALSE(p.glass->GetComponent<host::Collider>()->Enabled());
        EXPECT_FALSE(p.glass->GetComponent<host::MeshRenderer>()->Enabled());
        EXPECT_TRUE(p.shards->ActiveSelf());
        EXPECT_EQ(a.Count("sound", "\"name\":\"Glass\""), 1u);
        EXPECT_EQ(a.Count("haptic", "MediumImpact"), 1u);
        // A few frames let the blast show in the shards' velocities before they are read.
        a.w.Step(3);
        // Blown away from where the runner came through (from -z).
        for (size_t i = 0; i < p.glass->_glasses.size(); ++i)
            EXPECT_GT(Shard(p, i).Velocity().z, 0.5f) << "shard " << i;
        EXPECT_TRUE(p.glint->ActiveSelf()) << "the pane's obstacle stays 0.3 s";
        a.w.RunFor(0.3f);
        EXPECT_FALSE(p.glint->ActiveSelf());
    }
}

TEST(Glass, TwoRunnersReachingThePaneTogetherBreakItOnce) {
    HazardArena a(1);
    a.Begin();
    Pane p = a.MakePane({0, 0, 0});
    a.End();
    a.Play();
    RunThrough(a, 0, -0.6f);
    a.Place(1, {0.6f, 0, -3});
    // The bot is made a dynamic body and its agent is switched off, so it moves at the same speed
    // as the player's runner, from the same distance, and both arrive together. At x = -0.6 and
    // 0.6 both are well inside the pane's width of 3.
    a.Runner(1).GetComponent<host::Rigidbody>()->SetIsKinematic(false);
    a.Runner(1).NavigationAgent->SetEnabled(false);
    a.Drive(1, {0, 0, 8});
    a.w.RunFor(1.0f);
    EXPECT_TRUE(p.glass->IsBroken());
    EXPECT_EQ(a.Count("sound", "\"name\":\"Glass\""), 1u);
    EXPECT_EQ(a.Count("haptic", "MediumImpact"), 1u);
}

TEST(Glass, OnlyTheCharacterLayerBreaksIt) {
    HazardArena a(0);
    a.Begin();
    Pane p = a.MakePane({0, 0, 0});
    // The ball differs from a runner by its layer. At 8 units a second it covers the 2 units to
    // the pane in a quarter of a second, so one second is ample.
    host::GameObject& ball = a.w.Create("Ball");
    ball.GetTransform().SetPosition({0, 1, -2});
    ball.AddComponent<host::SphereCollider>();
    ball.AddComponent<host::Rigidbody>().SetVelocity({0, 0, 8});
    a.End();
    a.w.RunFor(1);
    EXPECT_TRUE(Whole(p));
}

// A pane turned on the floor breaks, is restored, and breaks again: the shards start from the
// poses they had in the scene both times, not from the world's axes.
TEST(Glass, TheRestoreMakesATurnedPaneWholeAtItsShardsLocalPosesAndItBreaksAlikeAgain) {
    HazardArena a(0);
    a.Begin();
    Pane p = a.MakePane({0, 0, 0}, 30);
    a.End();
    std::vector<host::Vector3> worldPos;
    std::vector<host::Quaternion> worldRot;
    for (size_t i = 0; i < p.glass->_glasses.size(); ++i) {
        // The poses are recorded before anything breaks, so both rounds are compared with the
        // original scene and not with each other.
        worldPos.push_back(Shard(p, i).GetTransform().Position());
        worldRot.push_back(Shard(p, i).GetTransform().Rotation());
    }
    a.Play();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first break" : "second break");
        // The pane is turned by 30 degrees, so a start 3 units out along its normal is (-3 sin 30,
        // -3 cos 30), about (-1.5, -2.6). The velocity is turned by the same angle.
        a.Place(0, {-1.5f, 0, -2.6f}); // square on to the turned pane
        a.Drive(0, host::Quaternion::Euler(0, 30, 0) * host::Vector3(0, 0, 8));
        ASSERT_TRUE(a.w.RunUntil([&] { return p.glass->IsBroken(); }, 3));
        a.w.RunFor(1);
        // Shows that the shards really left, so that finding them back in place later means
        // something.
        EXPECT_GT(host::Vector3::Distance(Shard(p, 0).GetTransform().Position(), worldPos[0]), 0.5f);
        // The restore takes 0.1 s. The pane is looked at after 0.08 s and again after 0.12 s, once
        // on each side of that moment.
        p.glass->ResetVariables();
        a.w.RunFor(0.08f);
        EXPECT_FALSE(Whole(p)) << "not before 0.1 s";
        a.w.RunFor(0.04f);
        ASSERT_TRUE(Whole(p));
        for (size_t i = 0; i < p.glass->_glasses.size(); ++i) {
            SCOPED_TRACE(i);
            const host::Transform& t = Shard(p, i).GetTransform();
            EXPECT_LT(host::Vector3::Distance(t.Position(), worldPos[i]), 1e-4f);
            // A quaternion and its negative are the same rotation, so the sign of the dot product
            // is dropped.
            EXPECT_GT(std::abs(host::Quaternion::Dot(t.Rotation(), worldRot[i])), 0.9999f);
            // Left-over motion would make the second break differ from the first.
            EXPECT_EQ(Shard(p, i).Velocity(), host::Vector3());
            EXPECT_EQ(Shard(p, i).AngularVelocity(), host::Vector3());
        }
        // The runner is parked far away so that it does not stand near the restored pane when the
        // next round begins.
        a.Place(0, {-6, 0, -6});
        a.w.Step();
    }
}

TEST(Glass, ARestoreJustAfterABreakKeepsThePanesObstacle) {
    HazardArena a(0);
    a.Begin();
    Pane p = a.MakePane({0, 0, 0});
    a.End();
    a.Play();
    RunThrough(a, 0);
    ASSERT_TRUE(a.w.RunUntil([&] { return p.glass->IsBroken(); }, 3));
    a.Place(0, {-6, 0, -6});
    p.glass->ResetVariables(); // the pending 0.3 s switch-off must not outlive it
    // 0.6 s outlasts both the 0.1 s restore and the 0.3 s switch-off, so a switch-off still
    // pending would have shown by now.
    a.w.RunFor(0.6f);
    EXPECT_TRUE(Whole(p));
}

TEST(Glass, APaneWithoutShardsWarnsAndIsLeftWhole) {
    HazardArena a(0);
    a.Begin();
    Pane p = a.MakePane({0, 0, 0});
    for (const auto& s : p.glass->_glasses)
        host::Destroy(s->GetGameObject());
    // Emptied before End, because the pane checks its shards when the scene has loaded and warns
    // there.
    p.glass->_glasses.clear();
    a.End();
    EXPECT_TRUE(a.w.Logs().Has("Glass Pane has no shards: it never breaks"));
    a.Play();
    RunThrough(a, 0);
    a.w.RunFor(1);
    EXPECT_FALSE(p.glass->IsBroken());
    EXPECT_EQ(a.Count("sound", "Glass"), 0u);
    // A restore of a pane that never broke must leave its glint on as well.
    p.glass->ResetVariables();
    a.w.RunFor(0.2f);
    EXPECT_TRUE(p.glint->ActiveSelf());
}

} // namespace
