/*
 * Checks the countdown that takes the photos and what follows each shot. ShotLevel wires a clock
 * to cameras, runners, two albums and the hunter, and Start switches the screen on to begin an
 * attempt. A test flags the runners in view, runs to the shot and then looks at the outcome. With
 * the player in view the album opens, the game freezes half a second later, and SetTime closes the
 * album and resumes. With the player out of view the missed photo is shown and the time scale
 * stays at 1.
 */
#include "ShotsFixture.h"

#include "characters/Player.h"
#include "framework/SoundManager.h"
#include "host/audio/AudioSource.h"
#include "host/audio/Synth.h"
#include "host/core/Time.h"
#include "host/navigation/NavMeshAgent.h"
#include "host/testing/World.h"
#include "host/ui/Canvas.h"
#include "host/ui/RawImage.h"
#include "host/ui/UiFactory.h"
#include "level/LevelManager.h"
#include "level/PhotoAlbume.h"
#include "level/ShotClock.h"

#include <gtest/gtest.h>

using shots::CameraRigs;
using shots::TraceRecord;

namespace {

// The screen goes off before the clock is added, so the clock is not enabled until Start, when its
// fields have been filled. It returns the clock so that a member can be initialised with it.
ShotClock& AddSwitchedOff(host::GameObject& screen) {
    screen.SetActive(false);
    return screen.AddComponent<ShotClock>();
}

host::RawImage& Slot(host::Transform& parent, const char* name) {
    return host::UiFactory::CreateElement(parent, name, host::UiLayout::Centered({0, 0}, {96, 54}))
        .AddComponent<host::RawImage>();
}

// A playing screen with its shot clock (off until Start), six cameras, the player's runner and two
// bots, the in-play album with one slot and the end album with three and a missed-photo frame.
struct ShotLevel {
    // Members are initialised in the order they are declared, and the later ones use the earlier:
    // the world must come first, and the screen before the clock and the album. Reordering them
    // would use references that are not yet set.
    host::testing::World world;
    TraceRecord trace;
    CameraRigs rigs{world, 6};
    LevelManager* level = LevelManager::Instance();
    std::vector<Player*> runners;
    host::GameObject& screen = world.Create("Playing");
    ShotClock& clock = AddSwitchedOff(screen);
    host::GameObject& album = world.Create("Album", &screen.GetTransform());
    PhotoAlbume& inPlay = album.AddComponent<PhotoAlbume>();
    PhotoAlbume& endAlbum = world.Create("EndAlbum").AddComponent<PhotoAlbume>();
    host::GameObject& missedFrame = world.Create("MissedFrame", &endAlbum.GetTransform());
    host::NavMeshAgent& hunter = world.Create("Hunter").AddComponent<host::NavMeshAgent>();
    host::Text* timeText = nullptr;
    host::Text* countText = nullptr;

