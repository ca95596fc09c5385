// The composed arena's cast: the five bots that race the player into each view and the monster
// that joins from level 3, played headless from the start screen.

#include "TheArena.h"
#include "characters/AreaControl.h"
#include "characters/HunterAnimationController.h"
#include "characters/Player.h"
#include "characters/RunnerModel.h"
#include "flow/GameManager.h"
#include "flow/LoadoutState.h"
#include "framework/DataManager.h"
#include "host/core/Trace.h"
#include "host/navigation/NavMeshAgent.h"
#include "host/physics/Rigidbody.h"
#include "host/physics/SphereCollider.h"
#include "host/render/Screen.h"
#include "host/testing/World.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"
#include "level/LevelManager.h"
#include "level/ShotClock.h"
#include "scene/GameScene.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using QVEngine::Scripts::Managers::DataManager;
using QVEngine::Scripts::Managers::GameManager;

// The first start screen opens at it: set before the scene is built.
struct StartLevel {
    // The level goes in through a static of DataManager, so it can be set before any game object
    // exists.
    explicit StartLevel(int level) { DataManager::SetStartLevel(level); }
    // Clearing the static keeps this level from leaking into the next test or table row.
    ~StartLevel() { DataManager::SetStartLevel(std::nullopt); }
};

// The arena at a given first level.
struct Cast {
    // Only the level is passed on here. The other members start from their own initialisers, in
    // the order they are declared, and that order matters.
    explicit Cast(int level) : start(level) {}
    // The listener captures this object, so it has to go before the members do: a line traced
    // during their teardown would otherwise be added to a destroyed vector.
    ~Cast() { host::Trace::RemoveListener(listener); }
    host::testing::World w{OneStepAFrame()};
    StartLevel start; // in the world's run, before its save is first read
    std::vector<std::string> trace;
    // Registered after the vector it fills and before the build below, so lines traced while the
    // scene is built are kept too.
    int listener = host::Trace::AddListener([this](std::string_view line) { trace.emplace_back(line); });
    // Declared last because the build needs the world's scene and the start level already in
    // place.
    GameBuild b = GameScene::Build(w.GetScene(), TheArena());

    LevelManager& Levels() { return *b.levelManager.Get(); }
    const std::string& State() const { return GameManager::Instance()->CurrentState->GetName(); }
    HunterAnimationController& Hunter() { return *Levels().HunterAnimationController.Get(); }
    // Taps the middle of the screen and runs until play begins, for 2 s at most. A failed
    // assertion in here leaves only this helper, and the calling test goes on.
    void TapToStart() {
        w.Tap({host::Screen::Width() * 0.5f, host::Screen::Height() * 0.5f});
        ASSERT_TRUE(w.RunUntil([&] { return State() == "GameInProgress"; }, 2.0f));
    }
    // Counts the lines that hold the text, not its occurrences: a line with two matches adds 1.
    int Count(std::string_view text) const {
        int n = 0;
        for (const auto& line : trace)
            n += line.find(text) != std::string::npos;
        return n;
    }
};

