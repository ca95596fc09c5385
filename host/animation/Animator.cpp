/*
 * Runs a state machine over a shared, read-only controller: the parameters and the current state
 * live here, the states and transitions there. Callers write parameters by name; Advance then
 * moves the clocks, fires the events passed and takes at most one transition whose conditions
 * hold. Every change of state goes through Enter, which counts entries so that a step in progress
 * can tell that a listener changed the state under it. Enabling registers the animator with the
 * scene's AnimatorSystem and disabling removes it.
 */
#include "host/animation/Animator.h"

#include "host/animation/AnimatorSystem.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Scene.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {
// Returned where there is no state to name: the name getters return references, so the string has
// to outlive the call.
const std::string kEmpty;

const char* TypeName(AnimatorParameterType t) {
    switch (t) {
    case AnimatorParameterType::Float:
        return "float";
    case AnimatorParameterType::Int:
        return "int";
    case AnimatorParameterType::Bool:
        return "bool";
    case AnimatorParameterType::Trigger:
        return "trigger";
    }
    return "?";
}
} // namespace

Animator::Animator(std::shared_ptr<const AnimatorController> controller) {
    SetController(std::move(controller));
}

Animator::~Animator() = default;

// Drops everything tied to the old controller before entering the new default state, because state
// and parameter indices mean nothing in another controller. With no controller or no default
// state, the state stays -1.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    _settings.controller = std::move(controller);
    ResetValues();
    _run->state = -1;
    _run->previousState = -1;
    _run->blendDuration = 0;
    if (_settings.controller && _settings.controller->DefaultState() >= 0)
        Enter(_settings.controller->DefaultState(), 0, 0);
}

// Keeps one value for each controller parameter, in the same order, so that an index from
// FindParameter also indexes the values. Without a controller the list is empty.
void Animator::ResetValues() {
    _settings.values.clear();
    if (!_settings.controller) return;
    _settings.values.reserve(_settings.controller->Parameters().size());
    for (const AnimatorParameter& p : _settings.controller->Parameters())
        _settings.values.push_back(Value{p.defaultFloat, p.defaultInt, p.defaultBool});
}

// Turns a name into an index into the values, or -1 after a warning when the controller, the name
// or the type does not fit. The setters then do nothing and the getters return false or zero.
// Writing needs the exact type: SetBool on a trigger is refused, though GetBool on it works.
int Animator::Lookup(std::string_view name, AnimatorParameterType type, bool forWrite) const {
    if (!_settings.controller) {
        Log::Warning("Animator of '" + Name() + "' has no controller; parameter '" + std::string(name) +
                     "' is ignored.");
        return -1;
    }
    int p = _settings.controller->FindParameter(name);
    if (p < 0) {
        Log::Warning("Animator of '" + Name() + "': parameter '" + std::string(name) + "' does not exist.");
        return -1;
    }
    AnimatorParameterType actual = _settings.controller->Parameters()[static_cast<size_t>(p)].type;
    // A trigger is a bool that transitions clear; reading it as a bool is allowed.
    bool compatible = actual == type || (!forWrite && type == AnimatorParameterType::Bool &&
                                         actual == AnimatorParameterType::Trigger);
    if (!compatible) {
        Log::Warning("Animator of '" + Name() + "': parameter '" + std::string(name) + "' is a " +
                     TypeName(actual) + ", not a " + TypeName(type) + ".");
        return -1;
    }
    return p;
}

void Animator::SetBool(std::string_view name, bool value) {
    int p = Lookup(name, AnimatorParameterType::Bool, true);
    if (p >= 0) _settings.values[static_cast<size_t>(p)].b = value;
}

void Animator::SetInteger(std::string_view name, int value) {
    int p = Lookup(name, AnimatorParameterType::Int, true);
    if (p >= 0) _settings.values[static_cast<size_t>(p)].i = value;
}

void Animator::SetFloat(std::string_view name, float value) {
    int p = Lookup(name, AnimatorParameterType::Float, true);
    if (p >= 0) _settings.values[static_cast<size_t>(p)].f = value;
}

// The trigger stays set until a transition that has it as a condition is taken, ResetTrigger
// clears it or the controller is set again.
void Animator::SetTrigger(std::string_view name) {
    int p = Lookup(name, AnimatorParameterType::Trigger, true);
    if (p >= 0) _settings.values[static_cast<size_t>(p)].b = true;
}

