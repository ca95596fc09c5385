#include "framework/GeneratedSounds.h"

#include "host/audio/AudioClip.h"
#include "host/audio/Synth.h"
#include "host/platform/Threads.h"

#include <algorithm>
#include <future>
#include <system_error>
#include <utility>
#include <vector>

namespace {

using host::Synth;
using Wave = Synth::Wave;
using Env = Synth::Envelope;

float Hz(float midi) {
    return Synth::MidiToHz(midi);
}

struct Chord {
    int root; // bass note (MIDI)
    bool minor;
};

struct Note {
    float beat; // within the bar
    float beats;
    int midi;
};

// F major, 112 beats a minute: an A section (F C Dm Bb F C Bb C) and a B section
// (Dm Bb F C Dm Bb C C), each with its own melody.
constexpr float Bpm = 112.0f;
constexpr int Bars = 16;
constexpr int MusicRate = 22050; // the mix is smoothed above 10 kHz anyway
// The effects' lengths, which the clips have before their samples are made.
constexpr float CoinSeconds = 0.45f;
constexpr float GameOverSeconds = 2.2f;
constexpr float WinSeconds = 1.8f;
constexpr float CountdownSeconds = 0.2f;
constexpr float TeleportSeconds = 0.75f;
constexpr float DeathSeconds = 0.6f;
constexpr float GlassSeconds = 0.9f;
constexpr float CameraSeconds = 0.25f;
constexpr float WarningSeconds = 0.6f;
constexpr float FootstepSeconds = 0.16f;
constexpr float HitSeconds = 0.35f;
const Chord Progression[Bars] = {{41, false}, {48, false}, {50, true},  {46, false}, {41, false}, {48, false},
                                 {46, false}, {48, false}, {50, true},  {46, false}, {41, false}, {48, false},
                                 {50, true},  {46, false}, {48, false}, {48, false}};
const std::vector<Note> Melody[Bars] = {
    {{0, 1, 81}, {1, 1, 84}, {2, 0.5f, 81}, {2.5f, 0.5f, 79}, {3, 1, 77}},
    {{0, 1.5f, 79}, {1.5f, 0.5f, 76}, {2, 2, 72}},
    {{0, 0.5f, 74}, {0.5f, 0.5f, 77}, {1, 1, 81}, {2, 1, 79}, {3, 1, 77}},
    {{0, 2, 74}, {2, 1, 77}, {3, 1, 79}},
    {{0, 1, 81}, {1, 1, 84}, {2, 0.5f, 86}, {2.5f, 0.5f, 84}, {3, 1, 81}},
    {{0, 1, 79}, {1, 1, 76}, {2, 1, 79}, {3, 1, 84}},
    {{0, 1, 82}, {1, 1, 81}, {2, 1, 79}, {3, 1, 77}},
    {{0, 1.5f, 76}, {1.5f, 0.5f, 77}, {2, 2, 79}},
    {{0, 1, 77}, {1, 1, 81}, {2, 1.5f, 86}, {3.5f, 0.5f, 84}},
    {{0, 1, 82}, {1, 0.5f, 81}, {1.5f, 0.5f, 79}, {2, 2, 77}},
    {{0, 0.5f, 81}, {0.5f, 0.5f, 81}, {1, 1, 84}, {2, 1, 81}, {3, 1, 77}},
    {{0, 2, 79}, {2, 1, 76}, {3, 1, 72}},
    {{0, 1, 74}, {1, 1, 77}, {2, 1, 81}, {3, 1, 86}},
    {{0, 1, 86}, {1, 1, 84}, {2, 1, 82}, {3, 1, 81}},
    {{0, 1, 79}, {1, 0.5f, 81}, {1.5f, 0.5f, 82}, {2, 2, 84}},
    {{0, 1, 76}, {1, 1, 79}},
};

std::vector<int> ChordTones(const Chord& c, int low, int high) {
    const int offsets[3] = {0, c.minor ? 3 : 4, 7};
    std::vector<int> tones;
    for (int o : offsets) {
        int n = c.root + o;
        while (n < low)
            n += 12;
        while (n >= high)
            n -= 12;
        tones.push_back(n);
    }
    std::sort(tones.begin(), tones.end());
    return tones;
}

void Kick(Synth& s, float t, float amp) {
    s.Tone(t, 0.16f, 130.0f, amp, Wave::Sine, Env{0.002f, 0.12f, 0.0f, 0.05f}, 42.0f);
}
void Snare(Synth& s, float t, float amp) {
    s.Noise(t, 0.12f, amp, Env{0.001f, 0.06f, 0.0f, 0.04f}, 900.0f, 7000.0f);
    s.Tone(t, 0.06f, 190.0f, amp * 0.5f, Wave::Triangle, Env{0.001f, 0.04f, 0.0f, 0.02f}, 150.0f);
}
void Hat(Synth& s, float t, float amp) {
    s.Noise(t, 0.03f, amp, Env{0.001f, 0.015f, 0.0f, 0.01f}, 7000.0f, 15000.0f);
}

} // namespace

