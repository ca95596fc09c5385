/*
 * Turns the object and pulls it towards a moving point on its orbit. OnStart() makes the random
 * draws and may start Redraws(), which repeats them; the three engine callbacks all lead to
 * Rotate(), and UpdateMode lets just one of them through. Rotate() keeps no orbit angle: it works
 * out the next point from where the object is now, so a displaced object drifts back onto the
 * circle.
 */
#include "framework/AutoRotater.h"

#include "host/core/Random.h"
#include "host/core/Time.h"

namespace QVEngine::Scripts::Helpers {

namespace {
host::Vector3 Draw(host::Vector3 min, host::Vector3 max) {
    const float x = host::Random::Range(min.x, max.x);
    const float y = host::Random::Range(min.y, max.y);
    return {x, y, host::Random::Range(min.z, max.z)};
}
} // namespace

// Distance uses the member Normal, already normalised because it is declared first; swapping the
// two fields would break this.
AutoRotater::Plane::Plane(host::Vector3 normal, host::Vector3 point)
    : Normal(normal.Normalized()), Distance(-host::Vector3::Dot(Normal, point)) {}

host::Vector3 AutoRotater::Plane::ClosestPointOnPlane(host::Vector3 point) const {
    return point - Normal * (host::Vector3::Dot(Normal, point) + Distance);
}

void AutoRotater::OnStart() {
    _randomOrbitCenterOffset = Draw(MinOrbitCenterOffset, MaxOrbitCenterOffset);
    RotationPlane = {};
    if (RandomOrbitRadius) ResetRandomOrbit();
    if (RandomRotation) ResetRandomRotation();
    if (ResetRandom) StartRoutine(Redraws());
}

void AutoRotater::ResetRandomOrbit() {
    _randomOrbitCenterOffset = Draw(MinOrbitCenterOffset, MaxOrbitCenterOffset);
    if (RandomOrbitRadius) OrbitRadius = host::Random::Range(MinOrbitRadius, MaxOrbitRadius);
}

void AutoRotater::ResetRandomRotation() {
    RotationSpeed = Draw(MinRotationSpeed, MaxRotationSpeed);
}

// Ends once ResetRandom is found false after a wait; only OnStart() starts it, so setting the flag
// later has no effect.
host::Routine AutoRotater::Redraws() {
    // The spin is redrawn here even without RandomRotation: asking for redraws asks for both.
    while (ResetRandom) {
        ResetRandomOrbit();
        ResetRandomRotation();
        co_await host::WaitForSeconds(ResetRandomInterval);
    }
}

void AutoRotater::OnUpdate() {
    if (UpdateMode == UpdateModes::PerFrame) Rotate();
}

void AutoRotater::OnLateUpdate() {
    if (UpdateMode == UpdateModes::AfterFrameUpdates) Rotate();
}

void AutoRotater::OnPhysicsStep() {
    if (UpdateMode == UpdateModes::PerPhysicsStep) Rotate();
}

void AutoRotater::Rotate() {
    // The moment's own step: the fixed step inside a physics step, the frame's otherwise.
    const float dt = host::Time::DeltaTime();
    host::Transform& t = GetTransform();
    if (Rotating) t.Rotate(RotationSpeed * dt, RotationSpace);
    if (!Orbiting) return;
    const host::Transform* centre = OrbitCenterTransform.Get();
    // The spin above has already been applied, so a missing centre stops only the orbit.
    if (!centre) return;
    OrbitCenter = centre->Position() + _randomOrbitCenterOffset;
    WorldRotationAxis =
        AdditiveOrbitRotation ? centre->TransformDirection(OrbitRotationAxis) : OrbitRotationAxis;
    RotationPlane = Plane(WorldRotationAxis, OrbitCenter);
    // Dropping the position onto the orbit's plane removes any height along the axis, so Radius
    // points from the centre within that plane.
    SnappedPosition = RotationPlane.ClosestPointOnPlane(t.Position());
    Radius = (SnappedPosition - OrbitCenter).Normalized() * OrbitRadius;
    _newRotation = host::Quaternion::AngleAxis(OrbitRotationSpeed * dt, WorldRotationAxis);
    _desiredOrbitPosition = OrbitCenter + _newRotation * Radius;
    // Moves only part of the way: at a correction speed of 10 and a step of 0.02 s, a fifth of the
    // remaining distance.
    t.SetPosition(host::Vector3::Lerp(t.Position(), _desiredOrbitPosition, OrbitCorrectionSpeed * dt));
}

} // namespace QVEngine::Scripts::Helpers