TEST(GameSceneCast, FiveNamedFlaggedBotsFollowThePlayersRunnerAndAllAreBackWhenPlayStarts) {
    Cast c(1);
    // A tap at once: the bots' waits to come back outlast the 1.5 s countdown.
    c.w.Step(1);
    c.TapToStart();
    const auto& players = c.Levels().Players;
    // The player's runner sits at index 0 and the bots at 1 to 5, which is why the loops below
    // start at 1.
    ASSERT_EQ(players.size(), 6u);
    EXPECT_EQ(players[0].Get(), c.b.player.Get());
    EXPECT_FALSE(players[0]->NavigationAgent);
    std::set<std::string> names;
    for (size_t i = 1; i < players.size(); ++i) {
        SCOPED_TRACE(i);
        Player& bot = *players[i].Get();
        ASSERT_TRUE(bot.NavigationAgent);
        EXPECT_TRUE(bot.RootObject().ActiveSelf()) << "in the level although its wait had not run out";
        EXPECT_TRUE(bot.GetComponent<host::Rigidbody>()->IsKinematic()) << "its agent moves it";
        EXPECT_TRUE(bot.GetComponent<RunnerModel>()->IsBuilt());
        names.insert(bot._nameText->GetText());
        EXPECT_TRUE(bot._flag->GetSprite());
        EXPECT_TRUE(bot._flag->GetGameObject().ActiveInHierarchy());
    }
    // The set drops duplicates, so five entries mean that no two bots share a name. An empty name
    // would still count as one entry, hence the next check.
    EXPECT_EQ(names.size(), 5u) << "five different pseudonyms";
    EXPECT_EQ(names.count(""), 0u);
    EXPECT_TRUE(c.b.player->GetComponent<RunnerModel>()->_ring) << "the player's runner stands on its ring";
    EXPECT_FALSE(players[1]->GetComponent<RunnerModel>()->_ring);

    // Running into the view turns the bots; their labels keep one heading.
    c.w.RunFor(6);
    int moved = 0;
    for (size_t i = 1; i < players.size(); ++i) {
        const Player& bot = *players[i].Get();
        // The comparison adds 1 for each bot now more than 3 units from its start position.
        moved += (bot.GetTransform().Position() - bot.StartPos).Magnitude() > 3;
        const host::Vector3 euler = bot._nameCanvas->GetTransform().Rotation().EulerAngles();
        // Whole turns fold to 0 before comparing: a heading of 360 becomes 720, whose remainder is
        // 0.
        EXPECT_NEAR(std::fmod(euler.y + 360.0f, 360.0f), 0.0f, 0.01f);
    }
    EXPECT_EQ(moved, 5) << "every bot heads for the live view";
}

TEST(GameSceneCast, TheMonsterTakesPartFromLevel3WithAZoneThatGrowsWithTheLevel) {
    // Levels 2 and 3 sit on either side of the monster's first appearance; 9 shows that the zone
    // keeps growing.
    const struct {
        int level;
        bool present;
    } cases[] = {{1, false}, {2, false}, {3, true}, {9, true}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.level);
        // Each row builds its own world and drops it at the end of the row, so the start level is
        // set anew for the next build.
        Cast c(row.level);
        c.w.Step(2);
        HunterAnimationController& hunter = c.Hunter();
        EXPECT_EQ(hunter.GetGameObject().ActiveSelf(), row.present);
        // Checked before the skip below, because the shot clock holds the monster's agent even at
        // levels where the monster is inactive.
        EXPECT_EQ(c.b.screens.shotClock->_hunterAgent.Get(), hunter._navigationAgent.Get());
        if (!row.present) continue;
        const float radius = hunter._areaControl->GetComponent<host::SphereCollider>()->Radius();
        // The radius is the level plus 20: 23 at level 3 and 29 at level 9. Whole numbers this
        // small are exact in a float, so plain equality works.
        EXPECT_EQ(radius, static_cast<float>(row.level + 20));
        bool atAStart = false;
        // Any of the layout's start positions will do, within half a unit.
        for (const host::Vector3& p : TheArena().hunterStartPositions)
            atAStart |= (hunter.GetTransform().Position() - p).Magnitude() < 0.5f;
        EXPECT_TRUE(atAStart);
        EXPECT_EQ(hunter._navigationAgent->Speed(), HunterAnimationController::Speed);
        EXPECT_TRUE(hunter._navigationAgent->IsOnNavMesh()) << "it walks from the end of the first frame";
    }
}

TEST(GameSceneCast, TheMonsterKillsTheRunnerItTouchesAndTheLevelIsLost) {
    Cast c(3);
    c.w.Step(2);
    c.TapToStart();
    const host::Vector3 at = c.Hunter().GetTransform().Position();
    auto* body = c.b.player->GetComponent<host::Rigidbody>();
    // The runner is put 3 units to the side, not on the monster, and its velocity is cleared so
    // that it does not drift off.
    body->SetPosition(at + host::Vector3(3, 0, 0));
    body->SetVelocity({});
    ASSERT_TRUE(c.w.RunUntil([&] { return c.State() == "GameOver"; }, 10.0f));
    // The state alone would not tell what ended the level, as a missed shot also leads to
    // GameOver. The trace has to name the hunter as the cause, and exactly once.
    EXPECT_EQ(c.Count(R"("event":"death","runner":0,"name":"You","cause":"hunter")"), 1);
}

} // namespace
