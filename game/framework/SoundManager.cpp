/*
 * Turns game events into sound by two separate paths. Each effect call ends in a routine that
 * checks the sound switch and the record's play count, plays the clip once and holds a slot for a
 * while; calls that have a list of records first draw one at random. Music calls instead move a
 * single source between playing, paused and stopped, and do nothing while music is not allowed.
 * The switch setters store the choice and mute or unmute the sources, and the first frame runs
 * them with the stored values, so the sources should be set before then.
 */
#include "framework/SoundManager.h"

#include "host/audio/AudioClip.h"
#include "host/audio/AudioSource.h"
#include "host/core/Random.h"
#include "host/platform/Preferences.h"
#include "kit/GameTrace.h"

namespace QVEngine::Scripts::Managers {

namespace {
// Gives a play's count back when the play routine ends, also when it is cut short (the manager's
// object deactivated or destroyed mid-wait), so a record can never stay blocked for good.
struct CountHold {
    // A plain pointer is enough: the routine's own SoundPtr parameter outlives its local
    // variables, so the record is still there when the destructor runs.
    Sound* sound;
    ~CountHold() { --sound->SimultaneousPlayCount; }
};

// A key that was never stored reads as 1, so every switch starts on; only an exact 0 counts as
// off.
bool StoredOff(const char* key) {
    return host::Preferences::GetInt(key, 1) == 0;
}
} // namespace

void SoundManager::SetSounds(const Sounds& s) {
    _backgroundMusic = s.backgroundMusic;
    _coin = s.coin;
    _gameOver = s.gameOver;
    _win = s.win;
    _countdown = s.countdown;
    _teleport = s.teleport;
    _death = s.death;
    _camera = s.camera;
    _warning = s.warning;
    _glass = s.glass;
    _footsteps = s.footsteps;
    _hits = s.hits;
}

void SoundManager::SetSources(host::Ref<host::AudioSource> bgm, host::Ref<host::AudioSource> sfx,
                              host::Ref<host::AudioSource> specialSfx) {
    _bgmSource = bgm;
    _sfxSource = sfx;
    _specialSfxSource = specialSfx;
}

// --- Switches ---

bool SoundManager::IsMusicOff() const {
    return StoredOff(PpkMusic);
}
bool SoundManager::IsSoundOff() const {
    return StoredOff(PpkSound);
}
bool SoundManager::IsHapticsOff() const {
    return StoredOff(PpkHaptics);
}

void SoundManager::StorePreference(const char* key, bool isOn) {
    const int value = isOn ? 1 : 0;
    // Must be worked out before SetInt below, which would make the values equal. On a first run
    // the key is missing, so the default is written and saved too.
    const bool changed = !host::Preferences::HasKey(key) || host::Preferences::GetInt(key, -1) != value;
    host::Preferences::SetInt(key, value);
    // Saved as soon as it changes: a setting must not depend on the game quitting cleanly.
    if (changed) host::Preferences::Save();
}

void SoundManager::SetSourceMute(const host::Ref<host::AudioSource>& source, bool mute) {
    if (host::AudioSource* s = source.Get()) s->SetMute(mute);
}

void SoundManager::SetMusicOn(bool isOn) {
    StorePreference(PpkMusic, isOn);
    // MusicEnabled is only read here: switching music on cannot unmute the source while that flag
    // is false.
    SetSourceMute(_bgmSource, !(isOn && MusicEnabled));
}

void SoundManager::SetSoundOn(bool isOn) {
    StorePreference(PpkSound, isOn);
    SoundEnabled = isOn;
    SetSourceMute(_sfxSource, !isOn);
    SetSourceMute(_specialSfxSource, !isOn);
    // The track is muted, not paused, so it runs on silently. This also overrides the mute
    // SetMusicOn set, which is why OnStart applies the music switch first.
    if (MusicUsedAsSound) {
        MusicEnabled = SoundEnabled;
        SetSourceMute(_bgmSource, !isOn);
    }
}

void SoundManager::SetHapticsOn(bool isOn) {
    HapticsEnabled = isOn;
    StorePreference(PpkHaptics, isOn);
    host::Haptics::SetEnabled(isOn);
}

void SoundManager::ToggleSound() {
    SetSoundOn(IsSoundOff());
}

void SoundManager::ToggleMusic() {
    if (IsMusicOff()) {
        SetMusicOn(true);
        // Only a paused track is resumed, because ResumeMusic on stopped music would start the
        // background track.
        if (_musicState == PlayingState::Paused) ResumeMusic();
    } else {
        SetMusicOn(false);
        // Still works after the switch went off, since MusicAllowed looks at the flags and not at
        // the stored preference.
        if (_musicState == PlayingState::Playing) PauseMusic();
    }
}

// SetSoundOn sets the mute of this same source, so whichever of them is called last decides.
void SoundManager::MuteSound() {
    SetSourceMute(_specialSfxSource, true);
}
void SoundManager::UnmuteSound() {
    SetSourceMute(_specialSfxSource, false);
}
void SoundManager::MuteMusic() {
    SetSourceMute(_bgmSource, true);
}
void SoundManager::UnmuteMusic() {
    SetSourceMute(_bgmSource, false);
}

void SoundManager::OnStart() {
    SetMusicOn(!IsMusicOff());
    SetSoundOn(!IsSoundOff());
    SetHapticsOn(!IsHapticsOff());
}

// --- Music ---

bool SoundManager::MusicAllowed() const {
    return MusicUsedAsSound ? SoundEnabled : MusicEnabled;
}

void SoundManager::TraceMusic(const char* action) {
    GameTrace::Music(action);
}

void SoundManager::PlayMusic(const SoundPtr& music, bool loop) {
    if (!MusicAllowed()) return;
    // A missing record or clip sounds nothing, yet the music counts as started like any other
    // play, so pause, resume and stop keep to their states.
    if (host::AudioSource* source = _bgmSource.Get()) {
        source->SetClip(music ? music->Clip : nullptr);
        source->SetLoop(loop);
        source->Play();
    }
    _musicState = PlayingState::Playing;
    TraceMusic("play");
}

void SoundManager::PauseMusic() {
    // Pausing stopped music must not mark it paused, or the next resume would try to unpause
    // instead of starting the background track.
    if (!MusicAllowed() || _musicState != PlayingState::Playing) return;
    if (host::AudioSource* source = _bgmSource.Get()) source->Pause();
    _musicState = PlayingState::Paused;
    TraceMusic("pause");
}

void SoundManager::ResumeMusic() {
    if (!MusicAllowed()) return;
    switch (_musicState) {
    case PlayingState::Stopped:
        PlayMusic(_backgroundMusic, true);
        break;
    case PlayingState::Paused:
        if (host::AudioSource* source = _bgmSource.Get()) source->UnPause();
        _musicState = PlayingState::Playing;
        TraceMusic("resume");
        break;
    case PlayingState::Playing:
        break;
    }
}

// The track is not remembered: a later ResumeMusic starts the background music, whatever was
// playing before.
void SoundManager::StopMusic() {
    if (!MusicAllowed()) return;
    if (host::AudioSource* source = _bgmSource.Get()) source->Stop();
    _musicState = PlayingState::Stopped;
    TraceMusic("stop");
}

// --- Effects ---

host::Routine SoundManager::PlayRoutine(SoundPtr sound, bool isSpecialSound, bool autoScaleVolume,
                                        float maxVolumeScale) {
    if (!SoundEnabled) co_return;
    if (!sound || !sound->Clip) co_return;
    // The count before this play is added. With the default limit of 7, counts 0 to 6 may play and
    // an eighth overlapping play is dropped, not queued.
    const int n = sound->SimultaneousPlayCount;
    if (n >= _maxSimultaneousSounds) co_return;
    ++sound->SimultaneousPlayCount;
    // Created only after the increment, so the early exits above never give back a count they did
    // not take.
    CountHold hold{sound.get()};

    float volume = maxVolumeScale;
    // Overlapping plays of one record get quieter: with a scale of 1, the first plays at 1, the
    // second at 0.5, the third at about 0.33. The check on n keeps a count of -1 from dividing by
    // zero.
    if (autoScaleVolume && n >= 0) volume = maxVolumeScale / static_cast<float>(n + 1);
    host::AudioSource* source = isSpecialSound ? _specialSfxSource.Get() : nullptr;
    // Without a special source the effect falls back to the ordinary one, where MuteSound does not
    // reach it.
    if (!source) source = _sfxSource.Get();
    if (source) source->PlayOneShot(sound->Clip, volume);

    // The slot is held for half the clip: a 2 second clip frees it after 1 second, so more plays
    // than the limit can be heard at once.
    const float half = sound->Clip->Length() * 0.5f;
    co_await host::WaitForSeconds(half); // game time: a paused game holds the count
}

void SoundManager::StartPlay(const SoundPtr& sound, bool isSpecialSound, bool autoScaleVolume,
                             float maxVolumeScale) {
    StartRoutine(PlayRoutine(sound, isSpecialSound, autoScaleVolume, maxVolumeScale));
}

void SoundManager::PlayOneOf(const std::vector<SoundPtr>& list, bool isSpecialSound, bool autoScaleVolume,
                             float maxVolumeScale) {
    // An empty list has nothing to draw from; no draw is made, so the random sequence is untouched.
    if (list.empty()) return;
    // The result is used directly as an index, so the upper bound has to be exclusive. A list of
    // one still makes a draw.
    const int index = host::Random::Range(0, static_cast<int>(list.size()));
    StartPlay(list[static_cast<size_t>(index)], isSpecialSound, autoScaleVolume, maxVolumeScale);
}

void SoundManager::PlayCoinSound(bool s, bool a, float m) {
    StartPlay(_coin, s, a, m);
}
void SoundManager::PlayDeathSound(bool s, bool a, float m) {
    StartPlay(_death, s, a, m);
}
void SoundManager::PlayCountdownSound(bool s, bool a, float m) {
    StartPlay(_countdown, s, a, m);
}
void SoundManager::PlayTeleportSound(bool s, bool a, float m) {
    StartPlay(_teleport, s, a, m);
}
void SoundManager::PlayLoseSound(bool s, bool a, float m) {
    StartPlay(_gameOver, s, a, m);
}
void SoundManager::PlayCameraSound(bool s, bool a, float m) {
    StartPlay(_camera, s, a, m);
}
void SoundManager::PlayWarningSound(bool s, bool a, float m) {
    StartPlay(_warning, s, a, m);
}
void SoundManager::PlayWinSound(bool s, bool a, float m) {
    StartPlay(_win, s, a, m);
}
void SoundManager::PlayGlassSound(bool s, bool a, float m) {
    PlayOneOf(_glass, s, a, m);
}
void SoundManager::PlayHitSound(bool s, bool a, float m) {
    PlayOneOf(_hits, s, a, m);
}
void SoundManager::PlayFootstepSound(bool s, bool a, float m) {
    PlayOneOf(_footsteps, s, a, m);
}
void SoundManager::PlaySound(const SoundPtr& sound, bool s, bool a, float m) {
    StartPlay(sound, s, a, m);
}

// The new record's count is 0, so volume scaling divides by 1 and the clip plays at full scale.
// The routine's copy of the pointer keeps the record alive after this returns.
void SoundManager::PlaySound(const std::shared_ptr<host::AudioClip>& clip) {
    StartPlay(std::make_shared<Sound>(clip), false, true, 1.0f);
}

void SoundManager::Vibrate(host::HapticType type) {
    host::Haptics::Play(type);
}

} // namespace QVEngine::Scripts::Managers
