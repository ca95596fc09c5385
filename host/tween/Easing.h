#pragma once
// Easing curves of the tweens: each maps progress in [0, 1] to eased progress, 0 at 0 and 1 at 1.
// Back, elastic and spring overshoot on the way.

#include <cstdint>

namespace host {

enum class Ease : uint8_t {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBounce,
    OutBounce,
    InOutBounce,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    Spring,
    Count
};

class Easing {
public:
    static constexpr Ease Default = Ease::OutQuad;
    // Progress outside [0, 1] is clamped. An unknown kind eases linearly.
    static float Evaluate(Ease ease, float t);
    static const char* Name(Ease ease);
};

} // namespace host
