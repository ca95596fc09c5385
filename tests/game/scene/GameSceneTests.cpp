// The composed arena played headless through the same buttons a player presses: a whole won level,
// and a miss, a restart and the start screen again, read from the trace.

#include "TheArena.h"
#include "autopilot/Autopilot.h"
#include "autopilot/KeySteering.h"
#include "characters/DynamicJoystick.h"
#include "characters/HunterAnimationController.h"
#include "characters/Player.h"
#include "flow/GameManager.h"
#include "flow/GameOverState.h"
#include "flow/LoadoutState.h"
#include "flow/PauseControl.h"
#include "flow/WinState.h"
#include "framework/DataManager.h"
#include "framework/ObjectPool.h"
#include "hazards/Glass.h"
#include "hazards/ObstaclePrefab.h"
#include "host/audio/AudioSource.h"
#include "host/core/GameObject.h"
#include "host/core/Layers.h"
#include "host/core/Time.h"
#include "host/core/Trace.h"
#include "host/navigation/NavMeshAgent.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/Rigidbody.h"
#include "host/platform/Preferences.h"
#include "host/render/Material.h"
#include "host/render/MeshFilter.h"
#include "host/render/MeshRenderer.h"
#include "host/render/PrimitiveMesh.h"
#include "host/render/Screen.h"
#include "host/testing/World.h"
#include "host/ui/Button.h"
#include "host/ui/RawImage.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "host/ui/UiSystem.h"
#include "kit/Leaderboard.h"
#include "kit/LeaderboardData.h"
#include "kit/TextTutorial.h"
#include "level/CameraManager.h"
#include "level/Coin.h"
#include "level/FieldOfView.h"
#include "level/LevelManager.h"
#include "level/PhotoAlbume.h"
#include "level/QuestPointer.h"
#include "level/ScoreManager.h"
#include "level/ShotClock.h"
#include "presentation/IdleFeed.h"
#include "presentation/NameLabels.h"
#include "presentation/PointerClear.h"
#include "presentation/ScreenshotCapture.h"
#include "presentation/ViewHint.h"
#include "presentation/WallFade.h"
#include "scene/GameScene.h"
#include "tests/game/framework/SaveFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using QVEngine::Scripts::Managers::DataManager;
using QVEngine::Scripts::Managers::GameManager;

struct Arena {
    host::testing::World w{OneStepAFrame()};
    std::vector<std::string> trace;
    int listener = host::Trace::AddListener([this](std::string_view line) { trace.emplace_back(line); });
    // Declared last, so the world and the trace listener are ready when the constructor builds the
    // scene, and the first state change is already recorded.
    GameBuild b;

    explicit Arena(const LevelLayout& layout = TheArena()) : b(GameScene::Build(w.GetScene(), layout)) {}
    // `before` runs on the data folder before anything of the game exists: a save to start from.
    Arena(const LevelLayout& layout, const std::function<void(const std::string& dataDir)>& before)
        : b((before(w.DataDir()), GameScene::Build(w.GetScene(), layout))) {}
    ~Arena() { host::Trace::RemoveListener(listener); }

    const std::string& State() const { return GameManager::Instance()->CurrentState->GetName(); }
    Player& Runner() { return *b.player.Get(); }
    ShotClock& Clock() { return *b.screens.shotClock.Get(); }

    void TapToStart() {
        w.Tap({host::Screen::Width() * 0.5f, host::Screen::Height() * 0.5f});
        ASSERT_TRUE(w.RunUntil([&] { return State() == "GameInProgress"; }, 2.0f));
    }
    // Halfway out along the middle ray of the live camera's view, or far behind it.
    void StandInView(bool inView) {
        const int live = CameraManager::Instance()->_lastIndex;
        // The index picks an entry of the layout's cameras below, so a camera must have gone live
        // first; a negative index would read outside the list.
        ASSERT_GE(live, 0);
        host::GameObject& view = *b.level.cameras[static_cast<size_t>(live)].view.Get();
        const FieldOfView& fov = *view.GetComponent<FieldOfView>();
        // The view's outline as world points; the one in the middle of the list gives the
        // direction straight ahead.
        const auto& fan = fov.ViewPoints();
        ASSERT_FALSE(fan.empty());
        const host::Vector3 eye = view.GetTransform().Position();
        const host::Vector3 ray = fan[fan.size() / 2] - eye;
        // Inside means half the length of the middle ray, so the spot scales with the view. Behind
        // means 2 units from the eye the opposite way, whatever the ray's length.
        host::Vector3 at = inView ? eye + ray * 0.5f : eye - ray.Normalized() * 2.0f;
        // The eye sits above the ground, so the height is dropped to put the runner on the floor.
        at.y = 0;
        auto* body = Runner().GetComponent<host::Rigidbody>();
        body->SetPosition(at);
        // Without this the runner would keep the speed it had and drift from the chosen spot.
        body->SetVelocity({});
    }
    // Runs the countdown out; the album waits (true) or the level is lost (false). With `hold`
    // the runner keeps its place against the bots that jostle it on their way into the view.
    bool Shoot(bool hold = false) {
        auto* body = Runner().GetComponent<host::Rigidbody>();
        // Remembered before the countdown runs, as the place that hold keeps the runner at.
        const host::Vector3 spot = body->Position();
        w.RunUntil(
            [&] {
                // The runner is put back inside the condition, since RunUntil asks it again as the
                // frames pass; a single placement before the run would not withstand the pushing.
                if (hold) {
                    body->SetPosition(spot);
                    body->SetVelocity({});
                }
                return Clock().IsPhotoWaiting() || State() != "GameInProgress";
            },
            Clock()._nextShootingTime + 2);
        // Running out of time also gives false, so a test that expects a loss checks the state as
        // well.
        return Clock().IsPhotoWaiting();
    }
    // Three shots survived: the won screen.
    void WinTheLevel() {
        TapToStart();
        for (int shot = 0; shot < 3; ++shot) {
            SCOPED_TRACE(shot);
            StandInView(true);
            // Holding the spot matters here: a runner pushed out of the view would lose the level
            // and end the helper early.
            ASSERT_TRUE(Shoot(true));
            // Time stands still while the album shows a photo, so it must be closed before the
            // next countdown can run.
            b.screens.albumClose->Press();
        }
        ASSERT_EQ(State(), "Win");
    }
    // Asks for the whole hierarchy, because a button that is on itself is still hidden when its
    // screen is off. An empty reference counts as not shown.
    static bool Shown(const host::Ref<host::Button>& button) {
        return button.Get() && button->GetGameObject().ActiveInHierarchy();
    }
    // The tally ends with the next-level button; it brings the board up.
    void OpenTheBoard() {
        ASSERT_TRUE(w.RunUntil([&] { return Shown(b.screens.nextLevelButton); }, 6.0f)) << "the tally ends";
        b.screens.nextLevelButton->Press();
        ASSERT_TRUE(b.screens.leaderboard->IsShowing());
    }
    // Returns the trace lines of the named events in the order they were written, whichever order
    // the names are given in. The closing quote is part of the search, so a name does not match a
    // longer one that starts with it.
    std::vector<std::string> Events(std::initializer_list<std::string_view> names) const {
        std::vector<std::string> out;
        for (const auto& line : trace)
            for (std::string_view name : names)
                if (line.find("\"event\":\"" + std::string(name) + "\"") != std::string::npos) {
                    // Cuts off what stands before the event key, so that lines can be compared as
                    // whole strings.
                    out.push_back(line.substr(line.find("\"event\"")));
                    // One match is enough; going on could add the same line again.
                    break;
                }
        return out;
    }
};

