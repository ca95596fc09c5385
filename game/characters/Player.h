#pragma once
// One runner: the player's own (steered from the joystick) or a bot (moved by its navigation
// agent). The component sits on the animated character; its parent is the runner's root object,
// which holds the character and its ragdoll and is what dying and closing switch off.

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Object.h"
#include "host/core/Routine.h"

#include <memory>
#include <string>

namespace host {
class Animator;
class Canvas;
class Image;
class NavMeshAgent;
class Ragdoll;
class Rigidbody;
struct Sprite;
class Text;
} // namespace host

class DynamicJoystick;
class PlayerAnimationController;

class Player : public host::Component {
public:
    // Set in the scene.
    host::Ref<DynamicJoystick> _dynamicJoystick; // read only by the player's runner
    float _currentMoveSpeed = 0;                 // multiplied by the frame's duration, not units per second
    host::Ref<host::Ragdoll> _ragdoll;
    host::Ref<host::Component> _behaviorPuppet; // the ragdoll's balance settings; code never touches it
    host::Ref<host::Animator> _animator;
    host::Ref<PlayerAnimationController> _playerAnimationController;
    host::Ref<host::Canvas> _nameCanvas;
    host::Ref<host::Text> _nameText;
    host::Ref<host::Image> _flag;

    host::Vector3 StartPos; // written by the start screen before ClosePlayer
    bool IsAlive = false;   // in a live camera's view and not dead
    bool IsPlayer = false;
    bool IsArrow = false;                          // a runner without agent reads the arrow axes
    host::Ref<host::NavMeshAgent> NavigationAgent; // bots only

    // Kills the runner once: the effect, the sound, its root switched off; the player's runner then
    // reports to the level manager, a bot turns one status icon red. A hazard death (any flag) only
    // counts while a level is in progress.
    void Dead(bool isLaser, bool isWater, bool isHunter);

    // Read by whoever watches play (the autopilot).
    const DynamicJoystick* Joystick() const;
    float MoveSpeed() const { return _currentMoveSpeed; } // a factor of the frame's duration
    // What killed it ("shot", "laser", "water", "hunter"), empty while it lives.
    std::string_view DeathCause() const { return _deathCause; }
    // Shuts the runner down before a level and puts it at StartPos.
    void ClosePlayer();
    // Brings the runner back; physics, its animation driver and its agent resume at the end of
    // the frame.
    void ResetVariables();
    void SetName(const std::string& name);
    void SetFlag(std::shared_ptr<host::Sprite> image);

    // Hooks for character events (foot falls, the ragdoll's hit and get-up).
    void PlayFootSound();
    void PlayHitSound();
    void UnmuteSound();

    // A bot drops its pending destination and, after a random wait of game time, heads for a
    // random point of the live view's box.
    void ResetDestination(float minWaitTime, float maxWaitTime);

    // Knocked over or getting up.
    bool Puppeting() const;
    // The object that dying and closing switch off: the parent of this object, else itself.
    host::GameObject& RootObject() const;

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnTriggerEnter(host::Collider& other) override;

private:
    void PlayerMovement(host::Vector3 direction);
    host::Routine ResetDestinationDelay(float minWaitTime, float maxWaitTime);
    host::Routine ComeBack();
    void TracePlace();

    host::Ref<host::Rigidbody> _rb;
    host::Vector3 _moveVector;
    host::RoutineHandle _lastRoutine;
    const char* _deathCause = "";
    bool _placeTraced = false; // since the runner was last closed
    host::Vector3 _tracedPlace;
};
