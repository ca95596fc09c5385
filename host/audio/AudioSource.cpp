/*
 * Tracks one main clip and a list of one-shots by the real-time clock, and mirrors them as voices
 * on the output backend. Whether a voice has finished is worked out from its position and start
 * time, so the backend is given orders but not asked about progress. A backend id of 0 marks a
 * voice with no device sound, such as one held back by a pause or refused by the device. Pause
 * banks the elapsed time, and UnPause restarts the clock from there.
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

// Copies settings only. Sharing backend ids would let the copy stop or steer the original's
// sounds, so the copy starts silent, unpaused and with no one-shots.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other), _clip(other._clip), _volume(other._volume), _loop(other._loop), _mute(other._mute) {}

AudioSource::~AudioSource() {
    // Voices still sounding when the object goes must not outlive it on the device.
    if (_hasMain) StopVoice(_main);
    for (Voice& v : _oneShots)
        StopVoice(v);
}

double AudioSource::Now() const {
    return host::Time::RealtimeAsDouble();
}

double AudioSource::PositionOf(const Voice& v) const {
    return _paused ? v.position : v.position + (Now() - v.since);
}

// A looping voice never counts as finished, so it ends only by being stopped or replaced.
bool AudioSource::Finished(const Voice& v) const {
    return !v.loop && (!v.clip || PositionOf(v) >= static_cast<double>(v.clip->Length()));
}

float AudioSource::EffectiveVolume(float scale) const {
    return _mute ? 0.0f : std::clamp(_volume * scale, 0.0f, 1.0f);
}

void AudioSource::StopVoice(Voice& v) {
    if (v.backendId) AudioDevice::Backend().Stop(v.backendId);
    v.backendId = 0;
}

// A voice with no id but a position above 0 was refused by the device when it started; it stays
// silent instead of starting late from the beginning.
void AudioSource::ReleaseOneShot(Voice& v, double now) {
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
    if (_hasMain && _main.backendId) out.SetVolume(_main.backendId, EffectiveVolume(1.0f));
    for (const Voice& v : _oneShots)
        if (v.backendId) out.SetVolume(v.backendId, EffectiveVolume(v.volumeScale));
}

void AudioSource::PruneOneShots() {
    // Runs only when a new one-shot is asked for, so finished entries can linger in between;
    // readers of the list must filter them.
    std::erase_if(_oneShots, [this](const Voice& v) { return Finished(v); });
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    if (clip == _clip) return;
    if (_hasMain) StopVoice(_main);
    // One-shots carry their own clip and play on.
    _hasMain = false;
    _clip = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    _volume = std::clamp(volume, 0.0f, 1.0f);
    ApplyVolume();
}

void AudioSource::SetLoop(bool loop) {
    if (loop == _loop) return;
    _loop = loop;
    if (_hasMain && !Finished(_main)) {
        // The device cannot change a sounding voice's looping, nor start one part-way: the clip
        // starts over with the new setting (paused, if the source is).
        StopVoice(_main);
        _main.loop = loop;
        _main.position = 0;
        _main.since = Now();
        if (_main.clip) {
            AudioBackend& out = AudioDevice::Backend();
            _main.backendId = out.Play(*_main.clip, EffectiveVolume(1), loop);
            if (_paused && _main.backendId) out.SetPaused(_main.backendId, true);
        }
    }
}

void AudioSource::SetMute(bool mute) {
    if (mute == _mute) return;
    _mute = mute;
    ApplyVolume();
}

void AudioSource::Play() {
    if (_hasMain) StopVoice(_main);
    _hasMain = false;
    if (_paused) {
        // Play resumes the one-shots that Pause held, as it does the clip.
        _paused = false;
        double now = Now();
        for (Voice& v : _oneShots)
            ReleaseOneShot(v, now);
    }
    // Checked only after the old clip is stopped and the pause lifted, so both happen even with no
    // clip or a disabled source.
    if (!_clip || !IsActiveAndEnabled()) return;
    _main = Voice{_clip, 1.0f, _loop, 0.0, Now(), 0};
    _main.backendId = AudioDevice::Backend().Play(*_clip, EffectiveVolume(1.0f), _loop);
    _hasMain = true;
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    if (!clip || !IsActiveAndEnabled()) return;
    PruneOneShots();
    ++_oneShotsPlayed;
    _lastOneShot = OneShot{clip, volumeScale};
    if (Trace::Enabled()) {
        Trace::Event("sound")
            .Str("name", clip->Name())
            .Float("volume", std::clamp(_volume * volumeScale, 0.0f, 1.0f))
            .Str("source", GetGameObject().Name())
            .Bool("muted", _mute);
    }
    Voice v{clip, volumeScale, false, 0.0, Now(), 0};
    // While paused, the id and the position both stay 0, which is how ReleaseOneShot knows to
    // start it.
    if (!_paused) v.backendId = AudioDevice::Backend().Play(*clip, EffectiveVolume(volumeScale), false);
    _oneShots.push_back(std::move(v));
}

void AudioSource::Stop() {
    if (_hasMain) StopVoice(_main);
    _hasMain = false;
    for (Voice& v : _oneShots)
        StopVoice(v);
    _oneShots.clear();
    _paused = false;
    _pausedByApplication = false;
}

void AudioSource::Pause() {
    _pausedByApplication = false; // a pause asked for in the background outlasts the background
    if (_paused) return;
    double now = Now();
    AudioBackend& out = AudioDevice::Backend();
    auto hold = [&](Voice& v) {
        v.position += now - v.since;
        v.since = now;
        if (v.backendId) out.SetPaused(v.backendId, true);
    };
    if (_hasMain) hold(_main);
    for (Voice& v : _oneShots)
        hold(v);
    _paused = true;
}

void AudioSource::UnPause() {
    _pausedByApplication = false;
    if (!_paused) return;
    _paused = false;
    double now = Now();
    AudioBackend& out = AudioDevice::Backend();
    if (_hasMain) {
        // Without the fresh start time, the whole pause would count as played.
        _main.since = now;
        if (_main.backendId) out.SetPaused(_main.backendId, false);
    }
    for (Voice& v : _oneShots)
        ReleaseOneShot(v, now);
}

bool AudioSource::IsPlaying() const {
    return _hasMain && !_paused && !Finished(_main);
}

float AudioSource::Time() const {
    if (!_hasMain || !_main.clip) return 0.0f;
    double pos = PositionOf(_main);
    double len = _main.clip->Length();
    if (len <= 0) return 0.0f;
    // A looping 2 s clip at 5 s reads 1 s; a finished non-looping one stays at its full length.
    if (_main.loop) pos = std::fmod(pos, len);
    return static_cast<float>(std::min(pos, len));
}

std::vector<AudioSource::OneShot> AudioSource::ActiveOneShots() const {
    std::vector<OneShot> out;
    for (const Voice& v : _oneShots)
        if (!Finished(v)) out.push_back(OneShot{v.clip, v.volumeScale});
    return out;
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnApplicationPause(bool paused) {
    if (paused && !_paused) {
        Pause();
        // Set after Pause, which clears it. A source the game had already paused never gets the
        // flag, so returning to the foreground does not undo the game's own pause.
        _pausedByApplication = true;
    } else if (!paused && _pausedByApplication) {
        UnPause();
    }
}

void AudioSource::OnDestroy() {
    Stop();
}

} // namespace host
