/*
 * Drives a lane character through one run and stages its fall. Creation measures how far it may
 * stray from its start, a delayed call sets _shouldMove, and each update then moves the character
 * and, if asked, turns it by the drag. Touching a "Gap" disables the component, hands the body to
 * physics and starts the Die routine, which ends on the lost screen. ResetPosition restores the
 * place, the body's speeds and the figure, but _falling is cleared only when the component is
 * enabled again.
 */
#include "framework/CharacterController.h"

#include "base/GameStateName.h"
#include "characters/InputManager.h"
#include "flow/GameManager.h"
#include "framework/HumanoidController.h"
#include "host/animation/Animator.h"
#include "host/core/Layers.h"
#include "host/core/Log.h"
#include "host/core/Time.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/Collider.h"
#include "host/physics/Rigidbody.h"
#include "host/tween/Tween.h"

#include <algorithm>

namespace QVEngine::Scripts::Characters {

namespace {
using QVEngine::Scripts::Managers::GameManager;
using QVEngine::Scripts::Managers::InputManager;

// A name that resolves to a negative index matches no object, whatever layer the object is on.
bool OnLayer(const host::GameObject& go, std::string_view layer) {
    const int bit = host::Layers::NameToLayer(layer);
    return bit >= 0 && go.Layer() == bit;
}

// The framework's controller also runs where no screens are (a bare course): it moves then.
bool InPlay() {
    return !GameManager::Existing() || GameManager::InPlay();
}
} // namespace

// Looked up at each call, with a warning each time it is missing; callers still have to check for
// null. ResetPosition asks for the component directly and so stays silent without one.
host::Rigidbody* CharacterController::Body() {
    host::Rigidbody* body = GetComponent<host::Rigidbody>();
    if (!body)
        host::Log::Warning("CharacterController on " + GetGameObject().Name() +
                           ": no Rigidbody; it cannot fall");
    return body;
}

void CharacterController::OnCreate() {
    _humanoidController = GetComponent<HumanoidController>();
    float sizeX = 0, sizeY = 0;
    if (const host::BoxCollider* box = GetComponent<host::BoxCollider>()) {
        const host::Vector3 size = box->Size();
        // The box's size is local, so the world scale brings it to the units of RoadWidth and
        // RoadHeight.
        const host::Vector3 scale = GetTransform().LossyScale();
        sizeX = size.x * scale.x;
        sizeY = size.y * scale.y;
    } else {
        host::Log::Warning("CharacterController on " + GetGameObject().Name() +
                           ": no BoxCollider; the character is kept in the road as a point");
    }
    // A character wider than the road cannot move sideways, rather than being thrown out of it.
    _maxBoundsX = std::max(0.0f, (RoadWidth - sizeX) * 0.5f);
    // With a RoadHeight of 4 and a box 1 high this gives 1.5: the centre may go 1.5 up or down,
    // which leaves half the box, 0.5, to reach the limit at 2.
    _maxBoundsY = std::max(0.0f, (RoadHeight - sizeY) * 0.5f);
    const host::Vector3 start = GetTransform().Position();
    _startPosX = start.x;
    _startPosY = start.y;
}

// Clears what a fall or an earlier drag left behind, so the character can fall again and starts
// without sideways drift. _shouldMove is left alone: the start delay is not repeated.
void CharacterController::OnEnable() {
    if (HumanoidController* h = _humanoidController.Get()) h->Run();
    _falling = false;
    _currentMovement = 0;
}

void CharacterController::OnStart() {
    // The delayed call goes through a checked reference, not a bare this, as the component may be
    // gone when the delay ends.
    host::Ref<CharacterController> self(this);
    Invoke(
        [self] {
            if (CharacterController* c = self.Get()) c->_shouldMove = true;
        },
        MovementDelay);
}

void CharacterController::OnUpdate() {
    if (!_shouldMove || !InPlay()) return;
    const float dt = host::Time::DeltaTime();
    Movement(dt);
    if (RotateByMovement) Turning(dt);
}

void CharacterController::Movement(float dt) {
    host::Transform& t = GetTransform();
    host::Vector3 position = t.Position();
    if (AutoMoveForward) position += t.Forward() * (dt * ForwardSpeed);
    const InputManager* input = InputManager::Existing();
    const float touchX = input ? input->TouchX : 0;
    // Without inertia the input is taken as it comes; dt / 0 would make it NaN while time stands still.
    const float follow = MovementInertia > 0 ? host::Mathf::Clamp01(dt / MovementInertia) : 1.0f;
    // Covers a fraction of the remaining gap: with an inertia of 1, a dt of 0.02 and the input
    // going from 0 to 1, the first frame gives 0.02. The clamp on follow prevents overshoot in a
    // long frame.
    _currentMovement += (touchX - _currentMovement) * follow;
    const host::Vector3 target = position + host::Vector3::right() * (_currentMovement * LeftRightSpeed);
    // The target lies a full second of sideways travel away, and dt takes the frame's share of it.
    // At a smoothed input of 1, speed 12 and dt 0.02 that is 0.24 units; a frame longer than a
    // second counts as one second.
    const host::Vector3 moved = position + (target - position) * host::Mathf::Clamp01(dt);
    // The offset from the start is clamped, not the world x, so the road may lie anywhere. z has
    // no limit.
    const float x = _startPosX + host::Mathf::Clamp(moved.x - _startPosX, -_maxBoundsX, _maxBoundsX);
    float y = moved.y;
    if (MoveUpAndDown) y = _startPosY + host::Mathf::Clamp(moved.y - _startPosY, -_maxBoundsY, _maxBoundsY);
    t.SetPosition({x, y, moved.z});
}

void CharacterController::Turning(float dt) {
    const InputManager* input = InputManager::Existing();
    const float touchX = input ? input->TouchX : 0;
    const float touchY = input ? input->TouchY : 0;
    // An absolute attitude, not a step: the slerp eases back to upright once the input returns to
    // 0. With the default angles a touchX of 0.5 leans it 60 degrees about z. The other branch
    // adds the same angles to the present rotation instead.
    const host::Quaternion attitude =
        host::Quaternion::Euler(touchY * RotationAngleX, touchX * RotationAngleY, touchX * RotationAngleZ);
    host::GameObject* turned = RotationObject.Get();
    host::Transform& t = turned ? turned->GetTransform() : GetTransform();
    if (SlerpRotation)
        t.SetRotation(host::Quaternion::Slerp(t.Rotation(), attitude, dt * RotationSmooth));
    else
        t.Rotate({touchY * RotationAngleX, touchX * RotationAngleY, touchX * RotationAngleZ});
}

void CharacterController::OnTriggerEnter(host::Collider& other) {
    host::GameObject& go = other.GetGameObject();
    HumanoidController* humanoid = _humanoidController.Get();
    // Tested before the _falling check, so a cube touched during the fall still causes a push.
    if (humanoid && OnLayer(go, "GameCube")) humanoid->Push();
    if (_falling) return;
    if (!OnLayer(go, "Gap")) return;
    // Set before anything else, so a second gap touched on the way down starts no second turn and
    // no second Die.
    _falling = true;
    // Stops the updates; otherwise Movement would go on writing the position and fight the
    // physics.
    SetEnabled(false);
    if (host::Rigidbody* body = Body()) {
        body->SetIsKinematic(false);
        // Down into the hole it ran onto, where the camera shows it, not carried past it onto the
        // road beyond.
        const host::Bounds hole = other.GetBounds();
        host::Vector3 at = body->Position();
        // For a hole from z 10 to 14, a body already at 14.3 is put back to 14.
        at.z = std::clamp(at.z, hole.Min().z, hole.Max().z);
        body->SetPosition(at);
        // Only the vertical speed is kept, so the body drops straight down.
        body->SetVelocity({0, body->Velocity().y, 0});
    }
    host::Tween::Rotate(GetTransform(), host::Quaternion::Euler(90, 0, 0), FallTurnSeconds);
    if (humanoid) humanoid->Die();
    StartRoutine(Die());
}

// Components are looked up after the wait rather than held across it. The wait outlasts the 0.2 s
// turn, so the character lies flat before the body is frozen and the screen changes.
host::Routine CharacterController::Die() {
    co_await host::WaitForSeconds(DieSeconds);
    if (host::Rigidbody* body = Body()) body->SetIsKinematic(true);
    if (HumanoidController* h = _humanoidController.Get()) h->StopDying();
    if (GameManager* gm = GameManager::Instance())
        gm->SwitchState(QVEngine::Scripts::Variables::GameStateName::GameOver);
}

void CharacterController::ResetPosition() {
    host::Transform& t = GetTransform();
    host::Tween::KillTweensOf(t); // a fall's turn must not finish on the new run
    // x and y return to the values from creation, but z goes to 0, wherever the character stood
    // along the road.
    t.SetPositionAndRotation({_startPosX, _startPosY, 0}, host::Quaternion::identity());
    if (host::Rigidbody* body = GetComponent<host::Rigidbody>()) {
        // Without this the speed gained in the fall would carry over into the next run.
        body->SetVelocity({});
        body->SetAngularVelocity({});
    }
    HumanoidController* h = _humanoidController.Get();
    if (!h) return;
    h->StopDying();
    host::Animator* animator = h->CharacterAnimator.Get();
    // The figure is the parent of the animator's object, so that parent is moved and not the
    // animated object itself.
    host::Transform* model = animator ? animator->GetTransform().Parent() : nullptr;
    if (!model) return;
    // Attached first, because the local rotation and position set next are relative to the
    // character.
    model->SetParent(&t, false);
    model->SetLocalRotation(host::Quaternion::identity());
    model->SetLocalPosition({0, ModelHeight, 0});
}

} // namespace QVEngine::Scripts::Characters