namespace {
// Runs on a thread of its own, or here when no thread can be had: the clips come out the same.
template <class F> auto Launch(F&& f) {
    if (!host::Threads::Available()) return std::async(std::launch::deferred, std::forward<F>(f));
    try {
        return std::async(std::launch::async, std::forward<F>(f));
    } catch (const std::system_error&) {
        return std::async(std::launch::deferred, std::forward<F>(f));
    }
}

// Bars [firstBar, endBar) of the music, added into `s`.
void MusicBars(Synth& s, int firstBar, int endBar) {
    const float beat = 60.0f / Bpm;
    const float bar = beat * 4;
    for (int b = firstBar; b < endBar; ++b) {
        const float t0 = b * bar;
        const Chord& c = Progression[b];
        // Pad: soft detuned triangles holding the chord.
        for (int n : ChordTones(c, 57, 69)) {
            s.Tone(t0, bar - 0.1f, Hz(n), 0.045f, Wave::Triangle, Env{0.25f, 1.5f, 0.6f, 0.35f});
            s.Tone(t0, bar - 0.1f, Hz(n + 0.06f), 0.03f, Wave::Saw, Env{0.35f, 1.5f, 0.5f, 0.35f});
        }
        // Bass in eighths.
        const int bassPattern[8] = {0, 0, 12, 0, 0, 7, 12, 7};
        for (int i = 0; i < 8; ++i)
            s.Tone(t0 + i * beat / 2, beat / 2 - 0.04f, Hz(c.root + bassPattern[i]), 0.22f, Wave::Triangle,
                   Env{0.004f, 0.12f, 0.45f, 0.03f});
        // Plucked arpeggio in sixteenths, quieter in the first two bars of each section.
        std::vector<int> tones = ChordTones(c, 67, 79);
        tones.push_back(tones[0] + 12);
        const int arp[16] = {0, 1, 2, 3, 2, 1, 0, 1, 0, 1, 2, 3, 2, 1, 2, 3};
        const float arpAmp = (b % 8 < 2) ? 0.03f : 0.055f;
        for (int i = 0; i < 16; ++i)
            s.Fm(t0 + i * beat / 4, 0.07f, Hz(tones[arp[i]]), 2.0f, 1.2f, arpAmp,
                 Env{0.002f, 0.08f, 0.0f, 0.05f});
        // Lead melody with a little vibrato and a quiet octave above.
        for (const Note& n : Melody[b]) {
            float start = t0 + n.beat * beat, len = n.beats * beat - 0.05f;
            s.Tone(start, len, Hz(n.midi), 0.15f, Wave::Triangle, Env{0.012f, 0.3f, 0.55f, 0.09f}, 0, 5.5f,
                   0.004f);
            s.Tone(start, len, Hz(n.midi + 12), 0.025f, Wave::Sine, Env{0.01f, 0.2f, 0.3f, 0.08f});
        }
        // Drums.
        Kick(s, t0, 0.5f);
        Kick(s, t0 + 2 * beat, 0.45f);
        if (b % 2 == 1) Kick(s, t0 + 2.5f * beat, 0.3f);
        Snare(s, t0 + beat, 0.16f);
        Snare(s, t0 + 3 * beat, 0.16f);
        for (int i = 0; i < 8; ++i)
            Hat(s, t0 + i * beat / 2, i % 2 ? 0.06f : 0.035f);
    }
}
} // namespace

