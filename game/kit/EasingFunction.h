#pragma once
// The kit's easing curves, by the kind numbers its data assets store (EaseOutQuad is 1). The
// curves are the tween service's own; the kit adds its numbering and its (start, end, value) form.

#include "host/tween/Easing.h"

namespace Quokka::Utils {

class EasingFunction {
public:
    enum class Ease : int {
        EaseInQuad = 0,
        EaseOutQuad = 1,
        EaseInOutQuad = 2,
        EaseInCubic = 3,
        EaseOutCubic = 4,
        EaseInOutCubic = 5,
        EaseInQuart = 6,
        EaseOutQuart = 7,
        EaseInOutQuart = 8,
        EaseInQuint = 9,
        EaseOutQuint = 10,
        EaseInOutQuint = 11,
        EaseInSine = 12,
        EaseOutSine = 13,
        EaseInOutSine = 14,
        EaseInExpo = 15,
        EaseOutExpo = 16,
        EaseInOutExpo = 17,
        EaseInCirc = 18,
        EaseOutCirc = 19,
        EaseInOutCirc = 20,
        Linear = 21,
        Spring = 22,
        EaseInBounce = 23,
        EaseOutBounce = 24,
        EaseInOutBounce = 25,
        EaseInBack = 26,
        EaseOutBack = 27,
        EaseInOutBack = 28,
        EaseInElastic = 29,
        EaseOutElastic = 30,
        EaseInOutElastic = 31,
    };
    static constexpr int Count = 32;

    // start + (end - start) x the curve at `value` (progress, clamped to [0, 1]).
    using Function = float (*)(float start, float end, float value);
    static Function GetEasingFunction(Ease ease);
    static float Evaluate(Ease ease, float start, float end, float value);
    // The same curve for the tween service (Tween::SetEase). A kind outside the list is linear.
    static host::Ease ToTweenEase(Ease ease);
};

} // namespace Quokka::Utils
