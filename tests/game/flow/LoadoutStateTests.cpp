// The start screen on the small level arena: the countdown's timing, the runners' return, the
// bots' names and flags, the start positions, the level's shot time, the switches, and the
// obstacles, glass, punch pads and laser it resets for every level.

#include "tests/game/hazards/HazardArena.h"
#include "tests/game/level/LevelArena.h"

#include "framework/DataManager.h"
#include "framework/SoundManager.h"
#include "host/core/GameObject.h"
#include "host/platform/Preferences.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"
#include "kit/FlagPool.h"
#include "kit/PseudoPool.h"
#include "level/ShotClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using arena::LevelArena;
using QVEngine::Scripts::Managers::DataManager;
using QVEngine::Scripts::Managers::SoundManager;

// The cast is unchecked, so it holds only while the start screen is the first entry in the
// manager's list of states.
LoadoutState& Loadout(LevelArena& a) {
    return *static_cast<LoadoutState*>(a.gm->states.front().Get());
}

// The names are distinct, Name0, Name1 and so on; n = 0 gives a pool that exists but holds
// nothing.
std::shared_ptr<const Quokka::Pattern::Random::PseudoPool> Names(int n) {
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i)
        names.push_back("Name" + std::to_string(i));
    return std::make_shared<const Quokka::Pattern::Random::PseudoPool>("Names", names);
}

// Each sprite gets a texture of its own, so no two flags are the same object. As with the names, 0
// gives an empty pool.
std::shared_ptr<const Quokka::Pattern::Random::FlagPool> Flags(int n) {
    std::vector<std::shared_ptr<host::Sprite>> flags;
    for (int i = 0; i < n; ++i)
        flags.push_back(host::Sprite::Create(host::Texture2D::Create(2, 2, "Flag")));
    return std::make_shared<const Quokka::Pattern::Random::FlagPool>("Flags", flags);
}

TEST(LoadoutState, ATapAtOnceSwitchesToPlayOneAndAHalfSecondsLaterWithEveryBotBack) {
    LevelArena a(3);
    Loadout(a).StartGame(); // the same frame the screen is shown: no runner is back yet
    // The two runs bracket the 1.5 s countdown: after 1.46 s the start screen is still on, after
    // 1.46 + 0.06 = 1.52 s play has begun.
    a.w.RunFor(1.46f);
    EXPECT_EQ(a.State(), "Loadout");
    a.w.RunFor(0.06f);
    ASSERT_EQ(a.State(), "GameInProgress");
    EXPECT_FALSE(Loadout(a).GetGameObject().ActiveSelf());
    // A bot waits up to 2.5 s to come back; the start must not leave one hidden for the level.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(a.Root(i).ActiveSelf()) << i;
    // The start has to empty the list of waiting bots as well as show them, or a return still
    // queued would fire during play.
    EXPECT_EQ(Loadout(a).PendingBots(), 0u);
    // This takes the total to 3.52 s, past the latest moment at which a bot could have come back
    // by itself.
    a.w.RunFor(2.0f);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(a.Root(i).ActiveSelf()) << "no late return hides or repeats anything " << i;
}

TEST(LoadoutState, EachBotComesBackOnItsOwnWithinTwoAndAHalfSeconds) {
    // Three bots and the player make four runners; index 0 is the player, so the bots are 1 to 3.
    LevelArena a(3);
    a.w.Step(1);
    EXPECT_TRUE(a.Root(0).ActiveSelf()) << "the player's runner comes back at the end of the first frame";
    EXPECT_FALSE(a.Root(1).ActiveSelf());
    // Together with the first step this passes the 2.5 s limit, whatever delay each bot drew.
    a.w.RunFor(2.52f);
    for (size_t i = 1; i < 4; ++i)
        EXPECT_TRUE(a.Root(i).ActiveSelf()) << i;
}

