#include "host/animation/Animator.h"
#include "host/animation/CharacterControllers.h"
#include "host/core/Time.h"
#include "host/testing/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using host::Animator;
using host::AnimatorConditionMode;
using host::AnimatorController;
using host::CharacterControllers;
using host::testing::World;

namespace {

struct Fixture {
    World world;
    host::GameObject& object = world.Create("Runner");
    Animator& animator = object.AddComponent<Animator>(CharacterControllers::Runner());
    std::vector<std::string> events;

    Fixture() {
        animator.AddEventListener([this](std::string_view e) { events.emplace_back(e); });
    }
};

// Sets the runner's parameters in OnUpdate, as the animation driver does.
class Driver : public host::Component {
public:
    bool run = false;
    void OnUpdate() override { GetComponent<Animator>()->SetBool("Run", run); }
};

std::shared_ptr<const AnimatorController> JumpController() {
    auto c = std::make_shared<AnimatorController>("Jumper");
    c->AddTrigger("Jump").AddFloat("Speed").AddInt("Lane", 1);
    c->AddState("Idle", 1.0f).AddState("Jump", 0.5f, false).AddState("Dash", 1.0f).AddState("Left", 1.0f);
    c->AddTransition("Idle", "Jump").When("Jump");
    c->AddTransition("Jump", "Idle").ExitTime(1.0f);
    c->AddTransition("Idle", "Dash").When("Speed", AnimatorConditionMode::Greater, 2.5f);
    c->AddTransition("Any State", "Left").When("Lane", AnimatorConditionMode::Equals, 0);
    return c;
}

} // namespace

TEST(Animator, RunnerFollowsTheDriversParameters) {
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.animator.SetBool("Run", c.run);
        f.animator.SetBool("Pose", c.pose);
        f.animator.SetInteger("VictoryPose", c.victoryPose);
        f.world.Step();
        EXPECT_EQ(f.animator.CurrentStateName(), c.state);
        EXPECT_EQ(f.animator.GetInteger("VictoryPose"), c.victoryPose);
    }
}

TEST(Animator, SeesParametersSetInTheSameFramesUpdate) {
    World w;
    auto& o = w.Create("Runner");
    auto& a = o.AddComponent<Animator>(CharacterControllers::Runner());
    auto& d = o.AddComponent<Driver>();
    w.Step();
    d.run = true;
    w.Step();
    EXPECT_TRUE(a.IsCurrentState("Run"));
    EXPECT_TRUE(a.IsInTransition());
    EXPECT_EQ(a.PreviousStateName(), "Idle");
    EXPECT_LT(a.BlendWeight(), 1.0f);
    w.RunFor(0.2f);
    EXPECT_FALSE(a.IsInTransition());
    EXPECT_EQ(a.BlendWeight(), 1.0f);
}

TEST(Animator, KnockedOverRunnerGetsUpAndStandsIdle) {
    Fixture f;
    f.animator.SetBool("Run", true);
    f.world.Step();
    f.animator.Play("Fall");
    EXPECT_TRUE(f.animator.IsCurrentState("Fall"));
    // Fall holds (while "Run" is still set) until the ragdoll says which side is up.
    f.world.RunFor(3.0f);
    EXPECT_TRUE(f.animator.IsCurrentState("Fall"));
    f.animator.CrossFade("GetUpSupine", 0.1f);
    f.animator.SetBool("Run", false);
    f.world.RunFor(CharacterControllers::GetUpSupineSeconds - 0.1f);
    EXPECT_TRUE(f.animator.IsCurrentState("GetUpSupine"));
    EXPECT_EQ(f.events, (std::vector<std::string>{"UnmuteSound"}));
    f.world.RunFor(0.2f);
    EXPECT_TRUE(f.animator.IsCurrentState("Idle"));
    EXPECT_EQ(f.events.size(), 1u);
}

TEST(Animator, TriggersAreConsumedAndExitTimesWait) {
    World w;
    auto& a = w.Create("Jumper").AddComponent<Animator>(JumpController());
    a.SetTrigger("Jump");
    EXPECT_TRUE(a.GetBool("Jump"));
    w.Step();
    EXPECT_TRUE(a.IsCurrentState("Jump"));
    EXPECT_FALSE(a.GetBool("Jump"));
    w.RunFor(0.4f);
    EXPECT_TRUE(a.IsCurrentState("Jump"));
    w.RunFor(0.15f);
    EXPECT_TRUE(a.IsCurrentState("Idle")); // back once, not jumping again
    w.Step(5);
    EXPECT_TRUE(a.IsCurrentState("Idle"));

    // A trigger set with no transition to take it waits for one.
    a.Play("Dash");
    a.SetTrigger("Jump");
    w.Step(3);
    EXPECT_TRUE(a.GetBool("Jump"));
    a.ResetTrigger("Jump");
    EXPECT_FALSE(a.GetBool("Jump"));
}

TEST(Animator, NumericConditionsAndAnyState) {
    World w;
    auto& a = w.Create("Jumper").AddComponent<Animator>(JumpController());
    a.SetFloat("Speed", 2.5f);
    w.Step();
    EXPECT_TRUE(a.IsCurrentState("Idle")); // not above the threshold
    a.SetFloat("Speed", 2.6f);
    w.Step();
    EXPECT_TRUE(a.IsCurrentState("Dash"));
    a.SetInteger("Lane", 0);
    w.Step();
    EXPECT_TRUE(a.IsCurrentState("Left"));
    const float t = a.CurrentStateNormalizedTime();
    w.Step(3); // an any-state transition does not re-enter its own target
    EXPECT_GT(a.CurrentStateNormalizedTime(), t);
}

