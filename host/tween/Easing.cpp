/*
 * Maps linear progress to eased progress with closed formulas and keeps no state, so a result
 * depends on the kind and t alone. Evaluate clamps t once at the top, and the formulas and helpers
 * rely on that range. The power curves share one rising base and the bounce curves one
 * falling-ball base; their other forms are mirror images, f(t) becoming 1 - f(1 - t), or two
 * half-size copies joined at t = 0.5.
 */
#include "host/tween/Easing.h"

#include <cmath>

namespace host {

namespace {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kBack = 1.70158f;

// Four parabolas of the same steepness n, which equals d * d, so the first reaches 1 at t = 1 / d.
// Each later arc shifts t to its own middle and is lifted so that both its ends touch 1: the
// second has half-width 0.5 / d, giving 0.25 + 0.75.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float InPower(float t, int power) {
    float v = 1;
    for (int i = 0; i < power; ++i)
        v *= t;
    return v;
}
float OutPower(float t, int power) {
    return 1 - InPower(1 - t, power);
}
// Squeezes the in curve into the first half and its mirror image into the second. With power 2, t
// = 0.25 gives 0.5 * 0.5 / 2 = 0.125 and t = 0.75 gives 1 - 0.125 = 0.875.
float InOutPower(float t, int power) {
    return t < 0.5f ? InPower(2 * t, power) / 2 : 1 - InPower(2 - 2 * t, power) / 2;
}
} // namespace

float Easing::Evaluate(Ease ease, float t) {
    // Written as a negation because a comparison with NaN is false; t <= 0 would let NaN through.
    if (!(t > 0)) t = 0; // also NaN
    if (t > 1) t = 1;
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InQuad:
        return InPower(t, 2);
    case Ease::OutQuad:
        return OutPower(t, 2);
    case Ease::InOutQuad:
        return InOutPower(t, 2);
    case Ease::InCubic:
        return InPower(t, 3);
    case Ease::OutCubic:
        return OutPower(t, 3);
    case Ease::InOutCubic:
        return InOutPower(t, 3);
    case Ease::InQuart:
        return InPower(t, 4);
    case Ease::OutQuart:
        return OutPower(t, 4);
    case Ease::InOutQuart:
        return InOutPower(t, 4);
    case Ease::InQuint:
        return InPower(t, 5);
    case Ease::OutQuint:
        return OutPower(t, 5);
    case Ease::InOutQuint:
        return InOutPower(t, 5);
    case Ease::InSine:
        return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
        return std::sin(t * kPi / 2);
    case Ease::InOutSine:
        return (1 - std::cos(kPi * t)) / 2;
    // The exponential curves are pinned at their ends: 2^-10 is not quite 0.
    case Ease::InExpo:
        return t == 0 ? 0 : (t == 1 ? 1 : std::exp2(10 * t - 10));
    case Ease::OutExpo:
        return t == 1 ? 1 : (t == 0 ? 0 : 1 - std::exp2(-10 * t));
    case Ease::InOutExpo:
        if (t == 0 || t == 1) return t;
        return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(-20 * t + 10)) / 2;
    case Ease::InCirc:
        // The clamp above keeps the value under the root from going negative, here and in the
        // other two circular curves.
        return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc:
        return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
        return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                        : (std::sqrt(1 - (2 - 2 * t) * (2 - 2 * t)) + 1) / 2;
    case Ease::InBounce:
        return 1 - OutBounce(1 - t);
    case Ease::OutBounce:
        return OutBounce(t);
    case Ease::InOutBounce:
        return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    case Ease::InBack:
        return t * t * ((kBack + 1) * t - kBack);
    case Ease::OutBack: {
        const float u = t - 1;
        return 1 + u * u * ((kBack + 1) * u + kBack);
    }
    case Ease::InOutBack: {
        // Each half is drawn at half height, which would halve the dip as well; the larger
        // constant, about 2.59, keeps it near 0.1, as in InBack.
        constexpr float s = kBack * 1.525f;
        if (t < 0.5f) return (4 * t * t * ((s + 1) * 2 * t - s)) / 2;
        const float u = 2 * t - 2;
        return (u * u * ((s + 1) * u + s) + 2) / 2;
    }
    case Ease::InElastic:
        // The ends are returned directly, since the formula gives about -0.0005 at 0.
        if (t == 0 || t == 1) return t;
        return -std::exp2(10 * t - 10) * std::sin((10 * t - 10.75f) * (2 * kPi / 3));
    case Ease::OutElastic:
        if (t == 0 || t == 1) return t;
        return std::exp2(-10 * t) * std::sin((10 * t - 0.75f) * (2 * kPi / 3)) + 1;
    case Ease::InOutElastic: {
        if (t == 0 || t == 1) return t;
        constexpr float c = 2 * kPi / 4.5f;
        return t < 0.5f ? -(std::exp2(20 * t - 10) * std::sin((20 * t - 11.125f) * c)) / 2
                        : (std::exp2(-20 * t + 10) * std::sin((20 * t - 11.125f) * c)) / 2 + 1;
    }
    // At t = 1 both (1 - t) terms vanish and leave 1; at t = 0 the sine and t are both 0.
    case Ease::Spring:
        // Overshoots and settles: the swing narrows as (1 - t) falls.
        return (std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * std::pow(1 - t, 2.2f) + t) *
               (1 + 1.2f * (1 - t));
    case Ease::Count:
        break;
    }
    return t;
}

// Looks the kind up by its number, so the table must stay in the order of the enum. The assert
// compares only the counts: two swapped names would still compile. A value past the table gives
// "?".
const char* Easing::Name(Ease ease) {
    static const char* const names[] = {
        "Linear",    "InQuad",     "OutQuad",      "InOutQuad",   "InCubic",   "OutCubic",   "InOutCubic",
        "InQuart",   "OutQuart",   "InOutQuart",   "InQuint",     "OutQuint",  "InOutQuint", "InSine",
        "OutSine",   "InOutSine",  "InExpo",       "OutExpo",     "InOutExpo", "InCirc",     "OutCirc",
        "InOutCirc", "InBounce",   "OutBounce",    "InOutBounce", "InBack",    "OutBack",    "InOutBack",
        "InElastic", "OutElastic", "InOutElastic", "Spring"};
    static_assert(sizeof(names) / sizeof(names[0]) == static_cast<size_t>(Ease::Count));
    const auto i = static_cast<size_t>(ease);
    return i < static_cast<size_t>(Ease::Count) ? names[i] : "?";
}

} // namespace host
