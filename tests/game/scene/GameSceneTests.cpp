// The composed arena played headless through the same buttons a player presses: a whole won level,
// and a miss, a restart and the start screen again, read from the trace.

#include "TheArena.h"
#include "characters/Player.h"
#include "flow/GameManager.h"
#include "flow/LoadoutState.h"
#include "framework/DataManager.h"
#include "host/core/Time.h"
#include "host/core/Trace.h"
#include "host/physics/Rigidbody.h"
#include "host/render/Screen.h"
#include "host/testing/World.h"
#include "host/ui/Button.h"
#include "host/ui/RawImage.h"
#include "level/CameraManager.h"
#include "level/FieldOfView.h"
#include "level/LevelManager.h"
#include "level/PhotoAlbume.h"
#include "level/ShotClock.h"
#include "scene/GameScene.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using QVEngine::Scripts::Managers::DataManager;
using QVEngine::Scripts::Managers::GameManager;

host::testing::World::Options Steps() {
    host::testing::World::Options o;
    o.frameTime = 0.02f; // one physics step a frame
    return o;
}

struct Arena {
    host::testing::World w{Steps()};
    std::vector<std::string> trace;
    int listener = host::Trace::AddListener([this](std::string_view line) { trace.emplace_back(line); });
    GameBuild b;

    explicit Arena(const LevelLayout& layout = TheArena()) : b(GameScene::Build(w.GetScene(), layout)) {}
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
        ASSERT_GE(live, 0);
        host::GameObject& view = *b.level.cameras[static_cast<size_t>(live)].view.Get();
        const FieldOfView& fov = *view.GetComponent<FieldOfView>();
        const auto& fan = fov.ViewPoints();
        ASSERT_FALSE(fan.empty());
        const host::Vector3 eye = view.GetTransform().Position();
        const host::Vector3 ray = fan[fan.size() / 2] - eye;
        host::Vector3 at = inView ? eye + ray * 0.5f : eye - ray.Normalized() * 2.0f;
        at.y = 0;
        auto* body = Runner().GetComponent<host::Rigidbody>();
        body->SetPosition(at);
        body->SetVelocity({});
    }
    // Runs the countdown out; the album waits (true) or the level is lost (false). With `hold`
    // the runner keeps its place against the bots that jostle it on their way into the view.
    bool Shoot(bool hold = false) {
        auto* body = Runner().GetComponent<host::Rigidbody>();
        const host::Vector3 spot = body->Position();
        w.RunUntil(
            [&] {
                if (hold) {
                    body->SetPosition(spot);
                    body->SetVelocity({});
                }
                return Clock().IsPhotoWaiting() || State() != "GameInProgress";
            },
            Clock()._nextShootingTime + 2);
        return Clock().IsPhotoWaiting();
    }
    std::vector<std::string> Events(std::initializer_list<std::string_view> names) const {
        std::vector<std::string> out;
        for (const auto& line : trace)
            for (std::string_view name : names)
                if (line.find("\"event\":\"" + std::string(name) + "\"") != std::string::npos) {
                    out.push_back(line.substr(line.find("\"event\"")));
                    break;
                }
        return out;
    }
};

TEST(GameScene, AWholeLevelIsWonThroughThreeShotsAndTheNextLevelStarts) {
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
        a.b.screens.albumClose->Press();
    }
    EXPECT_EQ(a.State(), "Win");
    for (const auto& slot : a.b.screens.resultsAlbum->_photos)
        EXPECT_TRUE(slot->GetTexture()) << "the won screen shows the three photos";
    a.b.screens.nextLevelButton->Press();
    EXPECT_EQ(a.State(), "Loadout");
    EXPECT_EQ(DataManager::Instance()->Level, 2);

    // Which bots made each photo is up to them; the player's runner did.
    std::vector<std::string> events = a.Events({"state", "analytics", "shot", "photo"});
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
        R"("event":"state","from":"Win","to":"Loadout"})",
    };
    EXPECT_EQ(events, expected);
    EXPECT_EQ(a.Events({"camera"}).size(), 3u) << "one camera a shot, none after the last";
}

// The arena without what kills on the way (the beam, the water): here only the shot decides.
LevelLayout WithoutKillingHazards() {
    LevelLayout layout = TheArena();
    layout.laser.reset();
    layout.water.clear();
    return layout;
}

TEST(GameScene, AMissedShotLosesWithItsPhotoAndRestartGoesBackToTheStartScreen) {
    Arena a(WithoutKillingHazards());
    a.w.Step(2);
    a.TapToStart();
    a.StandInView(false);
    EXPECT_FALSE(a.Shoot());
    EXPECT_EQ(a.State(), "GameOver");
    const auto& missed = a.b.screens.resultsAlbum->_gameOverPhoto;
    EXPECT_TRUE(missed->GetTexture());
    EXPECT_TRUE(missed->GetGameObject().ActiveInHierarchy()) << "the missed photo is on the lost screen";
    EXPECT_FALSE(a.Runner().RootObject().ActiveSelf());
    a.b.screens.restartButton->Press();
    EXPECT_EQ(a.State(), "Loadout");
    EXPECT_FALSE(missed->GetGameObject().ActiveInHierarchy());
    a.w.Step(2);
    EXPECT_TRUE(a.Runner().RootObject().ActiveSelf()) << "the runner is back for the next attempt";
    EXPECT_EQ(DataManager::Instance()->Level, 1) << "a loss keeps the level";

    // The bots that made the photo live on; the player's runner is the only one that dies.
    std::vector<std::string> events = a.Events({"state", "analytics", "camera", "shot", "death"});
    ASSERT_EQ(events.size(), 9u);
    EXPECT_EQ(events[1], R"("event":"state","from":"Loadout","to":"GameInProgress"})");
    EXPECT_EQ(events[2], R"("event":"analytics","status":"start","level":"1"})");
    EXPECT_EQ(events[3].rfind(R"("event":"camera","index":)", 0), 0u);
    EXPECT_EQ(events[4], R"("event":"shot","remaining":2,"playerInView":false,"inView":[1,2,3,4,5]})");
    EXPECT_EQ(events[5], R"("event":"death","runner":0,"name":"You","cause":"shot"})");
    EXPECT_EQ(events[6], R"("event":"state","from":"GameInProgress","to":"GameOver"})");
    EXPECT_EQ(events[7], R"("event":"analytics","status":"fail","level":"1"})");
    EXPECT_EQ(events[8], R"("event":"state","from":"GameOver","to":"Loadout"})");
}

} // namespace