TEST(GameScene, AWholeLevelIsWonThroughThreeShotsTheTallyAndTheBoardAndTheNextLevelStarts) {
    Arena a;
    a.w.Step(2);
    ASSERT_EQ(a.State(), "Loadout");
    EXPECT_TRUE(a.Runner().RootObject().ActiveSelf()) << "the player's runner is back a frame after entry";
    a.TapToStart();
    for (int shot = 0; shot < 3; ++shot) {
        SCOPED_TRACE(shot);
        a.StandInView(true);
        ASSERT_TRUE(a.Shoot(true));
        const auto& slot = a.b.screens.playAlbum->_photos.front();
        EXPECT_TRUE(slot->GetTexture()) << "the album shows the photo";
        EXPECT_EQ(host::Time::TimeScale(), 0.0f);
        // The album names its photo; the counter of the shot to come is not shown over it.
        EXPECT_EQ(a.Clock()._albumCountText->GetText(), std::to_string(shot + 1) + "/3");
        EXPECT_FALSE(a.Clock()._photoCountText->GetGameObject().ActiveInHierarchy());
        a.b.screens.albumClose->Press();
        EXPECT_EQ(a.Clock()._photoCountText->GetGameObject().ActiveInHierarchy(), shot < 2);
    }
    EXPECT_EQ(a.State(), "Win");
    const LevelManager& levels = *a.b.levelManager.Get();
    ASSERT_EQ(levels.PhotoTextures.size(), 3u);
    const auto& slots = a.b.screens.resultsAlbum->_photos;
    for (size_t i = 0; i < slots.size(); ++i)
        EXPECT_EQ(slots[i]->GetTexture(), levels.PhotoTextures[2 - i]) << "newest first, slot " << i;
    WinState& win = *a.b.screens.win.Get();
    EXPECT_EQ(win.LevelComplate->GetText(), "LEVEL 1\nCOMPLETED!");
    EXPECT_FALSE(Arena::Shown(a.b.screens.nextLevelButton)) << "not before the tally ends";
    EXPECT_FALSE(win.SavedText->GetGameObject().ActiveInHierarchy());
    a.b.screens.savePhotosButton->Press();
    EXPECT_TRUE(win.SavedText->GetGameObject().ActiveInHierarchy()) << "the press is answered on the screen";
    EXPECT_EQ(win.SavedText->GetText(), "The photos could not be saved") << "headless: no pixels";
    const int earned = ScoreManager::Instance()->GetCurrentCoin();
    EXPECT_EQ(earned, 3 * LevelManager::SurvivedShotCoins) << "three survived shots, no coin picked up";

    a.OpenTheBoard();
    EXPECT_EQ(win.CoinText->GetText(), std::to_string(earned)) << "the tally counted up to the level's coins";
    EXPECT_FALSE(Arena::Shown(a.b.screens.nextLevelButton));
    ASSERT_TRUE(a.w.RunUntil([&] { return Arena::Shown(a.b.screens.boardContinue); }, 3.0f))
        << "the board's continue shows after its delay";
    EXPECT_EQ(a.State(), "Win");
    a.b.screens.boardContinue->Press();
    EXPECT_EQ(a.State(), "Loadout");
    win.NextLevel(); // a late second end of the board
    win.ShowLeaderboard();
    const DataManager& data = *DataManager::Instance();
    EXPECT_EQ(data.Level, 2);
    EXPECT_EQ(data.HighScore, 3);
    EXPECT_EQ(data.Coins, earned);

    // Which bots made each photo is up to them; the player's runner did.
    std::vector<std::string> events = a.Events({"state", "analytics", "shot", "photo", "coins", "save"});
    for (std::string& e : events)
        if (e.find(R"("event":"shot")") == 0) {
            const size_t list = e.find(R"("inView":[)");
            ASSERT_NE(list, std::string::npos) << e;
            EXPECT_EQ(e.compare(list, 11, R"("inView":[0)"), 0) << e;
            e.erase(list);
        }
    const std::vector<std::string> expected = {
        R"("event":"state","from":null,"to":"Loadout"})",
        R"("event":"state","from":"Loadout","to":"GameInProgress"})",
        R"("event":"analytics","status":"start","level":"1"})",
        R"("event":"shot","remaining":2,"playerInView":true,)",
        R"("event":"photo","count":1})",
        R"("event":"shot","remaining":1,"playerInView":true,)",
        R"("event":"photo","count":2})",
        R"("event":"shot","remaining":0,"playerInView":true,)",
        R"("event":"photo","count":3})",
        R"("event":"state","from":"GameInProgress","to":"Win"})",
        R"("event":"analytics","status":"complete","level":"1"})",
        R"("event":"coins","level":1,"banked":15})",
        R"("event":"save","level":2,"coins":15,"highScore":3,"ok":true})",
        R"("event":"state","from":"Win","to":"Loadout"})",
    };
    EXPECT_EQ(events, expected) << "the won level is written in one save";
    EXPECT_EQ(a.Events({"camera"}).size(), 3u) << "one camera a shot, none after the last";
    const auto boards = a.Events({"leaderboard"});
    ASSERT_EQ(boards.size(), 1u);
    const int rank = host::Preferences::GetInt(Quokka::Meta::LeaderboardConst::playerRankLeaderboardKey, 0);
    EXPECT_NE(boards[0].find("\"newRank\":" + std::to_string(rank) + "}"), std::string::npos)
        << boards[0] << " and the stored rank " << rank;
    EXPECT_LT(rank, 5000) << "the player climbed from the start rank";
}

