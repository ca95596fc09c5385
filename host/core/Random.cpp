/*
 * Produces random numbers with a PCG32 generator and keeps a shared one in the current Runtime.
 * All draws come down to Next, so adding or removing a call shifts every later result of that
 * generator. Deterministic mode changes only NewClockSeeded, which then takes its seed from the
 * shared generator instead of the clock.
 */
#include "host/core/Random.h"

#include "host/core/Runtime.h"

#include <chrono>

namespace host {

Pcg32::Pcg32(uint64_t seed, uint64_t stream) {
    Seed(seed, stream);
}

void Pcg32::Seed(uint64_t seed, uint64_t stream) {
    _state = 0;
    // The increment must be odd for the state to run through its full period of 2^64; the shift
    // discards the top bit of stream.
    _inc = (stream << 1u) | 1u;
    Next();
    _state += seed;
    Next();
}

uint32_t Pcg32::Next() {
    uint64_t old = _state;
    _state = old * 6364136223846793005ULL + _inc;
    uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31));
}

uint32_t Pcg32::NextBelow(uint32_t bound) {
    if (bound == 0) return 0;
    // This is 2^32 mod bound. For bound 10 it is 6: draws 0 to 5 are rejected, leaving 4294967290
    // values, a multiple of 10, so no remainder is favoured.
    uint32_t threshold = (0u - bound) % bound;
    for (;;) {
        uint32_t r = Next();
        if (r >= threshold) return r % bound;
    }
}

float Pcg32::NextFloat01Inclusive() {
    // 24 bits over [0, 2^24] so that both 0 and 1 can come out.
    uint32_t r = NextBelow((1u << 24) + 1u);
    return static_cast<float>(r) / static_cast<float>(1u << 24);
}

double Pcg32::NextDouble() {
    // 27 high bits and 26 low bits make a 53-bit integer; dividing by 2^53 gives a value in [0,
    // 1).
    uint64_t hi = Next() >> 5, lo = Next() >> 6;
    return (static_cast<double>(hi) * 67108864.0 + static_cast<double>(lo)) / 9007199254740992.0;
}

int Pcg32::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // Widened to 64 bits because the difference of two ints can overflow an int.
    uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - min);
    return static_cast<int>(static_cast<int64_t>(min) + NextBelow(span));
}

float Pcg32::Range(float min, float maxInclusive) {
    float t = NextFloat01Inclusive();
    return min + (maxInclusive - min) * t;
}

namespace {
struct RandomState {
    Pcg32 generator{static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())};
    bool deterministic = false;
};
RandomState& State() {
    return Runtime::Current().Part<RandomState>();
}
Pcg32& Shared() {
    return State().generator;
}
} // namespace

void Random::InitState(uint64_t seed) {
    Shared().Seed(seed);
}
Pcg32& Random::Generator() {
    return Shared();
}
void Random::SetDeterministic(bool deterministic) {
    State().deterministic = deterministic;
}
bool Random::IsDeterministic() {
    return State().deterministic;
}

Pcg32 Random::NewClockSeeded() {
    if (State().deterministic) {
        uint64_t seed = (static_cast<uint64_t>(Shared().Next()) << 32) | Shared().Next();
        return Pcg32(seed);
    }
    auto now = std::chrono::system_clock::now().time_since_epoch().count();
    return Pcg32(static_cast<uint64_t>(now));
}

} // namespace host
