#pragma once
// Builds clips in code: notes, sweeps, filtered noise and FM tones added into one mono buffer.
// Everything is deterministic (its noise has its own seeded generator, not the game's), so the
// same recipe gives the same clip on every run.

#include "host/core/Random.h"

#include <memory>
#include <string>
#include <vector>

namespace host {

class AudioClip;

class Synth {
public:
    enum class Wave { Sine, Triangle, Square, Saw };
    // attack: seconds of linear rise; decay: time constant (s) of the fall to `sustain` (0..1);
    // release: seconds of linear fall after the note's duration.
    struct Envelope {
        float attack = 0.005f;
        float decay = 0.1f;
        float sustain = 0.0f;
        float release = 0.05f;
    };

    // `wrap`: notes running past the end continue at the start, for seamless loops.
    explicit Synth(float seconds, int frequency = 44100, bool wrap = false, uint64_t noiseSeed = 1);
    // The frames a synth of that length makes: a clip's length known before it is made.
    static size_t FramesFor(float seconds, int frequency);

    float Seconds() const { return static_cast<float>(_samples.size()) / _frequency; }
    int Frequency() const { return _frequency; }
    std::vector<float>& Samples() { return _samples; }

    // A note held for `duration` (its release follows). The pitch glides exponentially from `hz`
    // to `hzEnd` over the note (0: no glide); vibrato is a sine of `vibratoHz` and `vibratoDepth`
    // (a fraction of the pitch).
    void Tone(float start, float duration, float hz, float amp, Wave wave, Envelope env, float hzEnd = 0,
              float vibratoHz = 0, float vibratoDepth = 0);
    // Two-operator FM: a sine carrier at `hz` modulated at hz * ratio with index `index` (which
    // decays with the envelope, so plucks and bells brighten at the strike).
    void Fm(float start, float duration, float hz, float ratio, float index, float amp, Envelope env);
    // White noise through a band: one-pole high-pass at `lowHz` then low-pass at `highHz`.
    void Noise(float start, float duration, float amp, Envelope env, float lowHz, float highHz);

    void Lowpass(float hz);
    // Scales so the loudest sample is `peak`.
    void Normalize(float peak);
    // Shapes the last `seconds` down to silence (for clips that do not loop).
    void FadeOut(float seconds);

    std::shared_ptr<AudioClip> ToClip(std::string name);

    static float MidiToHz(float note);

private:
    void Add(long index, float value);

    int _frequency;
    bool _wrap;
    std::vector<float> _samples;
    Pcg32 _noise;
};

} // namespace host
