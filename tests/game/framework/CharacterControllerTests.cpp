/*
 * Checks the runner: its sideways and forward movement, its animations, its fall into a gap and
 * the contact hooks of its base class. `Lane` puts the character together while its object is
 * inactive and activates it last, so that the parts and settings are in place when the components
 * start. Tests then feed an input axis, step the world and read the controller's fields, the
 * position and the animator's state. Where the game's state matters, `Lane` also adds a
 * GameManager with two `CountingState` screens; without it, the character moves as if there were
 * nothing to wait for.
 */
#include "characters/CharacterControllers.h"
#include "characters/InputManager.h"
#include "flow/GameManager.h"
#include "framework/Character.h"
#include "framework/CharacterController.h"
#include "framework/HumanoidController.h"
#include "host/animation/Animator.h"
#include "host/core/Time.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/Rigidbody.h"
#include "host/testing/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {
using host::GameObject;
using host::Vector3;
using host::testing::World;
using QVEngine::Scripts::Characters::Character;
using QVEngine::Scripts::Characters::CharacterController;
using QVEngine::Scripts::Characters::HumanoidController;
using QVEngine::Scripts::Managers::GameManager;
using QVEngine::Scripts::Managers::InputManager;

// A screen that only counts its entries.
class CountingState : public GameManager::GameState {
public:
    explicit CountingState(std::string n) : name(std::move(n)) {}
    std::string name;
    int entered = 0;
    void Enter(GameState*) override { ++entered; }
    void Exit(GameState*) override {}
    void Tick() override {}
    const std::string& GetName() const override { return name; }
};

struct Parts {
    // Turning one off leaves that part out, to see how the components cope without it.
    bool box = true, body = true, animator = true;
    Vector3 size{0.8f, 1.44f, 0.8f};
    Vector3 parentAt{}, at{};
};

// A lane character as the lane scene makes one: the controller, the humanoid with its animator on
// the figure under a model object, a box collider and a kinematic body; optionally a parent.
struct Lane {
    World w;
    InputManager* input = nullptr;
    CharacterController* controller = nullptr;
    HumanoidController* humanoid = nullptr;
    host::Animator* animator = nullptr;
    CountingState* over = nullptr;

    // `configure` runs after the defaults below and before activation, so it can override them in
    // time for the controller's start.
    explicit Lane(const Parts& p = {}, bool withScreens = false,
                  const std::function<void(CharacterController&)>& configure = {}) {
        input = &w.Create("Input").AddComponent<InputManager>();
        input->SensitivityX = input->SensitivityY = 50;
        if (withScreens) {
            GameObject& gmObject = w.Create("GameManager");
            // Kept inactive until the states are listed, because enabling the manager enters the
            // first of them; here that is play.
            gmObject.SetActive(false);
            auto& play = w.Create("Play").AddComponent<CountingState>("GameInProgress");
            over = &w.Create("Over").AddComponent<CountingState>("GameOver");
            gmObject.AddComponent<GameManager>().states = {&play, over};
            gmObject.SetActive(true);
        }
        GameObject& parent = w.Create("Road");
        parent.GetTransform().SetPosition(p.parentAt);
        GameObject& go = w.Create("Runner", &parent.GetTransform());
        // Inactive until everything is attached, since the controller measures its collider and
        // start position when it starts.
        go.SetActive(false);
        go.GetTransform().SetLocalPosition(p.at);
        if (p.box) go.AddComponent<host::BoxCollider>().SetSize(p.size);
        if (p.body) go.AddComponent<host::Rigidbody>().SetIsKinematic(true);
        GameObject& model = w.Create("Model", &go.GetTransform());
        // The figure hangs from this object at a fixed height, and a reset has to bring it back
        // here.
        model.GetTransform().SetLocalPosition({0, CharacterController::ModelHeight, 0});
        GameObject& figure = w.Create("Figure", &model.GetTransform());
        humanoid = &go.AddComponent<HumanoidController>();
        if (p.animator) {
            animator = &figure.AddComponent<host::Animator>(
                QVEngine::Scripts::Characters::CharacterControllers::Humanoid());
            humanoid->CharacterAnimator = animator;
        }
        controller = &go.AddComponent<CharacterController>();
        // No delay, no forward movement and no turning, so a test sees only the motion it asks
        // for.
        controller->MovementDelay = 0;
        controller->AutoMoveForward = false;
        controller->RotateByMovement = false;
        if (configure) configure(*controller);
        go.SetActive(true);
    }
    Vector3 At() const { return controller->GetTransform().Position(); }
    void StartMoving() {
        // Waits at most a second for the controller to be ready. An assertion that fails here
        // leaves this helper but not the calling test.
        ASSERT_TRUE(w.RunUntil([&] { return controller->_shouldMove; }, 1));
    }
};