GeneratedSounds::Clip GeneratedSounds::MakeMusic() {
    const float beat = 60.0f / Bpm;
    const float bar = beat * 4;
    // Four bars to a part, each part on a thread with its own noise, added up in a fixed order: the
    // same music on any machine, made in a quarter of the time where there are cores for it.
    // 22.05 kHz: the mix is smoothed above 10 kHz anyway, and half the rate halves the cost again.
    constexpr int Parts = 4;
    std::vector<Synth> parts;
    for (int p = 0; p < Parts; ++p)
        parts.emplace_back(bar * Bars, MusicRate, /*wrap=*/true, 11 + static_cast<uint64_t>(p));
    std::vector<std::future<void>> running;
    for (int p = 1; p < Parts; ++p)
        running.push_back(Launch([&parts, p] {
            MusicBars(parts[static_cast<size_t>(p)], p * Bars / Parts, (p + 1) * Bars / Parts);
        }));
    MusicBars(parts[0], 0, Bars / Parts);
    Synth& s = parts[0];
    for (int p = 1; p < Parts; ++p) {
        running[static_cast<size_t>(p - 1)].get();
        const std::vector<float>& part = parts[static_cast<size_t>(p)].Samples();
        std::vector<float>& sum = s.Samples();
        for (size_t i = 0; i < sum.size(); ++i)
            sum[i] += part[i];
    }
    s.Lowpass(10000.0f);
    s.Normalize(0.8f);
    return s.ToClip("Music");
}

GeneratedSounds::Clip GeneratedSounds::MakeCoin() {
    Synth s(CoinSeconds);
    s.Tone(0.0f, 0.07f, Hz(83), 0.25f, Wave::Square, Env{0.002f, 1.0f, 1.0f, 0.005f});  // B5
    s.Tone(0.075f, 0.05f, Hz(88), 0.25f, Wave::Square, Env{0.002f, 0.12f, 0.0f, 0.3f}); // E6, ringing out
    s.Lowpass(8000.0f);
    s.Normalize(0.8f);
    s.FadeOut(0.05f);
    return s.ToClip("Coin");
}

GeneratedSounds::Clip GeneratedSounds::MakeGameOver() {
    // A falling "wah wah wah waaah" on a soft brassy saw.
    Synth s(GameOverSeconds);
    const int notes[4] = {67, 66, 65, 64};
    for (int i = 0; i < 4; ++i) {
        bool last = i == 3;
        float t = i * 0.38f;
        float len = last ? 1.1f : 0.32f;
        s.Tone(t, len, Hz(notes[i]), 0.25f, Wave::Saw, Env{0.03f, 0.4f, 0.6f, 0.15f},
               last ? Hz(notes[i] - 0.7f) : 0, last ? 6.0f : 0, last ? 0.012f : 0);
        s.Tone(t, len, Hz(notes[i] - 12), 0.15f, Wave::Triangle, Env{0.03f, 0.4f, 0.6f, 0.15f});
    }
    s.Lowpass(1800.0f);
    s.Normalize(0.85f);
    s.FadeOut(0.1f);
    return s.ToClip("GameOver");
}

