#pragma once
// The one place that plays effects, runs the background music and asks for haptics. The three
// switches (music, sound, haptics) live in the preferences store and are applied on the first frame.

#include "base/PersistentSingleton.h"
#include "framework/Sound.h"
#include "host/audio/Haptics.h"
#include "host/core/Object.h"
#include "host/core/Routine.h"

#include <memory>
#include <vector>

namespace host {
class AudioClip;
class AudioSource;
} // namespace host

namespace QVEngine::Scripts::Managers {

class SoundManager : public QVEngine::Scripts::Tools::PersistentSingleton<SoundManager> {
public:
    enum class PlayingState { Playing = 0, Paused = 1, Stopped = 2 };

    static constexpr const char* PpkMusic = "MusicPreference";
    static constexpr const char* PpkSound = "SoundPreference";
    static constexpr const char* PpkHaptics = "HapticsPreference";
    static constexpr int MusicOn = 1;
    static constexpr int MusicOff = 0;
    static constexpr int SoundOn = 1;
    static constexpr int SoundOff = 0;

    bool MusicUsedAsSound = true; // the music follows the sound switch instead of its own
    bool MusicEnabled = true;
    bool SoundEnabled = true;
    bool HapticsEnabled = true;

    // What a designer sets on the component.
    struct Sounds {
        SoundPtr backgroundMusic, coin, gameOver, win, countdown, teleport, death, camera, warning;
        std::vector<SoundPtr> glass, footsteps, hits;
    };
    void SetSounds(const Sounds& sounds);
    void SetSources(host::Ref<host::AudioSource> bgm, host::Ref<host::AudioSource> sfx,
                    host::Ref<host::AudioSource> specialSfx = nullptr);
    void SetMaxSimultaneousSounds(int count) { _maxSimultaneousSounds = count; }
    int MaxSimultaneousSounds() const { return _maxSimultaneousSounds; }

    // Switches.
    bool IsMusicOff() const;
    bool IsSoundOff() const;
    bool IsHapticsOff() const;
    void SetMusicOn(bool isOn);
    void SetSoundOn(bool isOn);
    void SetHapticsOn(bool isOn);
    void ToggleSound();
    void ToggleMusic();
    // Mute the special effects source only; no preference changes.
    void MuteSound();
    void UnmuteSound();
    // Mute the music source only; no preference changes.
    void MuteMusic();
    void UnmuteMusic();

    // Music. Each does nothing while music is not allowed.
    void PlayMusic(const SoundPtr& music, bool loop = true);
    void PauseMusic();
    void ResumeMusic();
    void StopMusic();
    PlayingState MusicState() const { return _musicState; }

    // Effects: (isSpecialSound, autoScaleVolume, maxVolumeScale).
    void PlayCoinSound(bool isSpecialSound = false, bool autoScaleVolume = true, float maxVolumeScale = 1.0f);
    void PlayDeathSound(bool isSpecialSound = false, bool autoScaleVolume = true,
                        float maxVolumeScale = 1.0f);
    void PlayCountdownSound(bool isSpecialSound = false, bool autoScaleVolume = true,
                            float maxVolumeScale = 1.0f);
    void PlayTeleportSound(bool isSpecialSound = false, bool autoScaleVolume = true,
                           float maxVolumeScale = 1.0f);
    void PlayLoseSound(bool isSpecialSound = false, bool autoScaleVolume = true, float maxVolumeScale = 1.0f);
    void PlayCameraSound(bool isSpecialSound = false, bool autoScaleVolume = true,
                         float maxVolumeScale = 1.0f);
    void PlayWarningSound(bool isSpecialSound = false, bool autoScaleVolume = true,
                          float maxVolumeScale = 1.0f);
    void PlayWinSound(bool isSpecialSound = false, bool autoScaleVolume = true, float maxVolumeScale = 1.0f);
    void PlayGlassSound(bool isSpecialSound = false, bool autoScaleVolume = true,
                        float maxVolumeScale = 0.5f);
    void PlayHitSound(bool isSpecialSound = false, bool autoScaleVolume = true, float maxVolumeScale = 1.0f);
    void PlayFootstepSound(bool isSpecialSound = true, bool autoScaleVolume = true,
                           float maxVolumeScale = 1.0f);
    void PlaySound(const SoundPtr& sound, bool isSpecialSound = false, bool autoScaleVolume = true,
                   float maxVolumeScale = 1.0f);
    // A fresh record each time, so these plays never count against the overlap limit.
    void PlaySound(const std::shared_ptr<host::AudioClip>& clip);

    // Haptics: relies on the service dropping requests while switched off.
    void Vibrate(host::HapticType type);

protected:
    void OnStart() override;

private:
    bool MusicAllowed() const;
    void StorePreference(const char* key, bool isOn);
    void StartPlay(const SoundPtr& sound, bool isSpecialSound, bool autoScaleVolume, float maxVolumeScale);
    void PlayOneOf(const std::vector<SoundPtr>& list, bool isSpecialSound, bool autoScaleVolume,
                   float maxVolumeScale);
    host::Routine PlayRoutine(SoundPtr sound, bool isSpecialSound, bool autoScaleVolume,
                              float maxVolumeScale);
    void SetSourceMute(const host::Ref<host::AudioSource>& source, bool mute);
    void TraceMusic(const char* action);

    int _maxSimultaneousSounds = 7;
    SoundPtr _backgroundMusic;
    SoundPtr _coin;
    SoundPtr _gameOver;
    SoundPtr _win;
    SoundPtr _countdown;
    SoundPtr _teleport;
    SoundPtr _death;
    std::vector<SoundPtr> _glass;
    SoundPtr _camera;
    SoundPtr _warning;
    std::vector<SoundPtr> _footsteps;
    std::vector<SoundPtr> _hits;
    host::Ref<host::AudioSource> _bgmSource;
    host::Ref<host::AudioSource> _sfxSource;
    host::Ref<host::AudioSource> _specialSfxSource;
    PlayingState _musicState = PlayingState::Stopped;
};

} // namespace QVEngine::Scripts::Managers
