#pragma once
// Makes its object follow a target's position (with an offset, per axis, smoothly or at once,
// within distance limits) and rotation, in the engine moment UpdateMode picks. The main camera
// follows the player's runner with it.

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Object.h"

class Follower : public host::Component {
public:
    enum class FollowType { World = 1, Local = 2 };
    enum class Modes { PerFrame = 0, PerPhysicsStep = 1, AfterFrameUpdates = 2 };

    bool FollowPosition = true;
    bool FollowRotation = true;
    host::Ref<host::GameObject> Target;           // nothing moves without it
    FollowType Type = static_cast<FollowType>(0); // World, else local space
    host::Vector3 Offset;
    bool AddInitialDistanceXToXOffset = false;
    bool AddInitialDistanceYToYOffset = false;
    bool AddInitialDistanceZToZOffset = false;
    bool InterpolatePosition = true;
    bool InterpolateRotation = true;
    float FollowPositionSpeed = 10; // smoothing rate, per second
    float FollowRotationSpeed = 10; // per second
    Modes UpdateMode = Modes::PerFrame;
    bool FollowPositionX = true;
    bool FollowPositionY = true;
    bool FollowPositionZ = true;
    // Follow only while the aimed point is at least this far: a dead zone around the target.
    bool UseMinimumDistanceBeforeFollow = false;
    float MinimumDistanceBeforeFollow = 1;
    // Never stay farther behind than this.
    bool UseMaximumDistance = false;
    float MaximumDistance = 1;

    host::Vector3 _newTargetPosition;
    host::Vector3 _initialPosition;
    host::Vector3 _initialLocalPosition;
    host::Vector3 _lastTargetPosition;
    host::Vector3 _direction;
    host::Quaternion _newTargetRotation;
    host::Quaternion _initialRotation;

    void OnStart() override;
    virtual void Initialization();
    virtual void StopFollowing();
    virtual void StartFollowing();

    void OnUpdate() override;
    void OnPhysicsStep() override;
    void OnLateUpdate() override;

protected:
    virtual void SetInitialPosition();
    // Axes flagged take the starting distance to the target; z without its flag is lowered by 0.8
    // at every call.
    virtual void SetOffset();
    virtual void FollowLocalTargetPosition();
    virtual void FollowTargetPosition();
    virtual void FollowTargetRotation();

private:
    void Follow();
    // How far to move this time towards a point `dist` away.
    float Step(float dist) const;
};
