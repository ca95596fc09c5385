/*
 * Checks the game's state machine by the calls it makes on its states. `Machine` builds a scene
 * with one hidden screen per name, each with a `RecordingState` that writes its Enter and Exit
 * into one shared list, and then loads the scene, which makes the manager enter its first state.
 * Tests that look at later switches therefore clear the list first, then compare it with the exact
 * order expected, along with the current state and the stack. The remaining tests cover a copied
 * manager, a destroyed screen, and starting and stopping the level.
 */
#include "flow/GameManager.h"
#include "flow/LoadoutState.h"
#include "host/core/Scene.h"
#include "host/core/Time.h"
#include "host/testing/World.h"
#include "level/LevelManager.h"
#include "level/ScoreManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using host::testing::World;
using QVEngine::Scripts::Managers::GameManager;
using Calls = std::vector<std::string>;

namespace {

// A state that records its calls and shows its own object like the game's screens do. It fails
// the test on an Enter while already entered or an Exit while not entered.
class RecordingState : public GameManager::GameState {
public:
    // The list is only pointed to, so it has to outlive the state.
    RecordingState(Calls* c, std::string n) : calls(c), name(std::move(n)) {}
    Calls* calls;
    std::string name;
    bool inGameDuringEnter = false;
    bool entered = false;

    void Enter(GameState* from) override {
        EXPECT_FALSE(entered) << name << " entered twice";
        entered = true;
        GetGameObject().SetActive(true);
        // Asked in the middle of Enter, so a test can tell what the manager answers before the
        // switch is finished. `manager` must have been set by then.
        inGameDuringEnter = manager->IsGameInProgress();
        calls->push_back("Enter(" + name + " from " + (from ? from->GetName() : "null") + ")");
    }
    void Exit(GameState* to) override {
        EXPECT_TRUE(entered) << name << " left while not entered";
        entered = false;
        GetGameObject().SetActive(false);
        calls->push_back("Exit(" + name + " to " + (to ? to->GetName() : "null") + ")");
    }
    void Tick() override {}
    const std::string& GetName() const override { return name; }
};

struct Machine {
    // Declared before the world, so it is destroyed after it and the states' pointers to it stay
    // valid as long as they exist.
    Calls calls;
    World w;
    std::vector<RecordingState*> states;
    GameManager* gm = nullptr;