TEST(LoadoutState, EveryBotGetsANameAndAFlagOnlyAnEmptyPoolLeavesThemBare) {
    struct Case {
        const char* name;
        int names, flags;
        bool warned;
    };
    // Two names and three flags for six bots force both pools to hand out entries more than once.
    // A pool that is short but not empty gives no warning.
    for (const Case& c :
         {Case{"enough", 8, 8, false}, Case{"fewer than the bots", 2, 3, false}, Case{"empty", 0, 0, true}}) {
        SCOPED_TRACE(c.name);
        LevelArena a(6);
        LoadoutState& s = Loadout(a);
        s._namePool = Names(c.names);
        s._flagPool = Flags(c.flags);
        // Runners 1 to 6 are the bots. Each gets a flag image here, because the checks below read
        // the sprite through it.
        for (size_t i = 1; i < 7; ++i)
            a.Runner(i)._flag = &a.w.Create("Flag").AddComponent<host::Image>();
        a.w.Step(1); // the first entry's runners are back, drawn from no pool
        // Counting before the second entry keeps earlier warnings out of the result: the
        // difference alone is compared with 1 or 0.
        const int before = a.w.Logs().Count("The start screen's name or flag pool is missing or empty: the "
                                            "bots go without names or flags.");
        a.gm->SwitchState("Loadout");
        // One step is enough for the names and flags, although a bot itself may stay hidden for up
        // to 2.5 s.
        a.w.Step(1);
        for (size_t i = 1; i < 7; ++i) {
            EXPECT_EQ(a.Runner(i)._nameText->GetText().empty(), c.names == 0) << i;
            EXPECT_EQ(a.Runner(i)._flag->GetSprite() == nullptr, c.flags == 0) << i;
        }
        EXPECT_EQ(a.w.Logs().Count("The start screen's name or flag pool is missing or empty: the bots go "
                                   "without names or flags.") -
                      before,
                  c.warned ? 1 : 0);
    }
}

TEST(LoadoutState, StartPositionsArePermutedAtEachEntryAndTooFewAreFilledFromTheRunners) {
    LevelArena a(3);
    LoadoutState& s = Loadout(a);
    const std::vector<host::Vector3> given = {{1, 0, 1}, {2, 0, 2}};
    // Two positions for four runners leave two to be filled in at the next entry from where the
    // runners stand.
    s._startPositions = given;
    a.gm->SwitchState("Loadout");
    EXPECT_TRUE(a.w.Logs().Contains("The start screen has 2 start positions for 4 runners"));
    ASSERT_EQ(s._startPositions.size(), 4u);
    // This filled list is the reference for later entries, which may change its order but not its
    // members.
    std::vector<host::Vector3> first = s._startPositions;
    // Sorting by x alone gives one fixed order as long as the four x values differ; the comparison
    // then covers the whole vectors.
    auto sorted = [](std::vector<host::Vector3> v) {
        std::sort(v.begin(), v.end(), [](host::Vector3 p, host::Vector3 q) { return p.x < q.x; });
        return v;
    };
    // Four positions have 24 orders, so a single entry can repeat the old one by chance. One
    // different order in six entries is enough.
    bool reordered = false;
    for (int entry = 0; entry < 6; ++entry) {
        a.gm->SwitchState("Loadout");
        EXPECT_EQ(sorted(s._startPositions), sorted(first)) << "the same set every entry";
        reordered = reordered || s._startPositions != first;
        // Runner i takes position i of the shuffled list, so the order of the list decides who
        // starts where.
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(a.levels->Players[i]->StartPos, s._startPositions[i]);
    }
    EXPECT_TRUE(reordered);
    // The screen is entered seven times with these positions, but after the first the list has
    // four, so the shortage is reported once.
    EXPECT_EQ(a.w.Logs().Count("The start screen has 2 start positions for 4 runners; the others start "
                               "where they stand."),
              1)
        << "filled once, kept after";
}