// Values a save may hold, through a won level and the next start screen: the level and the score
// stop at the integer limits, an income no play reaches counts as 1.0 with a warning. The sanitizer
// build (the asan preset) stops at any overflow on the way.
TEST(GameScene, SavesWithEachFieldAtItsEdgesPlayAWonLevel) {
    constexpr int Max = std::numeric_limits<int>::max(), Min = std::numeric_limits<int>::min();
    const float inf = std::numeric_limits<float>::infinity(), tiny = std::numeric_limits<float>::denorm_min();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        int level, coins, highScore;
        float income;
        int wantLevel, wantHighScore;
        float wantIncome;
    };
    const Case cases[] = {
        {"all at the top", Max, Max, Max, DataManager::MaxIncome, Max, Max, DataManager::MaxIncome},
        {"all at the bottom", Min, Min, Min, tiny, 2, Min + 3, tiny},
        {"a level past half the integer range", 1'073'741'835, 0, Max - 1, 1, 1'073'741'836, Max, 1},
        {"an infinite income", 1, 0, 0, inf, 2, 3, 1},
        {"an income of minus infinity", 1, 0, 0, -inf, 2, 3, 1},
        {"an income that is no number", 1, 0, 0, nan, 2, 3, 1},
        {"an income beyond play", 1, 0, 0, 1e30f, 2, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Arena a(TheArena(), [&](const std::string& dir) {
            host::testing::WriteBytes(
                dir + "/GD/QV.dat",
                save_files::Record(c.level, c.coins, c.highScore, c.income, {}).Serialize());
        });
        a.w.Step(2);
        ASSERT_EQ(a.State(), "Loadout");
        EXPECT_EQ(a.w.Logs().Contains("counts as 1.0"), c.wantIncome != c.income || std::isnan(c.income));
        // The monster of the higher levels is not what this is about.
        a.b.levelManager->HunterAnimationController->GetGameObject().SetActive(false);
        a.WinTheLevel();
        a.OpenTheBoard();
        ASSERT_TRUE(a.w.RunUntil([&] { return Arena::Shown(a.b.screens.boardContinue); }, 3.0f));
        a.b.screens.boardContinue->Press();
        ASSERT_EQ(a.State(), "Loadout");
        const DataManager& data = *DataManager::Instance();
        EXPECT_EQ(data.Level, c.wantLevel);
        EXPECT_EQ(data.HighScore, c.wantHighScore);
        EXPECT_EQ(data.Income, c.wantIncome);
        EXPECT_EQ(a.b.screens.loadout->LevelText->GetText(), "LEVEL " + std::to_string(c.wantLevel));
        const auto saved = save_files::Decode(a.w.DataDir() + "/GD/QV.dat");
        EXPECT_EQ(saved.Level, c.wantLevel);
        EXPECT_EQ(saved.HighScore, c.wantHighScore);
        EXPECT_EQ(saved.Coins, data.Coins);
    }
}

TEST(GameScene, TheAutopilotTakesTheWonFlowAsAPersonWould) {
    Arena a;
    a.w.Step(2);
    a.WinTheLevel();
    Autopilot pilot(4);
    ASSERT_TRUE(a.w.RunUntil(
        [&] {
            // The pilot acts each time the condition is asked, and is told how long a frame lasts;
            // the test itself presses nothing after the level is won.
            pilot.Act(a.w.FrameTime());
            return a.State() == "Loadout";
        },
        20.0f));
    // One click each shows that the pilot does not press again while a screen is on its way out.
    EXPECT_EQ(a.b.screens.nextLevelButton->ClickCount(), 1);
    EXPECT_EQ(a.b.screens.boardContinue->ClickCount(), 1) << "the board ends by its continue";
    EXPECT_EQ(a.b.screens.savePhotosButton->ClickCount(), 0);
    EXPECT_EQ(a.Events({"leaderboard"}).size(), 1u);
    EXPECT_EQ(DataManager::Instance()->Level, 2);
}

