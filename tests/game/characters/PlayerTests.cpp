/*
 * Takes runners through a level arena: steering by joystick, dying of each cause, being closed and
 * reset, and being hit. Runner 0 is the player's and runner 1 a bot, which matters because the
 * player's death ends the level and a bot's does not. The tests call Player directly or let
 * physics act during a step, then read the rigidbody, animator, pooled effects, logged events and
 * level state.
 */
#include "LevelArena.h"

#include "characters/PlayerAnimationController.h"
#include "framework/SoundManager.h"
#include "host/audio/AudioSource.h"
#include "host/core/Time.h"
#include "host/physics/BoxCollider.h"

#include <gtest/gtest.h>

using arena::LevelArena;
using QVEngine::Scripts::Managers::SoundManager;
using Lines = std::vector<std::string>;

namespace {

host::Vector3 Velocity(Player& p) {
    return p.GetComponent<host::Rigidbody>()->Velocity();
}

TEST(Player, TheJoystickSteersOnlyWhileHeldAndOnlyInPlay) {
    LevelArena a(0);
    Player& me = a.Runner(0);
    a.w.Step(2);
    a.joystick->MoveVector = {1, 0, 0};
    a.w.Press({100, 100});
    a.w.Step(3);
    EXPECT_NEAR(Velocity(me).x, 0, 1e-3f) << "the start screen ignores the joystick";

    a.Play();
    a.w.Step(1);
    // A factor per frame: the layout's 330 at 0.02 s a frame is 6.6 units a second.
    const float speed = a.layout.runner.moveSpeed * 0.02f;
    EXPECT_NEAR(Velocity(me).x, speed, 0.05f);
    EXPECT_NEAR(me.GetTransform().Forward().x, 1, 1e-3f) << "it faces where it runs at once";

    // The wider tolerance below leaves room for physics to slow the runner within the frame, while
    // a stop would miss by 6.6.
    a.joystick->MoveVector = {};
    a.w.Step(1);
    EXPECT_NEAR(Velocity(me).x, speed, 0.3f) << "a finger at the ring's centre leaves the velocity";

    a.w.Release();
    a.w.Step(1);
    EXPECT_NEAR(Velocity(me).Magnitude(), 0, 1e-3f) << "releasing stops it in the same frame";
}

TEST(Player, EachDeathShowsItsEffectOnceAboveTheRunner) {
    struct Case {
        const char* name;
        bool laser, water, hunter;
        int effect; // index in Particals, -1 none
        const char* cause;
    };
    // With all three flags false the death counts as a shot, which shares effect 1 with the
    // monster; water shows none.
    const Case cases[] = {
        {"laser", true, false, false, 0, "laser"},
        {"shot", false, false, false, 1, "shot"},
        {"monster", false, false, true, 1, "hunter"},
        {"water", false, true, false, -1, "water"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelArena a(1);
        a.Play();
        a.w.Step(1);
        Player& bot = a.Runner(1);
        const host::Vector3 at = bot.GetTransform().Position();
        bot.IsAlive = true;
        bot.Dead(c.laser, c.water, c.hunter);
        bot.Dead(true, false, true); // a laser and the monster in the same frame: nothing more
        EXPECT_FALSE(bot.IsAlive);
        EXPECT_FALSE(a.Root(1).ActiveSelf());
        for (size_t e = 0; e < 3; ++e)
            EXPECT_EQ(a.ActiveEffects(e), static_cast<int>(e) == c.effect ? 1u : 0u) << e;
        if (c.effect >= 0) {
            const auto& pool = a.levels->Pools().at(a.effects[static_cast<size_t>(c.effect)]->Name());
            for (const auto& o : pool->Instances()) {
                if (o && o->ActiveSelf()) {
                    // The position was read before the death, so the effect is measured from where
                    // the runner stood, one unit up.
                    EXPECT_EQ(o->GetTransform().Position(), at + host::Vector3(0, 1, 0));
                }
            }
        }
        // The whole line is compared, so a change to field order, spacing or cause names shows
        // here.
        EXPECT_EQ(
            a.Events("death"),
            Lines{std::string(R"("event":"death","runner":1,"name":"Bot1","cause":")") + c.cause + "\"}"});
        EXPECT_EQ(a.Green(), (std::vector<bool>{true, false})) << "one icon goes red";
        EXPECT_EQ(a.State(), "GameInProgress") << "a bot's death does not end the level";
    }
}

TEST(Player, ThePlayersRunnerKilledByAHazardLosesAtOnce) {
    for (bool water : {false, true}) {
        SCOPED_TRACE(water);
        LevelArena a(1);
        a.Play();
        // The bot's IsAlive is off while its root stays active; being eliminated is read from the
        // root, not from this flag.
        a.Runner(1).IsAlive = false;
        a.Runner(0).Dead(!water, water, false);
        EXPECT_EQ(a.State(), "GameOver");
        EXPECT_TRUE(a.Root(1).ActiveSelf()) << "a hazard loss eliminates no bot";
        EXPECT_EQ(a.Events("death").size(), 1u);
    }
}

TEST(Player, ALaserBeamKillsOnContact) {
    LevelArena a(0);
    a.Play();
    a.w.Step(2);
    // The runner dies by contact during a step, not through a call to Dead from the test: the beam
    // is a trigger on the Laser layer, laid across its position.
    host::GameObject& beam = a.w.Create("Beam");
    beam.SetLayer("Laser");
    beam.GetTransform().SetPosition(a.Runner(0).GetTransform().Position());
    auto& box = beam.AddComponent<host::BoxCollider>();
    box.SetSize({4, 0.2f, 0.2f});
    box.SetIsTrigger(true);
    a.w.Step(2);
    EXPECT_FALSE(a.Root(0).ActiveSelf());
    EXPECT_EQ(a.State(), "GameOver");
    EXPECT_EQ(a.ActiveEffects(0), 1u);
}

TEST(Player, ClosingPutsEvenADeadRunnerAtItsStartAndResettingBringsItBack) {
    LevelArena a(1);
    a.Play();
    a.w.Step(2);
    Player& bot = a.Runner(1);
    PlayerAnimationController& driver = *bot._playerAnimationController;
    host::Animator& animator = *bot._animator;
    // Values that closing must undo; on an idle animator the later checks could pass by
    // themselves.
    animator.SetBool("Run", true);
    animator.SetInteger("VictoryPose", 3);
    bot.Dead(false, false, false);

    // StartPos is changed after the death, so the position check shows that ClosePlayer moves an
    // inactive runner to the current value.
    bot.StartPos = {5, 0, 5};
    bot.ClosePlayer();
    EXPECT_FALSE(a.Root(1).ActiveSelf());
    EXPECT_EQ(bot.GetTransform().Position(), host::Vector3(5, 0, 5));
    EXPECT_EQ(bot._ragdoll->GetMode(), host::Ragdoll::Mode::Kinematic);
    EXPECT_FALSE(driver.Enabled());
    EXPECT_FALSE(bot.NavigationAgent->Enabled());
    EXPECT_FALSE(animator.GetBool("Run"));
    EXPECT_EQ(animator.GetInteger("VictoryPose"), -1);
    EXPECT_FALSE(bot.IsAlive);

    // The root is active again at once, but the ragdoll is still Kinematic until the next step, so
    // code that relies on its physics has to wait a frame.
    bot.ResetVariables();
    EXPECT_TRUE(a.Root(1).ActiveSelf());
    EXPECT_EQ(bot._ragdoll->GetMode(), host::Ragdoll::Mode::Kinematic) << "physics waits for the frame's end";
    a.w.Step(1);
    EXPECT_EQ(bot._ragdoll->GetMode(), host::Ragdoll::Mode::Active);
    EXPECT_TRUE(driver.Enabled());
    EXPECT_TRUE(bot.NavigationAgent->Enabled());
}

TEST(Player, WithoutItsOptionalPartsARunnerStillDiesAndCloses) {
    LevelArena a(1);
    a.levels->Particals.clear();
    a.levels->PlayerStatus = nullptr;
    Player& bot = a.Runner(1);
    // Cleared before Play, so the whole round runs without them; with no name text the death event
    // falls back to the name Character.
    bot._ragdoll = nullptr;
    bot._animator = nullptr;
    bot._nameText = nullptr;
    a.Play();
    bot.Dead(false, false, false);
    EXPECT_FALSE(a.Root(1).ActiveSelf());
    bot.StartPos = {1, 0, 2};
    bot.ClosePlayer();
    EXPECT_EQ(bot.GetTransform().Position(), host::Vector3(1, 0, 2));
    EXPECT_EQ(a.Events("death"), Lines{R"("event":"death","runner":1,"name":"Character","cause":"shot"})"});
}

TEST(Player, AShortEffectListCountsAsNoEffect) {
    LevelArena a(1);
    a.levels->Particals.resize(1); // the laser's only: a shot death finds no template of its own
    a.Play();
    // A shot needs index 1 while the list ends at 0: the size has to be checked before the lookup,
    // and the laser's effect is no substitute.
    a.Runner(1).Dead(false, false, false);
    EXPECT_FALSE(a.Root(1).ActiveSelf());
    EXPECT_EQ(a.ActiveEffects(0), 0u);
    EXPECT_EQ(a.Events("death").size(), 1u);
}

// A hit mutes the foot steps until a get-up; a runner that never gets up must not keep them muted.
TEST(Player, ARunnerClosedOrBroughtBackWhileDownUnmutesTheFootSteps) {
    for (bool close : {true, false}) {
        SCOPED_TRACE(close ? "closed" : "brought back");
        LevelArena a(1);
        SoundManager* sound = SoundManager::Instance();
        host::GameObject& speakers = a.w.Create("Speakers");
        auto source = [&] {
            return &a.w.Create("Source", &speakers.GetTransform()).AddComponent<host::AudioSource>();
        };
        host::AudioSource* special = source();
        // The third source is the one a hit mutes, so it is kept to be read back.
        sound->SetSources(source(), source(), special);
        a.Play();
        Player& bot = a.Runner(1);
        bot.PlayHitSound();
        // Without a mute in place first, the last check would pass on a sound that was never
        // muted.
        ASSERT_TRUE(special->Mute());
        bot.Dead(false, false, true);
        if (close) {
            bot.ClosePlayer();
        } else {
            bot.ResetVariables();
        }
        EXPECT_FALSE(special->Mute());
    }
}

// The haptic comes without a call to Play, so it does not depend on a level in progress.
TEST(Player, AHitGivesALightHaptic) {
    LevelArena a(0);
    a.Runner(0).PlayHitSound();
    EXPECT_EQ(a.Events("haptic"), Lines{R"("event":"haptic","kind":"LightImpact"})"});
}

} // namespace