TEST(LoadoutState, TheLevelSetsItsTextAndShotTimeAndALevelBelowOneCountsAsOne) {
    struct Case {
        int saved;
        const char* text;
        float shotTime;
    };
    // The shot time changes between levels 2 and 3, from 15 to 18, and stays at 18 for level 12.
    // Saved levels 0 and -4 give the text and time of level 1.
    for (const Case& c : {Case{1, "LEVEL 1", 15}, Case{2, "LEVEL 2", 15}, Case{3, "LEVEL 3", 18},
                          Case{12, "LEVEL 12", 18}, Case{0, "LEVEL 1", 15}, Case{-4, "LEVEL 1", 15}}) {
        SCOPED_TRACE(c.saved);
        LevelArena a(0);
        LoadoutState& s = Loadout(a);
        auto& clock = a.w.Create("Clock").AddComponent<ShotClock>();
        s._shotClock = &clock;
        s.LevelText = &a.w.Create("LevelText").AddComponent<host::Text>();
        // The level has to be in place before the switch, since entering the screen is what sets
        // the text and the clock.
        DataManager::Instance()->Level = c.saved;
        a.gm->SwitchState("Loadout");
        EXPECT_EQ(s.LevelText->GetText(), c.text);
        EXPECT_EQ(clock._nextShootingTime, c.shotTime);
        // The correction is written back to the data manager, not just shown: a saved -4 becomes 1
        // there too.
        EXPECT_EQ(DataManager::Instance()->Level, std::max(1, c.saved));
        EXPECT_EQ(a.w.Logs().Contains("counts as level 1"), c.saved < 1);
    }
}

TEST(LoadoutState, TheSoundSwitchShowsAndFlipsThePreference) {
    LevelArena a(0);
    LoadoutState& s = Loadout(a);
    s.SoundButton = &a.w.Create("Sound").AddComponent<host::Image>();
    // The preference is set before the entry, which is the moment the button takes its look from
    // it: alpha 0.5 for off, 1 for on.
    host::Preferences::SetInt(SoundManager::PpkSound, 0);
    a.gm->SwitchState("Loadout");
    EXPECT_EQ(s.SoundButton->GetColor().a, 0.5f);
    s.ToggleSound();
    EXPECT_EQ(s.SoundButton->GetColor().a, 1.0f);
    // The default of -1 is neither on nor off, so a key that was never written fails the check.
    EXPECT_EQ(host::Preferences::GetInt(SoundManager::PpkSound, -1), 1);
    s.ToggleSound();
    EXPECT_EQ(s.SoundButton->GetColor().a, 0.5f);
    EXPECT_EQ(host::Preferences::GetInt(SoundManager::PpkSound, -1), 0);
    s.StartGame();
    EXPECT_FALSE(s.SoundButton->GetGameObject().ActiveSelf()) << "the switches go with the tap";
}

// Counts by each object's own flag, so an inactive parent would not lower the result.
size_t ActiveObstacles(const LevelManager& levels) {
    return static_cast<size_t>(std::count_if(levels.Obstacles.begin(), levels.Obstacles.end(),
                                             [](const auto& o) { return o->GetGameObject().ActiveSelf(); }));
}

