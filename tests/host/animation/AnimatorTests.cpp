/*
 * Drives Animators by stepping a test World, then checks their state, their parameters and the
 * events they report. WalkerController is built from constant tables and JumpController with
 * builder calls; tests take one of them or build a small one of their own, set parameters or call
 * Play, and then step, because transitions are taken during a step. A default step is 1/60 s, so
 * times here can be counted in frames.
 */
#include "host/animation/Animator.h"
#include "host/animation/AnimatorControllerTable.h"
#include "host/core/Time.h"
#include "host/testing/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using host::Animator;
using host::AnimatorConditionMode;
using host::AnimatorController;
using host::testing::World;

namespace {

// A walker written as data: it stands, walks on its bool with a step at mid-stride, waves, and
// sits once before standing again.
std::shared_ptr<const AnimatorController> WalkerController() {
    using host::AnimatorTransitionRow;
    using Mode = AnimatorConditionMode;
    using Type = host::AnimatorParameterType;
    constexpr float None = AnimatorTransitionRow::NoExitTime;
    static constexpr host::AnimatorParameterRow parameters[] = {
        {"Walk", Type::Bool}, {"Wave", Type::Bool}, {"Mood", Type::Int, -1}};
    static constexpr host::AnimatorStateRow states[] = {
        {"Stand", 2.0f}, {"Walk", 0.5f}, {"Wave", 1.0f}, {"Sit", 1.0f, false}};
    static constexpr host::AnimatorEventRow events[] = {{"Walk", "Step", 0.5f}};
    // Stand goes to Wave only while Walk is off, so with both bools set Walk wins whatever the
    // order of these rows. Sit has no condition and leaves by exit time alone: 1.0 is one full
    // pass of its one-second length.
    static constexpr AnimatorTransitionRow transitions[] = {
        {"Stand", "Walk", 0.1f, None, {{{"Walk", Mode::If}}}},
        {"Walk", "Stand", 0.1f, None, {{{"Walk", Mode::IfNot}}}},
        {"Stand", "Wave", 0.1f, None, {{{"Wave", Mode::If}, {"Walk", Mode::IfNot}}}},
        {"Wave", "Stand", 0.1f, None, {{{"Wave", Mode::IfNot}}}},
        {"Sit", "Stand", 0.1f, 1.0f},
    };
    // Built on the first call and then shared; the pointer is to const, so one test can't change
    // it for the next.
    static const auto controller =
        AnimatorController::FromTable({"Walker", parameters, states, events, transitions});
    return controller;
}

// Members are set up in the order they are declared, so world must stay first: object comes from
// it and animator from object. The listener captures this, so a Fixture must stay where it was
// built and not be copied or moved.
struct Fixture {
    World world;
    host::GameObject& object = world.Create("Walker");
    Animator& animator = object.AddComponent<Animator>(WalkerController());
    std::vector<std::string> events;