// Puts a box on a named layer, solid or as a trigger. The object is returned so that a test can
// add more to it, such as a body.
GameObject& Box(World& w, const char* name, const char* layer, Vector3 at, Vector3 size, bool trigger) {
    GameObject& go = w.Create(name);
    go.SetLayer(std::string_view(layer));
    go.GetTransform().SetPosition(at);
    auto& box = go.AddComponent<host::BoxCollider>();
    box.SetSize(size);
    box.SetIsTrigger(trigger);
    return go;
}

TEST(CharacterController, SideMovementStaysInTheRoadAroundTheWorldStart) {
    struct Case {
        const char* name;
        float roadWidth, colliderWidth;
        // Half the road less half the collider: (4 - 0.8) / 2 = 1.6 and (4 - 4) / 2 = 0. For the
        // last case (4 - 6) / 2 = -1 is raised to 0, so the limits never swap sides.
        float bound;
    };
    const Case cases[] = {
        {"room to move", 4, 0.8f, 1.6f},
        {"as wide as the road", 4, 4, 0},
        {"wider than the road: held still, not thrown out", 4, 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Parts p;
        p.size.x = c.colliderWidth;
        // The parent is moved as well, so limits taken from the local x of 1 would show up against
        // the world x of 11.
        p.parentAt = {10, 2, 0};
        p.at = {1, 0, 0}; // world x 11, y 2
        Lane lane(p, false, [&](CharacterController& cc) { cc.RoadWidth = c.roadWidth; });
        EXPECT_FLOAT_EQ(lane.controller->_maxBoundsX, c.bound);
        EXPECT_FLOAT_EQ(lane.controller->_startPosX, 11);
        EXPECT_FLOAT_EQ(lane.controller->_startPosY, 2);
        lane.StartMoving();
        for (float axis : {1.0f, -1.0f}) {
            lane.w.SetAxis("Horizontal", axis);
            // Four seconds are enough to reach the edge, so x ends at 12.6 and then 9.4 in the
            // first case.
            lane.w.RunFor(4);
            EXPECT_NEAR(lane.At().x, 11 + axis * c.bound, 1e-3f);
            EXPECT_NEAR(lane.At().y, 2, 1e-4f);
        }
    }
}

TEST(CharacterController, InertiaSmoothsAHeldInput) {
    Lane lane;
    lane.StartMoving();
    lane.w.SetAxis("Horizontal", 1);
    lane.w.Step(30);
    // Half a second covers 0.40 of the way to the input. The next half covers the same share of
    // the remaining 0.60, and 0.40 + 0.24 = 0.64.
    EXPECT_NEAR(lane.controller->_currentMovement, 0.40f, 0.01f);
    lane.w.Step(30);
    EXPECT_NEAR(lane.controller->_currentMovement, 0.64f, 0.01f);
}

// With no inertia and a frame time of 0, a ratio of the two would be 0 / 0. One such NaN would
// stay in the movement and spread to the position.
TEST(CharacterController, NoInertiaWhileTimeStandsStillGivesNoNaN) {
    for (float inertia : {0.0f, -1.0f}) {
        SCOPED_TRACE(inertia);
        Lane lane({}, false, [&](CharacterController& cc) {
            cc.MovementInertia = inertia;
            cc.AutoMoveForward = true;
        });
        lane.StartMoving();
        const Vector3 before = lane.At();
        lane.w.SetAxis("Horizontal", 1);
        host::Time::SetTimeScale(0);
        lane.w.Step(5);
        // The time scale is global, so it goes back to 1 here, before the steps that show movement
        // resuming.
        host::Time::SetTimeScale(1);
        EXPECT_FALSE(std::isnan(lane.controller->_currentMovement));
        EXPECT_EQ(lane.At(), before);
        lane.w.Step(10);
        EXPECT_FLOAT_EQ(lane.controller->_currentMovement, 1) << "the input is taken as it comes";
        EXPECT_GT(lane.At().x, before.x);
    }
}

TEST(CharacterController, MovesForwardOnlyAfterItsDelayAndWhilePlaying) {
    Lane lane({}, true, [](CharacterController& cc) {
        cc.AutoMoveForward = true;
        cc.ForwardSpeed = 6;
        cc.MovementDelay = 0.5f;
    });
    lane.w.RunFor(0.45f);
    EXPECT_FLOAT_EQ(lane.At().z, 0) << "waiting out its delay";
    lane.w.RunFor(1.05f);
    // 1.5 seconds less the delay of 0.5 leave one second at speed 6. The tolerance is about a
    // frame and a half of travel.
    EXPECT_NEAR(lane.At().z, 6, 0.15f);
    GameManager::Instance()->SwitchState("GameOver");
    const float z = lane.At().z;
    lane.w.RunFor(0.5f);
    EXPECT_FLOAT_EQ(lane.At().z, z) << "no level in progress";
}

// Follows the humanoid's two flags. Pushing is set by Push and cleared by Run, not by the end of
// the animation; dying blocks the other requests until StopDying.
TEST(HumanoidController, PushFiresOnceUntilRunAndNothingWhileDying) {
    Lane lane;
    HumanoidController& h = *lane.humanoid;
    lane.w.Step(2);
    EXPECT_EQ(lane.animator->CurrentStateName(), "Run") << "enabling the controller runs";
    h.Push();
    lane.w.Step(2);
    EXPECT_EQ(lane.animator->CurrentStateName(), "Push");
    lane.w.RunFor(1.2f);
    ASSERT_EQ(lane.animator->CurrentStateName(), "Run") << "a push plays once";
    h.Push();
    lane.w.Step(2);
    EXPECT_EQ(lane.animator->CurrentStateName(), "Run") << "still pushing: no second push";
    // Clears the pushing flag, so the next Push counts again.
    h.Run();
    h.Push();
    lane.w.Step(2);
    EXPECT_EQ(lane.animator->CurrentStateName(), "Push");

    h.Die();
    lane.w.Step(2);
    EXPECT_EQ(lane.animator->CurrentStateName(), "Death");
    h.Run();
    h.Idle();
    h.Push();
    lane.w.Step(2);
    EXPECT_EQ(lane.animator->CurrentStateName(), "Death");
    // The earlier push is forgotten, and the one refused during dying has not set the flag.
    EXPECT_FALSE(h._pushing);
    h.StopDying();
    h.Idle();
    lane.w.Step(2);
    EXPECT_EQ(lane.animator->CurrentStateName(), "Idle");
}

TEST(HumanoidController, TheLatestRequestWins) {
    Lane lane;
    lane.humanoid->Idle();
    lane.w.Step(2);
    lane.humanoid->Idle(); // already idle: the trigger would stay set
    lane.humanoid->Run();
    // A full second, so that an Idle request left over would have had time to pull the figure out
    // of Run.
    lane.w.RunFor(1);
    EXPECT_EQ(lane.animator->CurrentStateName(), "Run");
}

TEST(CharacterController, APushOnACubeAndAFallOverAGapIntoGameOver) {
    Lane lane({}, true, [](CharacterController& cc) {
        cc.AutoMoveForward = true;
        cc.ForwardSpeed = 6;
    });
    GameManager::Instance()->SwitchState("GameInProgress");
    Box(lane.w, "Cube", "GameCube", {0, 0, 2}, {1, 1, 0.5f}, true);
    // The two gaps reach from z 4.5 to 5.5 and from 5.3 to 6.3. They overlap, so the falling
    // runner can touch both, and the second must not start another fall.
    Box(lane.w, "Gap", "Gap", {0, 0, 5}, {4, 1, 1}, true);
    Box(lane.w, "Gap 2", "Gap", {0, 0, 5.8f}, {4, 1, 1}, true);
    ASSERT_TRUE(lane.w.RunUntil([&] { return lane.animator->CurrentStateName() == "Push"; }, 1));
    ASSERT_TRUE(lane.w.RunUntil([&] { return lane.controller->_falling; }, 2));
    // The fall is left to physics: the controller turns itself off and the body is no longer
    // kinematic, so gravity takes it.
    EXPECT_FALSE(lane.controller->Enabled());
    EXPECT_FALSE(lane.controller->GetComponent<host::Rigidbody>()->IsKinematic());
    EXPECT_TRUE(lane.humanoid->_dying);
    const float fellAt = lane.At().y;
    lane.w.RunFor(1.0f);
    EXPECT_LT(lane.At().y, fellAt - 1) << "it drops";
    EXPECT_EQ(lane.over->entered, 0);
    // The wait is 1.1 seconds: after 1.0 the screen has not been entered, after 1.2 it has.
    lane.w.RunFor(0.2f);
    EXPECT_EQ(lane.over->entered, 1) << "1.1 s after the gap, once however many gaps it touched";
    EXPECT_TRUE(lane.controller->GetComponent<host::Rigidbody>()->IsKinematic());
    EXPECT_FALSE(lane.humanoid->_dying);

    // Undoes what the fall changed in place, rotation and hierarchy; the model must be back under
    // the controller at its height.
    lane.controller->ResetPosition();
    EXPECT_EQ(lane.At(), Vector3(0, 0, 0));
    EXPECT_EQ(lane.controller->GetTransform().Rotation(), host::Quaternion::identity());
    host::Transform& model = *lane.animator->GetTransform().Parent();
    EXPECT_EQ(model.Parent(), &lane.controller->GetTransform());
    EXPECT_EQ(model.LocalPosition(), Vector3(0, CharacterController::ModelHeight, 0));
    // Position and state are reset separately: enabling is what clears the falling flag and the
    // movement.
    lane.controller->SetEnabled(true);
    EXPECT_FALSE(lane.controller->_falling);
    EXPECT_EQ(lane.controller->_currentMovement, 0);
}

TEST(CharacterController, MissingPartsAreSkippedWithAWarning) {
    Parts p;
    p.box = p.body = p.animator = false;
    Lane lane(p, false, [](CharacterController& cc) { cc.AutoMoveForward = true; });
    EXPECT_TRUE(lane.w.Logs().Contains("CharacterController on Runner: no BoxCollider"));
    // Without a collider the width counts as 0, so the limit is half of the road's 4.
    EXPECT_FLOAT_EQ(lane.controller->_maxBoundsX, 2) << "kept in the road as a point";
    EXPECT_TRUE(lane.w.Logs().Contains("HumanoidController on Runner: no CharacterAnimator"));
    // Without a body its own trigger finds nothing; a kinematic gap with a body reports the touch.
    GameObject& gap = Box(lane.w, "Gap", "Gap", {0, 0, 3}, {4, 1, 1}, true);
    gap.AddComponent<host::Rigidbody>().SetIsKinematic(true);
    // Added only now, after the warning about the missing collider. A trigger contact needs a body
    // on at least one side, and here the gap has it.
    lane.controller->GetGameObject().AddComponent<host::BoxCollider>();
    ASSERT_TRUE(lane.w.RunUntil([&] { return lane.controller->_falling; }, 2));
    EXPECT_TRUE(lane.w.Logs().Contains("CharacterController on Runner: no Rigidbody"));
    lane.w.RunFor(1.2f);
    EXPECT_EQ(lane.w.Logs().Count(host::LogLevel::Error), 1) << "only the missing GameOver screen";
}

// A character that records what its hooks are given.
class RecordingCharacter : public Character {
public:
    // The hooks write through this without a check, so it has to be set before the first contact.
    std::vector<std::string>* calls = nullptr;

protected:
    void CollisionEnter(GameObject& o) override { calls->push_back("CollisionEnter " + o.Name()); }
    void CollisionExit(GameObject& o) override { calls->push_back("CollisionExit " + o.Name()); }
    void TriggerEnter(GameObject& o) override { calls->push_back("TriggerEnter " + o.Name()); }
    void TriggerExit(GameObject& o) override { calls->push_back("TriggerExit " + o.Name()); }
};

TEST(Character, ContactsReachTheHooksWithTheOtherObject) {
    World w;
    std::vector<std::string> calls;
    GameObject& hero = w.Create("Hero");
    hero.AddComponent<host::BoxCollider>();
    // Without gravity the hero stays where the test puts it between the steps.
    hero.AddComponent<host::Rigidbody>().SetUseGravity(false);
    hero.AddComponent<RecordingCharacter>().calls = &calls;
    GameObject& wall = Box(w, "Wall", "Default", {0, 0, 3}, {4, 2, 1}, false);
    GameObject& coin = Box(w, "Coin", "Default", {0, 0, -3}, {1, 1, 1}, true);
    // The wall's near face is at z 2.5, so the first position reaches into it. The return to the
    // middle after each contact is what causes the exits.
    for (Vector3 at : {Vector3(0, 0, 2.2f), Vector3(0, 0, 0), Vector3(0, 0, -3), Vector3(0, 0, 0)}) {
        hero.GetComponent<host::Rigidbody>()->SetPosition(at);
        w.Step(3);
    }
    (void)wall;
    (void)coin;
    // The whole list is compared, so a repeated enter during the three steps, or a trigger
    // reported as a collision, would fail.
    EXPECT_EQ(calls, (std::vector<std::string>{"CollisionEnter Wall", "CollisionExit Wall",
                                               "TriggerEnter Coin", "TriggerExit Coin"}));
}

} // namespace