GeneratedSounds::Clip GeneratedSounds::MakeWin() {
    // A rising C major arpeggio that lands on a held, bright chord.
    Synth s(WinSeconds);
    const int run[4] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i)
        s.Fm(i * 0.11f, 0.1f, Hz(run[i]), 1.0f, 1.5f, 0.3f, Env{0.003f, 0.25f, 0.3f, 0.08f});
    for (int n : {72, 76, 79, 84}) {
        s.Fm(0.46f, 0.8f, Hz(n), 1.0f, 1.2f, 0.16f, Env{0.005f, 0.6f, 0.4f, 0.45f});
        s.Tone(0.46f, 0.8f, Hz(n), 0.07f, Wave::Square, Env{0.01f, 0.5f, 0.3f, 0.45f});
    }
    s.Lowpass(7000.0f);
    s.Normalize(0.85f);
    s.FadeOut(0.1f);
    return s.ToClip("Win");
}

GeneratedSounds::Clip GeneratedSounds::MakeCountdown() {
    // A clean tick: a short sine beep on a tiny click.
    Synth s(CountdownSeconds);
    s.Noise(0.0f, 0.004f, 0.3f, Env{0.0005f, 0.003f, 0.0f, 0.002f}, 2000.0f, 9000.0f);
    s.Tone(0.0f, 0.1f, 880.0f, 0.6f, Wave::Sine, Env{0.002f, 0.06f, 0.2f, 0.04f});
    s.Tone(0.0f, 0.1f, 1760.0f, 0.12f, Wave::Sine, Env{0.002f, 0.03f, 0.0f, 0.03f});
    s.Normalize(0.8f);
    return s.ToClip("Countdown");
}

GeneratedSounds::Clip GeneratedSounds::MakeTeleport() {
    // A shimmering upward sweep with sparkles on top.
    Synth s(TeleportSeconds, 44100, false, 7);
    s.Tone(0.0f, 0.45f, 220.0f, 0.35f, Wave::Sine, Env{0.02f, 1.0f, 1.0f, 0.2f}, 1760.0f, 28.0f, 0.06f);
    s.Tone(0.0f, 0.45f, 330.0f, 0.15f, Wave::Triangle, Env{0.02f, 1.0f, 1.0f, 0.2f}, 2640.0f, 28.0f, 0.06f);
    const int sparkle[5] = {84, 88, 91, 96, 100};
    for (int i = 0; i < 5; ++i)
        s.Fm(0.12f + i * 0.08f, 0.05f, Hz(sparkle[i]), 3.5f, 1.0f, 0.1f, Env{0.002f, 0.08f, 0.0f, 0.1f});
    s.Normalize(0.8f);
    s.FadeOut(0.08f);
    return s.ToClip("Teleport");
}

GeneratedSounds::Clip GeneratedSounds::MakeDeath() {
    // A falling "bloop" and a soft puff of smoke.
    Synth s(DeathSeconds, 44100, false, 3);
    s.Tone(0.0f, 0.35f, 700.0f, 0.35f, Wave::Square, Env{0.003f, 0.25f, 0.3f, 0.08f}, 90.0f);
    s.Tone(0.0f, 0.35f, 350.0f, 0.25f, Wave::Triangle, Env{0.003f, 0.25f, 0.3f, 0.08f}, 45.0f);
    s.Noise(0.05f, 0.25f, 0.35f, Env{0.02f, 0.12f, 0.0f, 0.1f}, 80.0f, 900.0f);
    s.Lowpass(4000.0f);
    s.Normalize(0.85f);
    s.FadeOut(0.05f);
    return s.ToClip("Death");
}

