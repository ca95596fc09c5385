#pragma once
// The scene's navigation: the nav mesh, the crowd of agents and the run-time obstacles.
//
// The mesh is built once, at scene start, from the static colliders that a NavMeshStatic marks
// (plus any geometry handed to AddGeometry / AddBlockingVolume): at the first frame's navigation
// phase, or earlier when something asks for it (an agent's SetDestination in an OnStart). Build()
// builds it again at once, for a level whose geometry changed; agents and obstacles are placed anew.
//
// Runs in FramePhase::Navigation: obstacle cuts are brought up to date, then the crowd advances by
// the frame's game time (nothing moves at time scale 0) and each agent moves its object.

#include "host/core/ComponentList.h"
#include "host/core/Frame.h"
#include "host/core/Math.h"
#include "host/navigation/NavMeshGeometry.h"
#include "host/navigation/NavMeshStatic.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace host {

class NavMeshAgent;
class NavMeshObstacle;
class Rigidbody;

class NavigationSystem final : public SceneSystem {
public:
    // What the mesh is built for: one kind of walker. Agents of other sizes use the same mesh.
    struct BuildSettings {
        float agentRadius = 0.5f;
        float agentHeight = 2.0f;
        float maxClimb = 0.4f;  // step height agents walk up
        float maxSlope = 45.0f; // degrees
        float cellSize = 0.3f;  // horizontal resolution
        float cellHeight = 0.2f;
        int tileCells = 48; // a tile is this many cells square; obstacles rebuild whole tiles
        int maxObstacles = 256;
        int maxAgents = 128;
        float headRoom = 2.0f; // added above the geometry's top
    };
    struct Stats {
        bool built = false;
        int tiles = 0;
        int polygons = 0;
        int sourceTriangles = 0;
        float buildMilliseconds = 0;
    };

    explicit NavigationSystem(Scene& scene);
    ~NavigationSystem() override;

    // For the next Build (or the first one).
    void SetBuildSettings(const BuildSettings& settings) { _settings = settings; }
    const BuildSettings& GetBuildSettings() const { return _settings; }

    // Extra level geometry in world space, for levels built in code. Taken at every Build. Blocking
    // triangles block as surfaces; hand a solid's volume to AddBlockingVolume as well, or the floor
    // inside a thick wall stays walkable (unreachable, but agents could be placed there).
    void AddGeometry(const std::vector<Vector3>& vertices, const std::vector<int>& triangles, NavArea area);
    void AddBlockingVolume(const Bounds& box);
    void ClearExtraGeometry();

    // Builds the mesh now from the marked colliders and the extra geometry. False (logged) when there
    // is nothing walkable or Recast fails; agents are then off the mesh.
    bool Build();
    bool IsBuilt() const;
    const Stats& GetStats() const { return _stats; }

    // The mesh point nearest `position` within `maxDistance` (horizontally and vertically).
    bool SamplePosition(Vector3 position, float maxDistance, Vector3& onMesh);
    // Length of the shortest path between two points (nearest mesh points); false when unreachable.
    bool PathLength(Vector3 from, Vector3 to, float& length);
    // The corners of that path, from the mesh point nearest `from` to the one nearest `to` (both
    // included); empty and false when unreachable.
    bool FindPath(Vector3 from, Vector3 to, std::vector<Vector3>& corners);

    int AgentCount() const { return static_cast<int>(_agents.Count()); }
    // Move requests that planned a path so far (a target slid along its path is none).
    uint64_t PathsPlanned() const { return _pathsPlanned; }

    uint32_t Phases() const override { return PhaseBit(FramePhase::Navigation); }
    void RunPhase(FramePhase phase, Scene& scene) override;

private:
    friend class NavMeshAgent;
    friend class NavMeshObstacle;
    struct Impl;

    void EnsureBuilt();
    void AddAgent(NavMeshAgent& agent);
    void RemoveAgent(NavMeshAgent& agent);
    void AddObstacle(NavMeshObstacle& obstacle);
    void RemoveObstacle(NavMeshObstacle& obstacle);
    bool PlaceAgent(NavMeshAgent& agent, Vector3 position);
    void UnplaceAgent(NavMeshAgent& agent);
    bool RequestMove(NavMeshAgent& agent, Vector3 destination);
    void StopAgent(NavMeshAgent& agent);
    void PushParams(NavMeshAgent& agent);
    float Remaining(const NavMeshAgent& agent) const;
    bool AgentPathValid(const NavMeshAgent& agent) const;
    bool AgentPathPending(const NavMeshAgent& agent) const;
    bool AgentPathPartial(const NavMeshAgent& agent) const;
    Vector3 AgentVelocity(const NavMeshAgent& agent) const;
    void UpdateObstacles(float dt);
    void UpdateAgents(float dt);
    static Rigidbody* BodyOf(NavMeshAgent& agent);
    static bool MovedByPhysics(NavMeshAgent& agent);

    Scene& _scene;
    BuildSettings _settings;
    Stats _stats;
    bool _buildTried = false;
    bool _tilesUpToDate = true;
    uint32_t _meshVersion = 0; // moves whenever tiles are rebuilt
    uint64_t _pathsPlanned = 0;
    NavMeshGeometry _extra;
    std::unique_ptr<Impl> _impl;
    ComponentList<NavMeshAgent> _agents;       // enabled agents, in the order they were enabled
    ComponentList<NavMeshObstacle> _obstacles; // enabled obstacles
};

} // namespace host
