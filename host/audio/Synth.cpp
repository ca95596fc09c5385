#include "host/audio/Synth.h"

#include "host/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace host {

namespace {
constexpr float TwoPi = 2.0f * std::numbers::pi_v<float>;

float WaveAt(Synth::Wave wave, float phase) { // phase in [0, 1)
    switch (wave) {
    case Synth::Wave::Sine: return std::sin(TwoPi * phase);
    case Synth::Wave::Triangle: return 4.0f * std::fabs(phase - 0.5f) - 1.0f;
    case Synth::Wave::Square: return phase < 0.5f ? 1.0f : -1.0f;
    case Synth::Wave::Saw: return 2.0f * phase - 1.0f;
    }
    return 0.0f;
}

float OnePoleCoefficient(float hz, int rate) { return 1.0f - std::exp(-TwoPi * hz / static_cast<float>(rate)); }
} // namespace

Synth::Synth(float seconds, int frequency, bool wrap, uint64_t noiseSeed)
    : _frequency(frequency), _wrap(wrap),
      _samples(static_cast<size_t>(std::max(1.0f, std::ceil(seconds * static_cast<float>(frequency)))), 0.0f),
      _noise(noiseSeed) {}

float Synth::MidiToHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

float Synth::Level(const Envelope& env, float t, float duration) const {
    auto held = [&](float u) {
        if (u < env.attack) return env.attack > 0 ? u / env.attack : 1.0f;
        float d = u - env.attack;
        return env.decay > 0 ? env.sustain + (1.0f - env.sustain) * std::exp(-d / env.decay) : env.sustain;
    };
    if (t < duration) return held(t);
    if (env.release <= 0) return 0.0f;
    float r = (t - duration) / env.release;
    return r >= 1.0f ? 0.0f : held(duration) * (1.0f - r);
}

void Synth::Add(long index, float value) {
    const long n = static_cast<long>(_samples.size());
    if (_wrap) index = ((index % n) + n) % n;
    if (index >= 0 && index < n) _samples[static_cast<size_t>(index)] += value;
}

void Synth::Tone(float start, float duration, float hz, float amp, Wave wave, Envelope env, float hzEnd,
                 float vibratoHz, float vibratoDepth) {
    const long first = std::lround(start * _frequency);
    const long count = std::lround((duration + env.release) * _frequency);
    const float dt = 1.0f / _frequency;
    const float ratio = (hzEnd > 0 && duration > 0) ? std::log(hzEnd / hz) / duration : 0.0f;
    float phase = 0;
    for (long i = 0; i < count; ++i) {
        float t = i * dt;
        float f = hz * std::exp(ratio * std::min(t, duration));
        if (vibratoHz > 0) f *= 1.0f + vibratoDepth * std::sin(TwoPi * vibratoHz * t);
        Add(first + i, amp * Level(env, t, duration) * WaveAt(wave, phase));
        phase += f * dt;
        phase -= std::floor(phase);
    }
}

void Synth::Fm(float start, float duration, float hz, float ratio, float index, float amp, Envelope env) {
    const long first = std::lround(start * _frequency);
    const long count = std::lround((duration + env.release) * _frequency);
    const float dt = 1.0f / _frequency;
    for (long i = 0; i < count; ++i) {
        float t = i * dt;
        float level = Level(env, t, duration);
        float mod = index * level * std::sin(TwoPi * hz * ratio * t);
        Add(first + i, amp * level * std::sin(TwoPi * hz * t + mod));
    }
}

void Synth::Noise(float start, float duration, float amp, Envelope env, float lowHz, float highHz) {
    const long first = std::lround(start * _frequency);
    const long count = std::lround((duration + env.release) * _frequency);
    const float dt = 1.0f / _frequency;
    const float hp = OnePoleCoefficient(lowHz, _frequency);
    const float lp = OnePoleCoefficient(highHz, _frequency);
    float low = 0, band = 0;
    for (long i = 0; i < count; ++i) {
        float white = static_cast<float>(_noise.NextDouble()) * 2.0f - 1.0f;
        low += hp * (white - low);          // what lies below lowHz ...
        band += lp * ((white - low) - band); // ... is taken away, then the top is smoothed off
        Add(first + i, amp * Level(env, i * dt, duration) * band);
    }
}

void Synth::Lowpass(float hz) {
    const float a = OnePoleCoefficient(hz, _frequency);
    float y = _wrap && !_samples.empty() ? _samples.back() : 0.0f;
    for (float& s : _samples) {
        y += a * (s - y);
        s = y;
    }
}

void Synth::Normalize(float peak) {
    float top = 0;
    for (float s : _samples) top = std::max(top, std::fabs(s));
    if (top <= 0) return;
    const float k = peak / top;
    for (float& s : _samples) s *= k;
}

void Synth::FadeOut(float seconds) {
    const size_t n = std::min(_samples.size(), static_cast<size_t>(seconds * _frequency));
    for (size_t i = 0; i < n; ++i) _samples[_samples.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(n);
}

std::shared_ptr<AudioClip> Synth::ToClip(std::string name) {
    return AudioClip::Create(std::move(name), _samples, 1, _frequency);
}

} // namespace host
