#pragma once
// Plays clips on the output device. The source keeps its own state (clip, volume, mute, loop,
// playing, paused, the one-shots under way) on its own clock of real time, so it reads the same
// on the null device of headless runs as on the mixer. Playback does not stop at time scale 0.

#include "host/core/Component.h"
#include "host/core/Fresh.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace host {

class AudioClip;

class AudioSource final : public Component {
public:
    // The designer's values, carried whole by a copy.
    struct Settings {
        std::shared_ptr<AudioClip> clip;
        float volume = 1.0f; // gain in [0, 1]
        bool loop = false;
        bool mute = false;
        bool operator==(const Settings&) const = default;
    };

    AudioSource() = default;
    AudioSource(const AudioSource&) = default;
    const Settings& GetSettings() const { return _settings; }
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& Clip() const { return _settings.clip; }
    // Changing the clip stops the one playing.
    void SetClip(std::shared_ptr<AudioClip> clip);
    float Volume() const { return _settings.volume; }
    void SetVolume(float volume); // clamped to [0, 1]
    bool Loop() const { return _settings.loop; }
    void SetLoop(bool loop);
    bool Mute() const { return _settings.mute; }
    void SetMute(bool mute);

    // Starts the clip from the beginning (a paused source is unpaused).
    void Play();
    // Plays `clip` once over whatever is playing, at Volume() * volumeScale.
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);
    // Stops the clip and every one-shot.
    void Stop();
    // Holds the clip and the one-shots where they are.
    void Pause();
    void UnPause();

    // The clip is playing (not paused, not finished).
    bool IsPlaying() const;
    bool IsPaused() const { return _run->paused; }
    // Held by the application's pause (sent to the background) and going on when it comes back.
    bool IsPausedByApplication() const { return _run->paused && _run->pausedByApplication; }
    // Seconds into the clip.
    float Time() const;

    struct OneShot {
        std::shared_ptr<AudioClip> clip;
        float volumeScale = 1.0f;
    };
    // The one-shots still sounding, oldest first.
    std::vector<OneShot> ActiveOneShots() const;
    // Every one-shot asked for since creation.
    int OneShotsPlayed() const { return _run->oneShotsPlayed; }
    // The most recent one-shot (null clip before the first).
    const OneShot& LastOneShot() const { return _run->lastOneShot; }

protected:
    void OnDisable() override;
    void OnDestroy() override;
    // A game sent to the background falls silent and picks up where it was when it returns.
    void OnApplicationPause(bool paused) override;

private:
    struct Voice {
        std::shared_ptr<AudioClip> clip;
        float volumeScale = 1.0f;
        bool loop = false;
        double position = 0; // seconds played up to `since`
        double since = 0;    // real time of the last start or unpause
        uint64_t backendId = 0;
    };
    double Now() const;
    double PositionOf(const Voice& v) const;
    bool Finished(const Voice& v) const;
    float EffectiveVolume(float scale) const;
    void ApplyVolume();
    void PruneOneShots();
    void StopVoice(Voice& v);
    void ReleaseOneShot(Voice& v, double now);

    Settings _settings;
    struct Run {
        bool paused = false;
        bool pausedByApplication = false;
        bool hasMain = false;
        Voice main;
        std::vector<Voice> oneShots;
        OneShot lastOneShot;
        int oneShotsPlayed = 0;
    };
    Fresh<Run> _run; // a copy plays nothing until asked
};

} // namespace host
