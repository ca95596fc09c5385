/*
 * Checks the endless-runner lane from its text layout up to whole play sessions. The first test
 * edits the shipped JSON and compares the reader's error texts. The scene tests build a world and
 * drive it with screen taps and frame steps, as a player would, then read the result from the
 * course and the manager singletons. A tap on a scene button leaves a request in SceneSwitch, and
 * ApplyPending carries it out, so both are needed before the other scene exists. The managers
 * outlive that swap, which is why the last test compares their pointers before and after.
 */
#include "app/AssetPaths.h"
#include "autopilot/Autopilot.h"
#include "characters/Player.h"
#include "characters/RunnerModel.h"
#include "flow/GameManager.h"
#include "framework/CharacterController.h"
#include "framework/CharacterManager.h"
#include "framework/DataManager.h"
#include "host/core/Scene.h"
#include "host/navigation/NavigationSystem.h"
#include "host/render/Screen.h"
#include "host/testing/World.h"
#include "host/ui/Button.h"
#include "lane/LaneCourse.h"
#include "lane/LaneStartState.h"
#include "level/LevelManager.h"
#include "scene/GameScene.h"
#include "scene/LaneLayout.h"
#include "scene/LaneScene.h"
#include "scene/SceneSwitch.h"
#include "tests/game/framework/SaveFiles.h"
#include "tests/game/scene/TheArena.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {
using host::testing::World;
using QVEngine::Scripts::Managers::DataManager;
using QVEngine::Scripts::Managers::GameManager;

std::string LaneText() {
    std::ifstream in(app::FindAssetsDir() / "lane.json");
    return {std::istreambuf_iterator<char>(in), {}};
}

// The function-local static is read from disk once and lives until the program ends, so callers
// may keep its address, as SceneSwitch is given it here. The check runs on each call, so a layout
// that fails to load is reported in each test that asks for it.
const LaneLayout& TheLane() {
    static const LaneLayoutResult lane = LoadLaneLayout(app::FindAssetsDir() / "lane.json");
    EXPECT_TRUE(lane.ok()) << lane.error;
    return lane.layout;
}

// The game's lane with one value replaced: `from` must occur in the text.
std::string Edited(const std::string& from, const std::string& to) {
    std::string text = LaneText();
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // Only the first occurrence changes. EXPECT_NE does not stop the function, and replace at npos
    // would throw, hence the guard; a missing text comes back unedited.
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(LaneLayout, BadValuesAreNamedByTheirPointer) {
    struct Case {
        std::string text;
        std::string error;
    };
    // Limits in the messages follow from the layout itself: with 3 lanes, indices run 0 to 2 and a
    // gap may list at most 2, so [0, 1, 2] is refused as a whole array while [1, 1] is refused at
    // its second entry. The last case is 14 characters long, which is where the parser reports
    // column 14.
    const Case cases[] = {
        {Edited("\"lanes\": 3", "\"lanes\": 0"),
         "lane.json: /road/lanes: expected a whole number from 1 to 7"},
        {Edited("\"lanes\": [\n        2\n      ]", "\"lanes\": [0, 1, 2]"),
         "lane.json: /gaps/0/lanes: expected an array of 1 to 2 lane numbers (a gap leaves a lane to run "
         "on)"},
        {Edited("\"lanes\": [\n        2\n      ]", "\"lanes\": [3]"),
         "lane.json: /gaps/0/lanes/0: expected a whole number from 0 to 2"},
        {Edited("\"lanes\": [\n        2\n      ]", "\"lanes\": [1, 1]"),
         "lane.json: /gaps/0/lanes/1: expected a lane number not listed before in this gap"},
        {Edited("\"startLane\": 1", "\"startLane\": 1, \"speed\": 3"),
         "lane.json: /character/speed: expected a known key here (one of: name, startLane, size, "
         "forwardSpeed, "
         "leftRightSpeed, movementInertia, movementDelay, rotationSmooth, rotationAngleY, rotationAngleZ, "
         "color)"},
        {Edited("\"z\": 18.0,\n      \"count\": 6", "\"z\": 455,\n      \"count\": 6"),
         "lane.json: /coins/0/count: expected a count whose last coin lies "
         "on the road (by z 460)"},
        {Edited("\"curveStrength\": 0.0035", "\"curveStrength\": \"bent\""),
         "lane.json: /world/curveStrength: expected a number in [-0.1, 0.1]"},
        {"{\"version\": 1,",
         "lane.json: (root): expected valid JSON (line 1, column 14: syntax error while parsing "
         "object key - unexpected end of input; expected string literal)"},
    };
    // The unedited text has to load first, otherwise the errors below could come from the file
    // rather than from the edits.
    ASSERT_TRUE(ReadLaneLayout(LaneText(), "lane.json").ok());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(ReadLaneLayout(c.text, "lane.json").error, c.error);
    }
}