    // The order of the names matters: the first is the state entered on enabling.
    explicit Machine(std::vector<std::string> names = {"Loadout", "GameInProgress", "Win", "GameOver"}) {
        host::Scene& s = w.GetScene();
        // Between BeginLoad and EndLoad the components are added without being started. Only so
        // can the manager's state list be filled after the manager is added and still be complete
        // when it is enabled.
        s.BeginLoad();
        for (const auto& n : names) {
            host::GameObject& screen = s.CreateGameObject(n + "Screen");
            // Screens start hidden, so one that is active afterwards was shown by its Enter.
            screen.SetActive(false);
            states.push_back(&screen.AddComponent<RecordingState>(&calls, n));
        }
        gm = &s.CreateGameObject("GameManager").AddComponent<GameManager>();
        for (auto* st : states)
            gm->states.emplace_back(st);
        s.EndLoad();
    }
    // Throws on an unknown name, so a mistyped name in a test fails it there and does not pass a
    // null on.
    RecordingState& State(const std::string& n) {
        for (auto* s : states)
            if (s->name == n) return *s;
        throw std::runtime_error("no state " + n);
    }
};

TEST(GameManager, EnablingEntersTheFirstStateWithNoPrevious) {
    Machine m;
    EXPECT_EQ(m.calls, (Calls{"Enter(Loadout from null)"}));
    EXPECT_EQ(m.gm->CurrentState, m.states[0]);
    EXPECT_EQ(m.gm->StateStack().size(), 1u);
    EXPECT_TRUE(m.State("Loadout").GetGameObject().ActiveSelf());
    // The manager hands itself to its states up front, including those not entered yet.
    EXPECT_EQ(m.states[1]->manager, m.gm);
    m.w.Step(1);
    EXPECT_EQ(host::Time::TargetFrameRate(), 60);
}

TEST(GameManager, SwitchExitsThenEntersAndKeepsOneStateOnTheStack) {
    Machine m;
    // Drops the Enter that loading caused, leaving just the calls of the switches below.
    m.calls.clear();
    m.gm->SwitchState("GameInProgress");
    m.gm->SwitchState("Win");
    m.gm->SwitchState("Loadout");
    // The old state is left before the new one is entered, and each is told about the other.
    EXPECT_EQ(m.calls, (Calls{"Exit(Loadout to GameInProgress)", "Enter(GameInProgress from Loadout)",
                              "Exit(GameInProgress to Win)", "Enter(Win from GameInProgress)",
                              "Exit(Win to Loadout)", "Enter(Loadout from Win)"}));
    EXPECT_EQ(m.gm->StateStack().size(), 1u);
    EXPECT_EQ(m.gm->CurrentState, &m.State("Loadout"));
    EXPECT_FALSE(m.State("Win").GetGameObject().ActiveSelf());
}

// A switch to the state already active is no shortcut: it gets a full Exit and Enter, which lets a
// screen be started afresh.
TEST(GameManager, SwitchingToTheActiveStateLeavesAndReentersIt) {
    Machine m;
    m.calls.clear();
    m.gm->SwitchState("Loadout");
    EXPECT_EQ(m.calls, (Calls{"Exit(Loadout to Loadout)", "Enter(Loadout from Loadout)"}));
    EXPECT_EQ(m.gm->StateStack().size(), 1u);
    EXPECT_TRUE(m.State("Loadout").GetGameObject().ActiveSelf());
}

TEST(GameManager, UnknownNamesLogAndChangeNothing) {
    Machine m;
    m.calls.clear();
    m.gm->SwitchState("Nope");
    // Names are compared with their case, so this spelling of an existing state is as unknown as
    // the one above.
    m.gm->PushState("gameinprogress");
    EXPECT_TRUE(m.calls.empty());
    EXPECT_TRUE(m.w.Logs().Has(host::LogLevel::Error, "Can't find the state named Nope"));
    EXPECT_TRUE(m.w.Logs().Has(host::LogLevel::Error, "Can't find the state named gameinprogress"));
    EXPECT_EQ(m.gm->CurrentState, &m.State("Loadout"));
    EXPECT_EQ(m.gm->StateStack().size(), 1u);
    EXPECT_EQ(m.gm->FindState("Nope"), nullptr);
}

TEST(GameManager, IsGameInProgressOnlyAfterThePlayingStateHasBeenEntered) {
    Machine m;
    EXPECT_FALSE(m.gm->IsGameInProgress());
    m.gm->SwitchState("GameInProgress");
    // While the playing state's own Enter runs, the manager still answers no; the yes comes once
    // the switch is complete.
    EXPECT_FALSE(m.State("GameInProgress").inGameDuringEnter);
    EXPECT_TRUE(m.gm->IsGameInProgress());
    m.gm->SwitchState("GameOver");
    EXPECT_FALSE(m.gm->IsGameInProgress());
}

// The last state cannot be popped. A push leaves the lower state with Exit and enters the new one
// on top, yet CurrentState stays on the lower one; the pop runs the same pair in the other
// direction.
TEST(GameManager, PushAndPop) {
    Machine m;
    m.calls.clear();
    m.gm->PopState();
    EXPECT_TRUE(m.w.Logs().Has(host::LogLevel::Error, "Can't pop states, only one in stack."));
    EXPECT_TRUE(m.calls.empty());
    m.gm->PushState("Win");
    EXPECT_EQ(m.gm->StateStack().size(), 2u);
    EXPECT_EQ(m.gm->CurrentState, &m.State("Loadout")) << "push leaves the current state alone";
    m.gm->PopState();
    EXPECT_EQ(m.gm->StateStack().size(), 1u);
    EXPECT_EQ(m.calls, (Calls{"Exit(Loadout to Win)", "Enter(Win from Loadout)", "Exit(Win to Loadout)",
                              "Enter(Loadout from Win)"}));
}

TEST(GameManager, ReenablingEmptiesTheStackWithoutExitAndEntersTheFirstAgain) {
    Machine m;
    m.gm->SwitchState("GameInProgress");
    m.calls.clear();
    // Disabling calls nothing on the states. Enabling again starts from the first state with no
    // previous one, so GameInProgress never hears that it was left.
    m.gm->SetEnabled(false);
    m.gm->SetEnabled(true);
    EXPECT_TRUE(m.State("GameInProgress").entered) << "dropped from the stack without an Exit";
    EXPECT_EQ(m.calls, (Calls{"Enter(Loadout from null)"}));
    EXPECT_EQ(m.gm->StateStack().size(), 1u);
    EXPECT_EQ(m.gm->CurrentState, &m.State("Loadout"));
}

TEST(GameManager, EmptyStatesEnterNothing) {
    // The empty list is spelled out because leaving the argument away would give the four default
    // names.
    Machine m(std::vector<std::string>{});
    EXPECT_TRUE(m.calls.empty());
    EXPECT_EQ(m.gm->CurrentState, nullptr);
    EXPECT_TRUE(m.gm->StateStack().empty());
    EXPECT_FALSE(m.gm->IsGameInProgress());
}

TEST(GameManager, DuplicateNamesAreReportedAndNothingIsEntered) {
    // Loadout itself is unique and comes first, but the names are checked as a whole before a
    // state is entered.
    Machine m({"Loadout", "Win", "Win"});
    EXPECT_TRUE(m.calls.empty());
    EXPECT_TRUE(m.w.Logs().Has(host::LogLevel::Error, "Two states are named Win; no state is entered."));
    EXPECT_TRUE(m.gm->StateStack().empty());
    // With nothing entered, a later switch can only enter: there is no state to leave.
    m.gm->SwitchState("Loadout");
    EXPECT_EQ(m.calls, (Calls{"Enter(Loadout from null)"}));
    EXPECT_EQ(m.gm->CurrentState, &m.State("Loadout"));
    EXPECT_EQ(m.gm->StateStack().size(), 1u);
}

TEST(GameManager, ADuplicateManagerIsDestroyedWithoutTakingTheStates) {
    Machine m;
    m.calls.clear();
    // The reference reads as null once the object is destroyed, which the step below brings about.
    host::Ref<host::GameObject> copy(host::Instantiate(m.gm->GetGameObject()));
    m.w.Step(1);
    EXPECT_FALSE(copy);
    EXPECT_TRUE(m.calls.empty()) << "the duplicate entered a state";
    // The copy must not have claimed the states that the first manager runs.
    EXPECT_EQ(m.states[1]->manager, m.gm);
    EXPECT_EQ(GameManager::Instance(), m.gm);
}

// Stopping frees the level's pools; starting resets the level, which frees them too and takes
// the level's coins back to 0.
TEST(GameManager, StartAndStopGoToTheLevelManager) {
    // No `Machine` is needed here: the manager has no states, and only its calls to the level are
    // looked at.
    World w;
    auto& gm = w.Create("GM").AddComponent<GameManager>();
    host::GameObject& spark = w.Create("Spark");
    spark.SetActive(false);
    auto pool = LevelManager::Instance()->GetOrAddPool(spark);
    // An object taken from the pool is active and goes inactive when it is returned, so its active
    // flag tells where it is.
    host::GameObject* out = pool->Get();
    ASSERT_TRUE(out && out->ActiveSelf());
    gm.StopGame();
    EXPECT_FALSE(out->ActiveSelf()) << "back in its pool";

    // Taken out again, so that StartGame has something to put back, and coins are added so that it
    // has something to reset.
    out = pool->Get();
    ScoreManager::Instance()->AddCoins(4, nullptr);
    gm.StartGame();
    EXPECT_FALSE(out->ActiveSelf());
    EXPECT_EQ(ScoreManager::Instance()->GetCurrentCoin(), 0);
}

} // namespace

namespace {

// A screen can go with its scene while the manager lives on: the manager must not touch it again.
TEST(GameManager, AScreenThatIsGoneReadsAsNullAndTheNextSwitchOnlyEnters) {
    Machine m;
    m.gm->SwitchState("GameInProgress");
    m.calls.clear();
    host::Destroy(m.State("GameInProgress").GetGameObject());
    // Index 1 is GameInProgress. Its pointer is dropped before the step destroys the object, or a
    // later search by name would read freed memory.
    m.states.erase(m.states.begin() + 1);
    m.w.Step();
    EXPECT_EQ(m.gm->CurrentState, nullptr);
    EXPECT_FALSE(m.gm->IsGameInProgress());
    // The screen that was current is gone, so there is no Exit to call, and its entry on the stack
    // gives way to the new state.
    m.gm->SwitchState("Loadout");
    EXPECT_EQ(m.calls, (Calls{"Enter(Loadout from null)"}));
    EXPECT_EQ(m.gm->CurrentState, &m.State("Loadout"));
    EXPECT_EQ(m.gm->StateStack().size(), 1u);
}

} // namespace
