/*
 * Steps simulated levels to check how a bot times its navigation requests and how the AI runner
 * turns the fire axes into motion and poses. The steering tests ask through ResetDestination and
 * read the nav agent; the AI tests read the rigidbody and animator. Both go by simulated time, so
 * the seconds or frames stepped before a check are part of what it proves.
 */
#include "LevelArena.h"

#include "characters/AI.h"
#include "characters/CharacterControllers.h"
#include "host/core/Input.h"

#include <gtest/gtest.h>
#include <set>

using arena::LevelArena;

namespace {

struct Steering {
    LevelArena a{1};
    host::MeshCollider* view = nullptr;
    // Members initialise in declaration order: bot is taken from a and agent from bot, so moving a
    // below them would read an arena not yet built.
    Player& bot = a.Runner(1);
    host::NavMeshAgent& agent = *bot.NavigationAgent;
    Steering() {
        a.Play();
        view = &a.ShowView({0, 0.05f, 8}, 12);
        a.levels->ActiveFovMeshCollider = view;
    }
};

// The second request comes at 0.6 s with a 1 s wait, so it is due at 1.6 s: no path yet at 1.2 s,
// though the first would have ended at 1.0 s, and a path by 1.7 s.
TEST(BotSteering, ASecondRequestReplacesTheFirstAndWaitsItsOwnTime) {
    Steering s;
    s.bot.ResetDestination(1, 1);
    s.a.w.RunFor(0.6f);
    s.bot.ResetDestination(1, 1);
    s.a.w.RunFor(0.6f); // the first request's wait is over
    EXPECT_FALSE(s.agent.HasPath());
    s.a.w.RunFor(0.5f);
    EXPECT_TRUE(s.agent.HasPath());
}

TEST(BotSteering, ACameraSwitchedOffDuringTheWaitGivesNoDestination) {
    Steering s;
    s.bot.ResetDestination(0.5f, 0.5f);
    s.a.levels->ActiveFovMeshCollider = nullptr;
    s.a.w.RunFor(0.6f);
    EXPECT_FALSE(s.agent.HasPath());
    EXPECT_EQ(s.a.w.Logs().Count(host::LogLevel::Error), 0) << "no error for a view that went";
}

TEST(BotSteering, EachDestinationDrawsAnAvoidanceBelowTheHighest) {
    Steering s;
    std::set<int> seen;
    // With four equally likely values, 40 draws miss one of them about 4 times in 100,000, so the
    // exact set can be demanded; a value above 3 fails it too.
    for (int i = 0; i < 40; ++i) {
        s.bot.ResetDestination(0, 0);
        s.a.w.Step(1);
        seen.insert(static_cast<int>(s.agent.ObstacleAvoidance()));
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
}

// The scene's AI runner on a floor of its own, driven by the fire axes.
struct AiFixture {
    host::testing::World w{arena::Steps()};
    AI* ai = nullptr;
    host::Animator* animator = nullptr;
    host::Rigidbody* rb = nullptr;
    AiFixture() {
        GameLayers::Define();
        w.GetScene().BeginLoad();
        host::GameObject& floor = w.Create("Floor");
        floor.GetTransform().SetPosition({0, -0.5f, 0});
        floor.AddComponent<host::BoxCollider>().SetSize({40, 1, 40});
        host::GameObject& body = w.Create("AI");
        body.GetTransform().SetPosition({0, 1, 0});
        rb = &body.AddComponent<host::Rigidbody>();
        rb->SetFreezeRotation(true);
        auto& capsule = body.AddComponent<host::CapsuleCollider>();
        capsule.SetRadius(0.4f);
        capsule.SetHeight(2);
        animator = &body.AddComponent<host::Animator>(
            QVEngine::Scripts::Characters::CharacterControllers::AiRunner());
        ai = &body.AddComponent<AI>();
        ai->_animator = animator;
        // 300 at 0.02 s a frame gives the 6 units a second that the movement test expects.
        ai->_currentMoveSpeed = 300;
        w.GetScene().EndLoad();
    }
};

TEST(AI, StandingStillInViewStrikesOnePoseUntilItMoves) {
    AiFixture f;
    f.w.Step(2);
    EXPECT_EQ(f.animator->GetInteger("VictoryPose"), -1) << "out of view it only stands";
    f.ai->IsAlive = true;
    f.w.Step(1);
    const int pose = f.animator->GetInteger("VictoryPose");
    EXPECT_GE(pose, 1);
    EXPECT_LE(pose, 3);
    EXPECT_TRUE(f.animator->IsCurrentState("Pose")) << "the trigger fired";
    f.w.Step(20);
    EXPECT_EQ(f.animator->GetInteger("VictoryPose"), pose) << "no new draw while it stands";

    host::Input::SetControllerButton(0, true); // "Fire1": 1 on the first axis
    f.w.Step(1);
    EXPECT_EQ(f.animator->GetInteger("VictoryPose"), -1);
    EXPECT_TRUE(f.animator->GetBool("Run"));
}

// Velocity is taken from the current heading before the body turns, so a new direction shows in
// Forward one frame earlier than in the velocity: first z is 6 with Forward along x, then x is 6.
TEST(AI, TheBodyMovesWhereItFacedAndTurnsAFrameLater) {
    AiFixture f;
    f.w.Step(1);
    host::Input::SetControllerButton(1, true); // "Fire2": straight ahead (+z), as it faces
    f.w.Step(1);
    host::Input::SetControllerButton(1, false);
    host::Input::SetControllerButton(0, true); // now along +x
    f.w.Step(1);
    EXPECT_NEAR(f.rb->Velocity().z, 6, 0.1f) << "still along the old heading";
    EXPECT_NEAR(f.ai->GetTransform().Forward().x, 1, 1e-3f);
    f.w.Step(1);
    EXPECT_NEAR(f.rb->Velocity().x, 6, 0.1f);
    host::Input::SetControllerButton(0, false);
    f.w.Step(1);
    EXPECT_NEAR(f.rb->Velocity().Magnitude(), 0, 1e-3f);
}

} // namespace