// A short lane: three coins in the start lane, then a hole across it and the lane to its left.
const LaneLayout& ShortLane() {
    // Works on a copy, so TheLane() stays as loaded for the other tests.
    static const LaneLayout layout = [] {
        LaneLayout l = TheLane();
        l.road.length = 40;
        // The hole runs from z 12 to 16 over lanes 0 and 1, which leaves lane 2 as the only way
        // past.
        l.gaps = {{12, 4, {0, 1}}};
        l.cubes = {{2, 6, 1.2f, 8}};
        l.coins = {{1, 3, 3, 2}};
        return l;
    }();
    return layout;
}

struct LaneWorld {
    World w;
    SceneSwitch scenes{&TheArena(), &ShortLane()};
    LaneSceneBuild lane;
    // The scene is built in the constructor body because it is handed the address of `scenes`,
    // which must be constructed by then.
    LaneWorld() : w(OneStepAFrame()) { lane = LaneScene::Build(w.GetScene(), ShortLane(), &scenes); }
    const std::string& State() { return GameManager::Instance()->CurrentState->GetName(); }
    void Tap() { w.Tap({host::Screen::Width() * 0.5f, host::Screen::Height() * 0.5f}); }
};

TEST(LaneScene, ARunPicksCoinsFallsIntoAGapBanksThemAndRestartsFresh) {
    LaneWorld lw;
    LaneCourse& course = *lw.lane.course;
    auto& runner = *course.Controller;
    lw.w.Step(5);
    EXPECT_EQ(lw.State(), "Loadout");
    EXPECT_EQ(runner.GetTransform().Position().z, 0) << "it waits on the start screen";
    // Created before the run begins, so the count of 1 below covers the whole run and its end.
    save_files::SaveEvents saves;
    lw.Tap();
    EXPECT_EQ(lw.State(), "GameInProgress");
    ASSERT_TRUE(lw.w.RunUntil([&] { return lw.State() == "GameOver"; }, 5));
    EXPECT_GT(runner.GetTransform().Position().z, 12) << "over the hole";
    EXPECT_LT(runner.GetTransform().Position().z, 16) << "in it, not carried onto the road beyond";
    EXPECT_LT(runner.GetTransform().Position().y, 0) << "below the road's top";
    EXPECT_EQ(course.RunCoins(), 0) << "banked";
    // Nobody steers, so the runner stays in the start lane and meets all three coins before the
    // hole.
    EXPECT_EQ(DataManager::Instance()->Coins, 3);
    EXPECT_EQ(saves.count, 1);
    EXPECT_NE(saves.last.find("\"coins\":3"), std::string::npos);

    lw.w.Tap(Autopilot::CentreOf(*lw.lane.screens.restartButton));
    ASSERT_EQ(lw.State(), "Loadout");
    EXPECT_EQ(runner.GetTransform().Position(), host::Vector3(course.LaneX[1], 0.722f, 0));
    EXPECT_TRUE(runner.Enabled());
    for (const auto& coin : course.Coins)
        EXPECT_TRUE(coin->ActiveInHierarchy());
    lw.Tap();
    // Long enough to reach a coin but too short to reach the hole, so the coins are still counted
    // on the run and not yet banked.
    lw.w.RunFor(0.6f);
    EXPECT_EQ(lw.State(), "GameInProgress");
    EXPECT_GT(course.RunCoins(), 0) << "a new run picks the coins up again";

    // The fall's screen also leads back to the arena.
    ASSERT_TRUE(lw.w.RunUntil([&] { return lw.State() == "GameOver"; }, 5));
    // Checked before the tap so that the request seen afterwards can only come from the button.
    EXPECT_FALSE(lw.scenes.HasRequest());
    lw.w.Tap(Autopilot::CentreOf(*lw.lane.screens.overArenaButton));
    EXPECT_TRUE(lw.scenes.HasRequest()) << "ARENA asks for the arena";
}

