#pragma once
// A camera's view as a flat fan at the height of this object: rays sampled across the opening,
// cut by the obstacle layers, with the corners of walls found by bisection between two rays.
// Built once each time the component is enabled; the fan gets a mesh collider (the view volume
// the runners' probes touch) and is drawn translucent with an outline, so a player sees where to
// stand.

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/physics/MeshCollider.h"
#include "host/render/Mesh.h"
#include "host/render/MeshFilter.h"

#include <cstdint>
#include <memory>
#include <vector>

class FieldOfView : public host::Component {
public:
    struct ViewCastInfo {
        bool hit = false;
        host::Vector3 point; // world
        float dst = 0;
        float angle = 0; // degrees, global
    };
    struct EdgeInfo {
        host::Vector3 pointA; // world; the zero vector when never found
        host::Vector3 pointB;
    };

    // Set in the scene.
    float viewRadius = 10;       // world units
    float viewAngle = 90;        // degrees, the full opening centred on the heading
    uint32_t obstacleMask = 0;   // layers that block the view
    float meshResolution = 0.1f; // rays per degree
    int edgeResolveIterations = 4;
    float edgeDstThreshold = 0.5f;              // world units
    host::Ref<host::MeshFilter> viewMeshFilter; // its object (layer "FOV") also gets the collider
    host::Ref<host::MeshFilter> maskMeshFilter;
    host::Ref<host::MeshFilter> lineMeshFilter;
    // The outline drawn round the fan; optional.
    host::Ref<host::MeshFilter> outlineMeshFilter;
    host::Color surfaceColor{1.0f, 0.9f, 0.25f, 0.3f}; // the translucent fan
    host::Color outlineColor{1.0f, 0.9f, 0.25f, 1.0f};
    float outlineWidth = 0.12f; // world units

    std::shared_ptr<host::Mesh> viewMesh;    // made anew at every enabling
    std::shared_ptr<host::Mesh> outlineMesh; // the band along the fan's border

    // (sin a, 0, cos a); a local angle has the object's heading added first.
    host::Vector3 DirFromAngle(float angleInDegrees, bool angleIsGlobal) const;
    ViewCastInfo ViewCast(float globalAngle) const;
    EdgeInfo FindEdge(ViewCastInfo minViewCast, ViewCastInfo maxViewCast) const;
    // Rebuilds viewMesh (and the outline) from the current physics world.
    void DrawFieldOfView();

    // The sampled world points of the last build, in fan order.
    const std::vector<host::Vector3>& ViewPoints() const { return _viewPoints; }
    // Rays cast by the last build, edge searches included.
    int RayCount() const { return _rayCount; }

    void OnEnable() override;
    void OnDisable() override;

private:
    float Heading() const;
    void BuildOutline(const std::vector<host::Vector3>& localFan);

    std::vector<host::Vector3> _viewPoints;
    host::Ref<host::MeshCollider> _collider; // the one this enabling added
    mutable int _rayCount = 0;
};
