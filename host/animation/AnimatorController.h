#pragma once
// What an animator plays: its parameters with their defaults, the states of layer 0 and the
// transitions between them. Built once (usually at start-up) and shared by every animator that
// uses it; an animator keeps its own parameter values and its own place in the state machine.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct AnimatorControllerTable;

enum class AnimatorParameterType : uint8_t { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class AnimatorConditionMode : uint8_t {
    If,       // bool true, or trigger set
    IfNot,    // bool false
    Greater,  // float or int above the threshold
    Less,     // float or int below the threshold
    Equals,   // int equal to the threshold
    NotEqual, // int other than the threshold
};

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

// A named moment of a state (a foot touching the ground), at a normalised time in [0, 1].
struct AnimationEvent {
    std::string name;
    float normalizedTime = 0;
};

struct AnimatorState {
    std::string name;
    float length = 1; // seconds of one cycle at speed 1
    float speed = 1;
    bool loop = true;                   // a state that does not loop holds its last pose
    std::vector<AnimationEvent> events; // sorted by time when added through the controller
};

struct AnimatorTransition {
    static constexpr int AnyState = -1;
    int from = AnyState; // a state index, or AnyState
    int to = 0;
    std::vector<AnimatorCondition> conditions; // all must hold
    // With neither conditions nor an exit time a transition waits for the end of the cycle (exit
    // time 1), rather than firing at every frame.
    bool hasExitTime = false;
    float exitTime = 1;               // normalised time of `from` after which the transition may fire
    float duration = 0;               // seconds of blending from the old pose into the new one
    bool canTransitionToSelf = false; // only for AnyState transitions
};

class AnimatorController {
public:
    explicit AnimatorController(std::string name) : _name(std::move(name)) {}
    // A controller built from its rows (host/animation/AnimatorControllerTable.h).
    static std::shared_ptr<AnimatorController> FromTable(const AnimatorControllerTable& table);

    const std::string& Name() const { return _name; }

    // Building. A repeated name is refused with an error and changes nothing.
    AnimatorController& AddFloat(std::string name, float defaultValue = 0);
    AnimatorController& AddInt(std::string name, int defaultValue = 0);
    AnimatorController& AddBool(std::string name, bool defaultValue = false);
    AnimatorController& AddTrigger(std::string name);
    // The first state added is the default one unless SetDefaultState says otherwise.
    AnimatorController& AddState(std::string name, float lengthSeconds, bool loop = true, float speed = 1);
    AnimatorController& AddEvent(std::string_view state, std::string eventName, float normalizedTime);
    AnimatorController& SetDefaultState(std::string_view state);

    // A transition from `from` ("" or "Any State" for any state) to `to`. Transitions of one state
    // are tried in the order they were added, those from any state before them.
    struct TransitionBuilder {
        AnimatorController& controller;
        int index; // -1 when the transition was refused
        TransitionBuilder& When(std::string_view parameter,
                                AnimatorConditionMode mode = AnimatorConditionMode::If, float threshold = 0);
        TransitionBuilder& ExitTime(float normalizedTime);
        TransitionBuilder& Duration(float seconds);
        TransitionBuilder& ToSelf(bool allowed = true);
    };
    TransitionBuilder AddTransition(std::string_view from, std::string_view to);

    // Reading.
    int FindState(std::string_view name) const;     // -1 when absent
    int FindParameter(std::string_view name) const; // -1 when absent
    int DefaultState() const { return _defaultState; }
    const std::vector<AnimatorParameter>& Parameters() const { return _parameters; }
    const std::vector<AnimatorState>& States() const { return _states; }
    const std::vector<AnimatorTransition>& Transitions() const { return _transitions; }
    // Indices into Transitions() of those leaving the state (the any-state ones are tried first).
    const std::vector<int>& TransitionsFrom(int state) const;
    const std::vector<int>& AnyStateTransitions() const { return _anyTransitions; }
    // Parameter indices of the conditions, resolved once (the animator reads them every frame).
    int ConditionParameter(int transition, int condition) const {
        return _conditionParameters[static_cast<size_t>(transition)][static_cast<size_t>(condition)];
    }

private:
    bool AddParameter(AnimatorParameter p);

    std::string _name;
    std::vector<AnimatorParameter> _parameters;
    std::vector<AnimatorState> _states;
    std::vector<AnimatorTransition> _transitions;
    std::vector<std::vector<int>> _conditionParameters;
    std::vector<std::vector<int>> _stateTransitions;
    std::vector<int> _anyTransitions;
    int _defaultState = -1;
};

} // namespace host