TEST(LoadoutState, TwoMoreOfTwentyObstaclesTakePartEachLevelAllFromLevelTen) {
    struct Case {
        int level;
        size_t obstacles, active;
    };
    // The cases fit a number left out of 20 - 2 x level, whatever the size of the list. Level 5
    // leaves out 10, so 12 obstacles keep 2; level 1 would leave out 18, more than the 12 there
    // are, so none stays. From level 10 on nothing is left out.
    for (const Case& c : {Case{1, 20, 2}, Case{2, 20, 4}, Case{7, 20, 14}, Case{9, 20, 18}, Case{10, 20, 20},
                          Case{12, 20, 20}, Case{1, 12, 0}, Case{5, 12, 2}}) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", " + std::to_string(c.obstacles) + " obstacles");
        hazards::HazardArena a(0);
        a.Begin();
        // The boxes are 1 wide and 1.5 apart, so they stand in a row with gaps of 0.5 and do not
        // touch.
        for (size_t i = 0; i < c.obstacles; ++i)
            a.MakeBox({static_cast<float>(i) * 1.5f - 14, 0.5f, 6}, {1, 1, 1});
        a.End();
        DataManager::Instance()->Level = c.level;
        std::vector<std::vector<bool>> choices;
        for (int entry = 0; entry < 4; ++entry) {
            a.gm->SwitchState("Loadout");
            EXPECT_EQ(ActiveObstacles(*a.levels), c.active);
            std::vector<bool> chosen;
            for (const auto& o : a.levels->Obstacles)
                chosen.push_back(o->GetGameObject().ActiveSelf());
            choices.push_back(chosen);
            a.w.Step();
        }
        // The list keeps its order; only the choice changes from entry to entry.
        if (c.active > 0 && c.active < c.obstacles) {
            // With none or all active there is one possible choice, so these cases are skipped.
            // Otherwise one of the three later entries has to differ from the first, as a single
            // draw may repeat it.
            EXPECT_TRUE(
                std::any_of(choices.begin(), choices.end(), [&](const auto& v) { return v != choices[0]; }));
        }
    }
}

// The hazards are left as a level leaves them (a pane broken, the beam on, an obstacle pushed onto
// its pad); the lost and the won screen both go back to the start screen, which makes them new.
TEST(LoadoutState, ReturningFromTheLostOrWonScreenResetsEveryHazard) {
    for (const char* from : {"GameOver", "Win"}) {
        SCOPED_TRACE(from);
        hazards::HazardArena a(1);
        a.Begin();
        hazards::Pane pane = a.MakePane({0, 0, 8});
        hazards::LaserRig laser = a.MakeLaser({6, 0, 0}, {-6, 1, 8});
        hazards::PunchRig punch = a.MakePuncher({-6, 0, -4}, {-3, 1, -2});
        std::vector<ObstaclePrefab*> boxes;
        for (int i = 0; i < 20; ++i)
            boxes.push_back(&a.MakeBox({static_cast<float>(i) - 10, 0.5f, 14}, {0.8f, 0.8f, 0.8f}));
        a.End();
        // At level 10 all 20 boxes take part, so boxes[0] is sure to be active and can be pushed
        // onto the pad.
        DataManager::Instance()->Level = 10;
        a.gm->SwitchState("Loadout");
        a.w.RunFor(0.2f);
        // The start is read after the short run above, so any settling of the box is already in
        // it.
        const host::Vector3 start = boxes[0]->GetTransform().Position();
        a.Play();

        pane.glass->Break({0, 1, 7});
        // The runner and its navigation agent are both moved to the first point given to
        // MakeLaser, so that the two agree on where it stands.
        a.Place(1, {6, 0, 0});
        a.Runner(1).NavigationAgent->Warp({6, 0, 0});
        boxes[0]->_rigidbody->SetPosition({-6, 0.5f, -4});
        // The laser must be on and the pad sprung before the return; otherwise the reset checks
        // below would pass on hazards that were never used.
        ASSERT_TRUE(a.w.RunUntil([&] { return laser.laser->IsOn() && !punch.pad->IsArmed(); }, 2));

        a.gm->SwitchState(from);
        // One frame passes on the lost or won screen, so the return starts from a screen that has
        // really run.
        a.w.Step();
        a.gm->SwitchState("Loadout");
        a.w.RunFor(0.15f);
        EXPECT_FALSE(pane.glass->IsBroken());
        EXPECT_FALSE(pane.shards->ActiveSelf());
        EXPECT_TRUE(pane.glint->ActiveSelf());
        EXPECT_FALSE(laser.laser->IsOn());
        // A zero local position is the button's place at rest, so a button still pressed in by the
        // runner would fail here.
        EXPECT_EQ(laser.button->GetTransform().LocalPosition(), host::Vector3());
        EXPECT_TRUE(punch.pad->IsArmed());
        EXPECT_LT(host::Vector3::Distance(boxes[0]->GetTransform().Position(), start), 0.05f);
    }
}

} // namespace
