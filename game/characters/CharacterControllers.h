#pragma once
// The characters' animator controllers, shared by every character of a kind, and how a runner
// falls and gets up.
//
// Runner: bools "Run", "Pose", "Puppet", int "VictoryPose" (-1 none, 1 to 10 a pose); states
// "Idle" (default), "Run", "Pose" (the pose drawn is the value of "VictoryPose"), and the knocked-over
// states "Fall", "GetUpProne", "GetUpSupine". The ragdoll enters "Fall" and then one of the get-up
// states directly (Animator::Play / CrossFade); a get-up state returns to "Idle" when it has played
// through. "Run" raises "PlayFootSound" at each foot fall; the get-up states raise "UnmuteSound"
// as the runner is back on its feet.
//
// Humanoid (the lane character): triggers "Running", "DynIdle", "JogBox", "Jumping", "Spin",
// "WaveDance", "Death", each taking any state to "Run", "Idle", "Push", "Jump", "Spin", "Dance",
// "Death"; a push, jump or spin plays once and runs on; "Run" raises "PlayFootSound".
//
// Monster: bool "Walk"; states "Idle" (default) and "Walk".
//
// The scene's AI runner: bool "Run", trigger "Pose", int "VictoryPose" (-1 none, 1 to 3 a pose);
// states "Idle" (default), "Run", "Pose". Standing still fires "Pose" once; running leaves the pose.

#include "host/animation/AnimatorController.h"
#include "host/physics/Ragdoll.h"

#include <memory>

namespace QVEngine::Scripts::Characters {

class CharacterControllers {
public:
    static std::shared_ptr<const host::AnimatorController> Runner();
    static std::shared_ptr<const host::AnimatorController> Monster();
    static std::shared_ptr<const host::AnimatorController> AiRunner();
    static std::shared_ptr<const host::AnimatorController> Humanoid();
    // The runner's ragdoll: the states above and a get-up as long as its state.
    static host::RagdollSettings RunnerRagdoll();

    // Seconds of the get-up states at speed 1 (the ragdoll's get-up lasts as long).
    static constexpr float GetUpProneSeconds = 1.6f;
    static constexpr float GetUpSupineSeconds = 1.8f;
};

} // namespace QVEngine::Scripts::Characters
