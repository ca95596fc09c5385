/*
 * Applies one gain to a block of mixed samples and carries it in _gain to the next block. The
 * block's peak caps the gain, and the time the block lasts limits how far it may rise.
 */
#include "host/audio/OutputLimiter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace host {

void OutputLimiter::Process(int16_t* samples, size_t frames, int channels) {
    const size_t n = frames * static_cast<size_t>(std::max(1, channels));
    if (n == 0) return;
    int peak = 0;
    for (size_t i = 0; i < n; ++i)
        peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    constexpr float MaxGain = 1.0f / Headroom;
    const float ceiling = std::floor(Ceiling * 32767.0f);
    const float seconds = static_cast<float>(frames) / static_cast<float>(std::max(1, _frequency));
    float target = std::min(MaxGain, _gain * std::pow(ReleasePerSecond, seconds));
    // With the ceiling at 30800, a peak of 15400 caps the gain at 2. A silent block skips the
    // division and only releases.
    if (peak > 0) target = std::min(target, ceiling / static_cast<float>(peak));
    // Down at once (a ramp down would let the block's start pass the ceiling); up along the block.
    const float from = target < _gain ? target : _gain;
    for (size_t f = 0; f < frames; ++f) {
        // A one-frame block takes the target directly, avoiding a division by zero.
        const float t = frames > 1 ? static_cast<float>(f) / static_cast<float>(frames - 1) : 1.0f;
        const float g = from + (target - from) * t;
        for (int c = 0; c < channels; ++c) {
            int16_t& s = samples[f * static_cast<size_t>(channels) + static_cast<size_t>(c)];
            s = static_cast<int16_t>(std::lround(std::clamp(s * g, -ceiling, ceiling)));
        }
    }
    _gain = target;
}

} // namespace host