// What a player outside the program (the windowed test) steers by: where the runner stands at the
// start, then a line each half unit it goes, in the joystick's directions; nothing while it stands.
TEST(GameScene, ThePlayersRunnerIsTracedWhereItStartsAndEachHalfUnitItGoes) {
    Arena a;
    a.w.Step(2);
    a.TapToStart();
    a.w.Step(2);
    auto places = [&] {
        std::vector<std::pair<double, double>> out;
        for (const std::string& e : a.Events({"player"})) {
            double x = 0, z = 0;
            EXPECT_EQ(std::sscanf(e.c_str(), R"("event":"player","x":%lf,"z":%lf})", &x, &z), 2) << e;
            out.emplace_back(x, z);
        }
        return out;
    };
    const host::Vector3 start = a.Runner().GetTransform().Position();
    ASSERT_EQ(places().size(), 1u) << "one line at the start, none on the start screen";
    EXPECT_NEAR(places()[0].first, start.x, 0.01);
    EXPECT_NEAR(places()[0].second, start.z, 0.01);

    const host::Vector2 centre{host::Screen::Width() * 0.5f, host::Screen::Height() * 0.3f};
    a.w.Press(centre);
    a.w.Step();
    a.w.Drag(centre + host::Vector2{80, 0}); // right on the screen: +x in the arena
    a.w.RunFor(0.5f);
    a.w.Release();
    a.w.Step(30);
    const auto moved = places();
    const host::Vector3 now = a.Runner().GetTransform().Position();
    ASSERT_GE(moved.size(), 3u);
    for (size_t i = 1; i < moved.size(); ++i) {
        const double dx = moved[i].first - moved[i - 1].first, dz = moved[i].second - moved[i - 1].second;
        EXPECT_GE(dx * dx + dz * dz, 0.49 * 0.49) << i;
        EXPECT_GT(dx, 0.3) << i;
    }
    const double dx = now.x - moved.back().first, dz = now.z - moved.back().second;
    EXPECT_LT(dx * dx + dz * dz, 0.5 * 0.5) << "the last line is within half a unit of where it stopped";
    a.w.Step(30);
    EXPECT_EQ(places().size(), moved.size()) << "a runner standing still adds no lines";
}

TEST(GameScene, ASaveAnywhereInTheWonFlowBeforeTheBoardEndsHoldsTheLevelAsItWas) {
    Arena a;
    a.w.Step(2);
    a.WinTheLevel();
    // What a pause, a quit or a kill leaves on disk: during the tally, then while the board climbs.
    DataManager& data = *DataManager::Instance();
    a.w.RunFor(0.5f);
    data.SaveData();
    a.OpenTheBoard();
    a.w.RunFor(0.5f);
    data.SaveData();
    const std::string asItWas = R"("event":"save","level":1,"coins":0,"highScore":0,"ok":true})";
    EXPECT_EQ(a.Events({"save"}), std::vector<std::string>(2, asItWas));
}

TEST(GameScene, TheArenasCoinsArePickedUpCountedAndPutBackByTheStartScreen) {
    Arena a;
    a.w.Step(2);
    const LevelManager& levels = *a.b.levelManager.Get();
    ASSERT_EQ(a.b.coins.size(), TheArena().coins.size());
    ASSERT_FALSE(a.b.coins.empty());
    Coin& coin = *a.b.coins.front().Get();
    a.TapToStart();
    auto* body = a.Runner().GetComponent<host::Rigidbody>();
    host::Vector3 at = coin.GetTransform().Position();
    at.y = 0;
    body->SetPosition(at);
    body->SetVelocity({});
    a.w.Step(3);
    EXPECT_TRUE(coin.IsCollected());
    EXPECT_EQ(ScoreManager::Instance()->GetCurrentCoin(), 1);
    a.w.Step(1);
    EXPECT_EQ(a.b.screens.coinCounter->GetText(), "1");
    // The icon is out of its pool while it flies to the counter, and back when it lands.
    const QVEngine::Scripts::Pooling::ObjectPool* icons = nullptr;
    for (const auto& [key, pool] : levels.Pools())
        if (pool->ObjectToPool.Get() == a.b.screens.coinIconTemplate.Get()) icons = pool.get();
    ASSERT_TRUE(icons) << "the coin icon's pool";
    EXPECT_EQ(icons->Instances().size(), 1u) << "one icon handed out";
    const size_t freeWhileFlying = icons->FreeInstances.size();
    EXPECT_GE(freeWhileFlying, a.b.coins.size()) << "an icon made ready for every other coin";
    a.w.RunFor(1.0f);
    EXPECT_EQ(icons->FreeInstances.size(), freeWhileFlying + 1);
    EXPECT_EQ(ScoreManager::Instance()->GetCurrentCoin(), 1) << "one coin once";

    a.StandInView(false);
    EXPECT_FALSE(a.Shoot());
    a.b.screens.restartButton->Press();
    ASSERT_EQ(a.State(), "Loadout");
    EXPECT_FALSE(coin.IsCollected());
    EXPECT_TRUE(coin.GetGameObject().ActiveSelf()) << "the start screen puts the coin back";
}

// The runners go on for the half second between the photo and the freeze, and the bots are judged
// on the flags of the freeze: a bot in the photo that runs out of the view in that half second is
// out, and the judge line names the runners the check found in view.
TEST(GameScene, ABotThatLeavesTheViewBetweenThePhotoAndTheFreezeIsOut) {
    Arena a;
    a.w.Step(2);
    a.TapToStart();
    const auto& players = LevelManager::Instance()->Players;
    ASSERT_TRUE(a.w.RunUntil([&] { return a.Clock().CurrentTime() < 0.3f; }, a.Clock()._nextShootingTime));
    // Bot 1 waits just inside the view's side edge until the photo.
    const int live = CameraManager::Instance()->_lastIndex;
    host::GameObject& view = *a.b.level.cameras[static_cast<size_t>(live)].view.Get();
    const auto& fan = view.GetComponent<FieldOfView>()->ViewPoints();
    const host::Vector3 eye = view.GetTransform().Position();
    host::Vector3 outward = fan.front() - fan[fan.size() / 2];
    outward.y = 0;
    outward = outward.Normalized();
    host::Vector3 inside = eye + (fan.front() - eye) * 0.5f - outward * 0.7f;
    inside.y = 0;
    host::NavMeshAgent& agent = *players[1]->NavigationAgent.Get();
    ASSERT_TRUE(agent.Warp(inside));
    agent.SetDestination(inside);
    a.StandInView(true);
    const int before = a.Clock().CurrentPhotoCount();
    ASSERT_TRUE(a.w.RunUntil([&] { return a.Clock().CurrentPhotoCount() < before; }, 1.0f));
    ASSERT_NE(a.Events({"shot"}).back().find(R"("inView":[0,1)"), std::string::npos)
        << "bot 1 is in the photo: " << a.Events({"shot"}).back();
    agent.SetDestination(inside + outward * 6.0f);
    a.w.Step(10);
    EXPECT_GT(agent.Velocity().Magnitude(), 1.0f) << "the bot runs on after the photo";
    ASSERT_TRUE(a.Shoot(true));
    EXPECT_FALSE(players[1]->IsAlive) << "out of the view at the freeze";
    std::vector<int> judged;
    for (size_t i = 0; i < players.size(); ++i)
        if (players[i]->IsAlive) judged.push_back(static_cast<int>(i));
    a.b.screens.albumClose->Press();
    EXPECT_FALSE(players[1]->RootObject().ActiveSelf()) << "bot 1 is eliminated";
    std::string expected = R"("event":"judge","inView":[)";
    for (size_t i = 0; i < judged.size(); ++i)
        expected += (i ? "," : "") + std::to_string(judged[i]);
    expected += "]}";
    ASSERT_EQ(a.Events({"judge"}).size(), 1u);
    EXPECT_EQ(a.Events({"judge"}).back(), expected);
    for (size_t i = 2; i < players.size(); ++i)
        EXPECT_EQ(players[i]->RootObject().ActiveSelf(),
                  std::find(judged.begin(), judged.end(), static_cast<int>(i)) != judged.end())
            << "bot " << i;
}

