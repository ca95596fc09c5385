/*
 * Plays short synthesized clips through AudioSource and checks position, pausing and ending as a
 * test World advances. With no mixer open, the source itself must keep track of time, and that
 * time runs on when the game's time scale is 0. Beep makes the clips, whose lengths are chosen
 * against the RunFor times.
 */
#include "host/audio/AudioClip.h"
#include "host/audio/AudioDevice.h"
#include "host/audio/AudioSource.h"
#include "host/audio/Synth.h"
#include "host/core/Time.h"
#include "host/core/Trace.h"
#include "host/testing/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace host;

namespace {

std::shared_ptr<AudioClip> Beep(float seconds, std::string name = "Beep") {
    Synth s(seconds);
    s.Tone(0, seconds, 440, 0.5f, Synth::Wave::Sine, {});
    return s.ToClip(std::move(name));
}

TEST(AudioSource, NullDeviceKeepsPlaybackStateOnItsOwnClock) {
    host::testing::World w;
    ASSERT_FALSE(AudioDevice::IsMixerOpen());
    AudioSource& src = w.Create("Music").AddComponent<AudioSource>();
    src.SetClip(Beep(1.0f));
    src.Play();
    EXPECT_TRUE(src.IsPlaying());
    w.RunFor(0.5f);
    EXPECT_NEAR(src.Time(), 0.5f, 0.02f);

    src.Pause();
    EXPECT_FALSE(src.IsPlaying());
    EXPECT_TRUE(src.IsPaused());
    w.RunFor(2.0f);
    EXPECT_NEAR(src.Time(), 0.5f, 0.02f) << "a paused source holds its place";
    src.UnPause();
    EXPECT_TRUE(src.IsPlaying());
    // 0.5 s held plus 0.6 s passes the end at 1.0 s.
    w.RunFor(0.6f);
    EXPECT_FALSE(src.IsPlaying()) << "a clip that does not loop ends";

    src.SetLoop(true);
    src.Play();
    // The position wraps in a loop: 2.5 s of a 1 s clip leaves 0.5.
    w.RunFor(2.5f);
    EXPECT_TRUE(src.IsPlaying());
    EXPECT_NEAR(src.Time(), 0.5f, 0.02f);
    src.Stop();
    EXPECT_FALSE(src.IsPlaying());
}

TEST(AudioSource, FallsSilentInTheBackgroundAndResumesWhereItWas) {
    host::testing::World w;
    AudioSource& music = w.Create("Music").AddComponent<AudioSource>();
    AudioSource& held = w.Create("Held").AddComponent<AudioSource>();
    for (AudioSource* s : {&music, &held}) {
        s->SetClip(Beep(2.0f));
        s->Play();
    }
    w.RunFor(0.5f);
    // A pause by the game and one by the application must be told apart: coming back lifts the
    // second and leaves the first, whichever was made earlier.
    held.Pause(); // paused by the game before the application went away
    w.Pause(true);
    EXPECT_TRUE(music.IsPaused());
    w.RunFor(1.0f);
    w.Pause(false);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_NEAR(music.Time(), 0.5f, 0.02f);
    EXPECT_TRUE(held.IsPaused()) << "the game's own pause stands";

    w.Pause(true);
    music.Pause(); // the game pauses it while in the background
    w.Pause(false);
    EXPECT_TRUE(music.IsPaused());
}

TEST(AudioSource, PlaysOutWhileTheGameIsFrozen) {
    host::testing::World w;
    AudioSource& src = w.Create().AddComponent<AudioSource>();
    src.SetClip(Beep(0.5f));
    src.Play();
    Time::SetTimeScale(0);
    w.RunFor(1.0f);
    EXPECT_FALSE(src.IsPlaying());
    // The scale is set through a static call, so it is put back by hand; the check above is an
    // EXPECT, which lets the test get here after a failure.
    Time::SetTimeScale(1);
}

TEST(AudioSource, OneShotsPlayOverTheClipAndStopPauseMuteReachThemAll) {
    host::testing::World w;
    std::vector<std::string> lines;
    int listener = Trace::AddListener([&](std::string_view l) { lines.emplace_back(l); });
    AudioSource& src = w.Create("Effects").AddComponent<AudioSource>();
    src.SetVolume(0.8f);
    src.SetClip(Beep(3.0f));
    src.Play();
    auto shortOne = Beep(0.2f, "Click"), longOne = Beep(1.0f, "Chime");
    src.PlayOneShot(shortOne, 0.5f);
    src.PlayOneShot(longOne, 0.25f);
    EXPECT_TRUE(src.IsPlaying()) << "one-shots do not interrupt the clip";
    ASSERT_EQ(src.ActiveOneShots().size(), 2u);
    EXPECT_FLOAT_EQ(src.ActiveOneShots()[1].volumeScale, 0.25f);
    ASSERT_GE(lines.size(), 2u);
    // The traced volume is the source's times the one-shot's scale: 0.8 x 0.5 = 0.4.
    EXPECT_NE(lines[0].find(R"("event":"sound","name":"Click","volume":0.4)"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(R"("source":"Effects","muted":false)"), std::string::npos) << lines[0];

    w.RunFor(0.3f);
    // Click lasts 0.2 s and is gone after 0.3 s, so Chime moves from place 1 to 0.
    ASSERT_EQ(src.ActiveOneShots().size(), 1u);
    EXPECT_EQ(src.ActiveOneShots()[0].clip, longOne);

    src.Pause();
    w.RunFor(2.0f);
    EXPECT_EQ(src.ActiveOneShots().size(), 1u) << "pause holds the one-shots too";
    src.UnPause();
    src.SetMute(true);
    EXPECT_TRUE(src.IsPlaying()) << "a muted source goes on playing, silently";
    src.Stop();
    EXPECT_TRUE(src.ActiveOneShots().empty());
    // This counts the one-shots started, so Stop empties the active list but leaves the count at
    // 2.
    EXPECT_EQ(src.OneShotsPlayed(), 2);

    src.GetGameObject().SetActive(false);
    src.PlayOneShot(shortOne);
    EXPECT_EQ(src.OneShotsPlayed(), 2) << "an inactive source plays nothing";
    // The listener holds a reference to lines, so it must not outlive this test.
    Trace::RemoveListener(listener);
}

} // namespace
