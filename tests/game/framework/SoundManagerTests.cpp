/*
 * Checks the sound service from its stored switches to the sources that play. The manager reads
 * its preferences when it starts, mutes or unmutes sources by them, counts overlapping plays per
 * record and moves music between stopped, playing and paused. SoundFixture builds a manager with
 * its sources and steps the world so that it has started; the tests then call it and read back the
 * sources, records, preferences or trace. Two tests at the end examine the generated clips
 * themselves.
 */
#include "framework/GeneratedSounds.h"
#include "framework/SoundManager.h"
#include "host/audio/AudioClip.h"
#include "host/audio/AudioSource.h"
#include "host/audio/Haptics.h"
#include "host/audio/Synth.h"
#include "host/core/Time.h"
#include "host/core/Trace.h"
#include "host/platform/Preferences.h"
#include "host/testing/World.h"
#include "scene/GameScene.h"
#include "tests/game/scene/TheArena.h"

#include "host/core/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <optional>
#include <string>
#include <vector>

using QVEngine::Scripts::Managers::Sound;
using QVEngine::Scripts::Managers::SoundManager;
using QVEngine::Scripts::Managers::SoundPtr;
using State = SoundManager::PlayingState;

namespace {

std::shared_ptr<host::AudioClip> Clip(float seconds, const char* name = "Test") {
    host::Synth s(seconds);
    s.Tone(0, seconds, 440, 0.5f, host::Synth::Wave::Sine, {});
    return s.ToClip(name);
}

// A sound manager as the scene sets one up: three sources, one-second clips (so a play's count is
// held for 0.5 s), one record shared by every list.
struct SoundFixture {
    host::testing::World world;
    SoundManager* manager = nullptr;
    host::AudioSource *music = nullptr, *effects = nullptr, *special = nullptr;
    SoundPtr effect = std::make_shared<Sound>(Clip(1.0f, "Effect"));
    SoundPtr song = std::make_shared<Sound>(Clip(10.0f, "Song"));