    explicit ShotLevel(int shootingTime = 6) {
        for (int i = 0; i < 3; ++i) {
            Player& p = world.Create(i == 0 ? "Runner" : "Bot").AddComponent<Player>();
            // Only the first runner is the player's, which keeps to the level manager's rule that
            // Players[0] is the player's runner.
            p.IsPlayer = i == 0;
            runners.push_back(&p);
            level->Players.emplace_back(p);
        }
        level->Player = *runners[0];
        level->PhotoAlbume = endAlbum;
        host::Canvas& canvas = host::UiFactory::CreateCanvas(world.GetScene());
        host::Transform& ui = canvas.GetTransform();
        inPlay._photos.emplace_back(Slot(ui, "Photo"));
        for (const char* name : {"End0", "End1", "End2"})
            endAlbum._photos.emplace_back(Slot(ui, name));
        endAlbum._gameOverPhoto = Slot(missedFrame.GetTransform(), "Missed");
        missedFrame.SetActive(false);
        // The album starts closed, so finding it open after a shot shows that the clock opened it.
        album.SetActive(false);
        timeText = &host::UiFactory::CreateText(ui, "Time", host::UiLayout::Centered({0, 0}, {200, 80}), "");
        countText =
            &host::UiFactory::CreateText(ui, "Count", host::UiLayout::Centered({0, 0}, {200, 80}), "");
        clock._timeText = timeText;
        clock._photoCountText = countText;
        clock._photoAlbume = inPlay;
        clock._hunterAgent = hunter;
        // The time is set before Start, so the first countdown already uses it.
        clock.SetShootingTime(shootingTime);
    }
    // A sound manager whose warning and shutter sounds are named so the trace tells them apart.
    void WithSounds() {
        using QVEngine::Scripts::Managers::Sound;
        using QVEngine::Scripts::Managers::SoundManager;
        host::GameObject& go = world.Create("SoundManager");
        auto& sounds = go.AddComponent<SoundManager>();
        auto& music = world.Create("Music", &go.GetTransform()).AddComponent<host::AudioSource>();
        auto& effects = world.Create("Effects", &go.GetTransform()).AddComponent<host::AudioSource>();
        sounds.SetSources(music, effects);
        // Both clips have the same tone, since only the name in the trace tells them apart.
        auto clip = [](const char* name) {
            host::Synth synth(0.2f);
            synth.Tone(0, 0.2f, 880, 0.5f, host::Synth::Wave::Sine, {});
            return std::make_shared<Sound>(synth.ToClip(name));
        };
        SoundManager::Sounds set;
        set.warning = clip("Warning");
        set.camera = clip("Shutter");
        sounds.SetSounds(set);
    }
    int Sounds(const char* name) const {
        int n = 0;
        // The quotes are part of the search text, so a longer name that merely contains this one
        // is not counted.
        for (const auto& l : trace.Of("sound"))
            if (l.find(std::string("\"name\":\"") + name + "\"") != std::string::npos) ++n;
        return n;
    }
    void Start() { screen.SetActive(true); }
    // Runs until the clock has taken one more shot; false when none came.
    bool RunToShot() {
        // Compares with the count from before the run, so it works for any shot of the attempt.
        // The limit of 30 keeps a clock that never shoots from hanging the test.
        const int before = clock.CurrentPhotoCount();
        return world.RunUntil([&] { return clock.CurrentPhotoCount() != before; }, 30);
    }
    // Sets the flags directly in place of a camera's view. Call it after Start, which clears them,
    // and again before each later shot, as the runners must be judged afresh.
    void InView(bool player, bool bot1 = false, bool bot2 = false) {
        runners[0]->IsAlive = player;
        runners[1]->IsAlive = bot1;
        runners[2]->IsAlive = bot2;
    }
    int Haptics(const char* kind) const {
        int n = 0;
        for (const auto& l : trace.Of("haptic"))
            if (l.find(kind) != std::string::npos) ++n;
        return n;
    }
};

} // namespace

TEST(ShotClock, CountdownShowsWholeSecondsTheShotNumberAndTicksTheLastFive) {
    ShotLevel s(15);
    s.WithSounds();
    s.Start();
    s.world.Step();
    // After one step a little less than 15 seconds remain, and the display drops the fraction, so
    // it reads 14.
    EXPECT_EQ(s.timeText->GetText(), "14");
    EXPECT_EQ(s.countText->GetText(), "1/3");
    s.InView(true);
    ASSERT_TRUE(s.RunToShot());
    EXPECT_EQ(s.Haptics("LightImpact"), 5) << "one tick each as the shown second becomes 4, 3, 2, 1, 0";
    EXPECT_EQ(s.Haptics("MediumImpact"), 1);
    EXPECT_EQ(s.Sounds("Warning"), 1) << "once per countdown";
    EXPECT_EQ(s.Sounds("Shutter"), 1);
    EXPECT_EQ(s.timeText->GetText(), "0");
    // The time is already back at 15 while the text still reads "0" from the end of the last
    // countdown.
    EXPECT_EQ(s.clock.CurrentTime(), 15.0f) << "the next countdown starts at once";
}