void Animator::ResetTrigger(std::string_view name) {
    int p = Lookup(name, AnimatorParameterType::Trigger, true);
    if (p >= 0) _settings.values[static_cast<size_t>(p)].b = false;
}

bool Animator::GetBool(std::string_view name) const {
    int p = Lookup(name, AnimatorParameterType::Bool, false);
    return p >= 0 && _settings.values[static_cast<size_t>(p)].b;
}

int Animator::GetInteger(std::string_view name) const {
    int p = Lookup(name, AnimatorParameterType::Int, false);
    return p >= 0 ? _settings.values[static_cast<size_t>(p)].i : 0;
}

float Animator::GetFloat(std::string_view name) const {
    int p = Lookup(name, AnimatorParameterType::Float, false);
    return p >= 0 ? _settings.values[static_cast<size_t>(p)].f : 0.0f;
}

// Asks without a warning, unlike the getters and setters, so it suits parameters that only some
// controllers have.
bool Animator::HasParameter(std::string_view name) const {
    return _settings.controller && _settings.controller->FindParameter(name) >= 0;
}

// A zero duration makes Enter cut straight to the state with no blend.
void Animator::Play(std::string_view stateName, float normalizedTime) {
    CrossFade(stateName, 0, normalizedTime);
}

void Animator::CrossFade(std::string_view stateName, float durationSeconds, float normalizedTime) {
    int s = _settings.controller ? _settings.controller->FindState(stateName) : -1;
    if (s < 0) {
        Log::Error("Animator of '" + Name() + "': can't find the state named " + std::string(stateName));
        return;
    }
    // Negative times count as zero. Naming the current state is allowed and starts it again.
    Enter(s, std::max(0.0f, normalizedTime), std::max(0.0f, durationSeconds));
}

// Makes `state` current, with the old one kept as the outgoing side of a blend if time is given
// for it. Expects a controller and a valid index; the callers check both.
void Animator::Enter(int state, float normalizedTime, float blendSeconds) {
    if (blendSeconds > 0 && _run->state >= 0) {
        // A blend cut short by another keeps only the state that was current: going from A to B
        // and then to C midway blends B with C, and A is dropped at once.
        _run->previousState = _run->state;
        _run->previousTime = _run->stateTime;
        _run->blendTime = 0;
        _run->blendDuration = blendSeconds;
    } else {
        _run->previousState = -1;
        _run->blendDuration = 0;
        _run->blendTime = 0;
    }
    _run->state = state;
    // The clock is kept in seconds: entering a 2 second state at 0.5 sets it to 1.
    _run->stateTime = normalizedTime * _settings.controller->States()[static_cast<size_t>(state)].length;
    _run->freshEntry = true;
    // Counts re-entry of the same state too, which comparing state indices would miss.
    ++_run->entries;
}

const AnimatorState* Animator::Current() const {
    if (!_settings.controller) return nullptr;
    // A copy not yet enabled stands in the default state it enters when it is.
    const int state = _run->state >= 0 ? _run->state : _settings.controller->DefaultState();
    if (state < 0) return nullptr;
    return &_settings.controller->States()[static_cast<size_t>(state)];
}

bool Animator::IsCurrentState(std::string_view name) const {
    const AnimatorState* s = Current();
    return s && s->name == name;
}

const std::string& Animator::CurrentStateName() const {
    const AnimatorState* s = Current();
    return s ? s->name : kEmpty;
}

// Not wrapped: 3 seconds into a 2 second state gives 1.5. FireEvents takes the whole part as the
// loop cycle, and exit times are compared with the full value.
float Animator::CurrentStateNormalizedTime() const {
    const AnimatorState* s = Current();
    return s ? _run->stateTime / s->length : 0.0f;
}

const std::string& Animator::PreviousStateName() const {
    if (!IsInTransition() || _run->previousState < 0) return kEmpty;
    return _settings.controller->States()[static_cast<size_t>(_run->previousState)].name;
}

float Animator::PreviousStateNormalizedTime() const {
    if (!IsInTransition() || _run->previousState < 0) return 0;
    return _run->previousTime /
           _settings.controller->States()[static_cast<size_t>(_run->previousState)].length;
}

