/*
 * Describes animator controllers as constant tables of parameters, states, events and transitions,
 * and turns each set into one shared controller. A getter builds its controller on the first call,
 * keeps it in a function-local static and returns the same pointer afterwards, so characters of a
 * kind share it and cannot change it through that pointer. Rows refer to states and parameters by
 * name, and so do the driving scripts and the ragdoll settings at the end, so a rename has to
 * reach those places too.
 */
#include "characters/CharacterControllers.h"

#include "host/animation/AnimatorControllerTable.h"

namespace QVEngine::Scripts::Characters {

namespace {

using host::AnimatorControllerTable;
using host::AnimatorEventRow;
using host::AnimatorParameterRow;
using host::AnimatorStateRow;
using host::AnimatorTransitionRow;
using Mode = host::AnimatorConditionMode;
using Type = host::AnimatorParameterType;

constexpr AnimatorParameterRow kRunnerParameters[] = {
    {"Run", Type::Bool},
    {"Pose", Type::Bool},
    {"Puppet", Type::Bool},
    {"VictoryPose", Type::Int, -1},
};

// Each row gives a name and a length in seconds; the trailing false marks a state that plays once
// instead of looping. The get-up lengths come from the class constants because RunnerRagdoll
// passes on the same two.
constexpr AnimatorStateRow kRunnerStates[] = {
    {"Idle", 2.0f},
    {"Run", 0.66f},
    {"Pose", 1.5f},
    {"Fall", 1.0f},
    {"GetUpProne", CharacterControllers::GetUpProneSeconds, false},
    {"GetUpSupine", CharacterControllers::GetUpSupineSeconds, false},
};

// Times are fractions of the state's length, not seconds: 0.75 of the 0.66 s run falls at about
// 0.5 s, while 0.75 s would lie past its end. The unmute at 0.9 of the 1.6 s prone get-up comes at
// 1.44 s.
constexpr AnimatorEventRow kRunnerEvents[] = {
    {"Run", "PlayFootSound", 0.25f},
    {"Run", "PlayFootSound", 0.75f},
    {"GetUpProne", "UnmuteSound", 0.9f},
    {"GetUpSupine", "UnmuteSound", 0.9f},
};

constexpr float None = AnimatorTransitionRow::NoExitTime;

// Poses and movement follow the driver's bools; a pose only when not running, idle only when
// neither. The knocked-over states are entered by the ragdoll and leave only by playing out.
constexpr AnimatorTransitionRow kRunnerTransitions[] = {
    {"Idle", "Run", 0.1f, None, {{{"Run", Mode::If}}}},
    {"Idle", "Pose", 0.2f, None, {{{"Pose", Mode::If}}}},
    {"Run", "Pose", 0.2f, None, {{{"Run", Mode::IfNot}, {"Pose", Mode::If}}}},
    {"Run", "Idle", 0.15f, None, {{{"Run", Mode::IfNot}}}},
    {"Pose", "Run", 0.1f, None, {{{"Run", Mode::If}}}},
    {"Pose", "Idle", 0.2f, None, {{{"Pose", Mode::IfNot}}}},
    {"GetUpProne", "Idle", 0.2f, 1.0f},
    {"GetUpSupine", "Idle", 0.2f, 1.0f},
};

// The hunter script also reads "Walk" back to learn whether it is already chasing, so this bool
// doubles as its state.
constexpr AnimatorParameterRow kMonsterParameters[] = {{"Walk", Type::Bool}};

constexpr AnimatorStateRow kMonsterStates[] = {
    {"Idle", 2.0f},
    {"Walk", 1.1f},
};

constexpr AnimatorTransitionRow kMonsterTransitions[] = {
    {"Idle", "Walk", 0.2f, None, {{{"Walk", Mode::If}}}},
    {"Walk", "Idle", 0.2f, None, {{{"Walk", Mode::IfNot}}}},
};

constexpr AnimatorParameterRow kAiParameters[] = {
    {"Run", Type::Bool},
    {"Pose", Type::Trigger},
    {"VictoryPose", Type::Int, -1},
};

constexpr AnimatorStateRow kAiStates[] = {
    {"Idle", 2.0f},
    {"Run", 0.66f},
    {"Pose", 1.5f},
};

// No row leads from "Pose" to "Idle": a trigger is used up by the transition it fires, so a row
// testing for its absence, like the runner's, would end the pose at once.
constexpr AnimatorTransitionRow kAiTransitions[] = {
    {"Idle", "Run", 0.1f, None, {{{"Run", Mode::If}}}},
    {"Idle", "Pose", 0.2f, None, {{{"Pose", Mode::If}}}},
    {"Run", "Pose", 0.2f, None, {{{"Run", Mode::IfNot}, {"Pose", Mode::If}}}},
    {"Run", "Idle", 0.15f, None, {{{"Run", Mode::IfNot}}}},
    {"Pose", "Run", 0.1f, None, {{{"Run", Mode::If}}}},
};

// The lane character: each trigger takes any state to its own. A push, a jump and a spin play
// once and run on; the dance loops until another trigger; death holds its last frame.
constexpr AnimatorParameterRow kHumanoidParameters[] = {
    {"Running", Type::Trigger}, {"DynIdle", Type::Trigger}, {"JogBox", Type::Trigger},
    {"Jumping", Type::Trigger}, {"Spin", Type::Trigger},    {"WaveDance", Type::Trigger},
    {"Death", Type::Trigger},
};

constexpr AnimatorStateRow kHumanoidStates[] = {
    {"Idle", 2.0f},        {"Run", 0.62f},  {"Push", 0.9f, false},  {"Jump", 0.8f, false},
    {"Spin", 0.7f, false}, {"Dance", 1.2f}, {"Death", 1.0f, false},
};

constexpr AnimatorEventRow kHumanoidEvents[] = {
    {"Run", "PlayFootSound", 0.25f},
    {"Run", "PlayFootSound", 0.75f},
};

// "Any State" rows need just their trigger, so a jump can cut a push short. The last three rows
// carry an exit time and no condition: a push runs its 0.9 s, then blends into "Run" over 0.15 s.
// "Death" has no such row, yet a later trigger still takes the character out of it.
constexpr AnimatorTransitionRow kHumanoidTransitions[] = {
    {"Any State", "Run", 0.12f, None, {{{"Running", Mode::If}}}},
    {"Any State", "Idle", 0.2f, None, {{{"DynIdle", Mode::If}}}},
    {"Any State", "Push", 0.1f, None, {{{"JogBox", Mode::If}}}},
    {"Any State", "Jump", 0.08f, None, {{{"Jumping", Mode::If}}}},
    {"Any State", "Spin", 0.08f, None, {{{"Spin", Mode::If}}}},
    {"Any State", "Dance", 0.2f, None, {{{"WaveDance", Mode::If}}}},
    {"Any State", "Death", 0.08f, None, {{{"Death", Mode::If}}}},
    {"Push", "Run", 0.15f, 1.0f},
    {"Jump", "Run", 0.1f, 1.0f},
    {"Spin", "Run", 0.1f, 1.0f},
};

} // namespace

std::shared_ptr<const host::AnimatorController> CharacterControllers::Humanoid() {
    static const std::shared_ptr<const host::AnimatorController> humanoid =
        host::AnimatorController::FromTable(AnimatorControllerTable{
            "Humanoid", kHumanoidParameters, kHumanoidStates, kHumanoidEvents, kHumanoidTransitions});
    return humanoid;
}

std::shared_ptr<const host::AnimatorController> CharacterControllers::AiRunner() {
    static const std::shared_ptr<const host::AnimatorController> ai = host::AnimatorController::FromTable(
        AnimatorControllerTable{"AI", kAiParameters, kAiStates, {}, kAiTransitions});
    return ai;
}

std::shared_ptr<const host::AnimatorController> CharacterControllers::Runner() {
    static const std::shared_ptr<const host::AnimatorController> runner =
        host::AnimatorController::FromTable(AnimatorControllerTable{
            "Runner", kRunnerParameters, kRunnerStates, kRunnerEvents, kRunnerTransitions});
    return runner;
}

std::shared_ptr<const host::AnimatorController> CharacterControllers::Monster() {
    static const std::shared_ptr<const host::AnimatorController> monster =
        host::AnimatorController::FromTable(
            AnimatorControllerTable{"Monster", kMonsterParameters, kMonsterStates, {}, kMonsterTransitions});
    return monster;
}

// The state names must match rows of kRunnerStates, since the ragdoll enters them by name.
// standState is the state the get-up transitions also lead to, and the 0.2 s get-up blend equals
// theirs.
host::RagdollSettings CharacterControllers::RunnerRagdoll() {
    host::RagdollSettings s;
    s.knockOverSpeed = 10.0f; // above a runner and a bot meeting head-on at full speed
    s.lieSeconds = 1.2f;
    s.fallState = "Fall";
    s.getUpProneState = "GetUpProne";
    s.getUpSupineState = "GetUpSupine";
    s.standState = "Idle";
    s.fallBlendSeconds = 0.1f;
    s.getUpBlendSeconds = 0.2f;
    s.getUpProneSeconds = GetUpProneSeconds;
    s.getUpSupineSeconds = GetUpSupineSeconds;
    return s;
}

} // namespace QVEngine::Scripts::Characters