TEST(ShotClock, APhotoInViewFreezesHalfASecondLaterAndTheCloseResumesWithTheMonsterSpeed) {
    ShotLevel s;
    s.Start();
    // The live camera and its texture are noted before the shot, because by the time of the freeze
    // another camera is on.
    const int first = s.rigs.manager->_lastIndex;
    auto photo = s.rigs.manager->ActiveCameraTexture();
    s.InView(true, true);
    s.hunter.SetSpeed(7); // set after creation: the freeze remembers what the monster has then
    ASSERT_TRUE(s.RunToShot());
    EXPECT_TRUE(s.album.ActiveSelf());
    EXPECT_EQ(s.inPlay._photos[0]->GetTexture(), photo);
    EXPECT_EQ(s.level->PhotoTextures, std::vector<std::shared_ptr<host::RenderTexture>>{photo});
    EXPECT_TRUE(s.rigs.Live().empty()) << "the camera that shot is off";
    EXPECT_EQ(host::Time::TimeScale(), 1.0f);

    s.world.RunFor(0.5f);
    // The freeze sets both the time scale and the hunter's speed to 0. The next camera is already
    // live by then, and it must differ from the one that shot.
    EXPECT_EQ(host::Time::TimeScale(), 0.0f);
    EXPECT_EQ(s.hunter.Speed(), 0.0f);
    ASSERT_EQ(s.rigs.Live().size(), 1u);
    EXPECT_NE(s.rigs.Live()[0], first);
    const std::string shown = s.timeText->GetText();
    s.world.RunFor(2.0f);
    EXPECT_EQ(s.timeText->GetText(), shown) << "the countdown stands still while the album is shown";

    s.clock.SetTime();
    EXPECT_EQ(host::Time::TimeScale(), 1.0f);
    EXPECT_EQ(s.hunter.Speed(), 7.0f);
    EXPECT_FALSE(s.album.ActiveSelf());
    const auto shot = s.trace.Of("shot");
    ASSERT_EQ(shot.size(), 1u);
    // One of three photos is used, so 2 remain. The list gives the indices of the flagged runners:
    // the player is 0 and the first bot 1.
    EXPECT_NE(shot[0].find("\"remaining\":2,\"playerInView\":true,\"inView\":[0,1]"), std::string::npos)
        << shot[0];
    ASSERT_EQ(s.trace.Of("photo").size(), 1u);
    EXPECT_NE(s.trace.Of("photo")[0].find("\"count\":1"), std::string::npos);
}

// A close before the freeze used to leave the game frozen for good, and a second close judged the
// bots again mid-countdown.
TEST(ShotClock, TheAlbumClosesOnlyWhileAPhotoWaitsInTheStoppedGame) {
    const std::string refused = "The album closes only while a photo waits in the stopped game.";
    ShotLevel s;
    s.Start();
    s.clock.SetTime();
    EXPECT_EQ(s.world.Logs().Count(refused), 1) << "no photo yet";
    s.InView(true);
    ASSERT_TRUE(s.RunToShot());
    // A quarter of a second is inside the half second between shot and freeze, so this close must
    // be refused and leave the album open.
    s.world.RunFor(0.25f);
    s.clock.SetTime();
    EXPECT_EQ(s.world.Logs().Count(refused), 2) << "inside the half second before the freeze";
    EXPECT_TRUE(s.album.ActiveSelf());
    // Together with the first 0.25 s this makes 0.75 s since the shot, which is past the freeze.
    // The close that follows is accepted, so the count of refusals stays at 2 until the one after
    // it.
    s.world.RunFor(0.5f);
    EXPECT_EQ(host::Time::TimeScale(), 0.0f);
    s.clock.SetTime();
    EXPECT_EQ(host::Time::TimeScale(), 1.0f);
    s.clock.SetTime();
    EXPECT_EQ(s.world.Logs().Count(refused), 3) << "a second close of the same photo";
    EXPECT_EQ(host::Time::TimeScale(), 1.0f);
}