// The share of the current state in the blend: 0.1 seconds into a 0.25 second blend gives 0.4.
// Without a blend it is 1, and the cap holds it there once the time has run out.
float Animator::BlendWeight() const {
    if (_run->blendDuration <= 0) return 1;
    return std::min(1.0f, _run->blendTime / _run->blendDuration);
}

int Animator::AddEventListener(EventListener listener) {
    const int id = _run->nextListenerId++;
    // Boxed, so that a listener added from inside an event does not move the one running.
    _run->listeners.push_back(Listener{id, std::make_unique<EventListener>(std::move(listener))});
    return id;
}

void Animator::RemoveEventListener(int id) {
    if (_run->dispatching) {
        // The running dispatch still walks the list; the entry goes once it is over.
        for (Listener& l : _run->listeners)
            if (l.id == id) l.id = 0;
        return;
    }
    std::erase_if(_run->listeners, [id](const Listener& l) { return l.id == id; });
}

// All conditions must hold, and an empty list holds. Values of every type are compared as floats,
// a bool or trigger as 1 or 0, so an int of 3 passes Greater with a threshold of 2 but not with 3.
bool Animator::ConditionsHold(int transition) const {
    const AnimatorTransition& tr = _settings.controller->Transitions()[static_cast<size_t>(transition)];
    const auto& params = _settings.controller->Parameters();
    for (size_t c = 0; c < tr.conditions.size(); ++c) {
        const int p = _settings.controller->ConditionParameter(transition, static_cast<int>(c));
        const Value& v = _settings.values[static_cast<size_t>(p)];
        const AnimatorParameterType type = params[static_cast<size_t>(p)].type;
        const float number = type == AnimatorParameterType::Int     ? static_cast<float>(v.i)
                             : type == AnimatorParameterType::Float ? v.f
                                                                    : (v.b ? 1.0f : 0.0f);
        const float threshold = tr.conditions[c].threshold;
        bool holds = false;
        switch (tr.conditions[c].mode) {
        case AnimatorConditionMode::If:
            holds = number != 0;
            break;
        case AnimatorConditionMode::IfNot:
            holds = number == 0;
            break;
        case AnimatorConditionMode::Greater:
            holds = number > threshold;
            break;
        case AnimatorConditionMode::Less:
            holds = number < threshold;
            break;
        case AnimatorConditionMode::Equals:
            holds = number == threshold;
            break;
        case AnimatorConditionMode::NotEqual:
            holds = number != threshold;
            break;
        }
        if (!holds) return false;
    }
    return true;
}

// Called only once the whole transition is allowed, so a trigger whose other conditions fail stays
// set for a later step.
void Animator::ConsumeTriggers(int transition) {
    const AnimatorTransition& tr = _settings.controller->Transitions()[static_cast<size_t>(transition)];
    for (size_t c = 0; c < tr.conditions.size(); ++c) {
        const int p = _settings.controller->ConditionParameter(transition, static_cast<int>(c));
        if (_settings.controller->Parameters()[static_cast<size_t>(p)].type == AnimatorParameterType::Trigger)
            _settings.values[static_cast<size_t>(p)].b = false;
    }
}

// Takes the first transition that is allowed, those from any state before those of the current
// state, each group in the controller's order. Returning at once matters: Enter has changed the
// state that the rest would be judged against.
bool Animator::TryTransitions() {
    const float normalized = CurrentStateNormalizedTime();
    auto tryOne = [&](int index) {
        const AnimatorTransition& tr = _settings.controller->Transitions()[static_cast<size_t>(index)];
        // Without this, an any-state transition whose conditions go on holding would restart its
        // own target at every step.
        if (tr.from == AnimatorTransition::AnyState && tr.to == _run->state && !tr.canTransitionToSelf)
            return false;
        // A transition with neither an exit time nor conditions waits for the end of the state, at
        // 1. One with conditions only may leave at any moment. In a looping state an exit time of
        // 0.75 also passes at 1.3, as the time is not wrapped.
        const bool waitsForExit = tr.hasExitTime || tr.conditions.empty();
        const float exitTime = tr.hasExitTime ? tr.exitTime : 1.0f;
        if (waitsForExit && normalized < exitTime) return false;
        if (!ConditionsHold(index)) return false;
        ConsumeTriggers(index);
        Enter(tr.to, 0, tr.duration);
        return true;
    };
    for (int index : _settings.controller->AnyStateTransitions())
        if (tryOne(index)) return true;
    for (int index : _settings.controller->TransitionsFrom(_run->state))
        if (tryOne(index)) return true;
    return false;
}