GeneratedSounds::Clip GeneratedSounds::MakeGlass(int variant) {
    // A sharp crack, then many short, high, inharmonic tinkles of falling shards.
    Synth s(GlassSeconds, 44100, false, 100 + static_cast<uint64_t>(variant));
    host::Pcg32 rng(900 + static_cast<uint64_t>(variant));
    s.Noise(0.0f, 0.02f, 0.9f, Env{0.0005f, 0.012f, 0.0f, 0.01f}, 1500.0f, 14000.0f);
    s.Noise(0.0f, 0.3f, 0.25f, Env{0.002f, 0.12f, 0.0f, 0.15f}, 4000.0f, 15000.0f);
    const int shards = 26 + variant * 5;
    for (int i = 0; i < shards; ++i) {
        float t = 0.005f + rng.Range(0.0f, 0.5f) * rng.Range(0.0f, 1.0f); // denser at the start
        float hz = rng.Range(2500.0f, 9000.0f);
        float amp = rng.Range(0.05f, 0.16f) * (1.0f - t);
        s.Fm(t, 0.01f, hz, 1.41f + variant * 0.13f, 0.6f, amp,
             Env{0.0005f, rng.Range(0.02f, 0.08f), 0.0f, 0.06f});
    }
    s.Normalize(0.8f);
    s.FadeOut(0.1f);
    return s.ToClip("Glass" + std::to_string(variant + 1));
}

GeneratedSounds::Clip GeneratedSounds::MakeCamera() {
    // Shutter: the blade's click, a short mechanical whirr, then the second curtain's click.
    Synth s(CameraSeconds, 44100, false, 5);
    s.Noise(0.0f, 0.006f, 0.9f, Env{0.0003f, 0.004f, 0.0f, 0.004f}, 1200.0f, 12000.0f);
    s.Tone(0.0f, 0.01f, 2400.0f, 0.3f, Wave::Square, Env{0.0005f, 0.005f, 0.0f, 0.004f});
    s.Tone(0.008f, 0.05f, 140.0f, 0.12f, Wave::Saw, Env{0.004f, 0.05f, 0.5f, 0.01f});
    s.Noise(0.008f, 0.05f, 0.1f, Env{0.004f, 0.05f, 0.5f, 0.01f}, 300.0f, 2500.0f);
    s.Noise(0.075f, 0.008f, 0.7f, Env{0.0003f, 0.005f, 0.0f, 0.006f}, 900.0f, 9000.0f);
    s.Tone(0.075f, 0.012f, 1600.0f, 0.2f, Wave::Square, Env{0.0005f, 0.006f, 0.0f, 0.005f});
    s.Normalize(0.85f);
    return s.ToClip("Camera");
}

GeneratedSounds::Clip GeneratedSounds::MakeWarning() {
    // Three urgent two-tone beeps.
    Synth s(WarningSeconds);
    for (int i = 0; i < 3; ++i) {
        float t = i * 0.18f;
        s.Tone(t, 0.1f, 1250.0f, 0.25f, Wave::Square, Env{0.003f, 1.0f, 1.0f, 0.01f});
        s.Tone(t, 0.1f, 1875.0f, 0.08f, Wave::Sine, Env{0.003f, 1.0f, 1.0f, 0.01f});
    }
    s.Lowpass(6000.0f);
    s.Normalize(0.8f);
    return s.ToClip("Warning");
}

GeneratedSounds::Clip GeneratedSounds::MakeFootstep(int variant) {
    // A soft heel thump with a little grit of the ground, each variant a touch different.
    Synth s(FootstepSeconds, 44100, false, 200 + static_cast<uint64_t>(variant));
    const float pitch = 1.0f + 0.08f * static_cast<float>(variant - 1);
    s.Tone(0.0f, 0.04f, 110.0f * pitch, 0.5f, Wave::Sine, Env{0.002f, 0.03f, 0.0f, 0.03f}, 60.0f * pitch);
    s.Noise(0.0f, 0.05f, 0.6f, Env{0.001f, 0.025f, 0.0f, 0.03f}, 60.0f, 700.0f * pitch);
    s.Noise(0.004f, 0.03f, 0.12f, Env{0.001f, 0.012f, 0.0f, 0.02f}, 1500.0f, 4000.0f);
    s.Normalize(0.7f);
    s.FadeOut(0.02f);
    return s.ToClip("Footstep" + std::to_string(variant + 1));
}