TEST(LaneScene, TheVirtualPlayerSteersRoundTheGaps) {
    LaneWorld lw;
    Autopilot pilot(7);
    // No tap starts the run here: the pilot has to leave the start screen itself, then move to
    // lane 2. It gets at most 200 frames, and passing z 20 puts it clear of the hole's end at 16.
    for (int i = 0; i < 200 && lw.State() != "GameOver"; ++i) {
        pilot.Act(lw.w.FrameTime());
        lw.w.Step();
    }
    EXPECT_EQ(lw.State(), "GameInProgress") << "round the hole at z 12";
    EXPECT_GT(lw.lane.course->Controller->GetTransform().Position().z, 20);
}

TEST(SceneSwitch, EachStartScreenLeadsToTheOtherSceneAndTheServicesSurvive) {
    World w(OneStepAFrame());
    SceneSwitch scenes(&TheArena(), &TheLane());
    host::Scene& scene = w.GetScene();
    scenes.Load(scene, SceneSwitch::Which::Arena);
    w.Step(5);
    GameManager* gm = GameManager::Instance();
    DataManager* data = DataManager::Instance();
    LevelManager* levels = LevelManager::Instance();
    ASSERT_EQ(gm->CurrentState->GetName(), "Loadout");
    host::Button* toLane = nullptr;
    for (host::Button* b : scene.FindObjectsOfType<host::Button>())
        if (b->GetGameObject().Name() == "LaneButton") toLane = b;
    ASSERT_NE(toLane, nullptr);
    auto* characters = QVEngine::Scripts::Managers::CharacterManager::Instance();
    // Chosen while the arena is still loaded, so the lane can only show this colour if the choice
    // survives the switch.
    characters->CurrentCharacterName("LIME");
    w.Tap(Autopilot::CentreOf(*toLane));
    ASSERT_TRUE(scenes.ApplyPending(scene));
    EXPECT_EQ(QVEngine::Scripts::Managers::CharacterManager::Instance(), characters);
    LaneCourse* course = scene.FindFirstObjectOfType<LaneCourse>();
    ASSERT_NE(course, nullptr);
    auto* look = course->Controller->GetGameObject().GetComponentInChildren<RunnerModel>();
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->_bodyColor, characters->CurrentCharColor()) << "the lane wears the chosen character";
    EXPECT_EQ(look->_bodyColor, characters->CurrentCharacter()->CharColor);
    EXPECT_EQ(scene.Find("Arena"), nullptr) << "the arena is unloaded";
    EXPECT_NE(scene.FindFirstObjectOfType<LaneCourse>(), nullptr);
    EXPECT_EQ(GameManager::Instance(), gm);
    EXPECT_EQ(DataManager::Instance(), data);
    EXPECT_EQ(LevelManager::Existing(), levels) << "it waits for the arena";
    EXPECT_TRUE(gm->CurrentState->GetGameObject().GetComponent<LaneStartState>());
    w.Step(5);
    // Set directly instead of playing a run; the value is read again once the arena is back.
    data->Coins = 7; // banked in the lane

    auto* start = gm->CurrentState->GetGameObject().GetComponent<LaneStartState>();
    w.Tap(Autopilot::CentreOf(*start->ArenaButton));
    ASSERT_TRUE(scenes.ApplyPending(scene));
    EXPECT_EQ(scene.FindFirstObjectOfType<LaneCourse>(), nullptr);
    EXPECT_EQ(LevelManager::Instance(), levels);
    ASSERT_NE(levels->Player.Get(), nullptr);
    // The same LevelManager serves both arena loads, so runners left in its list from the first
    // load would push the count above 6.
    EXPECT_EQ(levels->Players.size(), 6u) << "the arena's runners, not the old ones too";
    EXPECT_EQ(gm->CurrentState->GetName(), "Loadout");
    EXPECT_EQ(DataManager::Instance()->Coins, 7);
    EXPECT_TRUE(scene.GetSystem<host::NavigationSystem>().IsBuilt());
    w.Step(5);
    w.Tap({host::Screen::Width() * 0.5f, host::Screen::Height() * 0.5f});
    EXPECT_TRUE(w.RunUntil([&] { return gm->IsGameInProgress(); }, 5)) << "the arena plays again";
    // The log belongs to the world, so this covers both switches and the restarted arena.
    EXPECT_EQ(w.Logs().Count(host::LogLevel::Error), 0);
}

} // namespace
