/*
 * Holds the runner's and the monster's animation graphs as constexpr tables and turns each into
 * one controller shared by its callers. Runner and Monster first declare parameters, then pass
 * their tables to Build, which adds states, then the events and transitions that name them. Each
 * result is built on first use, kept for the life of the process and handed out as const, so
 * callers cannot change it through the pointer.
 */
#include "host/animation/CharacterControllers.h"

#include <span>

namespace host {

namespace {

using Mode = AnimatorConditionMode;

struct StateRow {
    const char* name;
    float seconds;
    bool loop;
};

struct EventRow {
    const char* state;
    const char* event;
    float at; // normalised time
};

struct ConditionRow {
    const char* parameter;
    Mode mode;
    float threshold;
};

// Conditions sit in a fixed array of two, and only the first conditionCount are read; a slot
// beyond that is left empty and never reaches the controller.
struct TransitionRow {
    const char* from;
    const char* to;
    float blendSeconds;
    float exitTime; // < 0: none
    ConditionRow conditions[2];
    int conditionCount;
};

// Poses and movement follow the driver's bools; a pose only when not running, idle only when
// neither. The knocked-over states are entered by the ragdoll and leave only by playing out.
constexpr StateRow kRunnerStates[] = {
    {"Idle", 2.0f, true},
    {"Run", 0.66f, true},
    {"Pose", 1.5f, true},
    {"Fall", 1.0f, true},
    {"GetUpProne", CharacterControllers::GetUpProneSeconds, false},
    {"GetUpSupine", CharacterControllers::GetUpSupineSeconds, false},
};

constexpr EventRow kRunnerEvents[] = {
    {"Run", "PlayFootSound", 0.25f},
    {"Run", "PlayFootSound", 0.75f},
    {"GetUpProne", "UnmuteSound", 0.9f},
    {"GetUpSupine", "UnmuteSound", 0.9f},
};

// Rows leaving one state can hold together: with Run false and Pose true, both Run to Pose and Run
// to Idle do. Rows are added in table order, so keep the more specific one first.
constexpr TransitionRow kRunnerTransitions[] = {
    {"Idle", "Run", 0.1f, -1, {{"Run", Mode::If, 0}, {}}, 1},
    {"Idle", "Pose", 0.2f, -1, {{"Pose", Mode::If, 0}, {}}, 1},
    {"Run", "Pose", 0.2f, -1, {{"Run", Mode::IfNot, 0}, {"Pose", Mode::If, 0}}, 2},
    {"Run", "Idle", 0.15f, -1, {{"Run", Mode::IfNot, 0}, {}}, 1},
    {"Pose", "Run", 0.1f, -1, {{"Run", Mode::If, 0}, {}}, 1},
    {"Pose", "Idle", 0.2f, -1, {{"Pose", Mode::IfNot, 0}, {}}, 1},
    {"GetUpProne", "Idle", 0.2f, 1.0f, {}, 0},
    {"GetUpSupine", "Idle", 0.2f, 1.0f, {}, 0},
};

constexpr StateRow kMonsterStates[] = {
    {"Idle", 2.0f, true},
    {"Walk", 1.1f, true},
};

constexpr TransitionRow kMonsterTransitions[] = {
    {"Idle", "Walk", 0.2f, -1, {{"Walk", Mode::If, 0}, {}}, 1},
    {"Walk", "Idle", 0.2f, -1, {{"Walk", Mode::IfNot, 0}, {}}, 1},
};

void Build(AnimatorController& c, std::span<const StateRow> states, std::span<const EventRow> events,
           std::span<const TransitionRow> transitions) {
    for (const StateRow& s : states)
        c.AddState(s.name, s.seconds, s.loop);
    for (const EventRow& e : events)
        c.AddEvent(e.state, e.event, e.at);
    for (const TransitionRow& t : transitions) {
        auto b = c.AddTransition(t.from, t.to);
        b.Duration(t.blendSeconds);
        // A negative exit time means none, so the call is skipped rather than passing -1 on.
        if (t.exitTime >= 0) b.ExitTime(t.exitTime);
        for (int i = 0; i < t.conditionCount; ++i)
            b.When(t.conditions[i].parameter, t.conditions[i].mode, t.conditions[i].threshold);
    }
}

} // namespace

std::shared_ptr<const AnimatorController> CharacterControllers::Runner() {
    static const std::shared_ptr<const AnimatorController> runner = [] {
        auto c = std::make_shared<AnimatorController>("Runner");
        c->AddBool("Run").AddBool("Pose").AddBool("Puppet").AddInt("VictoryPose", -1);
        Build(*c, kRunnerStates, kRunnerEvents, kRunnerTransitions);
        return c;
    }();
    return runner;
}

std::shared_ptr<const AnimatorController> CharacterControllers::Monster() {
    static const std::shared_ptr<const AnimatorController> monster = [] {
        auto c = std::make_shared<AnimatorController>("Monster");
        c->AddBool("Walk");
        Build(*c, kMonsterStates, std::span<const EventRow>{}, kMonsterTransitions);
        return c;
    }();
    return monster;
}

} // namespace host