GeneratedSounds::Clip GeneratedSounds::MakeHit(int variant) {
    // A punch: a deep falling thud, a burst of body noise and a slap on top.
    Synth s(HitSeconds, 44100, false, 300 + static_cast<uint64_t>(variant));
    const float pitch = 1.0f + 0.12f * static_cast<float>(variant - 1);
    s.Tone(0.0f, 0.12f, 170.0f * pitch, 0.8f, Wave::Sine, Env{0.001f, 0.08f, 0.0f, 0.06f}, 48.0f * pitch);
    s.Noise(0.0f, 0.06f, 0.6f, Env{0.0005f, 0.03f, 0.0f, 0.03f}, 100.0f, 2500.0f);
    s.Noise(0.0f, 0.015f, 0.35f, Env{0.0003f, 0.008f, 0.0f, 0.01f}, 2500.0f, 10000.0f);
    s.Normalize(0.9f);
    s.FadeOut(0.05f);
    return s.ToClip("Hit" + std::to_string(variant + 1));
}

namespace {
std::shared_future<GeneratedSounds>& Building() {
    // A function-local static: started once even when threads race to it. Its future joins the
    // thread at exit if nothing asked for the clips.
    static std::shared_future<GeneratedSounds> sounds = Launch(&GeneratedSounds::MakeAll).share();
    return sounds;
}
} // namespace

GeneratedSounds GeneratedSounds::MakeAll() {
    // Each clip knows its length at once; its samples are made when a device first plays it, so a
    // headless run makes none.
    auto later = [](std::string name, float seconds, int rate, std::function<Clip()> make) {
        return host::AudioClip::CreateLater(std::move(name), host::Synth::FramesFor(seconds, rate), 1, rate,
                                            [make] { return make()->Samples(); });
    };
    const float bar = 60.0f / Bpm * 4;
    GeneratedSounds g;
    g.music = later("Music", bar * Bars, MusicRate, &MakeMusic);
    g.coin = later("Coin", CoinSeconds, 44100, &MakeCoin);
    g.gameOver = later("GameOver", GameOverSeconds, 44100, &MakeGameOver);
    g.win = later("Win", WinSeconds, 44100, &MakeWin);
    g.countdown = later("Countdown", CountdownSeconds, 44100, &MakeCountdown);
    g.teleport = later("Teleport", TeleportSeconds, 44100, &MakeTeleport);
    g.death = later("Death", DeathSeconds, 44100, &MakeDeath);
    g.camera = later("Camera", CameraSeconds, 44100, &MakeCamera);
    g.warning = later("Warning", WarningSeconds, 44100, &MakeWarning);
    for (int i = 0; i < 3; ++i)
        g.glass[static_cast<size_t>(i)] =
            later("Glass" + std::to_string(i + 1), GlassSeconds, 44100, [i] { return MakeGlass(i); });
    for (int i = 0; i < 4; ++i)
        g.footsteps[static_cast<size_t>(i)] = later("Footstep" + std::to_string(i + 1), FootstepSeconds,
                                                    44100, [i] { return MakeFootstep(i); });
    for (int i = 0; i < 3; ++i)
        g.hits[static_cast<size_t>(i)] =
            later("Hit" + std::to_string(i + 1), HitSeconds, 44100, [i] { return MakeHit(i); });
    return g;
}

void GeneratedSounds::Prepare() {
    // The clips first: made before the warming below, they outlive it at exit, when the warming's
    // end is waited for.
    Building();
    // Where a device will play them, the samples are made ahead, beside the start-up (the music on
    // threads of its own), so the first play does not wait for them.
    static std::future<void> warming = Launch([] {
        const GeneratedSounds& g = Get();
        std::future<void> music = Launch([&g] { g.music->Samples(); });
        for (const Clip& c :
             {g.coin, g.gameOver, g.win, g.countdown, g.teleport, g.death, g.camera, g.warning})
            c->Samples();
        for (const Clip& c : g.glass)
            c->Samples();
        for (const Clip& c : g.footsteps)
            c->Samples();
        for (const Clip& c : g.hits)
            c->Samples();
        music.get();
    });
}

const GeneratedSounds& GeneratedSounds::Get() {
    return Building().get();
}