// The lost screen says what ended the level: a hazard's line, or the missed photo's caption.
TEST(GameScene, TheLostScreenSaysWhatKilledTheRunner) {
    struct Case {
        const char* name;
        bool laser, water, hunter;
        const char* line; // "" for a missed shot
    };
    const Case cases[] = {
        {"monster", false, false, true, "Caught by the monster"},
        {"laser", true, false, false, "Zapped by the laser"},
        {"water", false, true, false, "You fell in the water"},
        {"missed shot", false, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Arena a;
        a.w.Step(2);
        a.TapToStart();
        if (c.laser || c.water || c.hunter) {
            a.Runner().Dead(c.laser, c.water, c.hunter);
        } else {
            a.StandInView(false);
            a.Shoot();
        }
        ASSERT_EQ(a.State(), "GameOver");
        const host::Text& cause = *a.b.screens.over->CauseText.Get();
        EXPECT_EQ(cause.GetGameObject().ActiveInHierarchy(), *c.line != 0);
        if (*c.line) {
            EXPECT_EQ(cause.GetText(), c.line);
        }
        EXPECT_EQ(a.b.screens.resultsAlbum->_gameOverPhoto->GetGameObject().ActiveInHierarchy(), *c.line == 0)
            << "the missed photo only for a missed shot";
        a.b.screens.restartButton->Press();
    }
}

// A pause, from the window's focus or the pause control, holds time and the sounds that played,
// shows the overlay, and a tap on it gives back what was before: under the album, time stays 0.
TEST(GameScene, APauseHoldsTheLevelAndATapGivesBackWhatWasBefore) {
    struct Case {
        const char* name;
        bool underAlbum;
        bool byControl; // else the window's focus goes and comes back
    };
    const Case cases[] = {
        {"the window's focus during the countdown", false, false},
        {"the pause control", false, true},
        {"the window's focus under the album", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Arena a;
        a.w.Step(2);
        a.TapToStart();
        a.w.RunFor(1);
        PauseControl& pause = *a.b.screens.pause.Get();
        host::Button& control = *a.b.screens.pauseButton.Get();
        if (c.underAlbum) {
            a.StandInView(true);
            ASSERT_TRUE(a.Shoot(true));
            a.w.Step();
            EXPECT_FALSE(control.GetGameObject().ActiveInHierarchy()) << "no pause control over the album";
        } else {
            EXPECT_TRUE(control.GetGameObject().ActiveInHierarchy());
        }
        const float scale = host::Time::TimeScale();
        auto playing = [&] {
            std::vector<host::AudioSource*> out;
            for (host::AudioSource* s : a.w.GetScene().FindObjectsOfType<host::AudioSource>())
                if (s->IsPlaying()) out.push_back(s);
            return out;
        };
        const auto before = playing();
        if (c.byControl) {
            a.w.Tap(Autopilot::CentreOf(control));
        } else {
            a.w.Pause(true);
            a.w.Step(5);
            a.w.Pause(false); // back at the window: still paused until the tap
        }
        ASSERT_TRUE(pause.IsPaused());
        EXPECT_TRUE(pause.Overlay->ActiveInHierarchy());
        EXPECT_FALSE(control.GetGameObject().ActiveInHierarchy());
        EXPECT_EQ(host::Time::TimeScale(), 0.0f);
        EXPECT_TRUE(playing().empty()) << "every sound holds";
        const float left = a.Clock().CurrentTime();
        a.w.RunFor(2);
        EXPECT_EQ(a.Clock().CurrentTime(), left) << "the countdown stands still";
        EXPECT_EQ(a.State(), "GameInProgress");

        a.w.Tap(Autopilot::CentreOf(*a.b.screens.resumeButton.Get()));
        EXPECT_FALSE(pause.IsPaused());
        EXPECT_FALSE(pause.Overlay->ActiveInHierarchy());
        EXPECT_EQ(host::Time::TimeScale(), scale);
        EXPECT_EQ(playing(), before) << "the sounds that played go on, and only those";
        a.w.RunFor(0.5f);
        if (c.underAlbum) {
            EXPECT_TRUE(a.Clock().IsPhotoWaiting()) << "the album still waits";
        } else {
            EXPECT_LT(a.Clock().CurrentTime(), left) << "the countdown runs again";
        }
    }
}

TEST(GameScene, AFocusLossOnTheStartScreenPausesNothing) {
    Arena a;
    a.w.Step(2);
    a.w.Pause(true);
    a.w.Step();
    EXPECT_FALSE(a.b.screens.pause->IsPaused());
    EXPECT_FALSE(a.b.screens.pause->Overlay->ActiveInHierarchy());
    EXPECT_EQ(host::Time::TimeScale(), 1.0f);
    a.w.Pause(false);
}

// The arrows and the stick steer through one virtual finger, on the playing screen only; W, A, S
// and D steer nothing (S and W save screenshots, in both scenes).
TEST(GameScene, TheArrowsAndTheStickSteerAsAFingerOnThePlayingScreenOnly) {
    Arena a;
    KeySteering keys;
    auto run = [&](float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / a.w.FrameTime()); ++i) {
            keys.Act();
            a.w.Step();
        }
    };
    a.w.Step(2);
    EXPECT_NE(a.w.GetScene().FindFirstObjectOfType<ScreenshotCapture>(), nullptr);
    a.w.KeyDown(host::Key::RightArrow);
    run(1);
    EXPECT_FALSE(keys.FingerDown()) << "the start screen takes no finger from the keys";
    EXPECT_EQ(a.State(), "Loadout");
    a.w.KeyUp(host::Key::RightArrow);
    a.TapToStart();
    a.w.Step(2);
    struct Case {
        const char* name;
        std::function<void(bool)> hold;
        host::Vector3 way; // on the floor, or zero
    };
    const std::vector<Case> cases = {
        {"right arrow",
         [&](bool on) { on ? a.w.KeyDown(host::Key::RightArrow) : a.w.KeyUp(host::Key::RightArrow); },
         {1, 0, 0}},
        {"up arrow",
         [&](bool on) { on ? a.w.KeyDown(host::Key::UpArrow) : a.w.KeyUp(host::Key::UpArrow); },
         {0, 0, 1}},
        {"the stick to the left", [&](bool on) { a.w.SetAxis("Horizontal", on ? -0.8f : NAN); }, {-1, 0, 0}},
        {"W, A, S and D",
         [&](bool on) {
             for (host::Key k : {host::Key::W, host::Key::A, host::Key::S, host::Key::D})
                 on ? a.w.KeyDown(k) : a.w.KeyUp(k);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const host::Vector3 from = a.Runner().GetTransform().Position();
        c.hold(true);
        run(0.5f);
        const bool steering = c.way.SqrMagnitude() > 0;
        EXPECT_EQ(keys.FingerDown(), steering);
        if (steering) {
            EXPECT_EQ(a.b.screens.joystick->MoveVector, c.way) << "the joystick reads the finger";
            const host::Vector2 rest = KeySteering::RestPoint();
            EXPECT_EQ(a.w.GetScene().FindSystem<host::UiSystem>()->PressTarget(rest), nullptr)
                << "the finger is held on no button";
        }
        c.hold(false);
        run(0.2f);
        EXPECT_FALSE(keys.FingerDown()) << "let go with the keys";
        host::Vector3 moved = a.Runner().GetTransform().Position() - from;
        moved.y = 0;
        if (steering) {
            EXPECT_GT(host::Vector3::Dot(moved, c.way), 1.0f);
        } else {
            EXPECT_LT(moved.Magnitude(), 0.2f);
        }
    }
}

// The runners' labels are drawn on the screen: upright however a runner leans, never over one
// another (the player's always shows), hidden behind a wall and under the screens over the arena.
TEST(GameScene, NameLabelsStayUprightApartAndOutOfTheWay) {
    Arena a;
    a.w.RunFor(3); // every bot back, with its name
    NameLabels& labels = *a.b.labels.Get();
    const auto& players = LevelManager::Instance()->Players;
    ASSERT_EQ(labels.Labels.size(), players.size());
    auto apart = [&] {
        for (size_t i = 0; i < labels.Labels.size(); ++i)
            for (size_t j = i + 1; j < labels.Labels.size(); ++j)
                if (labels.Shown(i) && labels.Shown(j)) {
                    EXPECT_FALSE(labels.RectOf(i).Overlaps(labels.RectOf(j))) << i << " and " << j;
                }
    };
    // All six together round the player's runner, one leaning over: the labels thin out.
    const host::Vector3 at = a.Runner().GetTransform().Position();
    for (size_t i = 1; i < players.size(); ++i) {
        host::NavMeshAgent& agent = *players[i]->NavigationAgent.Get();
        agent.Warp(
            at + host::Vector3(0.6f * static_cast<float>(i % 3) - 0.6f, 0, 0.7f * static_cast<float>(i / 3)));
    }
    players[1]->GetTransform().SetRotation(host::Quaternion::Euler(0, 0, 40));
    a.w.Step(2);
    EXPECT_TRUE(labels.Shown(0)) << "the player's label always shows";
    EXPECT_EQ(labels.Labels[0].text->GetText(), "You");
    int shown = 0;
    for (size_t i = 0; i < labels.Labels.size(); ++i) {
        shown += labels.Shown(i) ? 1 : 0;
        const host::RectTransform& rt = *labels.Labels[i].rect.Get();
        EXPECT_EQ(rt.GetTransform().Rotation(), host::Quaternion::identity()) << "upright, label " << i;
        if (i > 0) {
            EXPECT_EQ(labels.Labels[i].text->GetText(), players[i]->_nameText->GetText());
        }
    }
    EXPECT_LT(shown, 6) << "crowded labels are thinned out";
    apart();

    // A wall between the follow camera and a bot's head hides its label.
    ASSERT_TRUE(players[2]->NavigationAgent->Warp(at + host::Vector3(5, 0, 4)));
    a.w.Step(2);
    ASSERT_TRUE(labels.Shown(2)) << "apart from the others, in the open";
    const host::Vector3 eye = a.b.level.mainCamera->GetTransform().Position();
    const host::Vector3 head =
        players[2]->GetTransform().Position() + host::Vector3(0, NameLabels::HeadHeight, 0);
    host::GameObject& wall = a.w.Create("Wall");
    wall.SetLayer("Wall");
    wall.GetTransform().SetPosition((eye + head) * 0.5f);
    wall.AddComponent<host::BoxCollider>().SetSize({3, 3, 3});
    a.w.Step(2);
    EXPECT_FALSE(labels.Shown(2)) << "a label behind a wall is hidden";
    host::Destroy(wall);
    a.w.Step(2);

    // Under the album and the won screen no label shows.
    a.TapToStart();
    a.StandInView(true);
    ASSERT_TRUE(a.Shoot(true));
    a.w.Step();
    for (size_t i = 0; i < labels.Labels.size(); ++i)
        EXPECT_FALSE(labels.Shown(i)) << "under the album, label " << i;
    a.b.screens.albumClose->Press();
    a.w.Step(2);
    EXPECT_TRUE(labels.Shown(0)) << "back in play";
}

// The start screen: the idle feed on the in-level screen, the banked coins, and the switches'
// words saying what their alpha holds.
TEST(GameScene, TheStartScreenShowsTheFeedTheCoinsAndTheSwitchesStates) {
    Arena a;
    a.w.Step(2);
    LoadoutState& start = *a.b.screens.loadout.Get();
    EXPECT_EQ(start.CoinsText->GetText(), "0");
    EXPECT_EQ(start.SoundLabel->GetText(), "SOUND ON");
    EXPECT_EQ(start.HapticLabel->GetText(), "HAPTICS ON");
    a.b.screens.soundButton->Press();
    EXPECT_EQ(start.SoundLabel->GetText(), "SOUND OFF");
    EXPECT_EQ(start.SoundButton->GetColor().a, LoadoutState::SwitchOff) << "the alpha stays the state";
    a.b.screens.hapticsButton->Press();
    EXPECT_EQ(start.HapticLabel->GetText(), "HAPTICS OFF");
    a.b.screens.soundButton->Press();
    EXPECT_EQ(start.SoundLabel->GetText(), "SOUND ON");
    DataManager::Instance()->Coins = 42;
    a.w.Step();
    EXPECT_EQ(start.CoinsText->GetText(), "42");

    const IdleFeed* feed = a.w.GetScene().FindFirstObjectOfType<IdleFeed>();
    ASSERT_NE(feed, nullptr);
    EXPECT_TRUE(feed->IsShowing());
    ASSERT_TRUE(feed->Texture());
    EXPECT_EQ(a.b.level.screenMaterial->MainTexture(), feed->Texture()) << "the screen shows the arena";
    a.TapToStart();
    a.w.Step();
    EXPECT_FALSE(feed->IsShowing());
    EXPECT_NE(a.b.level.screenMaterial->MainTexture(), feed->Texture()) << "the live camera's picture";
}

// A wall between the follow camera and the player's runner is drawn see-through, and gets its
// own look back once the runner is clear of it.
TEST(GameScene, AWallInFrontOfTheRunnerIsSeenThrough) {
    Arena a;
    a.w.Step(2);
    WallFade& fade = *a.b.level.mainCamera->GetGameObject().GetComponent<WallFade>();
    host::MeshRenderer& arenaWall =
        *a.b.level.walls.front()->GetGameObject().GetComponent<host::MeshRenderer>();
    const auto look = arenaWall.GetMaterial();
    // A wall of the arena's kind right between the camera and the runner's middle.
    const host::Vector3 eye = a.b.level.mainCamera->GetTransform().Position();
    const host::Vector3 middle = a.Runner().GetTransform().Position() + host::Vector3(0, 1, 0);
    host::GameObject& wall = a.w.Create("Wall");
    wall.SetLayer("Wall");
    wall.GetTransform().SetPosition((eye + middle) * 0.5f);
    wall.AddComponent<host::BoxCollider>().SetSize({2, 2, 2});
    wall.AddComponent<host::MeshFilter>(host::PrimitiveMesh::Get(host::PrimitiveType::Box));
    host::MeshRenderer& drawn = wall.AddComponent<host::MeshRenderer>(look);
    a.w.Step(2);
    EXPECT_TRUE(fade.IsFaded(drawn));
    EXPECT_TRUE(drawn.GetMaterial()->IsTransparent());
    EXPECT_LT(drawn.GetMaterial()->GetColor().a, 0.5f);
    EXPECT_EQ(arenaWall.GetMaterial(), look) << "only the wall in the way";
    wall.GetTransform().SetPosition({0, -20, 0});
    a.w.Step(2);
    EXPECT_FALSE(fade.IsFaded(drawn));
    EXPECT_EQ(drawn.GetMaterial(), look) << "its own look back";
}

// The camera pointer never covers the player's runner: a marker that would slides clear of it.
TEST(GameScene, ThePointerNeverSitsOnTheRunner) {
    Arena a;
    a.w.Step(2);
    a.TapToStart();
    a.w.Step(2);
    const PointerClear& clear = *a.w.GetScene().FindFirstObjectOfType<PointerClear>();
    // A camera right where the runner stands: the cross hovers just over the runner's head.
    a.b.screens.pointer->Show(a.Runner().GetTransform().Position() + host::Vector3(0, 0.5f, 0));
    a.w.Step(2);
    ASSERT_GT(clear.RunnerRect().width, 0);
    EXPECT_FALSE(clear.MarkerRect().Overlaps(clear.RunnerRect()));
}

// At the first level a blinking hint over the live view says what to do; not under the album,
// and not from the second level on.
TEST(GameScene, TheFirstLevelHintsAtTheViewUntilTheLevelIsWon) {
    Arena a;
    a.w.Step(2);
    const ViewHint& hint = *a.w.GetScene().FindFirstObjectOfType<ViewHint>();
    EXPECT_FALSE(hint.IsShown()) << "not on the start screen";
    a.TapToStart();
    a.w.Step(2);
    ASSERT_TRUE(hint.IsShown());
    const auto* blink = hint.Hint->GetGameObject().GetComponentInChildren<Quokka::Visual::UI::TextTutorial>();
    ASSERT_NE(blink, nullptr) << "the kit's blinking text";
    EXPECT_EQ(blink->GetGameObject().GetComponent<host::Text>()->GetText(), ViewHint::Text);
    a.StandInView(true);
    a.w.Step(3);
    EXPECT_FALSE(hint.IsShown()) << "the runner is in the view";
    ASSERT_TRUE(a.Shoot(true));
    a.w.Step();
    EXPECT_FALSE(hint.IsShown()) << "under the album";
    a.b.screens.albumClose->Press();
    a.StandInView(false);
    a.w.Step(3);
    EXPECT_TRUE(hint.IsShown()) << "out of the next view";
    DataManager::Instance()->Level = 2;
    a.w.Step();
    EXPECT_FALSE(hint.IsShown()) << "the second level needs no hint";
}

// A view is cut by the walls and by the boxes runners push, where they stand when its camera goes
// live; a glass pane (the camera sees through it) cuts nothing.
TEST(GameScene, AViewIsCutByThePushedBoxesWhereTheyStandWhenItsCameraGoesLive) {
    Arena a;
    a.w.Step(2);
    for (const LevelLayout::Camera& c : TheArena().cameras)
        EXPECT_EQ(c.obstacleMask, (std::vector<std::string>{"Wall", "GameCube"})) << "camera " << c.index;
    const LevelBuild::CameraRig& rig = a.b.level.cameras[0];
    host::GameObject& view = *rig.view.Get();
    const FieldOfView& fov = *view.GetComponent<FieldOfView>();
    const host::Vector3 eye = view.GetTransform().Position();
    const host::Vector3 ahead = fov.DirFromAngle(0, false);
    // How far the middle ray of the fan reaches on the floor.
    auto reach = [&] {
        const auto& fan = fov.ViewPoints();
        return (fan[fan.size() / 2] - eye).Magnitude();
    };
    auto goLive = [&] {
        rig.rig->SetActive(false);
        a.w.Step();
        rig.rig->SetActive(true);
        a.w.Step();
    };
    goLive();
    const float open = reach();
    ASSERT_GT(open, 8.0f) << "nothing in the way of the middle ray";

    host::GameObject& box = LevelManager::Instance()->Obstacles.front()->GetGameObject();
    box.SetActive(true);
    auto put = [&](host::GameObject& thing, float distance) {
        host::Vector3 at = eye + ahead * distance;
        at.y = thing.GetTransform().Position().y;
        if (auto* body = thing.GetComponent<host::Rigidbody>()) {
            body->SetPosition(at);
            body->SetVelocity({});
        }
        thing.GetTransform().SetPosition(at);
    };
    put(box, 5);
    a.w.Step();
    EXPECT_NEAR(reach(), open, 1e-3f) << "the live view is not rebuilt";
    goLive();
    EXPECT_LT(reach(), 5.0f) << "the box cuts the view";
    EXPECT_GT(reach(), 4.0f);

    put(box, 40);
    host::GameObject& pane = *LevelManager::Instance()->Glasses.front()->GetGameObject().ParentObject();
    put(pane, 5);
    a.w.Step();
    goLive();
    EXPECT_NEAR(reach(), open, 1e-3f) << "glass cuts nothing";
}

// The arena without what kills on the way (the beam, the water): here only the shot decides.
LevelLayout WithoutKillingHazards() {
    // A copy of its own, so that taking the beam and the water out leaves the layout of the other
    // tests as it was.
    LevelLayout layout = TheArena();
    layout.laser.reset();
    layout.water.clear();
    return layout;
}

TEST(GameScene, AMissedShotLosesWithItsPhotoAndRestartGoesBackToTheStartScreen) {
    // With the beam and the water gone, nothing else can add a death line to the nine events
    // counted below.
    Arena a(WithoutKillingHazards());
    a.w.Step(2);
    a.TapToStart();
    a.StandInView(false);
    EXPECT_FALSE(a.Shoot());
    EXPECT_EQ(a.State(), "GameOver");
    // Kept as a reference to the slot, so the checks after the restart see its state at that time.
    const auto& missed = a.b.screens.resultsAlbum->_gameOverPhoto;
    EXPECT_TRUE(missed->GetTexture());
    EXPECT_TRUE(missed->GetGameObject().ActiveInHierarchy()) << "the missed photo is on the lost screen";
    EXPECT_FALSE(a.Runner().RootObject().ActiveSelf());
    a.b.screens.restartButton->Press();
    EXPECT_EQ(a.State(), "Loadout");
    EXPECT_FALSE(missed->GetGameObject().ActiveInHierarchy());
    // The runner comes back a little after the start screen opens, not in the same call, so frames
    // have to pass first.
    a.w.Step(2);
    EXPECT_TRUE(a.Runner().RootObject().ActiveSelf()) << "the runner is back for the next attempt";
    EXPECT_EQ(DataManager::Instance()->Level, 1) << "a loss keeps the level";

    // The bots that made the photo live on; the player's runner is the only one that dies.
    std::vector<std::string> events = a.Events({"state", "analytics", "camera", "shot", "death"});
    // The lines below go by position, so the count is asserted first. The first entry is the
    // opening of the start screen.
    ASSERT_EQ(events.size(), 9u);
    EXPECT_EQ(events[1], R"("event":"state","from":"Loadout","to":"GameInProgress"})");
    EXPECT_EQ(events[2], R"("event":"analytics","status":"start","level":"1"})");
    // Looks for the text at position 0 only, which makes it a prefix test; the index after it is
    // left open because the camera is picked at random.
    EXPECT_EQ(events[3].rfind(R"("event":"camera","index":)", 0), 0u);
    // All five bots reached the view and the player's number 0 is missing from the list, so a
    // single death line follows.
    EXPECT_EQ(events[4], R"("event":"shot","remaining":2,"playerInView":false,"inView":[1,2,3,4,5]})");
    EXPECT_EQ(events[5], R"("event":"death","runner":0,"name":"You","cause":"shot"})");
    EXPECT_EQ(events[6], R"("event":"state","from":"GameInProgress","to":"GameOver"})");
    EXPECT_EQ(events[7], R"("event":"analytics","status":"fail","level":"1"})");
    // The restart leads straight from the lost screen to the start screen, with no win in between.
    EXPECT_EQ(events[8], R"("event":"state","from":"GameOver","to":"Loadout"})");
}

} // namespace
