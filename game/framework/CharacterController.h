#pragma once
// Moves a lane character: forward on its own, sideways by the finger's drag (InputManager.TouchX)
// smoothed by MovementInertia, kept inside a road-sized box around where it started, turned by the
// drag, and dropped to its death over a "Gap". A "GameCube" touched makes the humanoid push.
//
// It moves once MovementDelay seconds of game time have passed since its first frame, and only
// while a level is in progress (or in a scene without a GameManager). Start values are world
// values: the box is centred on the world x and y the character had when it was created.
// The object carries the BoxCollider that sizes the box and a Rigidbody, kinematic until it falls;
// either missing is warned about and what needs it skipped.

#include "host/core/Component.h"
#include "host/core/Object.h"

namespace host {
class BoxCollider;
class Collider;
class GameObject;
class Rigidbody;
} // namespace host

namespace QVEngine::Scripts::Characters {

class HumanoidController;

class CharacterController : public host::Component {
public:
    float RoadWidth = 4;
    float RoadHeight = 4;
    float MovementDelay = 1;      // s of game time after the first frame
    bool MoveLeftAndRight = true; // nothing reads it
    float _currentMovement = 0;   // the smoothed sideways input, -1..1
    float MovementInertia = 1;    // s; 0 or less takes the input as it comes
    float LeftRightSpeed = 12;    // units a second at a full input
    bool AutoMoveForward = true;
    float ForwardSpeed = 12; // units a second
    bool MoveUpAndDown = true;
    float UpDownSpeed = 12; // nothing reads it
    bool RotateByMovement = true;
    host::Ref<host::GameObject> RotationObject; // turned instead of the character when set
    float RotationSmooth = 5;
    bool SlerpRotation = true;
    float RotationAngleX = 60; // degrees a unit of vertical input
    float RotationAngleY = 0;  // degrees a unit of horizontal input
    float RotationAngleZ = 120;
    bool _shouldMove = false;
    float _maxBoundsX = 0, _maxBoundsY = 0; // half the box's free play, never below 0
    float _startPosX = 0, _startPosY = 0;   // world x and y on creation
    host::Ref<HumanoidController> _humanoidController;
    bool _falling = false;

    float CurrentMovement() const { return _currentMovement; }

    // The fall's end: 1.1 s of game time, then the body kinematic again and the lost screen.
    host::Routine Die();
    // Back at (_startPosX, _startPosY, 0) upright, the figure back under it.
    void ResetPosition();

    static constexpr float DieSeconds = 1.1f;
    static constexpr float FallTurnSeconds = 0.2f;
    static constexpr float ModelHeight = -0.722f; // the figure's local y under the character

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnTriggerEnter(host::Collider& other) override;

private:
    void Movement(float dt);
    void Turning(float dt);
    host::Rigidbody* Body();
};

} // namespace QVEngine::Scripts::Characters
