/*
 * Keeps a record of each sounding clip, one main voice and a list of one-shots, and mirrors every
 * change to the output device. Position and end are worked out from real time and the clip's
 * length; the device is told what to do but not asked how far it has got. A device id of 0 marks a
 * voice the device is not sounding, and such a voice still runs on the source's clock.
 */
#include "host/audio/AudioSource.h"

#include "host/audio/AudioBackend.h"
#include "host/audio/AudioClip.h"
#include "host/audio/AudioDevice.h"
#include "host/core/GameObject.h"
#include "host/core/Time.h"
#include "host/core/Trace.h"

#include <algorithm>
#include <cmath>

namespace host {

AudioSource::~AudioSource() {
    // Voices still sounding when the object goes must not outlive it on the device.
    if (_run->hasMain) StopVoice(_run->main);
    for (Voice& v : _run->oneShots)
        StopVoice(v);
}

double AudioSource::Now() const {
    return host::Time::RealtimeAsDouble();
}

// Stored seconds plus the real time since the last start or unpause: position 2, since 10, now
// 11.5 gives 3.5. While paused the stored value is already complete, because Pause adds the
// elapsed part.
double AudioSource::PositionOf(const Voice& v) const {
    return _run->paused ? v.position : v.position + (Now() - v.since);
}

// A looping voice never finishes; a voice without a clip counts as finished at once.
bool AudioSource::Finished(const Voice& v) const {
    return !v.loop && (!v.clip || PositionOf(v) >= static_cast<double>(v.clip->Length()));
}

// The product is clamped, so volume 0.5 with scale 3 gives 1, not 1.5. Mute is a volume of 0, so a
// muted voice keeps advancing.
float AudioSource::EffectiveVolume(float scale) const {
    return _settings.mute ? 0.0f : std::clamp(_settings.volume * scale, 0.0f, 1.0f);
}

void AudioSource::StopVoice(Voice& v) {
    if (v.backendId) AudioDevice::Backend().Stop(v.backendId);
    // Clearing the id makes a repeated stop harmless, as when OnDisable, OnDestroy and the
    // destructor follow one another.
    v.backendId = 0;
}

void AudioSource::ReleaseOneShot(Voice& v, double now) {
    // Time spent on hold must not count as played.
    v.since = now;
    AudioBackend& out = AudioDevice::Backend();
    if (v.backendId)
        out.SetPaused(v.backendId, false);
    else if (v.position == 0 && v.clip)
        // Asked for while the source was paused: it was held back, and starts now.
        v.backendId = out.Play(*v.clip, EffectiveVolume(v.volumeScale), false);
}

void AudioSource::ApplyVolume() {
    AudioBackend& out = AudioDevice::Backend();
    if (_run->hasMain && _run->main.backendId) out.SetVolume(_run->main.backendId, EffectiveVolume(1.0f));
    for (const Voice& v : _run->oneShots)
        if (v.backendId) out.SetVolume(v.backendId, EffectiveVolume(v.volumeScale));
}

// Removes records whose time is up. It runs only when another one-shot is asked for, so finished
// entries can linger and readers have to filter them.
void AudioSource::PruneOneShots() {
    std::erase_if(_run->oneShots, [this](const Voice& v) { return Finished(v); });
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    if (clip == _settings.clip) return;
    // Only the main voice is dropped; one-shots play on, and the new clip waits for Play.
    if (_run->hasMain) StopVoice(_run->main);
    _run->hasMain = false;
    _settings.clip = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    _settings.volume = std::clamp(volume, 0.0f, 1.0f);
    ApplyVolume();
}

void AudioSource::SetLoop(bool loop) {
    if (loop == _settings.loop) return;
    _settings.loop = loop;
    // A clip that has already ended is not started again by a change of looping.
    if (_run->hasMain && !Finished(_run->main)) {
        // The device cannot change a sounding voice's looping, nor start one part-way: the clip
        // starts over with the new setting (paused, if the source is).
        StopVoice(_run->main);
        _run->main.loop = loop;
        _run->main.position = 0;
        _run->main.since = Now();
        if (_run->main.clip) {
            AudioBackend& out = AudioDevice::Backend();
            _run->main.backendId = out.Play(*_run->main.clip, EffectiveVolume(1), loop);
            if (_run->paused && _run->main.backendId) out.SetPaused(_run->main.backendId, true);
        }
    }
}

void AudioSource::SetMute(bool mute) {
    if (mute == _settings.mute) return;
    _settings.mute = mute;
    ApplyVolume();
}

void AudioSource::Play() {
    if (_run->hasMain) StopVoice(_run->main);
    _run->hasMain = false;
    if (_run->paused) {
        // Play resumes the one-shots that Pause held, as it does the clip.
        _run->paused = false;
        double now = Now();
        for (Voice& v : _run->oneShots)
            ReleaseOneShot(v, now);
    }
    // Tested after the held one-shots are released, so Play without a clip still resumes them.
    if (!_settings.clip || !IsActiveAndEnabled()) return;
    _run->main = Voice{_settings.clip, 1.0f, _settings.loop, 0.0, Now(), 0};
    _run->main.backendId =
        AudioDevice::Backend().Play(*_settings.clip, EffectiveVolume(1.0f), _settings.loop);
    // Set even if the device returned 0: the source then counts as playing for the clip's length,
    // though nothing is heard.
    _run->hasMain = true;
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    if (!clip || !IsActiveAndEnabled()) return;
    PruneOneShots();
    // Counted and remembered even when the source is muted or paused.
    ++_run->oneShotsPlayed;
    _run->lastOneShot = OneShot{clip, volumeScale};
    if (Trace::Enabled()) {
        Trace::Event("sound")
            .Str("name", clip->Name())
            .Float("volume", std::clamp(_settings.volume * volumeScale, 0.0f, 1.0f))
            .Str("source", GetGameObject().Name())
            .Bool("muted", _settings.mute);
    }
    Voice v{clip, volumeScale, false, 0.0, Now(), 0};
    // While paused the voice gets no device id and stays at position 0, which is how
    // ReleaseOneShot knows it has yet to start.
    if (!_run->paused) v.backendId = AudioDevice::Backend().Play(*clip, EffectiveVolume(volumeScale), false);
    _run->oneShots.push_back(std::move(v));
}

void AudioSource::Stop() {
    if (_run->hasMain) StopVoice(_run->main);
    _run->hasMain = false;
    for (Voice& v : _run->oneShots)
        StopVoice(v);
    _run->oneShots.clear();
    // Stopping also ends a pause, so later one-shots sound at once. The one-shot count and the
    // last one-shot are kept.
    _run->paused = false;
    _run->pausedByApplication = false;
}

void AudioSource::Pause() {
    _run->pausedByApplication = false; // a pause asked for in the background outlasts the background
    if (_run->paused) return;
    double now = Now();
    AudioBackend& out = AudioDevice::Backend();
    auto hold = [&](Voice& v) {
        // Banks the time played so far: position 1, since 20, now 22.5 gives 3.5.
        v.position += now - v.since;
        v.since = now;
        if (v.backendId) out.SetPaused(v.backendId, true);
    };
    if (_run->hasMain) hold(_run->main);
    for (Voice& v : _run->oneShots)
        hold(v);
    _run->paused = true;
}

void AudioSource::UnPause() {
    _run->pausedByApplication = false;
    if (!_run->paused) return;
    _run->paused = false;
    double now = Now();
    AudioBackend& out = AudioDevice::Backend();
    if (_run->hasMain) {
        // Counting goes on from the banked position, leaving out the time spent paused.
        _run->main.since = now;
        if (_run->main.backendId) out.SetPaused(_run->main.backendId, false);
    }
    for (Voice& v : _run->oneShots)
        ReleaseOneShot(v, now);
}

bool AudioSource::IsPlaying() const {
    return _run->hasMain && !_run->paused && !Finished(_run->main);
}

float AudioSource::Time() const {
    if (!_run->hasMain || !_run->main.clip) return 0.0f;
    double pos = PositionOf(_run->main);
    double len = _run->main.clip->Length();
    // Also keeps fmod from dividing by zero for an empty clip.
    if (len <= 0) return 0.0f;
    // A loop wraps: 7.5 seconds into a 3 second clip reads 1.5. A clip that does not loop stays at
    // its length once over.
    if (_run->main.loop) pos = std::fmod(pos, len);
    return static_cast<float>(std::min(pos, len));
}

std::vector<AudioSource::OneShot> AudioSource::ActiveOneShots() const {
    std::vector<OneShot> out;
    for (const Voice& v : _run->oneShots)
        if (!Finished(v)) out.push_back(OneShot{v.clip, v.volumeScale});
    return out;
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnApplicationPause(bool paused) {
    if (paused && !_run->paused) {
        Pause();
        // Set after Pause, which clears it. A source the game had already paused is never marked,
        // so it stays paused when the application returns.
        _run->pausedByApplication = true;
    } else if (!paused && _run->pausedByApplication) {
        UnPause();
    }
}

void AudioSource::OnDestroy() {
    Stop();
}

} // namespace host
