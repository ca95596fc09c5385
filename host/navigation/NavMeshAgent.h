#pragma once
// A character that walks the nav mesh. While enabled it is one agent of the scene's crowd
// (NavigationSystem): it plans a path to its destination, steers around the other agents and the
// run-time obstacles, and moves its object (and so the object's kinematic body) once a frame, after
// the physics steps. A body with an agent is kinematic; the agent is what moves it.
//
// Moving the object by hand (a reset to a spawn point) places the agent there at the next frame and
// keeps its destination; Warp does the same at once and drops the path.
//
// The body is the Rigidbody on the agent's own object. A kinematic one (the usual case) is moved by
// the agent; a dynamic one is moved by physics (a character knocked over) and the agent follows it,
// planning on from wherever it ends up.

#include "host/core/Component.h"
#include "host/core/Fresh.h"
#include "host/core/Math.h"

#include <cstdint>

namespace host {

class Rigidbody;

// How hard the agent works to avoid the others; None walks straight through them.
enum class ObstacleAvoidanceType : uint8_t {
    NoObstacleAvoidance = 0,
    LowQualityObstacleAvoidance = 1,
    MedQualityObstacleAvoidance = 2,
    GoodQualityObstacleAvoidance = 3,
    HighQualityObstacleAvoidance = 4,
};

class NavMeshAgent final : public Component {
public:
    // The designer's values, carried whole by a copy.
    struct Settings {
        float speed = 3.5f;            // units a second
        float acceleration = 8.0f;     // units a second squared
        float angularSpeed = 120.0f;   // degrees a second
        float stoppingDistance = 0.0f; // units short of the destination it stops at
        float radius = 0.5f;           // units
        float height = 2.0f;           // units
        bool autoBraking = true;
        bool isStopped = false;
        ObstacleAvoidanceType avoidance = ObstacleAvoidanceType::HighQualityObstacleAvoidance;
        bool operator==(const Settings&) const = default;
    };

    NavMeshAgent() = default;
    // A copy takes the designer's values; it joins the crowd when its object becomes active.
    NavMeshAgent(const NavMeshAgent&) = default;
    const Settings& GetSettings() const { return _settings; }

    // Plans a path to the point of the mesh nearest `target`. False, with an error logged, when the
    // agent is not enabled and placed on the mesh or no part of the mesh lies near the target.
    bool SetDestination(Vector3 target);
    // The point the agent is heading for (on the mesh); its own position when it has none.
    Vector3 Destination() const;
    // A path is planned (also after arrival, until ResetPath or a new destination).
    bool HasPath() const;
    // The path is still being planned; it becomes a path within a frame or two.
    bool PathPending() const;
    // The path ends short of the destination, which cannot be reached.
    bool PathIsPartial() const;
    // Stops and forgets the destination. Harmless on an agent that has none or is disabled.
    void ResetPath();
    // Along the path, from the agent to its end; 0 without a path; infinity while planning.
    float RemainingDistance() const;

    float StoppingDistance() const { return _settings.stoppingDistance; }
    void SetStoppingDistance(float units);
    // Units per second; 0 halts the agent where it stands (it keeps its path).
    float Speed() const { return _settings.speed; }
    void SetSpeed(float unitsPerSecond);
    float Acceleration() const { return _settings.acceleration; } // units per second squared
    void SetAcceleration(float unitsPerSecondSquared);
    float AngularSpeed() const { return _settings.angularSpeed; } // degrees per second of turning
    void SetAngularSpeed(float degreesPerSecond);
    float Radius() const { return _settings.radius; }
    void SetRadius(float units);
    float Height() const { return _settings.height; }
    void SetHeight(float units);
    // Slows down to stop at the destination rather than overshooting it.
    bool AutoBraking() const { return _settings.autoBraking; }
    void SetAutoBraking(bool on) { _settings.autoBraking = on; }
    // Holds the agent in place without dropping its path.
    bool IsStopped() const { return _settings.isStopped; }
    void SetIsStopped(bool stopped);

    ObstacleAvoidanceType ObstacleAvoidance() const { return _settings.avoidance; }
    void SetObstacleAvoidance(ObstacleAvoidanceType quality);
    // 0 (none) to 4 (high), as level data and game code give it; other values log a warning.
    void SetObstacleAvoidanceQuality(int quality);

    // Enabled, active and standing on the nav mesh.
    bool IsOnNavMesh() const;
    // Moves the agent to the mesh point nearest `position` (and its object with it); drops the path.
    // False, with nothing changed, when no part of the mesh is near.
    bool Warp(Vector3 position);
    Vector3 Velocity() const;

    // --- Host side. ---
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationSystem;
    enum class Motion : uint8_t { Idle, Moving, Arrived };

    Settings _settings;
    // Run-time state, owned by the NavigationSystem; a copy joins the crowd afresh.
    struct Run {
        int crowdIndex = -1; // slot in the crowd; -1 while not on the mesh
        Motion motion = Motion::Idle;
        Vector3 destination;     // on the mesh
        Vector3 placedAt;        // where the agent last put its object; a difference is a move by hand
        Vector3 stoppedAt;       // where it came to stand on arrival
        float pathEnd[3] = {};   // the end of the path it arrived by (short of the destination if partial)
        bool paramsDirty = true; // speed, radius, ... changed since the crowd last saw them
        bool placementWarned = false;
        Ref<Rigidbody> body;
        // The path's length after its first corner, as last measured, and what it was measured for.
        bool tailValid = false;
        float tailFrom[3] = {};
        float tailTo[3] = {};
        uint32_t tailLastPoly = 0;
        uint32_t tailMeshVersion = 0;
        float tailLength = 0;
    };
    mutable Fresh<Run> _run; // the path's length is measured lazily by const queries
};

} // namespace host
