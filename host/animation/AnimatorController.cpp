/*
 * Builds the state machine that animators share: parameters, states with their events, and
 * transitions with their conditions. Names are resolved to indices while building, so parameters
 * and states must be added before the transitions and events that name them. A refused item logs
 * an error and leaves the building chain usable. Several lists run in parallel and must grow
 * together: _stateTransitions with _states, and _conditionParameters with _transitions.
 */
#include "host/animation/AnimatorController.h"

#include "host/animation/AnimatorControllerTable.h"

#include "host/core/Log.h"

#include <algorithm>

namespace host {

namespace {
// TransitionsFrom returns a reference, so its empty answer needs an object that lives on.
const std::vector<int> kNoTransitions;
}

// The rows are added in order of dependence: events look up states, and transitions look up both
// states and parameters. The default state is left to AddState, so it is the first state row
// accepted.
std::shared_ptr<AnimatorController> AnimatorController::FromTable(const AnimatorControllerTable& table) {
    auto c = std::make_shared<AnimatorController>(std::string(table.name));
    for (const AnimatorParameterRow& p : table.parameters) {
        std::string name(p.name);
        switch (p.type) {
        case AnimatorParameterType::Float:
            c->AddFloat(std::move(name), p.defaultValue);
            break;
        case AnimatorParameterType::Int:
            // Defaults are stored as floats in the table; an int drops the fraction, so 2.9
            // becomes 2. A trigger's default is not read.
            c->AddInt(std::move(name), static_cast<int>(p.defaultValue));
            break;
        case AnimatorParameterType::Bool:
            c->AddBool(std::move(name), p.defaultValue != 0);
            break;
        case AnimatorParameterType::Trigger:
            c->AddTrigger(std::move(name));
            break;
        }
    }
    for (const AnimatorStateRow& s : table.states)
        c->AddState(std::string(s.name), s.seconds, s.loop, s.speed);
    for (const AnimatorEventRow& e : table.events)
        c->AddEvent(e.state, std::string(e.event), e.normalizedTime);
    for (const AnimatorTransitionRow& t : table.transitions) {
        TransitionBuilder b = c->AddTransition(t.from, t.to);
        b.Duration(t.blendSeconds);
        // A negative exit time in a row means it has none; 0 is a real exit time, met at once.
        if (t.exitTime >= 0) b.ExitTime(t.exitTime);
        for (const AnimatorConditionRow& k : t.conditions)
            if (!k.parameter.empty()) b.When(k.parameter, k.mode, k.threshold);
    }
    return c;
}

// Parameters are only appended, so an index stays valid. Add them all before an Animator is given
// the controller, because it sizes its values from this list at that moment.
bool AnimatorController::AddParameter(AnimatorParameter p) {
    if (p.name.empty() || FindParameter(p.name) >= 0) {
        Log::Error("Animator controller " + _name + ": a parameter named '" + p.name + "' cannot be added.");
        return false;
    }
    _parameters.push_back(std::move(p));
    return true;
}

// As in the other typed adders, the result of AddParameter is dropped, so a refused name does not
// break the chain.
AnimatorController& AnimatorController::AddFloat(std::string name, float defaultValue) {
    AddParameter(
        {.name = std::move(name), .type = AnimatorParameterType::Float, .defaultFloat = defaultValue});
    return *this;
}

AnimatorController& AnimatorController::AddInt(std::string name, int defaultValue) {
    AddParameter({.name = std::move(name), .type = AnimatorParameterType::Int, .defaultInt = defaultValue});
    return *this;
}

AnimatorController& AnimatorController::AddBool(std::string name, bool defaultValue) {
    AddParameter({.name = std::move(name), .type = AnimatorParameterType::Bool, .defaultBool = defaultValue});
    return *this;
}

AnimatorController& AnimatorController::AddTrigger(std::string name) {
    AddParameter({.name = std::move(name), .type = AnimatorParameterType::Trigger});
    return *this;
}

// An empty name is refused along with repeated ones. A negative or NaN length fails the comparison
// below and gets the minimum too.
AnimatorController& AnimatorController::AddState(std::string name, float lengthSeconds, bool loop,
                                                 float speed) {
    if (name.empty() || FindState(name) >= 0) {
        Log::Error("Animator controller " + _name + ": a state named '" + name + "' cannot be added.");
        return *this;
    }
    AnimatorState s;
    s.name = std::move(name);
    // A zero length would make normalised time infinite; such a state lasts one frame's worth.
    s.length = lengthSeconds > 1e-4f ? lengthSeconds : 1e-4f;
    s.loop = loop;
    s.speed = speed;
    _states.push_back(std::move(s));
    // Keeps one transition list per state, at the same index as the state.
    _stateTransitions.emplace_back();
    if (_defaultState < 0) _defaultState = 0;
    return *this;
}

AnimatorController& AnimatorController::AddEvent(std::string_view state, std::string eventName,
                                                 float normalizedTime) {
    int s = FindState(state);
    if (s < 0) {
        Log::Error("Animator controller " + _name + ": can't find the state named " + std::string(state));
        return *this;
    }
    auto& events = _states[static_cast<size_t>(s)].events;
    AnimationEvent e{std::move(eventName), std::clamp(normalizedTime, 0.0f, 1.0f)};
    // upper_bound keeps the list sorted, which gives listeners their events in time order. An
    // equal time goes after those present: adding 0.5 to 0.2, 0.5, 0.8 puts it third.
    auto at = std::upper_bound(events.begin(), events.end(), e.normalizedTime,
                               [](float t, const AnimationEvent& x) { return t < x.normalizedTime; });
    events.insert(at, std::move(e));
    return *this;
}

AnimatorController& AnimatorController::SetDefaultState(std::string_view state) {
    int s = FindState(state);
    if (s < 0) {
        Log::Error("Animator controller " + _name + ": can't find the state named " + std::string(state));
        return *this;
    }
    _defaultState = s;
    return *this;
}

AnimatorController::TransitionBuilder AnimatorController::AddTransition(std::string_view from,
                                                                        std::string_view to) {
    // A failed FindState also returns -1, the value of AnyState, so this flag is what tells an
    // any-state transition from a misspelt source.
    const bool any = from.empty() || from == "Any State";
    int f = any ? AnimatorTransition::AnyState : FindState(from);
    int t = FindState(to);
    if ((!any && f < 0) || t < 0) {
        Log::Error("Animator controller " + _name + ": can't add a transition from '" + std::string(from) +
                   "' to '" + std::string(to) + "'.");
        // Index -1 turns the chained calls on this builder into no-ops.
        return TransitionBuilder{*this, -1};
    }
    AnimatorTransition tr;
    tr.from = f;
    tr.to = t;
    // The builder carries an index rather than a pointer, because _transitions may move its
    // elements as it grows.
    const int index = static_cast<int>(_transitions.size());
    _transitions.push_back(std::move(tr));
    _conditionParameters.emplace_back();
    if (any)
        _anyTransitions.push_back(index);
    else
        _stateTransitions[static_cast<size_t>(f)].push_back(index);
    return TransitionBuilder{*this, index};
}

// An unknown parameter drops only that condition; the transition keeps its others.
AnimatorController::TransitionBuilder& AnimatorController::TransitionBuilder::When(std::string_view parameter,
                                                                                   AnimatorConditionMode mode,
                                                                                   float threshold) {
    if (index < 0) return *this;
    int p = controller.FindParameter(parameter);
    if (p < 0) {
        Log::Error("Animator controller " + controller._name +
                   ": a transition tests the unknown parameter '" + std::string(parameter) + "'.");
        return *this;
    }
    auto& tr = controller._transitions[static_cast<size_t>(index)];
    tr.conditions.push_back(AnimatorCondition{std::string(parameter), mode, threshold});
    // Pushed together with the condition, so that ConditionParameter finds the parameter at the
    // condition's own position.
    controller._conditionParameters[static_cast<size_t>(index)].push_back(p);
    return *this;
}

// Adds to the conditions rather than replacing them. There is no upper limit: 0.75 on a 2 s state
// means 1.5 s at speed 1, and 2.5 means two and a half cycles.
AnimatorController::TransitionBuilder& AnimatorController::TransitionBuilder::ExitTime(float normalizedTime) {
    if (index < 0) return *this;
    auto& tr = controller._transitions[static_cast<size_t>(index)];
    tr.hasExitTime = true;
    tr.exitTime = std::max(0.0f, normalizedTime);
    return *this;
}

AnimatorController::TransitionBuilder& AnimatorController::TransitionBuilder::Duration(float seconds) {
    if (index < 0) return *this;
    controller._transitions[static_cast<size_t>(index)].duration = std::max(0.0f, seconds);
    return *this;
}

// The animator reads this only for any-state transitions; one added from a state to itself fires
// without it.
AnimatorController::TransitionBuilder& AnimatorController::TransitionBuilder::ToSelf(bool allowed) {
    if (index < 0) return *this;
    controller._transitions[static_cast<size_t>(index)].canTransitionToSelf = allowed;
    return *this;
}

// A linear search for the exact name. States are never removed or reordered, so the index can be
// stored.
int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < _states.size(); ++i)
        if (_states[i].name == name) return static_cast<int>(i);
    return -1;
}

// Animators run this search at each parameter get or set by name, while conditions use the index
// stored by When.
int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < _parameters.size(); ++i)
        if (_parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

const std::vector<int>& AnimatorController::TransitionsFrom(int state) const {
    if (state < 0 || static_cast<size_t>(state) >= _stateTransitions.size()) return kNoTransitions;
    return _stateTransitions[static_cast<size_t>(state)];
}

} // namespace host