    Fixture() {
        animator.AddEventListener([this](std::string_view e) { events.emplace_back(e); });
    }
};

// Sets the walker's parameters in OnUpdate, as a game's animation driver does.
class Driver : public host::Component {
public:
    bool walk = false;
    void OnUpdate() override { GetComponent<Animator>()->SetBool("Walk", walk); }
};

// Lane starts at 1 because the Any State transition fires at 0; a default of 0 would send the
// animator to Left by itself. Jump's exit time of 1.0 means one full pass, so it returns to Idle
// after 0.5 s. States are added before the transitions that name them, since an unknown name is
// refused.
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

TEST(Animator, ATableBuildsTheControllerItListsAndRowsTheBuilderRefusesAreLeftOut) {
    World w;
    auto walker = WalkerController();
    EXPECT_EQ(walker->Name(), "Walker");
    ASSERT_EQ(walker->States().size(), 4u);
    EXPECT_EQ(walker->States()[walker->DefaultState()].name, "Stand");
    EXPECT_FALSE(walker->States()[3].loop);
    EXPECT_EQ(walker->Parameters()[2].defaultInt, -1);
    ASSERT_EQ(walker->Transitions().size(), 5u);
    EXPECT_EQ(walker->Transitions()[2].conditions.size(), 2u);
    EXPECT_TRUE(walker->Transitions()[4].hasExitTime);
    EXPECT_FALSE(walker->Transitions()[0].hasExitTime);

    using Type = host::AnimatorParameterType;
    // One fault of each kind: a second parameter named Go, an event on an unknown state, a
    // transition to an unknown state and a condition on an unknown parameter. Just the bad item is
    // refused, so the row from A to B stays and loses its Gone condition. The first Go is kept,
    // which is why SetTrigger works below.
    static constexpr host::AnimatorParameterRow parameters[] = {{"Go", Type::Trigger}, {"Go", Type::Bool}};
    static constexpr host::AnimatorStateRow states[] = {{"A", 1.0f}, {"B", 1.0f}};
    static constexpr host::AnimatorEventRow events[] = {{"C", "lost", 0.5f}};
    static constexpr host::AnimatorTransitionRow transitions[] = {{"A", "Nowhere", 0.1f},
                                                                  {"A", "B", 0.1f, -1, {{{"Gone"}, {"Go"}}}}};
    auto bad = AnimatorController::FromTable({"Bad", parameters, states, events, transitions});
    auto& logs = w.Logs();
    EXPECT_TRUE(
        logs.Has(host::LogLevel::Error, "Animator controller Bad: a parameter named 'Go' cannot be added."));
    EXPECT_TRUE(logs.Has(host::LogLevel::Error, "Animator controller Bad: can't find the state named C"));
    EXPECT_TRUE(logs.Has(host::LogLevel::Error,
                         "Animator controller Bad: can't add a transition from 'A' to 'Nowhere'."));
    EXPECT_TRUE(logs.Has(host::LogLevel::Error,
                         "Animator controller Bad: a transition tests the unknown parameter 'Gone'."));
    ASSERT_EQ(bad->Parameters().size(), 1u);
    ASSERT_EQ(bad->Transitions().size(), 1u);
    EXPECT_EQ(bad->Transitions()[0].conditions.size(), 1u); // on "Go" alone
    auto& a = w.Create("Bad").AddComponent<Animator>(bad);
    a.SetTrigger("Go");
    w.Step();
    EXPECT_TRUE(a.IsCurrentState("B"));
}

TEST(Animator, SeesParametersSetInTheSameFramesUpdate) {
    World w;
    auto& o = w.Create("Walker");
    auto& a = o.AddComponent<Animator>(WalkerController());
    // The driver is added after the animator, yet its SetBool must count in the same step: the
    // animator has to evaluate its transitions after OnUpdate has run.
    auto& d = o.AddComponent<Driver>();
    w.Step();
    d.walk = true;
    w.Step();
    EXPECT_TRUE(a.IsCurrentState("Walk"));
    EXPECT_TRUE(a.IsInTransition());
    EXPECT_EQ(a.PreviousStateName(), "Stand");
    EXPECT_LT(a.BlendWeight(), 1.0f);
    w.RunFor(0.2f);
    EXPECT_FALSE(a.IsInTransition());
    EXPECT_EQ(a.BlendWeight(), 1.0f);
}

TEST(Animator, TriggersAreConsumedAndExitTimesWait) {
    World w;
    auto& a = w.Create("Jumper").AddComponent<Animator>(JumpController());
    a.SetTrigger("Jump");
    EXPECT_TRUE(a.GetBool("Jump"));
    w.Step();
    EXPECT_TRUE(a.IsCurrentState("Jump"));
    EXPECT_FALSE(a.GetBool("Jump"));
    // 0.4 s is short of Jump's 0.5 s, and the next 0.15 s passes it. The five steps after that
    // would show a second jump if the trigger had not been used up.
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
    // Lane is still 0, so the condition goes on holding. A re-entry would restart the state's
    // time, which the comparison with t would show.
    const float t = a.CurrentStateNormalizedTime();
    w.Step(3); // an any-state transition does not re-enter its own target
    EXPECT_GT(a.CurrentStateNormalizedTime(), t);
}

TEST(Animator, EventsAtTheirPointsOfEveryCycle) {
    Fixture f;
    f.animator.Play("Walk");
    // Without this, the transition from Walk to Stand, which waits for the bool to be false, would
    // end the walk.
    f.animator.SetBool("Walk", true);
    // 0.5 s a cycle, a step at mid-stride: three steps in 1.5 s (at 0.25, 0.75, 1.25).
    f.world.RunFor(1.5f);
    EXPECT_EQ(f.events, (std::vector<std::string>{"Step", "Step", "Step"}));
    // Normalized time counts whole cycles and doesn't wrap: 1.5 s / 0.5 s gives 3.
    EXPECT_NEAR(f.animator.CurrentStateNormalizedTime(), 90.0f / 60.0f / 0.5f, 1e-3f);
}

TEST(Animator, ListenerThatChangesStateEndsThatStatesEvents) {
    World w;
    auto c = std::make_shared<AnimatorController>("Events");
    c->AddState("A", 0.02f).AddState("B", 1.0f);
    // Added in reverse, so the test also shows that events come in order of their point. One frame
    // of 1/60 s covers 0.83 of the 0.02 s state, past both 0.2 and 0.5; "second" is dropped
    // because the listener leaves A on "first". The event at 0 of B waits for the next step.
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
    // Idle alone could mean that it never moved; a time above 0 shows that its clock ran.
    EXPECT_GT(real.CurrentStateNormalizedTime(), 0.0f);
    host::Time::SetTimeScale(1);
    w.Step();
    // The trigger set while frozen was kept and fires in the first step with time running.
    EXPECT_TRUE(game.IsCurrentState("Jump"));
}

TEST(Animator, BadRequestsLogAndChangeNothing) {
    Fixture f;
    f.animator.SetBool("Walk", true);
    f.world.Step();
    f.animator.Play("Jump");
    f.animator.SetBool("Fly", true);
    f.animator.SetBool("Mood", true);
    EXPECT_TRUE(f.animator.IsCurrentState("Walk"));
    EXPECT_EQ(f.animator.GetInteger("Mood"), -1);
    auto& logs = f.world.Logs();
    EXPECT_TRUE(logs.Has(host::LogLevel::Error, "Animator of 'Walker': can't find the state named Jump"));
    EXPECT_TRUE(logs.Has(host::LogLevel::Warning, "Animator of 'Walker': parameter 'Fly' does not exist."));
    EXPECT_TRUE(
        logs.Has(host::LogLevel::Warning, "Animator of 'Walker': parameter 'Mood' is a int, not a bool."));
}

TEST(Animator, ReactivatedObjectPlaysItsDefaultStateWithItsParameters) {
    Fixture f;
    f.animator.Play("Sit");
    f.world.Step();
    f.object.SetActive(false);
    // Parameters can be set on an inactive object and outlive the return to the default state.
    f.animator.SetInteger("Mood", 4);
    f.world.Step();
    f.object.SetActive(true);
    EXPECT_TRUE(f.animator.IsCurrentState("Stand"));
    EXPECT_EQ(f.animator.GetInteger("Mood"), 4);
    f.animator.SetKeepStateOnDisable(true);
    f.animator.Play("Wave");
    f.object.SetActive(false);
    f.object.SetActive(true);
    // Checked without a step: the Wave bool is false, so a step could already start the way back
    // to Stand.
    EXPECT_TRUE(f.animator.IsCurrentState("Wave"));
}

TEST(Animator, CopyPlaysFromTheDefaultStateWithoutTheListeners) {
    Fixture f;
    f.animator.SetBool("Walk", true);
    f.world.Step();
    auto& copy = host::Instantiate(f.object);
    auto* a = copy.GetComponent<Animator>();
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->IsCurrentState("Stand"));
    EXPECT_TRUE(a->GetBool("Walk"));
    f.events.clear();
    // The original leaves Walk after about one frame, before its event at 0.25 s, while the copy
    // walks past 0.25 and 0.75 s. An empty list therefore shows that the copy doesn't report to
    // the fixture's listener.
    f.animator.SetBool("Walk", false);
    f.world.RunFor(1.0f); // only the copy walks now, and steps
    EXPECT_TRUE(a->IsCurrentState("Walk"));
    EXPECT_TRUE(f.events.empty());
}