// Calls the listeners for each event of the current state lying after `from` and up to `to`, both
// in normalized time. The outgoing state of a blend fires none.
void Animator::FireEvents(float from, float to) {
    const AnimatorState& s = _settings.controller->States()[static_cast<size_t>(_run->state)];
    if (s.events.empty() || _run->listeners.empty()) return;
    const uint64_t entry = _run->entries;
    const bool includeFrom = _run->freshEntry;
    // A loop may pass its end within one step, so each cycle touched is searched. From 0.9 to 1.2,
    // an event at 0.1 is tried at 0.1 and at 1.1, and fires for the second. A state that does not
    // loop has cycle 0 only, so its events do not repeat.
    const int firstCycle = s.loop ? static_cast<int>(std::floor(from)) : 0;
    const int lastCycle = s.loop ? static_cast<int>(std::floor(to)) : 0;
    _run->dispatching = true;
    for (int k = firstCycle; k <= lastCycle && entry == _run->entries; ++k) {
        for (size_t e = 0; e < s.events.size() && entry == _run->entries; ++e) {
            const float t = static_cast<float>(k) + s.events[e].normalizedTime;
            // The start is left out because the step before had it as its end and fired it. Just
            // after entry there was no such step, so an event exactly at the start time counts.
            if (!(t > from || (includeFrom && t == from)) || t > to) continue;
            // The size is read anew each time, so a listener added during the event hears it too.
            // Once a listener enters a state, the remaining listeners and events are skipped.
            for (size_t l = 0; l < _run->listeners.size() && entry == _run->entries; ++l)
                if (_run->listeners[l].id != 0 && _run->listeners[l].call)
                    (*_run->listeners[l].call)(s.events[e].name);
        }
    }
    _run->dispatching = false;
    // Drops the entries that RemoveEventListener could only mark while the loop was running.
    std::erase_if(_run->listeners, [](const Listener& l) { return l.id == 0; });
}

// One step, in fixed order: blend clocks, state clock, events, then transitions. With a delta of
// 0.02, an animator speed of 2 and a state speed of 0.5, the blend moves 0.04 seconds and the
// state 0.02. A scaled step of zero or less does nothing, so transitions wait as well.
void Animator::Advance(float deltaSeconds) {
    const AnimatorState* s = Current();
    const float dt = deltaSeconds * _settings.speed;
    if (!s || dt <= 0) return;
    if (_run->blendDuration > 0) {
        _run->blendTime += dt;
        if (_run->previousState >= 0)
            _run->previousTime +=
                dt * _settings.controller->States()[static_cast<size_t>(_run->previousState)].speed;
        // The blend is over, so the outgoing state is let go and its clock stops.
        if (_run->blendTime >= _run->blendDuration) _run->previousState = -1;
    }
    const float from = CurrentStateNormalizedTime();
    _run->stateTime += dt * s->speed;
    const float to = CurrentStateNormalizedTime();
    const uint64_t entry = _run->entries;
    FireEvents(from, to);
    // If a listener entered a state, the flag belongs to that new entry and must last until its
    // first step, or an event at its start would be missed.
    if (entry == _run->entries) _run->freshEntry = false;
    // A listener that changed the state has had its say for this frame.
    if (entry == _run->entries) TryTransitions();
}

// Starts again from the default state unless the state is to be kept and there is one. Parameter
// values are not reset here, so what was set before enabling still counts.
void Animator::OnEnable() {
    if (!_settings.keepStateOnDisable || _run->state < 0) {
        if (_settings.controller && _settings.controller->DefaultState() >= 0)
            Enter(_settings.controller->DefaultState(), 0, 0);
    }
    GetScene().GetSystem<AnimatorSystem>().Add(*this);
}

void Animator::OnDisable() {
    if (AnimatorSystem* system = GetScene().FindSystem<AnimatorSystem>()) system->Remove(*this);
}

} // namespace host
