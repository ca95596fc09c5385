#pragma once
// An animator controller written as data: its parameters, the states of layer 0 with their events,
// and the transitions between them. A game keeps each of its controllers as such a table and
// builds it once with AnimatorController::FromTable; rows are read in order, and a row the builder
// refuses (a repeated name, an unknown state or parameter) is logged and left out.

#include "host/animation/AnimatorController.h"

#include <array>
#include <span>
#include <string_view>

namespace host {

struct AnimatorParameterRow {
    std::string_view name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultValue = 0; // an int's or a bool's (non-zero: true) too; none for a trigger
};

struct AnimatorStateRow {
    std::string_view name;
    float seconds = 1; // one cycle at speed 1
    bool loop = true;
    float speed = 1;
};

struct AnimatorEventRow {
    std::string_view state;
    std::string_view event;
    float normalizedTime = 0;
};

struct AnimatorConditionRow {
    std::string_view parameter; // empty: no condition (fills the rest of a transition's row)
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

struct AnimatorTransitionRow {
    static constexpr float NoExitTime = -1;
    static constexpr size_t MaxConditions = 4;
    std::string_view from; // "" or "Any State" for any state
    std::string_view to;
    float blendSeconds = 0;
    float exitTime = NoExitTime; // normalised time of `from`
    std::array<AnimatorConditionRow, MaxConditions> conditions{};
};

struct AnimatorControllerTable {
    std::string_view name;
    std::span<const AnimatorParameterRow> parameters;
    std::span<const AnimatorStateRow> states; // the first is the default state
    std::span<const AnimatorEventRow> events;
    std::span<const AnimatorTransitionRow> transitions;
};

} // namespace host
