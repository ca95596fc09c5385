#include "host/audio/OutputLimiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

using host::OutputLimiter;

namespace {

// One block of stereo frames of a sine at `level` of full scale, as the mixer hands it over.
std::vector<int16_t> Block(float level, size_t frames = 1024) {
    std::vector<int16_t> out(frames * 2);
    for (size_t f = 0; f < frames; ++f) {
        const float v = level * std::sin(static_cast<float>(f) * 0.07f);
        out[2 * f] = out[2 * f + 1] = static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767));
    }
    return out;
}

int Peak(const std::vector<int16_t>& s) {
    int p = 0;
    for (int16_t v : s)
        p = std::max(p, std::abs(static_cast<int>(v)));
    return p;
}

} // namespace

TEST(OutputLimiter, GivesBackTheHeadroomAndNeverPassesTheCeiling) {
    OutputLimiter limiter;
    const int ceiling = static_cast<int>(OutputLimiter::Ceiling * 32767);

    // One voice at half volume went in at a quarter of that: it comes out at half volume.
    std::vector<int16_t> quiet = Block(0.5f * OutputLimiter::Headroom);
    limiter.Process(quiet.data(), quiet.size() / 2, 2);
    EXPECT_NEAR(Peak(quiet), 0.5 * 32767, 40);

    // Five loud sounds at once over the music: three times full scale before the limiter.
    std::vector<int16_t> loud = Block(3.0f * OutputLimiter::Headroom);
    limiter.Process(loud.data(), loud.size() / 2, 2);
    EXPECT_LE(Peak(loud), ceiling) << "held under the ceiling from the first sample";
    EXPECT_GE(Peak(loud), ceiling - 40) << "and as loud as it may be";

    // Quiet again: the gain comes back over a second or so, never passing the ceiling meanwhile.
    const float held = limiter.Gain();
    for (int i = 0; i < 10; ++i) {
        std::vector<int16_t> next = Block(0.9f * OutputLimiter::Headroom);
        limiter.Process(next.data(), next.size() / 2, 2);
        EXPECT_LE(Peak(next), ceiling) << i;
    }
    EXPECT_GT(limiter.Gain(), held);
    for (int i = 0; i < 60; ++i) {
        std::vector<int16_t> next = Block(0.2f * OutputLimiter::Headroom);
        limiter.Process(next.data(), next.size() / 2, 2);
    }
    EXPECT_FLOAT_EQ(limiter.Gain(), 1 / OutputLimiter::Headroom) << "fully back after the loud part";
}
