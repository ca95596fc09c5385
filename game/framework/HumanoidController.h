#pragma once
// Drives a lane character's animator through named triggers. While dying, running, idling and
// pushing are refused until StopDying (or the controller's reset) clears it.
//
// The animator controller (CharacterControllers::Humanoid): triggers "Running", "DynIdle",
// "JogBox", "Jumping", "Spin", "WaveDance", "Death", each taking any state to its own.

#include "host/core/Component.h"
#include "host/core/Object.h"

namespace host {
class Animator;
}

namespace QVEngine::Scripts::Characters {

class HumanoidController : public host::Component {
public:
    host::Ref<host::Animator> CharacterAnimator; // set in the scene
    bool _pushing = false;
    bool _dying = false;

    void Run();
    void Idle();
    // Once per push: a second cube touched while pushing fires nothing until Run.
    void Push();
    void Jump();
    void Spin();
    void Dance();
    void Die();
    void StopDying() { _dying = false; }

private:
    // A missing animator is warned about once; the triggers are then skipped.
    host::Animator* AnimatorOrWarn();
    void Trigger(const char* name);
    bool _warned = false;
};

} // namespace QVEngine::Scripts::Characters
