/*
 * Checks the driver that sets a runner's animator parameters from what its body does: running when
 * it moves, posing or idling when it stands, and going limp as a puppet when knocked over. For
 * bots the same driver also asks for a new destination after a spell of standing. The tests set
 * the body's state, step whole frames and read the animator, the nav agent and the driver's own
 * timers.
 */
#include "LevelArena.h"

#include "characters/PlayerAnimationController.h"

#include <gtest/gtest.h>

using arena::LevelArena;

namespace {

// An arena of the game's runners, each with its animation driver, in play.
struct Driven {
    LevelArena a;
    // Filled in the order of a.runners, so that drivers[i] and Runner(i) can be used as a pair.
    std::vector<PlayerAnimationController*> drivers;
    explicit Driven(int bots) : a(bots) {
        for (Player* p : a.runners)
            drivers.push_back(p->_playerAnimationController.Get());
        a.Play();
        a.w.Step(2); // the first frame's jump from the origin is a teleport: nothing changes
    }
    host::Animator& Anim(size_t i) { return *a.Runner(i)._animator; }
};

TEST(PlayerAnimationController, AStandingRunnerPosesInViewAndIdlesOutOfIt) {
    for (bool inView : {true, false}) {
        SCOPED_TRACE(inView ? "in view" : "out of view");
        Driven d(0);
        host::Animator& anim = d.Anim(0);
        d.a.Runner(0).IsAlive = inView;
        anim.SetBool("Pose", false);
        anim.SetInteger("VictoryPose", 0); // something the driver must overwrite
        // The two frames stepped by Driven may have run the timer already; from zero, the change
        // must fall between 0.04 and 0.06 s.
        d.drivers[0]->_changeStateTimer = 0;
        d.a.w.Step(2); // 0.04 s: not yet
        EXPECT_EQ(anim.GetInteger("VictoryPose"), 0);
        d.a.w.Step(1); // 0.06 s
        const int pose = anim.GetInteger("VictoryPose");
        if (inView) {
            EXPECT_GE(pose, 1);
            EXPECT_LE(pose, 10);
            EXPECT_TRUE(anim.GetBool("Pose"));
            d.a.w.Step(30);
            EXPECT_EQ(anim.GetInteger("VictoryPose"), pose) << "the first pose drawn remains";
            EXPECT_TRUE(anim.IsCurrentState("Pose"));
        } else {
            EXPECT_EQ(pose, -1);
            EXPECT_FALSE(anim.GetBool("Pose"));
            EXPECT_FALSE(anim.GetBool("Run"));
        }
    }
}

TEST(PlayerAnimationController, AnyMovementRunsAtOnceButATeleportChangesNothing) {
    Driven d(0);
    host::Animator& anim = d.Anim(0);
    auto* rb = d.a.Runner(0).GetComponent<host::Rigidbody>();
    rb->SetVelocity({3, 0, 0});
    d.a.w.Step(1);
    EXPECT_TRUE(anim.GetBool("Run"));
    EXPECT_EQ(anim.GetInteger("VictoryPose"), -1);

    rb->SetVelocity({});
    d.a.w.Step(5);
    // Run has to be off beforehand, or the check after the teleport could not tell a new run from
    // the old one.
    ASSERT_FALSE(anim.GetBool("Run"));
    d.a.Place(0, {12, 0, 12});
    d.a.w.Step(1);
    EXPECT_FALSE(anim.GetBool("Run")) << "a jump of 5 units or more is no run";
}

TEST(PlayerAnimationController, AKnockedOverBotIsAPuppetAndStopsWalking) {
    Driven d(1);
    Player& bot = d.a.Runner(1);
    // The bot needs a path first; otherwise the missing path at the end would prove nothing.
    ASSERT_TRUE(bot.NavigationAgent->SetDestination({10, 0, 10}));
    d.a.w.Step(2);
    bot._ragdoll->KnockOver({0, 0, 1}, 20);
    d.a.w.Step(1);
    EXPECT_TRUE(bot.Puppeting());
    EXPECT_TRUE(d.Anim(1).GetBool("Puppet"));
    EXPECT_FALSE(bot.NavigationAgent->HasPath());
}

TEST(PlayerAnimationController, AStandingBotAsksAgainAfterItsWaitAndASecond) {
    struct Case {
        const char* name;
        bool inView;
        float minWait, maxWait;
    };
    const Case cases[] = {{"in view lingers", true, 2, 8}, {"out of view hurries", false, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Driven d(1);
        PlayerAnimationController& driver = *d.drivers[1];
        d.a.Runner(1).IsAlive = c.inView;
        const float dt = d.a.w.FrameTime();
        std::vector<float> at, waits;
        float t = 0;
        float lastTimer = driver._agentTimer;
        // Three gaps of at most 8 + 0.5 s take 25.5 s, so 60 s is ample and keeps a driver that
        // stops asking from looping forever.
        while (at.size() < 4 && t < 60) {
            d.a.w.Step(1);
            t += dt;
            // The timer grows while the bot stands, so a drop marks a new request, and
            // _agentDelayTimer then holds the wait drawn for the next one.
            if (driver._agentTimer < lastTimer) {
                at.push_back(t);
                waits.push_back(driver._agentDelayTimer);
            }
            lastTimer = driver._agentTimer;
        }
        ASSERT_EQ(at.size(), 4u);
        for (size_t i = 0; i < at.size(); ++i) {
            EXPECT_GE(waits[i], c.minWait);
            EXPECT_LE(waits[i], c.maxWait);
            if (i == 0) continue;
            // More than 1 s standing and the last wait + 0.5 s run out, whichever is later.
            const float gap = at[i] - at[i - 1];
            // A wait of 3 s makes the next request due after 3.5 s; a wait of 0.2 s gives just 0.7
            // s, so the 1 s of standing decides.
            const float due = std::max(1.0f, waits[i - 1] + 0.5f);
            EXPECT_GE(gap, due - 1e-3f) << i;
            EXPECT_LE(gap, due + 2 * dt + 1e-3f) << i;
        }
    }
}

} // namespace
