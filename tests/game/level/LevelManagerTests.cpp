/*
 * Drives the level manager through a whole attempt, from set-up and reset to the verdict on a
 * shot, the change of level and the sending of bots to a view. Tests build a small arena, enter
 * play, set the runners' IsAlive flags by hand and call CheckPlayers directly; no frame runs
 * between, so the flags reach the check as set. Play has to come first, since a check outside it
 * changes nothing. Results are read back from the game state, the active runner roots, the green
 * icons and the trace lines, while saved level and coins go through the DataManager and
 * ScoreManager singletons.
 */
#include "LevelArena.h"

#include "base/LevelPart.h"
#include "framework/DataManager.h"
#include "level/ScoreManager.h"

#include <gtest/gtest.h>

#include <climits>

using arena::LevelArena;
using QVEngine::Scripts::Managers::DataManager;
using Lines = std::vector<std::string>;

namespace {

// The textures come back in creation order, and the caller's list keeps them alive, so a test can
// follow each one by its pointer.
std::vector<std::shared_ptr<host::RenderTexture>> Photos(int n) {
    std::vector<std::shared_ptr<host::RenderTexture>> out;
    for (int i = 0; i < n; ++i)
        out.push_back(host::RenderTexture::GetTemporary(960, 540, 16));
    return out;
}

TEST(LevelManager, CreationLoadsTheLevelAndRegistersTheEffectPools) {
    LevelArena a(1);
    EXPECT_EQ(a.levels->CurrentLevel(), DataManager::Instance()->Level);
    for (const char* key : {"LaserBurst", "DeathBurst", "Splash"})
        EXPECT_TRUE(a.levels->Pools().count(key)) << key;
    // Both complaints about the runner list contain this text, so its absence shows the list was
    // accepted as given.
    EXPECT_FALSE(a.w.Logs().Has("Players[0]"));
}

// Records its resets in a list the test owns.
class RecordingPart : public LevelPart {
public:
    // Must be set before the first reset, which writes through it unchecked; the test's part
    // helper does so right after adding the component.
    std::vector<std::string>* resets = nullptr;
    void ResetForAttempt() override { resets->push_back(GetGameObject().Name()); }
};

// Every part resets once through the one call, in the order it was added, and none that is gone;
// the start screen makes that call as it places the runners, and a new scene's parts replace the
// last one's.
TEST(LevelManager, ThePartsOfTheLevelResetThroughOneCall) {
    LevelArena a(0);
    std::vector<std::string> resets;
    auto part = [&](const char* name) -> RecordingPart& {
        RecordingPart& p = a.w.Create(name).AddComponent<RecordingPart>();
        p.resets = &resets;
        return p;
    };
    RecordingPart& pad = part("Pad");
    RecordingPart& coin = part("Coin");
    RecordingPart& gone = part("Gone");
    a.levels->AddPart(pad);
    a.levels->AddPart(coin);
    // The second add of the same part must not give it a second reset: the list expected below
    // names Pad once.
    a.levels->AddPart(pad);
    a.levels->AddPart(gone);
    host::Destroy(gone.GetGameObject());
    // Gives the destroy a frame to take effect before the parts are reset.
    a.w.Step();
    a.levels->ResetParts();
    EXPECT_EQ(resets, (Lines{"Pad", "Coin"}));

    a.Play();
    // Cleared after play begins, so that only the switch back to the start screen can fill the
    // list.
    resets.clear();
    a.gm->SwitchState("Loadout");
    EXPECT_EQ(resets, (Lines{"Pad", "Coin"})) << "entering the start screen";

    resets.clear();
    a.levels->ForgetScene();
    a.levels->ResetParts();
    EXPECT_TRUE(resets.empty());
}

TEST(LevelManager, ThePlayersRunnerMustComeFirst) {
    {
        // Only the bot is listed, while the manager's Player is runner 0, so there is nothing to
        // move to the front.
        LevelArena missing(1, {1});
        EXPECT_TRUE(missing.w.Logs().Has(
            "LevelManager: Players[0] must be the player's runner, and it is not in the list."));
    }
    // Runner 0 starts at index 2. Moving it to the front gives 0, 1, 2; swapping it with the first
    // entry would give 0, 2, 1 and break the bots' order.
    LevelArena a(2, {1, 2, 0});
    EXPECT_TRUE(
        a.w.Logs().Has("LevelManager: Players[0] must be the player's runner; moved it there from index 2."));
    ASSERT_EQ(a.levels->Players.size(), 3u);
    EXPECT_EQ(a.levels->Players[0].Get(), &a.Runner(0));
    EXPECT_EQ(a.levels->Players[1].Get(), &a.Runner(1)) << "the bots keep their order";
    EXPECT_EQ(a.levels->Players[2].Get(), &a.Runner(2));
}

TEST(LevelManager, AHazardDeathEndsTheLevelAtOnceTouchingNoBotOrIcon) {
    LevelArena a(2);
    a.Play();
    // Two green icons out of three is a pattern the end of a level would not leave, so finding it
    // unchanged proves the icons were not redrawn.
    a.icons->SetImagesColor(2);
    // No runner is flagged here, so an ordinary shot would have removed both bots; the hazard flag
    // makes the check skip them.
    a.levels->CheckPlayers(1, true);
    EXPECT_EQ(a.State(), "GameOver");
    EXPECT_EQ(a.Green(), (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(a.Root(1).ActiveSelf());
    EXPECT_TRUE(a.Root(2).ActiveSelf());
}

TEST(LevelManager, MissedShotKillsThePlayerAndTheBotsOutOfViewAndLosesOnce) {
    LevelArena a(3);
    a.Play();
    a.Runner(2).IsAlive = true; // the only one in view
    a.levels->CheckPlayers(1, false);
    EXPECT_EQ(a.State(), "GameOver");
    EXPECT_FALSE(a.Root(0).ActiveSelf());
    EXPECT_FALSE(a.Root(1).ActiveSelf());
    EXPECT_TRUE(a.Root(2).ActiveSelf());
    EXPECT_FALSE(a.Root(3).ActiveSelf());
    // Effect 1 is DeathBurst and effect 0 LaserBurst, in the order the arena makes its templates.
    // Runners 0, 1 and 3 die, hence three bursts.
    EXPECT_EQ(a.ActiveEffects(1), 3u) << "the ordinary death burst for each";
    EXPECT_EQ(a.ActiveEffects(0), 0u);
    EXPECT_EQ(a.Green(), (std::vector<bool>{true, false, false, false}));
    // The arena attaches its trace listener before it creates the GameManager, which is why the
    // opening Loadout state is counted too.
    EXPECT_EQ(a.Events("state").size(), 3u) << "Loadout, GameInProgress, GameOver once";
    EXPECT_EQ(a.Events("death"), (Lines{R"("event":"death","runner":0,"name":"You","cause":"shot"})",
                                        R"("event":"death","runner":1,"name":"Bot1","cause":"shot"})",
                                        R"("event":"death","runner":3,"name":"Bot3","cause":"shot"})"}));
}

TEST(LevelManager, ThePlayerInTheLastPhotoWinsWithTheAlbumNewestFirst) {
    LevelArena a(2);
    a.Play();
    auto photos = Photos(3);
    // Photos are stored oldest first, so the album's slot 0 should receive the last of them.
    a.levels->PhotoTextures = {photos[0], photos[1], photos[2]};
    a.Runner(0).IsAlive = true;
    a.Runner(1).IsAlive = true;
    a.levels->CheckPlayers(0, false);
    EXPECT_EQ(a.State(), "Win");
    EXPECT_TRUE(a.Root(1).ActiveSelf());
    EXPECT_FALSE(a.Root(2).ActiveSelf());
    EXPECT_EQ(a.Green(), (std::vector<bool>{true, false, false})) << "a level that ends shows one icon";
    EXPECT_EQ(a.album->_photos[0]->GetTexture(), photos[2]);
    EXPECT_EQ(a.album->_photos[1]->GetTexture(), photos[1]);
    EXPECT_EQ(a.album->_photos[2]->GetTexture(), photos[0]);
}

TEST(LevelManager, ASurvivedShotCountsTheSurvivorsAndClearsTheirFlags) {
    LevelArena a(5);
    a.Play();
    for (size_t i : {0u, 2u, 4u})
        a.Runner(i).IsAlive = true;
    a.levels->CheckPlayers(2, false);
    EXPECT_EQ(a.State(), "GameInProgress");
    // Icons show a count, not who survived: runners 0, 2 and 4 live, and the first three icons are
    // green.
    EXPECT_EQ(a.Green(), (std::vector<bool>{true, true, true, false, false, false}));
    for (size_t i = 0; i <= 5; ++i) {
        SCOPED_TRACE(i);
        // Survivors lose their flag as well, so each has to be seen again to survive the next
        // shot.
        EXPECT_FALSE(a.Runner(i).IsAlive);
        EXPECT_EQ(a.Root(i).ActiveSelf(), i == 0 || i == 2 || i == 4);
    }
}

TEST(LevelManager, OutsidePlayNoCheckAndNoHazardChangesAnything) {
    LevelArena a(1);
    a.Play();
    a.Runner(0).IsAlive = true;
    a.Runner(1).IsAlive = true;
    a.levels->CheckPlayers(0, false);
    ASSERT_EQ(a.State(), "Win");
    a.Runner(1).IsAlive = false; // it walks off the view
    // Bots walk on the won screen: a late check or a hazard must not make the level a loss.
    a.levels->CheckPlayers(1, false);
    a.levels->CheckPlayers(1, true);
    a.Runner(0).Dead(false, true, false);
    a.Runner(1).Dead(false, false, true);
    EXPECT_EQ(a.State(), "Win");
    EXPECT_TRUE(a.Root(0).ActiveSelf());
    EXPECT_TRUE(a.Root(1).ActiveSelf());
    EXPECT_TRUE(a.Events("death").empty());
}

TEST(LevelManager, NextLevelBanksTheCoinsSavesAndEmptiesThePhotos) {
    LevelArena a(0);
    DataManager& data = *DataManager::Instance();
    ScoreManager& score = *ScoreManager::Instance();
    struct Case {
        int level, levelCoins, saved, wantLevel, wantCoins;
    };
    // The first case adds 30 to 100. In the second, 10 more than INT_MAX - 5 would overflow, and
    // the total must stop at INT_MAX. Levels must rise from case to case, because the loop below
    // can only move forward.
    for (const Case& c : {Case{4, 30, 100, 5, 130}, Case{7, 10, INT_MAX - 5, 8, INT_MAX}}) {
        SCOPED_TRACE(c.level);
        while (a.levels->CurrentLevel() < c.level)
            a.levels->NextLevel();
        a.levels->PhotoTextures = Photos(2);
        // Coins are set only after the loop, as each NextLevel call in it banks and saves too; the
        // trace is cleared for the same reason.
        score.ResetCoins();
        score.AddCoins(c.levelCoins, nullptr);
        data.Coins = c.saved;
        a.trace.clear();
        a.levels->NextLevel();
        EXPECT_EQ(a.levels->CurrentLevel(), c.wantLevel);
        EXPECT_TRUE(a.levels->PhotoTextures.empty());
        ASSERT_FALSE(a.Events("save").empty());
        EXPECT_EQ(a.Events("save").back(), R"("event":"save","level":)" + std::to_string(c.wantLevel) +
                                               R"(,"coins":)" + std::to_string(c.wantCoins) +
                                               R"(,"highScore":0,"ok":true})");
    }
}

TEST(LevelManager, AnAttemptPlaysTheSavedLevelSetAfterCreation) {
    LevelArena a(0);
    DataManager& data = *DataManager::Instance();
    data.Level = 6; // a designer's start level, set once the services exist
    // The manager takes up the saved level on Reset, and NextLevel then writes the following one,
    // 7, back to the data.
    a.levels->Reset();
    EXPECT_EQ(a.levels->CurrentLevel(), 6);
    a.levels->NextLevel();
    EXPECT_EQ(data.Level, 7);
    data.Level = -3; // a damaged value counts as level 1
    a.levels->Reset();
    EXPECT_EQ(a.levels->CurrentLevel(), 1);
}

TEST(LevelManager, EachAttemptStartsWithNoPhotosNoCoinsAndItsLevelEntry) {
    LevelArena a(0);
    LevelData entry;
    entry.Level = a.levels->CurrentLevel();
    entry.FinishLine = a.effects[0];
    // The entry for level 99 stands first, so a lookup by position rather than by level number
    // would return the wrong one.
    a.levels->Levels = {LevelData{99, {}}, entry};
    a.levels->PhotoTextures = Photos(2); // left by a lost attempt
    ScoreManager::Instance()->AddCoins(5, nullptr);
    a.Play();
    EXPECT_TRUE(a.levels->PhotoTextures.empty());
    EXPECT_EQ(ScoreManager::Instance()->GetCurrentCoin(), 0);
    ASSERT_NE(a.levels->CurrentLevelData(), nullptr);
    EXPECT_EQ(a.levels->CurrentLevelData()->FinishLine.Get(), a.effects[0]);
    a.levels->Levels.clear();
    a.levels->Reset();
    EXPECT_EQ(a.levels->CurrentLevelData(), nullptr) << "no entry for the level: play goes on";
}

TEST(LevelManager, ANewViewSendsTheStandingBotsIntoItsBox) {
    LevelArena a(2);
    a.Play();
    // Killed before the view is announced, so this bot must be passed over when destinations are
    // handed out.
    a.Runner(2).Dead(false, false, false);
    host::MeshCollider& view = a.ShowView({0, 0.05f, 8}, 12);
    a.levels->SetDestinations(&view);
    EXPECT_EQ(a.levels->ActiveFovMeshCollider.Get(), &view);
    host::NavMeshAgent* bot = a.Runner(1).NavigationAgent.Get();
    // A bot standing still out of view draws its wait again after a second (its animation driver
    // does that): the longest is that second and a wait of 2 s.
    ASSERT_TRUE(a.w.RunUntil([&] { return bot->HasPath(); }, 3.1f));
    const host::Vector3 d = bot->Destination();
    // The view reaches 6 units from its centre at (0, 8), but destinations are expected within 2:
    // x from -2 to 2 and z from 6 to 10, with 0.01 of tolerance.
    EXPECT_GE(d.x, -2.01f);
    EXPECT_LE(d.x, 2.01f);
    EXPECT_GE(d.z, 5.99f);
    EXPECT_LE(d.z, 10.01f);
    EXPECT_FALSE(a.Runner(2).NavigationAgent->HasPath()) << "a dead bot is given no destination";
}

} // namespace