TEST(Animator, FootStepsAtTheirPointsOfEveryCycle) {
    Fixture f;
    f.animator.Play("Run");
    f.animator.SetBool("Run", true);
    // 0.66 s a cycle, steps at a quarter and three quarters: five steps in 1.5 s (at 0.165,
    // 0.495, 0.825, 1.155, 1.485).
    f.world.RunFor(1.5f);
    EXPECT_EQ(f.events.size(), 5u);
    EXPECT_NEAR(f.animator.CurrentStateNormalizedTime(), 90.0f / 60.0f / 0.66f, 1e-3f);
    for (const std::string& e : f.events)
        EXPECT_EQ(e, "PlayFootSound");
}

TEST(Animator, ListenerThatChangesStateEndsThatStatesEvents) {
    World w;
    auto c = std::make_shared<AnimatorController>("Events");
    c->AddState("A", 0.02f).AddState("B", 1.0f);
    c->AddEvent("A", "second", 0.5f).AddEvent("A", "first", 0.2f).AddEvent("B", "entered", 0.0f);
    auto& a = w.Create("O").AddComponent<Animator>(c);
    std::vector<std::string> got;
    a.AddEventListener([&](std::string_view e) {
        got.emplace_back(e);
        if (e == "first") a.Play("B");
    });
    w.Step(); // one frame covers most of A: both of its events fall inside it
    EXPECT_EQ(got, (std::vector<std::string>{"first"}));
    w.Step();
    EXPECT_EQ(got, (std::vector<std::string>{"first", "entered"}));
}

TEST(Animator, FrozenByTheTimeScaleUnlessOnRealTime) {
    World w;
    auto& game = w.Create("Game").AddComponent<Animator>(JumpController());
    auto& real = w.Create("Ui").AddComponent<Animator>(JumpController());
    real.SetUpdateMode(host::AnimatorUpdateMode::RealTime);
    host::Time::SetTimeScale(0);
    game.SetTrigger("Jump");
    real.SetTrigger("Jump");
    w.RunFor(1.0f);
    EXPECT_TRUE(game.IsCurrentState("Idle"));
    EXPECT_EQ(game.CurrentStateNormalizedTime(), 0.0f);
    EXPECT_TRUE(real.IsCurrentState("Idle")); // jumped and came back
    EXPECT_GT(real.CurrentStateNormalizedTime(), 0.0f);
    host::Time::SetTimeScale(1);
    w.Step();
    EXPECT_TRUE(game.IsCurrentState("Jump"));
}

TEST(Animator, BadRequestsLogAndChangeNothing) {
    Fixture f;
    f.animator.SetBool("Run", true);
    f.world.Step();
    f.animator.Play("Jump");
    f.animator.SetBool("Walk", true);
    f.animator.SetBool("VictoryPose", true);
    EXPECT_TRUE(f.animator.IsCurrentState("Run"));
    EXPECT_EQ(f.animator.GetInteger("VictoryPose"), -1);
    auto& logs = f.world.Logs();
    EXPECT_TRUE(logs.Has(host::LogLevel::Error, "Animator of 'Runner': can't find the state named Jump"));
    EXPECT_TRUE(logs.Has(host::LogLevel::Warning, "Animator of 'Runner': parameter 'Walk' does not exist."));
    EXPECT_TRUE(logs.Has(host::LogLevel::Warning,
                         "Animator of 'Runner': parameter 'VictoryPose' is a int, not a bool."));
}

TEST(Animator, ReactivatedRunnerStandsIdleWithItsParameters) {
    Fixture f;
    f.animator.Play("Fall");
    f.world.Step();
    f.object.SetActive(false);
    f.animator.SetInteger("VictoryPose", 4);
    f.world.Step();
    f.object.SetActive(true);
    EXPECT_TRUE(f.animator.IsCurrentState("Idle"));
    EXPECT_EQ(f.animator.GetInteger("VictoryPose"), 4);
    f.animator.SetKeepStateOnDisable(true);
    f.animator.Play("Pose");
    f.object.SetActive(false);
    f.object.SetActive(true);
    EXPECT_TRUE(f.animator.IsCurrentState("Pose"));
}

TEST(Animator, CopyPlaysFromTheDefaultStateWithoutTheListeners) {
    Fixture f;
    f.animator.SetBool("Run", true);
    f.world.Step();
    auto& copy = host::Instantiate(f.object);
    auto* a = copy.GetComponent<Animator>();
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->IsCurrentState("Idle"));
    EXPECT_TRUE(a->GetBool("Run"));
    f.events.clear();
    f.animator.SetBool("Run", false);
    f.world.RunFor(0.5f); // only the copy runs now
    EXPECT_TRUE(a->IsCurrentState("Run"));
    EXPECT_TRUE(f.events.empty());
}

TEST(Animator, MonsterWalksOnItsBool) {
    World w;
    auto& a = w.Create("Monster").AddComponent<Animator>(CharacterControllers::Monster());
    a.SetBool("Walk", true);
    w.Step();
    EXPECT_TRUE(a.IsCurrentState("Walk"));
    a.SetBool("Walk", false);
    w.Step();
    EXPECT_TRUE(a.IsCurrentState("Idle"));
}
