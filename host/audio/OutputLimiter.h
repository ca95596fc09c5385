#pragma once
// The last stage of the mix. Each voice goes into the mixer at a quarter of its level, so that
// several loud sounds at once (five bots appearing together over the music) add up without
// clipping; this stage gives the level back and, where the sum would pass the ceiling, lowers the
// whole block at once and lets it rise again slowly. No sample of its output passes the ceiling.

#include <cstddef>
#include <cstdint>

namespace host {

class OutputLimiter {
public:
    static constexpr float Headroom = 0.25f; // a voice's level going into the mixer
    static constexpr float Ceiling = 0.94f;  // of full scale, about -0.5 dB
    // How far the gain may rise back each second, as a factor (about 12 dB a second).
    static constexpr float ReleasePerSecond = 4.0f;

    explicit OutputLimiter(int frequency = 44100) : _frequency(frequency) {}

    // Interleaved 16-bit samples, `frames` frames of `channels` each, changed in place.
    void Process(int16_t* samples, size_t frames, int channels);

    float Gain() const { return _gain; } // 1 / Headroom when nothing is held down

private:
    int _frequency;
    float _gain = 1.0f / Headroom;
};

} // namespace host
