#pragma once
// Plays an AnimatorController on its object: parameter values, the current state of layer 0, its
// time, and the events of that state. The pose itself is procedural: the renderer reads the current
// (and, while blending, the previous) state and its normalised time.
//
// Animators advance in the frame's Animation phase, after OnUpdate, routines and tweens, so they
// see this frame's parameters. A state change is immediate: IsCurrentState names the new state from
// the moment a transition fires or Play is called; the blend from the old pose is only visual.
// At time scale 0 a game-time animator stands still: no time passes, no transition fires.

#include "host/animation/AnimatorController.h"
#include "host/core/Component.h"
#include "host/core/Fresh.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace host {

enum class AnimatorUpdateMode : uint8_t {
    GameTime, // stops while the time scale is 0
    RealTime, // runs on unscaled time (interfaces shown while the game is frozen)
};

class Animator : public Component {
public:
    // One parameter's value; the controller says which of the three it is.
    struct Value {
        float f = 0;
        int i = 0;
        bool b = false;
        bool operator==(const Value&) const = default;
    };
    // The designer's values, carried whole by a copy: the copy plays the same controller with the
    // same parameter values, from the default state; event listeners belong to the original.
    struct Settings {
        std::shared_ptr<const AnimatorController> controller;
        std::vector<Value> values; // one a controller parameter, in its order
        float speed = 1;           // times the states' own pace
        AnimatorUpdateMode updateMode = AnimatorUpdateMode::GameTime;
        bool keepStateOnDisable = false;
        bool operator==(const Settings&) const = default;
    };

    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller);
    Animator(const Animator&) = default;
    ~Animator() override;

    const Settings& GetSettings() const { return _settings; }

    // Parameter values start at the controller's defaults; the state starts at its default state.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* Controller() const { return _settings.controller.get(); }

    // Parameters. An unknown name, or one of another type, logs a warning and changes nothing
    // (the getters then return 0 / false).
    void SetBool(std::string_view name, bool value);
    void SetInteger(std::string_view name, int value);
    void SetFloat(std::string_view name, float value);
    // Stays set until a transition that tests it fires, or ResetTrigger.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool GetBool(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    // Enters a state at once, from `normalizedTime` of it, whatever the transitions say. An unknown
    // state logs an error and changes nothing.
    void Play(std::string_view stateName, float normalizedTime = 0);
    // The same with a visual blend of `durationSeconds` from the current pose.
    void CrossFade(std::string_view stateName, float durationSeconds, float normalizedTime = 0);

    // The current state of layer 0 ("" without a controller).
    bool IsCurrentState(std::string_view name) const;
    const std::string& CurrentStateName() const;
    // Cycles played in the current state: 0.5 is halfway through the first, 2.25 a quarter into the
    // third. A state that does not loop keeps counting past 1 while it holds its last pose.
    float CurrentStateNormalizedTime() const;
    float CurrentStateSeconds() const { return _run->stateTime; }
    // While blending: the state left, its normalised time, and the weight of the current pose
    // (0 just after the change, 1 once the blend is over).
    bool IsInTransition() const { return _run->blendDuration > 0 && _run->blendTime < _run->blendDuration; }
    const std::string& PreviousStateName() const;
    float PreviousStateNormalizedTime() const;
    float BlendWeight() const;

    // Speed factor of the whole animator.
    float Speed() const { return _settings.speed; }
    void SetSpeed(float speed) { _settings.speed = speed; }
    AnimatorUpdateMode UpdateMode() const { return _settings.updateMode; }
    void SetUpdateMode(AnimatorUpdateMode mode) { _settings.updateMode = mode; }
    // By default an animator re-enters its default state each time it is enabled again (a runner
    // brought back between levels stands idle); parameter values are kept either way.
    bool KeepStateOnDisable() const { return _settings.keepStateOnDisable; }
    void SetKeepStateOnDisable(bool keep) { _settings.keepStateOnDisable = keep; }

    // Events of the current state, called in the Animation phase with the event's name, in time
    // order. A listener may set parameters, Play, or destroy objects; events of a state that has
    // just been left are not delivered.
    using EventListener = std::function<void(std::string_view eventName)>;
    int AddEventListener(EventListener listener);
    void RemoveEventListener(int id);

    // Advances by `deltaSeconds` (already chosen by clock); the Animation phase calls it.
    void Advance(float deltaSeconds);

    void OnEnable() override;
    void OnDisable() override;

private:
    int Lookup(std::string_view name, AnimatorParameterType type, bool forWrite) const;
    void ResetValues();
    void Enter(int state, float normalizedTime, float blendSeconds);
    bool ConditionsHold(int transition) const;
    void ConsumeTriggers(int transition);
    bool TryTransitions();
    void FireEvents(float fromNormalized, float toNormalized);
    const AnimatorState* Current() const;

    Settings _settings;
    struct Listener {
        int id;
        std::unique_ptr<EventListener> call;
    };
    // A copy starts with none of this: in no state until it enters the default one, no listeners.
    struct Run {
        int state = -1;
        float stateTime = 0; // seconds in the current state, speed applied
        int previousState = -1;
        float previousTime = 0;
        float blendTime = 0;
        float blendDuration = 0;
        uint64_t entries = 0;    // counts state entries, so that event delivery sees a change of state
        bool freshEntry = false; // events at the entry time itself are still due
        std::vector<Listener> listeners;
        bool dispatching = false;
        int nextListenerId = 1;
    };
    Fresh<Run> _run;
};

} // namespace host
