#pragma once
// The game's random numbers: one generator of our own (PCG32), so that a seed gives the same game
// on every standard library.

#include <cstdint>

namespace host {

class Pcg32 {
public:
    explicit Pcg32(uint64_t seed = 0x853c49e6748fea9bULL, uint64_t stream = 0xda3e39cb94b95bdbULL);
    void Seed(uint64_t seed, uint64_t stream = 0xda3e39cb94b95bdbULL);
    uint32_t Next();
    // Uniform in [0, bound) without modulo bias; 0 when bound is 0.
    uint32_t NextBelow(uint32_t bound);
    // Uniform in [0, 1].
    float NextFloat01Inclusive();
    // Uniform in [0, 1).
    double NextDouble();

    // min when max <= min.
    int Range(int min, int maxExclusive);
    // Both ends included; the ends may come in either order.
    float Range(float min, float maxInclusive);

private:
    uint64_t _state = 0;
    uint64_t _inc = 1;
};

// The shared generator most game code draws from.
class Random {
public:
    static void InitState(uint64_t seed);
    static int Range(int min, int maxExclusive) { return Generator().Range(min, maxExclusive); }
    static float Range(float min, float maxInclusive) { return Generator().Range(min, maxInclusive); }
    static float Value() { return Generator().NextFloat01Inclusive(); }
    static Pcg32& Generator();

    // A fresh generator for code that makes its own ("seeded from the clock"). When the run has a
    // fixed seed these are drawn from the shared generator instead, so seeded runs repeat.
    static Pcg32 NewClockSeeded();
    static void SetDeterministic(bool deterministic);
    static bool IsDeterministic();
};

} // namespace host
