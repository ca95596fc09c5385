/*
 * Maps the kit's kind numbers to the tween service's curves through two parallel tables: one of
 * curve names, one of function pointers generated from it at compile time. Both lookups check the
 * number with Known first, so a bad kind ends as a logged warning and a linear curve, not a read
 * past a table.
 */
#include "kit/EasingFunction.h"

#include "host/core/Log.h"

#include <array>
#include <string>
#include <utility>

namespace Quokka::Utils {

namespace {

using host::Ease;

// In the kit's order.
constexpr Ease kCurves[EasingFunction::Count] = {
    Ease::InQuad,     Ease::OutQuad,      Ease::InOutQuad,  Ease::InCubic, Ease::OutCubic,  Ease::InOutCubic,
    Ease::InQuart,    Ease::OutQuart,     Ease::InOutQuart, Ease::InQuint, Ease::OutQuint,  Ease::InOutQuint,
    Ease::InSine,     Ease::OutSine,      Ease::InOutSine,  Ease::InExpo,  Ease::OutExpo,   Ease::InOutExpo,
    Ease::InCirc,     Ease::OutCirc,      Ease::InOutCirc,  Ease::Linear,  Ease::Spring,    Ease::InBounce,
    Ease::OutBounce,  Ease::InOutBounce,  Ease::InBack,     Ease::OutBack, Ease::InOutBack, Ease::InElastic,
    Ease::OutElastic, Ease::InOutElastic,
};

// The curve is a template argument, not a captured value, so each instance converts to a plain
// Function pointer.
template <Ease E> float Curve(float start, float end, float value) {
    return start + (end - start) * host::Easing::Evaluate(E, value);
}

template <size_t... I> constexpr auto MakeTable(std::index_sequence<I...>) {
    return std::array<EasingFunction::Function, sizeof...(I)>{&Curve<kCurves[I]>...};
}
constexpr auto kFunctions = MakeTable(std::make_index_sequence<EasingFunction::Count>{});

bool Known(EasingFunction::Ease ease) {
    // An enum with an int base can hold any int, such as 32 or -1 from stored data.
    const int i = static_cast<int>(ease);
    if (i >= 0 && i < EasingFunction::Count) return true;
    host::Log::Warning("Unknown easing kind " + std::to_string(i) + "; linear is used.");
    return false;
}

} // namespace

EasingFunction::Function EasingFunction::GetEasingFunction(Ease ease) {
    return Known(ease) ? kFunctions[static_cast<size_t>(ease)] : &Curve<host::Ease::Linear>;
}

float EasingFunction::Evaluate(Ease ease, float start, float end, float value) {
    // Kind 1 from 10 to 20 at 0.5 gives an eased 0.75, hence 17.5.
    return GetEasingFunction(ease)(start, end, value);
}

host::Ease EasingFunction::ToTweenEase(Ease ease) {
    return Known(ease) ? kCurves[static_cast<size_t>(ease)] : host::Ease::Linear;
}

} // namespace Quokka::Utils
