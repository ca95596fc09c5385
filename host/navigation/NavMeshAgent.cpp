/*
 * Gives game code the controls of one walking agent, while the scene's NavigationSystem does the
 * planning and moving. Enabling hands the agent to that system, and a crowdIndex of 0 or more
 * means it has a place on the mesh. Setters store into the settings, and those that set
 * paramsDirty tell the crowd to take the new values over. The motion state decides how the path
 * queries answer; the methods here set it only to Idle.
 */
#include "host/navigation/NavMeshAgent.h"

#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Scene.h"
#include "host/navigation/NavigationSystem.h"

#include <algorithm>
#include <limits>
#include <string>

namespace host {

namespace {
// Returns null when the scene has no navigation system, so callers that can do without one check
// for it.
NavigationSystem* Existing(const NavMeshAgent& a) {
    return a.GetScene().FindSystem<NavigationSystem>();
}
} // namespace

void NavMeshAgent::OnEnable() {
    GetScene().GetSystem<NavigationSystem>().AddAgent(*this);
}

void NavMeshAgent::OnDisable() {
    if (NavigationSystem* nav = Existing(*this)) nav->RemoveAgent(*this);
    // Reset even when no system is left; the destination is dropped too, so an agent enabled again
    // starts idle.
    _run->crowdIndex = -1;
    _run->motion = Motion::Idle;
}

bool NavMeshAgent::SetDestination(Vector3 target) {
    if (IsActiveAndEnabled()) GetScene().GetSystem<NavigationSystem>().EnsureBuilt();
    if (!IsOnNavMesh()) {
        Log::Error("SetDestination needs an enabled agent on the nav mesh (" + GetGameObject().Name() + ").");
        return false;
    }
    if (!Existing(*this)->RequestMove(*this, target)) {
        Log::Warning("No part of the nav mesh is near the destination of " + GetGameObject().Name() + ".");
        return false;
    }
    return true;
}

Vector3 NavMeshAgent::Destination() const {
    return _run->motion == Motion::Idle ? GetTransform().Position() : _run->destination;
}

bool NavMeshAgent::HasPath() const {
    // An arrived agent still has its path as long as it holds a slot in the crowd.
    if (_run->motion == Motion::Arrived) return _run->crowdIndex >= 0;
    if (_run->motion != Motion::Moving) return false;
    NavigationSystem* nav = Existing(*this);
    return nav && nav->AgentPathValid(*this);
}

bool NavMeshAgent::PathPending() const {
    if (_run->motion != Motion::Moving) return false;
    NavigationSystem* nav = Existing(*this);
    return nav && nav->AgentPathPending(*this);
}

bool NavMeshAgent::PathIsPartial() const {
    if (_run->motion == Motion::Idle) return false;
    NavigationSystem* nav = Existing(*this);
    return nav && nav->AgentPathPartial(*this);
}

void NavMeshAgent::ResetPath() {
    if (NavigationSystem* nav = Existing(*this)) nav->StopAgent(*this);
    _run->motion = Motion::Idle;
}

float NavMeshAgent::RemainingDistance() const {
    if (_run->motion == Motion::Idle || _run->crowdIndex < 0) return 0.0f;
    // Infinity keeps a test such as "remaining <= stopping distance" from passing before the path
    // is known. An idle agent gives 0, so 0 alone does not prove arrival.
    if (PathPending()) return std::numeric_limits<float>::infinity();
    return Existing(*this)->Remaining(*this);
}

namespace {
// Negative sizes and rates make no sense to a walker: they are taken as 0.
float NonNegative(float v, const char* what, const NavMeshAgent& a) {
    // NaN fails this comparison as well and ends up as 0.
    if (v >= 0) return v;
    Log::Warning(std::string("A negative agent ") + what + " on " + a.GetGameObject().Name() +
                 " is taken as 0.");
    return 0.0f;
}
} // namespace

void NavMeshAgent::SetStoppingDistance(float units) {
    _settings.stoppingDistance = NonNegative(units, "stopping distance", *this);
}
void NavMeshAgent::SetSpeed(float v) {
    _settings.speed = NonNegative(v, "speed", *this);
    _run->paramsDirty = true;
}
void NavMeshAgent::SetAcceleration(float v) {
    _settings.acceleration = NonNegative(v, "acceleration", *this);
    _run->paramsDirty = true;
}
void NavMeshAgent::SetAngularSpeed(float v) {
    _settings.angularSpeed = NonNegative(v, "angular speed", *this);
}
void NavMeshAgent::SetRadius(float v) {
    // The floor applies after the sign check: -1 logs a warning, becomes 0 and then 0.01, while 0
    // becomes 0.01 without a warning.
    _settings.radius = std::max(0.01f, NonNegative(v, "radius", *this));
    _run->paramsDirty = true;
}
void NavMeshAgent::SetHeight(float v) {
    _settings.height = std::max(0.01f, NonNegative(v, "height", *this));
    _run->paramsDirty = true;
}
void NavMeshAgent::SetIsStopped(bool stopped) {
    // Motion and destination are untouched, so clearing the flag lets the agent walk on.
    _settings.isStopped = stopped;
    _run->paramsDirty = true;
}

void NavMeshAgent::SetObstacleAvoidance(ObstacleAvoidanceType quality) {
    _settings.avoidance = quality;
    _run->paramsDirty = true;
}

void NavMeshAgent::SetObstacleAvoidanceQuality(int quality) {
    // Checked before the cast, since 5 would match no enumerator; a refused value leaves the
    // former setting in place.
    if (quality < 0 || quality > 4) {
        Log::Warning("Obstacle avoidance quality " + std::to_string(quality) + " is not 0 to 4 (" +
                     GetGameObject().Name() + ").");
        return;
    }
    SetObstacleAvoidance(static_cast<ObstacleAvoidanceType>(quality));
}

// Although const, this may build the mesh; a disabled agent returns before that.
bool NavMeshAgent::IsOnNavMesh() const {
    if (!IsActiveAndEnabled()) return false;
    // Asked before the first frame (a reset at start): the mesh is built for the answer.
    GetScene().GetSystem<NavigationSystem>().EnsureBuilt();
    return _run->crowdIndex >= 0;
}

bool NavMeshAgent::Warp(Vector3 position) {
    if (!IsActiveAndEnabled()) {
        Log::Error("Warp needs an enabled agent (" + GetGameObject().Name() + ").");
        return false;
    }
    NavigationSystem& nav = GetScene().GetSystem<NavigationSystem>();
    nav.EnsureBuilt();
    // Unlike SetDestination, this does not ask for a place on the mesh first, so it can be tried
    // for an agent that has none. On failure the motion stays as it was.
    if (!nav.PlaceAgent(*this, position)) return false;
    _run->motion = Motion::Idle;
    return true;
}

Vector3 NavMeshAgent::Velocity() const {
    NavigationSystem* nav = Existing(*this);
    return nav ? nav->AgentVelocity(*this) : Vector3{};
}

} // namespace host