TEST(ShotClock, AMissedShotShowsTheMissedPhotoAndNeverFreezes) {
    ShotLevel s;
    s.Start();
    s.InView(true);
    ASSERT_TRUE(s.RunToShot());
    s.world.RunFor(0.5f);
    s.clock.SetTime();
    auto second = s.rigs.manager->ActiveCameraTexture();
    // The first bot is in view but the player is not, and only the player decides whether the shot
    // is missed.
    s.InView(false, true);
    ASSERT_TRUE(s.RunToShot());
    EXPECT_TRUE(s.missedFrame.ActiveSelf());
    EXPECT_EQ(s.endAlbum._gameOverPhoto->GetTexture(), second);
    EXPECT_FALSE(s.album.ActiveSelf());
    EXPECT_TRUE(s.rigs.Live().empty());
    // Runs twice the usual delay before a freeze, so a freeze still pending from the missed shot
    // would show up.
    s.world.RunFor(1.0f);
    EXPECT_EQ(host::Time::TimeScale(), 1.0f);
    EXPECT_EQ(s.trace.Of("photo").size(), 1u);
    EXPECT_NE(s.trace.Of("shot").back().find("\"remaining\":1,\"playerInView\":false,\"inView\":[1]"),
              std::string::npos);
}

TEST(ShotClock, AfterTheThirdPhotoTheGameStopsWithNoCameraLive) {
    ShotLevel s;
    s.Start();
    for (int shot = 0; shot < 3; ++shot) {
        s.InView(true);
        ASSERT_TRUE(s.RunToShot());
        s.world.RunFor(0.5f);
        ASSERT_EQ(host::Time::TimeScale(), 0.0f);
        // The third photo's album stays open, so the checks after the loop see the stopped game as
        // the last shot left it.
        if (shot < 2) s.clock.SetTime();
    }
    EXPECT_TRUE(s.rigs.Live().empty());
    EXPECT_EQ(s.clock.CurrentPhotoCount(), 0);
    EXPECT_EQ(s.trace.Of("camera").size(), 3u);
    EXPECT_EQ(s.level->PhotoTextures.size(), 3u);
    const auto shots = s.trace.Of("shot");
    ASSERT_EQ(shots.size(), 3u);
    // The traced shots count down 2, 1, 0, so the number is the one after the photo was taken.
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(shots[static_cast<size_t>(i)].find("\"remaining\":" + std::to_string(2 - i)),
                  std::string::npos);
    s.clock.SetTime();
    s.world.RunFor(1.0f);
    EXPECT_EQ(s.clock.CurrentPhotoCount(), 0) << "no fourth shot";
}

// A view left live from the previous attempt could flag runners that never entered the new one.
TEST(ShotClock, StartingAnAttemptClearsEveryRunnersFlag) {
    ShotLevel s;
    // The flags are set before Start on purpose, to play the part of leftovers from an earlier
    // attempt.
    s.InView(true, true, true);
    s.Start();
    for (Player* p : s.runners)
        EXPECT_FALSE(p->IsAlive);
    EXPECT_EQ(s.rigs.Live().size(), 1u);
    EXPECT_EQ(s.clock.CurrentPhotoCount(), 3);
}

// Below a second the next shot could come before the freeze of the last one.
TEST(ShotClock, AShootingTimeBelowOneSecondIsRaisedToOne) {
    for (int time : {0, -4}) {
        SCOPED_TRACE(time);
        ShotLevel s(time);
        EXPECT_TRUE(s.world.Logs().Has(
            host::LogLevel::Warning, "A shot countdown of " + std::to_string(time) + " s is raised to 1 s."));
        s.Start();
        s.InView(true);
        // With the countdown raised to 1 s, 0.9 s is too early for a shot and 1.1 s is late
        // enough, so the count goes from 3 to 2 between the two checks.
        s.world.RunFor(0.9f);
        EXPECT_EQ(s.clock.CurrentPhotoCount(), 3);
        s.world.RunFor(0.2f);
        EXPECT_EQ(s.clock.CurrentPhotoCount(), 2);
    }
}
