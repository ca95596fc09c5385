/*
 * Moves and turns an object after a target. UpdateMode picks which one of the three engine
 * callbacks runs Follow, which applies the rotation first and then the position, in world or local
 * coordinates by Type. Both position paths aim at the target plus Offset and let Step decide how
 * much of the remaining distance to cover. Offset is set up at start, but FollowFraming overwrites
 * it in its late update, so it is read afresh on every step.
 */
#include "presentation/Follower.h"

#include "host/core/GameObject.h"
#include "host/core/Time.h"
#include "host/core/Transform.h"

using host::Quaternion;
using host::Vector3;

void Follower::OnStart() {
    Initialization();
}

void Follower::Initialization() {
    SetInitialPosition();
    SetOffset();
}

void Follower::StopFollowing() {
    FollowPosition = false;
}

// Recapturing the start pose means that in world mode an axis that isn't followed is held where
// the object is now, not where it first stood. Offset is left as it is.
void Follower::StartFollowing() {
    FollowPosition = true;
    SetInitialPosition();
}

void Follower::SetInitialPosition() {
    host::Transform& t = GetTransform();
    _initialLocalPosition = t.LocalPosition();
    _initialPosition = t.Position();
    _initialRotation = t.Rotation();
    _lastTargetPosition = t.Position();
}

void Follower::SetOffset() {
    host::GameObject* target = Target.Get();
    if (!target) return;
    const Vector3 d = GetTransform().Position() - target->GetTransform().Position();
    if (AddInitialDistanceXToXOffset) Offset.x = d.x;
    if (AddInitialDistanceYToYOffset) Offset.y = d.y;
    // Unlike x and y, z changes even with its flag off: -10 becomes -10.8, and again on each
    // further call.
    Offset.z = AddInitialDistanceZToZOffset ? d.z : Offset.z - 0.8f;
}

void Follower::OnUpdate() {
    if (UpdateMode == Modes::PerFrame && Target) Follow();
}

// Needs no target test, since each following method returns early without one.
void Follower::OnPhysicsStep() {
    if (UpdateMode == Modes::PerPhysicsStep) Follow();
}

void Follower::OnLateUpdate() {
    if (UpdateMode == Modes::AfterFrameUpdates) Follow();
}

void Follower::Follow() {
    FollowTargetRotation();
    if (Type == FollowType::World)
        FollowTargetPosition();
    else
        FollowLocalTargetPosition();
}

void Follower::FollowTargetRotation() {
    host::GameObject* target = Target.Get();
    if (!target || !FollowRotation) return;
    _newTargetRotation = target->GetTransform().Rotation();
    host::Transform& t = GetTransform();
    if (InterpolateRotation) {
        // The clamp stops a long frame from overshooting: at speed 10, 0.02 s gives 0.2, while 0.5
        // s gives 1, not 5.
        const float k = host::Mathf::Clamp01(host::Time::DeltaTime() * FollowRotationSpeed);
        t.SetRotation(Quaternion::Lerp(t.Rotation(), _newTargetRotation, k));
    } else {
        t.SetRotation(_newTargetRotation);
    }
}

// Returns the length to move along a unit direction, from 0 up to dist.
float Follower::Step(float dist) const {
    float step = InterpolatePosition
                     ? dist * host::Mathf::Clamp01(host::Time::DeltaTime() * FollowPositionSpeed)
                     : dist;
    if (UseMinimumDistanceBeforeFollow) {
        // Judged on what the step would leave; a jump always leaves 0, so without interpolation
        // the dead zone is judged on the distance before the step, or the object never moves.
        const float left = InterpolatePosition ? dist - step : dist;
        if (left < MinimumDistanceBeforeFollow) step = 0;
    }
    // Runs after the dead zone so that it can override a zeroed step. With dist 10, step 1 and a
    // maximum of 6, 9 would remain, so the step becomes 4 and leaves exactly 6.
    if (UseMaximumDistance && dist - step >= MaximumDistance) step = dist - MaximumDistance;
    return step;
}

namespace {
Vector3 DirectionTo(Vector3 from, Vector3 to, float& dist) {
    const Vector3 d = to - from;
    dist = d.Magnitude();
    // Avoids dividing by zero on arrival; the zero direction then cancels whatever Step returns.
    return dist > 0.00001f ? d / dist : Vector3::zero();
}
} // namespace

void Follower::FollowTargetPosition() {
    host::GameObject* target = Target.Get();
    if (!target || !FollowPosition) return;
    _newTargetPosition = target->GetTransform().Position() + Offset;
    // A world axis that isn't followed is pulled back to its captured value if something else
    // moves the object.
    if (!FollowPositionX) _newTargetPosition.x = _initialPosition.x;
    if (!FollowPositionY) _newTargetPosition.y = _initialPosition.y;
    if (!FollowPositionZ) _newTargetPosition.z = _initialPosition.z;
    host::Transform& t = GetTransform();
    float dist = 0;
    _direction = DirectionTo(t.Position(), _newTargetPosition, dist);
    t.Translate(_direction * Step(dist), host::Space::World);
}

void Follower::FollowLocalTargetPosition() {
    host::GameObject* target = Target.Get();
    if (!target || !FollowPosition) return;
    host::Transform& t = GetTransform();
    const Vector3 local = t.LocalPosition();
    _newTargetPosition = target->GetTransform().Position() + Offset;
    // Using the current value makes this axis's difference zero, so it adds nothing to the
    // distance or direction.
    if (!FollowPositionX) _newTargetPosition.x = local.x;
    if (!FollowPositionY) _newTargetPosition.y = local.y;
    if (!FollowPositionZ) _newTargetPosition.z = local.z;
    float dist = 0;
    _direction = DirectionTo(local, _newTargetPosition, dist);
    t.Translate(_direction * Step(dist), host::Space::Self);
}
