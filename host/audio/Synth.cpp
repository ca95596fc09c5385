/*
 * Builds sound by adding generated samples into one mono buffer. Tone, Fm and Noise each turn
 * their start time into a sample index, take a level per sample from an EnvelopeCursor and write
 * through Add, which wraps or drops what falls outside. Lowpass, Normalize and FadeOut rework the
 * whole buffer in place, so they affect only what was added before them and their order changes
 * the result. ToClip passes the buffer on as a one-channel clip.
 */
#include "host/audio/Synth.h"

#include "host/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace host {

namespace {
constexpr float TwoPi = 2.0f * std::numbers::pi_v<float>;

// The triangle starts at its top: phase 0 gives 1, 0.5 gives -1. The sine starts at 0 and the saw
// at -1.
float WaveAt(Synth::Wave wave, float phase) { // phase in [0, 1)
    switch (wave) {
    case Synth::Wave::Sine:
        return std::sin(TwoPi * phase);
    case Synth::Wave::Triangle:
        return 4.0f * std::fabs(phase - 0.5f) - 1.0f;
    case Synth::Wave::Square:
        return phase < 0.5f ? 1.0f : -1.0f;
    case Synth::Wave::Saw:
        return 2.0f * phase - 1.0f;
    }
    return 0.0f;
}

// The share of the remaining gap a one-pole filter closes each sample; 1000 Hz at 44100 gives
// about 0.13.
float OnePoleCoefficient(float hz, int rate) {
    return 1.0f - std::exp(-TwoPi * hz / static_cast<float>(rate));
}

// Walks an envelope one sample at a time; the decay is a running product, not an exp() a sample.
class EnvelopeCursor {
public:
    // A decay of zero makes the step 0: the first sample after the attack is still at 1, the next
    // one is at sustain.
    EnvelopeCursor(const Synth::Envelope& env, float duration, int rate)
        : _env(env), _attackSamples(std::lround(env.attack * rate)),
          _gateSamples(std::lround(duration * rate)), _releaseSamples(std::lround(env.release * rate)),
          _decayStep(env.decay > 0 ? std::exp(-1.0f / (env.decay * static_cast<float>(rate))) : 0.0f) {}

    // The release comes on top of the duration: 0.1 s with a 0.05 s release at 44100 is 4410 +
    // 2205 samples.
    long Length() const { return _gateSamples + _releaseSamples; }

    float Next() {
        float level;
        if (_i < _gateSamples) {
            if (_i < _attackSamples) {
                level = static_cast<float>(_i) / static_cast<float>(_attackSamples);
            } else {
                level = _env.sustain + (1.0f - _env.sustain) * _decay;
                _decay *= _decayStep;
            }
            // Remembered so the release falls from wherever the note was. If a 100-sample attack
            // is cut by a 50-sample gate, the release starts at 0.49, not at 1.
            _held = level;
        } else {
            long r = _i - _gateSamples;
            level = _releaseSamples > 0
                        ? _held * (1.0f - static_cast<float>(r) / static_cast<float>(_releaseSamples))
                        : 0.0f;
        }
        ++_i;
        return level;
    }

private:
    Synth::Envelope _env;
    long _attackSamples, _gateSamples, _releaseSamples;
    float _decayStep;
    float _decay = 1.0f;
    float _held = 0.0f;
    long _i = 0;
};
} // namespace

Synth::Synth(float seconds, int frequency, bool wrap, uint64_t noiseSeed)
    : _frequency(frequency), _wrap(wrap), _samples(FramesFor(seconds, frequency), 0.0f), _noise(noiseSeed) {}

// Rounds up and gives at least one frame, so a new synth's buffer is never empty.
size_t Synth::FramesFor(float seconds, int frequency) {
    return static_cast<size_t>(std::max(1.0f, std::ceil(seconds * static_cast<float>(frequency))));
}

// Note 69 is 440 Hz and 12 notes double it, so 81 is 880 Hz; fractions give pitches in between.
float Synth::MidiToHz(float note) {
    return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f);
}

void Synth::Add(long index, float value) {
    const long n = static_cast<long>(_samples.size());
    // In a 100-sample buffer index 250 lands on 50. Negative indices are not wrapped; the range
    // check below drops them.
    if (index >= n && _wrap) index %= n;
    if (index >= 0 && index < n) _samples[static_cast<size_t>(index)] += value;
}

