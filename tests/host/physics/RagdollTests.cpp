/*
 * Knocks a character down and checks three views of it together: the ragdoll's own state, the
 * animator's current state and the calls its listeners receive. MakeRunner builds the character on
 * a floor, MakePusher sends a moving pad at it, and Watch steps the world while noting state
 * changes. The usual path is hit, fall, lie for lieSeconds, rise on the side it lies on, then
 * stand. Runners are given ten frames to settle before anything touches them.
 */
#include "host/animation/Animator.h"
#include "host/animation/AnimatorControllerTable.h"
#include "host/core/Scene.h"
#include "host/core/Time.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/CapsuleCollider.h"
#include "host/physics/Ragdoll.h"
#include "host/physics/Rigidbody.h"
#include "host/physics/SphereCollider.h"
#include "host/testing/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace host;
using host::testing::World;

namespace {

using Calls = std::vector<std::string>;

// At 0.02 s a frame, Step(10) covers 0.2 s and half a second of Watch about 25 frames.
World::Options Frames() {
    World::Options o;
    o.frameTime = 0.02f;
    return o;
}

// A character of the test's own: it stands, tumbles and rises from its front or its back.
std::shared_ptr<const AnimatorController> TumblerController() {
    using Row = AnimatorTransitionRow;
    static constexpr AnimatorStateRow states[] = {
        {"Stand", 1.0f}, {"Tumble", 1.0f}, {"RiseFront", 0.5f, false}, {"RiseBack", 0.7f, false}};
    // Only the two rises have a way out here, both to Stand. No row leads into Tumble or a rise,
    // so the ragdoll has to enter those by the names in its settings.
    static constexpr Row transitions[] = {{"RiseFront", "Stand", 0.1f, 1.0f},
                                          {"RiseBack", "Stand", 0.1f, 1.0f}};
    static const auto controller = AnimatorController::FromTable({"Tumbler", {}, states, {}, transitions});
    return controller;
}
// The state names must match those in TumblerController. The threshold of 10 lies between the pad
// speeds used below, 8 and 12.
RagdollSettings TumblerSettings() {
    RagdollSettings s;
    s.knockOverSpeed = 10;
    s.lieSeconds = 0.6f;
    s.fallState = "Tumble";
    s.getUpProneState = "RiseFront";
    s.getUpSupineState = "RiseBack";
    s.standState = "Stand";
    return s;
}

// Plain pointers to objects created in the World passed to MakeRunner; use them only while that
// World lives.
struct Runner {
    GameObject* object;
    Ragdoll* ragdoll;
    Animator* animator;
    Rigidbody* body;
};

// A runner standing on a floor, facing +z.
Runner MakeRunner(World& w, Calls& calls) {
    GameObject& floor = w.Create("Floor");
    // The box is 1 high, so a centre at -0.5 puts its top at y = 0.
    floor.GetTransform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<BoxCollider>().SetSize({40, 1, 40});
    GameObject& go = w.Create("Runner");
    go.GetTransform().SetPosition({0, 1, 0});
    auto& rb = go.AddComponent<Rigidbody>();
    rb.SetFreezeRotation(true);
    go.AddComponent<CapsuleCollider>().SetRadius(0.4f);
    auto& animator = go.AddComponent<Animator>(TumblerController());
    auto& ragdoll = go.AddComponent<Ragdoll>();
    ragdoll.SetSettings(TumblerSettings());
    // Adding 0.5 before the cast rounds to the nearest whole number, so 11.98 is written as "hit
    // 12" and small solver errors don't break the comparison. The list is captured by reference
    // and must outlive the stepping.
    ragdoll.AddHitListener(
        [&calls](float speed) { calls.push_back("hit " + std::to_string(int(speed + 0.5f))); });
    ragdoll.AddGetUpListener([&calls] { calls.push_back("get up"); });
    return {&go, &ragdoll, &animator, &rb};
}

// A kinematic pad driven at `velocity` from `from`, as a puncher swings.
class Pusher : public Component {
public:
    Vector3 velocity;
    void OnPhysicsStep() override {
        auto* rb = GetComponent<Rigidbody>();
        // Moves on from the current position at each physics step, so the pad keeps its speed
        // after contact; with a step of 0.02 s, speed 12 gives 0.24 a step.
        rb->MovePosition(GetTransform().Position() + velocity * Time::FixedDeltaTime());
    }
};
GameObject& MakePusher(World& w, Vector3 from, Vector3 velocity) {
    GameObject& go = w.Create("Pusher");
    go.GetTransform().SetPosition(from);
    go.AddComponent<Rigidbody>().SetIsKinematic(true);
    go.AddComponent<BoxCollider>().SetSize({2, 2, 0.4f});
    go.AddComponent<Pusher>().velocity = velocity;
    return go;
}

// Runs `seconds` and writes down each state the animator passes through.
void Watch(World& w, Animator& a, Calls& states, float seconds) {
    for (float t = 0; t < seconds; t += w.FrameTime()) {
        w.Step(1);
        // Writes a name only when it differs from the last one, so a second Watch on the same list
        // continues it without a repeat. A state entered and left within one frame is not seen.
        if (states.empty() || states.back() != a.CurrentStateName()) states.push_back(a.CurrentStateName());
    }
}

// The runner faces +z, so a pad coming from z = 3 throws it backwards and it must rise with
// RiseBack; one from z = -3 throws it on its face.
TEST(Ragdoll, HardHitFellsTheRunnerWhichGetsUpOnTheRightSideAndStandsIdle) {
    struct Case {
        const char* name;
        float pusherZ;
        float speed;
        const char* getUp;
    };
    const Case cases[] = {
        {"hit from ahead: on its back", 3, -12, "RiseBack"},
        {"hit from behind: on its face", -3, 12, "RiseFront"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w(Frames());
        Calls calls, states;
        Runner r = MakeRunner(w, calls);
        w.Step(10); // settled on the floor; that landing is no hit
        MakePusher(w, {0, 1, c.pusherZ}, {0, 0, c.speed});
        // The gap is 3 - 0.2 (half the pad) - 0.4 (capsule radius) = 2.4, which speed 12 closes in
        // 0.2 s, well within this half second.
        Watch(w, *r.animator, states, 0.5f);
        EXPECT_TRUE(r.ragdoll->IsDown());
        // An assertion that stops the test, because the next line indexes the list. It also shows
        // that the pad, still driving on, causes no second hit.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0], "hit 12");
        // The 3 s beyond the lying time leave room for the rise and the return to Stand.
        Watch(w, *r.animator, states, r.ragdoll->Settings().lieSeconds + 3.0f);
        EXPECT_EQ(states, (Calls{"Stand", "Tumble", c.getUp, "Stand"}));
        EXPECT_EQ(calls, (Calls{"hit 12", "get up"}));
        EXPECT_FALSE(r.ragdoll->IsDown());
    }
}

// Each case fails to fell the runner for one reason: 8 is under the threshold of 10, kinematic
// mode ignores a 12, and the shard is three times fast enough but has a mass of only 0.05.
TEST(Ragdoll, SoftPushesLightShardsAndKinematicModeLeaveItStanding) {
    struct Case {
        const char* name;
        float speed;
        Ragdoll::Mode mode;
        bool shard; // a light dynamic ball instead of the kinematic pad
    };
    const Case cases[] = {
        {"below the knock-over speed", -8, Ragdoll::Mode::Active, false},
        {"kinematic mode", -12, Ragdoll::Mode::Kinematic, false},
        {"a fast shard of a twentieth of its mass", -30, Ragdoll::Mode::Active, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w(Frames());
        Calls calls, states;
        Runner r = MakeRunner(w, calls);
        r.ragdoll->SetMode(c.mode);
        w.Step(10);
        if (c.shard) {
            GameObject& shard = w.Create("Shard");
            shard.GetTransform().SetPosition({0, 1, 3});
            auto& rb = shard.AddComponent<Rigidbody>();
            rb.SetMass(0.05f);
            rb.SetUseGravity(false);
            rb.SetVelocity({0, 0, c.speed});
            shard.AddComponent<SphereCollider>().SetRadius(0.2f);
        } else {
            MakePusher(w, {0, 1, 3}, {0, 0, c.speed});
        }
        Watch(w, *r.animator, states, 1.0f);
        EXPECT_EQ(states, Calls{"Stand"});
        // Hits that don't fell the runner are not reported to the listener either.
        EXPECT_EQ(calls, Calls{});
        EXPECT_FALSE(r.ragdoll->IsDown());
    }
}

TEST(Ragdoll, SwitchingToKinematicWhileDownStandsItUpAndTeleportStopsTheBody) {
    World w(Frames());
    Calls calls, states;
    Runner r = MakeRunner(w, calls);
    w.Step(10);
    r.ragdoll->KnockOver(Vector3::back(), 10);
    w.Step(1);
    EXPECT_TRUE(r.animator->IsCurrentState("Tumble"));
    r.body->SetVelocity({5, 0, 0});
    r.ragdoll->SetMode(Ragdoll::Mode::Kinematic);
    r.ragdoll->Teleport({7, 1, 7}, Quaternion::identity());
    // Checked before another step: the mode switch itself must end the fall, not a later update.
    EXPECT_FALSE(r.ragdoll->IsDown());
    EXPECT_TRUE(r.animator->IsCurrentState("Stand"));
    w.Step(5);
    Vector3 p = r.object->GetTransform().Position();
    // Had the speed of 5 survived the teleport, five frames would have carried the body about 0.5
    // along x.
    EXPECT_NEAR(p.x, 7, 1e-3f);
    EXPECT_NEAR(p.z, 7, 1e-3f);
    // Standing up through the mode switch does not call the get-up listener.
    EXPECT_EQ(calls, Calls{"hit 10"});
}

// The lying time counts scaled time: 5 s at scale 0 is far beyond lieSeconds = 0.6, yet the runner
// stays Fallen. The scale is global, so it has to go back to 1 before the wait can go on.
TEST(Ragdoll, LyingWaitsWhileTimeStandsStill) {
    World w(Frames());
    Calls calls, states;
    Runner r = MakeRunner(w, calls);
    w.Step(10);
    r.ragdoll->KnockOver(Vector3::forward(), 10);
    Time::SetTimeScale(0);
    w.RunFor(5);
    EXPECT_EQ(r.ragdoll->GetState(), Ragdoll::State::Fallen);
    Time::SetTimeScale(1);
    w.RunFor(r.ragdoll->Settings().lieSeconds + 0.1f);
    EXPECT_EQ(r.ragdoll->GetState(), Ragdoll::State::GettingUp);
    EXPECT_TRUE(r.animator->IsCurrentState("RiseFront"));
}

TEST(Ragdoll, WithoutAnAnimatorTheGetUpLastsItsSettingsAndACopyKeepsThem) {
    World w(Frames());
    GameObject& go = w.Create("Crate");
    auto& ragdoll = go.AddComponent<Ragdoll>();
    RagdollSettings s = TumblerSettings();
    s.lieSeconds = 0.4f;
    s.getUpSupineSeconds = 0.3f;
    ragdoll.SetSettings(s);
    Ragdoll& copy = *Instantiate(go).GetComponent<Ragdoll>();
    // The copy was made before any fall, so it starts standing. Each one lies 0.4 s and rises for
    // 0.3 s: the checks at 0.3, 0.5, 0.6 and 0.8 s find it fallen, getting up, still down, and up.
    for (Ragdoll* r : {&ragdoll, &copy}) {
        SCOPED_TRACE(r == &copy ? "copy" : "original");
        r->KnockOver(Vector3::back(), 12); // from ahead: on its back
        w.RunFor(0.3f);
        EXPECT_EQ(r->GetState(), Ragdoll::State::Fallen);
        w.RunFor(0.2f);
        EXPECT_EQ(r->GetState(), Ragdoll::State::GettingUp);
        w.RunFor(0.1f);
        EXPECT_TRUE(r->IsDown());
        w.RunFor(0.2f);
        EXPECT_FALSE(r->IsDown());
    }
}

} // namespace