    explicit SoundFixture(bool withSpecial = true, bool start = true) {
        // Cleared before the manager exists, since its start reads the stored switches and a value
        // left by another test would change the first start.
        host::Preferences::DeleteAll();
        host::Haptics::SetEnabled(true);
        Build(withSpecial);
        if (start) world.Step();
    }
    ~SoundFixture() { host::Haptics::SetEnabled(true); } // the switch is process-wide
    // Sources and sounds are set before the world is stepped, so the manager starts with them in
    // place. The pointers are replaced by each call, so a test has to read music, effects and
    // special again after a restart.
    void Build(bool withSpecial) {
        host::GameObject& go = world.Create("SoundManager");
        manager = &go.AddComponent<SoundManager>();
        auto source = [&](const char* name) {
            return &world.Create(name, &go.GetTransform()).AddComponent<host::AudioSource>();
        };
        music = source("Music");
        effects = source("Effects");
        special = withSpecial ? source("Special") : nullptr;
        manager->SetSources(music, effects, special);
        SoundManager::Sounds s;
        s.backgroundMusic = song;
        s.coin = s.gameOver = s.win = s.countdown = s.teleport = s.death = s.camera = s.warning = effect;
        // Lists of one leave the choice of a variant no freedom, so a test knows which record
        // plays.
        s.glass = s.footsteps = s.hits = {effect};
        manager->SetSounds(s);
    }
    // The game restarting: the old service goes, the store is read again, a new one starts.
    void Restart() {
        host::Destroy(manager->GetGameObject());
        world.Step();
        // Only what was saved comes back from here, so a switch changed in memory but never stored
        // would show up as lost.
        host::Preferences::Reload();
        // The special source is only compared with null, to give the new manager the same set of
        // sources as the old one.
        Build(special != nullptr);
        world.Step();
    }
};

// Volume scales of the one-shots still sounding, in the order they were played; the expected
// sequence of the overlap test relies on that order.
std::vector<float> Volumes(const host::AudioSource& source) {
    std::vector<float> v;
    for (const auto& shot : source.ActiveOneShots())
        v.push_back(shot.volumeScale);
    return v;
}

TEST(SoundManager, FirstStartTurnsEverythingOnAndStoresTheThreeKeys) {
    SoundFixture f;
    EXPECT_TRUE(f.manager->SoundEnabled);
    EXPECT_TRUE(f.manager->MusicEnabled);
    EXPECT_TRUE(f.manager->HapticsEnabled);
    EXPECT_TRUE(host::Haptics::IsEnabled());
    host::Preferences::Reload(); // what reached the file
    for (const char* key : {"MusicPreference", "SoundPreference", "HapticsPreference"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(host::Preferences::HasKey(key));
        // The default of -1 keeps an absent key from passing for a stored 1.
        EXPECT_EQ(host::Preferences::GetInt(key, -1), 1);
    }
}

TEST(SoundManager, SwitchesSurviveARestartAndTheSoundSwitchHasTheLastWordOnMusic) {
    SoundFixture f;
    f.manager->SetSoundOn(false);
    f.manager->SetHapticsOn(false);
    // Music is switched on last, so its stored preference says on. A start that trusted that key
    // alone would leave the music audible after the restart.
    f.manager->SetMusicOn(true);
    f.Restart();
    EXPECT_FALSE(f.manager->SoundEnabled);
    EXPECT_FALSE(f.manager->MusicEnabled) << "music follows the sound switch";
    EXPECT_TRUE(f.effects->Mute());
    EXPECT_TRUE(f.special->Mute());
    EXPECT_TRUE(f.music->Mute());
    EXPECT_FALSE(f.manager->HapticsEnabled);
    EXPECT_FALSE(host::Haptics::IsEnabled());

    // Music off but sound on: applied in that order, the sound switch unmutes the music again.
    f.manager->SetSoundOn(true);
    f.manager->SetMusicOn(false);
    f.Restart();
    // Stored preference and live state part here: the music key holds 0, while the sound switch,
    // applied after it, has turned MusicEnabled back on.
    EXPECT_TRUE(f.manager->IsMusicOff());
    EXPECT_FALSE(f.music->Mute());
    EXPECT_TRUE(f.manager->MusicEnabled);

    // With the music on its own switch, the music preference decides.
    host::Destroy(f.manager->GetGameObject());
    f.world.Step();
    // Build is called without the step that Restart would add, because MusicUsedAsSound has to
    // change before the manager starts and applies the preferences.
    f.Build(true);
    f.manager->MusicUsedAsSound = false;
    f.world.Step();
    EXPECT_TRUE(f.music->Mute());
}

TEST(SoundManager, OnlyAStoredZeroReadsAsOff) {
    struct Case {
        std::optional<int> stored;
        bool off;
    };
    // An absent key reads as on, and so do 2 and -1: what counts is being equal to 0, not being
    // positive or equal to 1.
    const Case cases[] = {{std::nullopt, false}, {0, true}, {1, false}, {2, false}, {-1, false}};
    SoundFixture f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
        host::Preferences::DeleteAll();
        if (c.stored) {
            host::Preferences::SetInt("MusicPreference", *c.stored);
            host::Preferences::SetInt("SoundPreference", *c.stored);
            host::Preferences::SetInt("HapticsPreference", *c.stored);
        }
        // The manager started long before these values were stored, so the answers have to come
        // from the store at the time of the call and not from a state kept since the start.
        EXPECT_EQ(f.manager->IsMusicOff(), c.off);
        EXPECT_EQ(f.manager->IsSoundOff(), c.off);
        EXPECT_EQ(f.manager->IsHapticsOff(), c.off);
    }
}

TEST(SoundManager, OverlappingPlaysOfOneRecordAreCappedAndQuieterEachTime) {
    SoundFixture f;
    for (int i = 0; i < 8; ++i)
        f.manager->PlayHitSound();
    EXPECT_EQ(f.effect->SimultaneousPlayCount, 7);
    // The nth overlapping play is scaled by 1/n, counting itself: the first is at full volume, the
    // second at 1/2, the seventh at 1/7. An eighth would pass the limit of seven, so it reaches
    // neither the source nor the count.
    const std::vector<float> expected{1.0f, 1 / 2.0f, 1 / 3.0f, 1 / 4.0f, 1 / 5.0f, 1 / 6.0f, 1 / 7.0f};
    EXPECT_EQ(Volumes(*f.effects), expected) << "the eighth is dropped";

    // 0.45 s lies within the 0.5 s for which a one-second clip holds its count, so the limit still
    // applies. The further 0.1 s below makes it 0.55 s, and all seven counts are given back.
    f.world.RunFor(0.45f);
    f.manager->PlayHitSound();
    EXPECT_EQ(f.effects->OneShotsPlayed(), 7) << "still within half the clip";
    f.world.RunFor(0.1f);
    EXPECT_EQ(f.effect->SimultaneousPlayCount, 0);
    // The count is 0 again, so only the default volume can lower this play: 0.5 times 1/1.
    f.manager->PlayGlassSound();
    EXPECT_FLOAT_EQ(f.effects->LastOneShot().volumeScale, 0.5f) << "glass defaults to half volume";
    // This is the second overlapping play of the shared record, since glass uses it too. Scaled,
    // it would come out at 0.8 / 2 = 0.4.
    f.manager->PlayHitSound(false, false, 0.8f);
    EXPECT_FLOAT_EQ(f.effects->LastOneShot().volumeScale, 0.8f) << "no scaling when asked for none";
}

TEST(SoundManager, CountsAreHeldWhileTheGameIsPaused) {
    SoundFixture f;
    f.manager->PlayDeathSound();
    host::Time::SetTimeScale(0);
    // The hold runs on game time: two seconds at time scale 0, four times the length of the hold,
    // give nothing back.
    f.world.RunFor(2.0f);
    EXPECT_EQ(f.effect->SimultaneousPlayCount, 1);
    host::Time::SetTimeScale(1);
    f.world.RunFor(0.55f);
    EXPECT_EQ(f.effect->SimultaneousPlayCount, 0);
}

TEST(SoundManager, ACountIsGivenBackWhenThePlayIsCutShort) {
    SoundFixture f;
    f.manager->PlayCameraSound();
    f.manager->PlayCameraSound();
    // Two counts are held at this point, and no later frame of the inactive manager can be relied
    // on to release them. Were they kept, the record would stay at 2, and its later plays would be
    // quieter and reach the limit sooner.
    f.manager->GetGameObject().SetActive(false);
    EXPECT_EQ(f.effect->SimultaneousPlayCount, 0);
}

TEST(SoundManager, EffectsGoToTheirSourcesAndFreshClipRecordsNeverCount) {
    {
        // Kept in a scope of its own so that this manager and its world are gone before the next
        // fixture builds another.
        SoundFixture noSpecial(false);
        noSpecial.manager->PlayFootstepSound();
        EXPECT_EQ(noSpecial.effects->OneShotsPlayed(), 1)
            << "special effects fall back to the effects source";
    }
    SoundFixture f;
    f.manager->PlayFootstepSound();
    EXPECT_EQ(f.special->OneShotsPlayed(), 1);
    EXPECT_EQ(f.effects->OneShotsPlayed(), 0);
    auto clip = Clip(1.0f, "Pickup");
    // Ten plays go past the limit of seven and the last is still at full volume, because a bare
    // clip gets a new record at each call. A shared record would have brought the seventh down to
    // 1/7.
    for (int i = 0; i < 10; ++i)
        f.manager->PlaySound(clip);
    EXPECT_EQ(f.effects->OneShotsPlayed(), 10);
    EXPECT_FLOAT_EQ(f.effects->LastOneShot().volumeScale, 1.0f);
}

TEST(SoundManager, EmptyListsAndMissingClipsPlayNothing) {
    SoundFixture f;
    SoundManager::Sounds none;
    none.coin = std::make_shared<Sound>(); // a record without a clip
    f.manager->SetSounds(none);
    // A copy of the generator is advanced, not the generator itself. If none of the calls below
    // draws a number, the real generator's next value is still the one noted here.
    const uint32_t before = host::Pcg32(host::Random::Generator()).Next();
    f.manager->PlayGlassSound();
    f.manager->PlayFootstepSound();
    f.manager->PlayHitSound();
    f.manager->PlayCoinSound();
    // Win has no record at all, while coin has a record without a clip: two different ways of
    // having nothing to play.
    f.manager->PlayWinSound();
    EXPECT_EQ(host::Random::Generator().Next(), before) << "no draw from an empty list";
    EXPECT_EQ(f.effects->OneShotsPlayed() + f.special->OneShotsPlayed(), 0);
    // A missing sound is an ordinary case, so it must not leave a message in the log either.
    EXPECT_TRUE(f.world.Logs().Messages().empty());
}

TEST(SoundManager, SoundOffSilencesAtOnceAndStopsMusicOperations) {
    SoundFixture f;
    f.manager->ResumeMusic();
    ASSERT_EQ(f.manager->MusicState(), State::Playing);
    f.manager->SetSoundOn(false);
    EXPECT_TRUE(f.effects->Mute());
    EXPECT_TRUE(f.special->Mute());
    EXPECT_TRUE(f.music->Mute());
    f.manager->PlayCountdownSound();
    EXPECT_EQ(f.effects->OneShotsPlayed(), 0);
    // Neither call may move the state while the sound is off, so it stays as it was when the
    // switch was turned.
    f.manager->PauseMusic();
    f.manager->StopMusic();
    EXPECT_EQ(f.manager->MusicState(), State::Playing) << "music operations do nothing while not allowed";
    f.manager->ToggleSound();
    EXPECT_TRUE(f.manager->SoundEnabled);
    EXPECT_FALSE(f.music->Mute());
    // The same call that was ignored above works now, which shows that the switch held it back and
    // not the state.
    f.manager->PauseMusic();
    EXPECT_EQ(f.manager->MusicState(), State::Paused);
}

TEST(SoundManager, MusicStatesFollowTheTable) {
    SoundFixture f;
    std::vector<std::string> actions;
    int id = host::Trace::AddListener([&](std::string_view line) {
        // The fragment searched for is 26 characters long, so at + 26 is the first letter of the
        // action, and the length runs up to its closing quote: a line with the action play yields
        // just play.
        if (auto at = line.find(R"("event":"music","action":")"); at != std::string_view::npos)
            actions.emplace_back(line.substr(at + 26, line.find('"', at + 26) - at - 26));
    });
    f.manager->PauseMusic();
    EXPECT_EQ(f.manager->MusicState(), State::Stopped);
    f.manager->ResumeMusic();
    EXPECT_EQ(f.manager->MusicState(), State::Playing);
    EXPECT_EQ(f.music->Clip(), f.song->Clip);
    EXPECT_TRUE(f.music->Loop());
    f.world.RunFor(1.0f);
    f.manager->PauseMusic();
    EXPECT_FALSE(f.music->IsPlaying());
    // A second goes by during the pause; the position checked below must still be near 1.0 and not
    // 2.0.
    f.world.RunFor(1.0f);
    f.manager->ResumeMusic();
    f.manager->ResumeMusic();
    EXPECT_TRUE(f.music->IsPlaying());
    EXPECT_NEAR(f.music->Time(), 1.0f, 0.05f) << "resume goes on where the pause left it";
    f.manager->StopMusic();
    EXPECT_EQ(f.manager->MusicState(), State::Stopped);
    f.manager->ResumeMusic();
    EXPECT_NEAR(f.music->Time(), 0.0f, 0.01f) << "after a stop the music starts from the beginning";
    // The state is Playing here, so the effect record is chosen. It replaces the running song
    // directly, with no stop in between, and turns looping off.
    f.manager->PlayMusic(f.manager->MusicState() == State::Playing ? f.effect : f.song, false);
    EXPECT_EQ(f.music->Clip(), f.effect->Clip);
    EXPECT_FALSE(f.music->Loop());
    host::Trace::RemoveListener(id);
    // Eight calls leave six entries: the pause while stopped and the second resume in a row change
    // nothing and are not traced. ResumeMusic is traced as resume after a pause, but as play when
    // it starts from Stopped.
    EXPECT_EQ(actions, (std::vector<std::string>{"play", "pause", "resume", "stop", "play", "play"}));
}

TEST(SoundManager, MusicKeepsToItsStatesWithoutAClipOrASource) {
    SoundFixture f;
    f.manager->ResumeMusic();
    f.manager->PlayMusic(std::make_shared<Sound>()); // a record without a clip
    // The state follows the request and not the source: it says Playing although nothing sounds.
    EXPECT_EQ(f.manager->MusicState(), State::Playing);
    EXPECT_FALSE(f.music->IsPlaying()) << "the old music does not go on under a record without a clip";

    // A bare service, as the accessor creates one: nothing is configured, the states still hold.
    f.manager->StopMusic();
    f.manager->SetSources(nullptr, nullptr);
    f.manager->SetSounds({});
    SoundManager* bare = f.manager;
    bare->ResumeMusic();
    EXPECT_EQ(bare->MusicState(), State::Playing);
    bare->PauseMusic();
    EXPECT_EQ(bare->MusicState(), State::Paused);
    bare->StopMusic();
    EXPECT_EQ(bare->MusicState(), State::Stopped);
    // Even a null record counts as a request to play and takes the state from Stopped to Playing.
    bare->PlayMusic(nullptr);
    EXPECT_EQ(bare->MusicState(), State::Playing);
    EXPECT_TRUE(f.world.Logs().Messages().empty());
}

TEST(SoundManager, ToggleMusicTurnsThePreferenceAndResumesOrPauses) {
    SoundFixture f;
    f.manager->ResumeMusic();
    // A toggle moves three things together: the stored preference, the playing state and the mute
    // of the source. All are checked, since a mute alone would let the song run on unheard.
    f.manager->ToggleMusic();
    EXPECT_TRUE(f.manager->IsMusicOff());
    EXPECT_EQ(f.manager->MusicState(), State::Paused);
    EXPECT_TRUE(f.music->Mute());
    f.manager->ToggleMusic();
    EXPECT_FALSE(f.manager->IsMusicOff());
    EXPECT_EQ(f.manager->MusicState(), State::Playing);
    EXPECT_FALSE(f.music->Mute());

    f.manager->MuteSound();
    EXPECT_TRUE(f.special->Mute());
    EXPECT_FALSE(f.effects->Mute()) << "MuteSound reaches the special source only";
    f.manager->MuteMusic();
    EXPECT_TRUE(f.music->Mute());
    EXPECT_FALSE(f.manager->IsMusicOff()) << "muting changes no preference";
}

TEST(SoundManager, VibrateIsDroppedWhileHapticsAreOff) {
    SoundFixture f;
    // The counter is not tied to this fixture and may already hold earlier plays, so only the
    // difference is compared: the light impact counts, the medium one does not.
    const int before = host::Haptics::PlayedCount();
    f.manager->Vibrate(host::HapticType::LightImpact);
    f.manager->SetHapticsOn(false);
    f.manager->Vibrate(host::HapticType::MediumImpact);
    EXPECT_EQ(host::Haptics::PlayedCount() - before, 1);
    f.manager->SetHapticsOn(true);
}

TEST(SoundManager, TheGameSceneHasItsSoundsAndTracesThem) {
    host::testing::World w;
    // Cleared before the scene is built, because a stored sound-off would silence the very plays
    // whose trace lines are looked for.
    host::Preferences::DeleteAll();
    std::vector<std::string> lines;
    // Lines are copied into strings, as the view passed in does not own its characters.
    int id = host::Trace::AddListener([&](std::string_view l) { lines.emplace_back(l); });
    GameScene::Build(w.GetScene(), TheArena());
    w.Step();
    SoundManager* sm = SoundManager::Instance();
    sm->ResumeMusic();
    sm->PlayCameraSound();
    sm->PlayFootstepSound();
    host::Trace::RemoveListener(id);
    auto has = [&](const char* fragment) {
        for (const auto& l : lines)
            if (l.find(fragment) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has(R"("event":"music","action":"play")"));
    EXPECT_TRUE(has(R"("event":"sound","name":"Camera","volume":1,"source":"Effects")"));
    // The fragment stops before the closing quote, so any footstep variant matches whichever one
    // was picked.
    EXPECT_TRUE(has(R"("event":"sound","name":"Footstep)"));
}

TEST(GeneratedSounds, EverySoundIsThereAndTheMusicRunsHalfAMinuteBeforeItRepeats) {
    const GeneratedSounds& g = GeneratedSounds::Get();
    EXPECT_GE(g.music->Length(), 30.0f);
    std::vector<GeneratedSounds::Clip> all{g.music,    g.coin,  g.gameOver, g.win,    g.countdown,
                                           g.teleport, g.death, g.camera,   g.warning};
    all.insert(all.end(), g.glass.begin(), g.glass.end());
    all.insert(all.end(), g.footsteps.begin(), g.footsteps.end());
    all.insert(all.end(), g.hits.begin(), g.hits.end());
    for (const auto& clip : all) {
        SCOPED_TRACE(clip->Name());
        float peak = 0;
        for (float s : clip->Samples())
            peak = std::max(peak, std::fabs(s));
        // The peak must lie above 0.5 and at most at 1.0: clearly audible, but within full scale,
        // beyond which samples would be cut off.
        EXPECT_GT(peak, 0.5f);
        EXPECT_LE(peak, 1.0f);
        EXPECT_GT(clip->Length(), 0.05f);
    }
    // Variants differ from each other.
    EXPECT_NE(g.glass[0]->Samples(), g.glass[1]->Samples());
    EXPECT_NE(g.footsteps[0]->Samples(), g.footsteps[3]->Samples());
    // The loop joins without a click: the last sample runs into the first.
    const auto& m = g.music->Samples();
    EXPECT_LT(std::fabs(m.back() - m.front()), 0.05f);
}

TEST(GeneratedSounds, ClipsKnowTheirLengthsBeforeTheirSamplesAreMade) {
    // A set of its own, because the samples of the shared one from Get() may already have been
    // made, for instance by the test above, and the first check below needs clips that have none
    // yet.
    const GeneratedSounds later = GeneratedSounds::MakeAll();
    struct Case {
        GeneratedSounds::Clip clip;
        GeneratedSounds::Clip (*make)();
    };
    // The variants are taken at three different indexes, 2, 3 and 1, so a clip tied to the wrong
    // variant would differ from its recipe. The lambdas capture nothing, which lets them convert
    // to the plain function pointer that make is.
    const Case cases[] = {{later.music, &GeneratedSounds::MakeMusic},
                          {later.coin, &GeneratedSounds::MakeCoin},
                          {later.gameOver, &GeneratedSounds::MakeGameOver},
                          {later.win, &GeneratedSounds::MakeWin},
                          {later.countdown, &GeneratedSounds::MakeCountdown},
                          {later.teleport, &GeneratedSounds::MakeTeleport},
                          {later.death, &GeneratedSounds::MakeDeath},
                          {later.camera, &GeneratedSounds::MakeCamera},
                          {later.warning, &GeneratedSounds::MakeWarning},
                          {later.glass[2], [] { return GeneratedSounds::MakeGlass(2); }},
                          {later.footsteps[3], [] { return GeneratedSounds::MakeFootstep(3); }},
                          {later.hits[1], [] { return GeneratedSounds::MakeHit(1); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip->Name());
        const GeneratedSounds::Clip now = c.make();
        // Has to come before Samples() is called below, since that call is what makes them.
        EXPECT_FALSE(c.clip->SamplesMade());
        EXPECT_EQ(c.clip->Name(), now->Name());
        EXPECT_EQ(c.clip->Frames(), now->Frames());
        EXPECT_EQ(c.clip->Frequency(), now->Frequency());
        // Asked for, they are the recipe's own, bit for bit.
        EXPECT_EQ(c.clip->Samples(), now->Samples());
        EXPECT_TRUE(c.clip->SamplesMade());
        // The length announced beforehand must still hold once the samples exist, or anything
        // timed by it would have been wrong.
        EXPECT_EQ(c.clip->Frames(), now->Frames());
    }
}

} // namespace