void Synth::Tone(float start, float duration, float hz, float amp, Wave wave, Envelope env, float hzEnd,
                 float vibratoHz, float vibratoDepth) {
    const long first = std::lround(start * _frequency);
    EnvelopeCursor level(env, duration, _frequency);
    const long count = level.Length();
    const long glideSamples = std::lround(duration * _frequency);
    const float dt = 1.0f / _frequency;
    // The glide is exponential: the pitch is multiplied by the same step every sample.
    const float glideStep =
        (hzEnd > 0 && glideSamples > 0) ? std::pow(hzEnd / hz, 1.0f / glideSamples) : 1.0f;
    // The phase is accumulated rather than computed from time, so the wave stays continuous while
    // the pitch changes.
    float f = hz, phase = 0;
    for (long i = 0; i < count; ++i) {
        float fi = f;
        // Vibrato bends a copy of the pitch; applied to f it would build up from sample to sample.
        if (vibratoHz > 0) fi *= 1.0f + vibratoDepth * std::sin(TwoPi * vibratoHz * (i * dt));
        Add(first + i, amp * level.Next() * WaveAt(wave, phase));
        phase += fi * dt;
        if (phase >= 1.0f) phase -= 1.0f; // below one turn a sample for any audible pitch
        // The glide ends with the duration, so the release keeps the final pitch. From 440 to 880
        // Hz, the halfway pitch is about 622.
        if (i < glideSamples) f *= glideStep;
    }
}

void Synth::Fm(float start, float duration, float hz, float ratio, float index, float amp, Envelope env) {
    const long first = std::lround(start * _frequency);
    EnvelopeCursor cursor(env, duration, _frequency);
    const long count = cursor.Length();
    const float dt = 1.0f / _frequency;
    float carrier = 0, modulator = 0; // phases in turns
    for (long i = 0; i < count; ++i) {
        float level = cursor.Next();
        // The level scales the modulation here and the output below, so the tone gets duller as it
        // gets quieter. mod is in radians, unlike the two phases.
        float mod = index * level * std::sin(TwoPi * modulator);
        Add(first + i, amp * level * std::sin(TwoPi * carrier + mod));
        carrier += hz * dt;
        if (carrier >= 1.0f) carrier -= 1.0f;
        modulator += hz * ratio * dt;
        modulator -= std::floor(modulator); // the ratio may be large
    }
}

void Synth::Noise(float start, float duration, float amp, Envelope env, float lowHz, float highHz) {
    const long first = std::lround(start * _frequency);
    EnvelopeCursor cursor(env, duration, _frequency);
    const long count = cursor.Length();
    const float hp = OnePoleCoefficient(lowHz, _frequency);
    const float lp = OnePoleCoefficient(highHz, _frequency);
    float low = 0, band = 0;
    for (long i = 0; i < count; ++i) {
        // Each sample draws from the shared generator, so the order and length of Noise calls
        // decide what later ones sound like.
        float white = static_cast<float>(_noise.NextDouble()) * 2.0f - 1.0f;
        low += hp * (white - low);           // what lies below lowHz ...
        band += lp * ((white - low) - band); // ... is taken away, then the top is smoothed off
        Add(first + i, amp * cursor.Next() * band);
    }
}

void Synth::Lowpass(float hz) {
    const float a = OnePoleCoefficient(hz, _frequency);
    // A looping buffer starts the filter from its last sample, which avoids a fade-in from zero at
    // the seam.
    float y = _wrap && !_samples.empty() ? _samples.back() : 0.0f;
    for (float& s : _samples) {
        y += a * (s - y);
        s = y;
    }
}

void Synth::Normalize(float peak) {
    float top = 0;
    for (float s : _samples)
        top = std::max(top, std::fabs(s));
    // Silence is left alone, as there is no peak to divide by.
    if (top <= 0) return;
    const float k = peak / top;
    for (float& s : _samples)
        s *= k;
}

void Synth::FadeOut(float seconds) {
    const size_t n = std::min(_samples.size(), static_cast<size_t>(seconds * _frequency));
    // Counts back from the end: with n = 4 the last four samples are scaled by 0.75, 0.5, 0.25 and
    // 0.
    for (size_t i = 0; i < n; ++i)
        _samples[_samples.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(n);
}

std::shared_ptr<AudioClip> Synth::ToClip(std::string name) {
    return AudioClip::Create(std::move(name), _samples, 1, _frequency);
}

} // namespace host
