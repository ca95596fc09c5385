#pragma once
// What an output device does for the sources: start, steer and stop voices. Voice ids are never
// reused, so a stale id is ignored. Game code never sees this; it talks to AudioSource.

#include <cstdint>

namespace host {

class AudioClip;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* Name() const = 0;
    // 0 when the voice cannot be started (no free channel, no device).
    virtual uint64_t Play(const AudioClip& clip, float volume, bool loop) = 0;
    virtual void Stop(uint64_t voice) = 0;
    virtual void SetPaused(uint64_t voice, bool paused) = 0;
    virtual void SetVolume(uint64_t voice, float volume) = 0;
    // The clip is going away: drop any copy of its samples.
    virtual void ForgetClip(uint64_t clipId) = 0;
    // Voices the device is mixing now.
    virtual int ActiveVoices() const = 0;
};

} // namespace host
