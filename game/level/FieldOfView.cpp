/*
 * Sweeps rays across the opening, turns the points they reach into a fan mesh with its apex at
 * this object, and lays a band along the border. OnEnable drives it all: it makes the mesh, hands
 * it to the filters, lets DrawFieldOfView fill it, then adds a trigger collider that uses it and
 * tells LevelManager. Rays and sampled points are in world space, while both meshes are in this
 * object's local space. OnDisable removes the collider, so enabling again does not pile up a
 * second one.
 */
#include "level/FieldOfView.h"

#include "host/core/Log.h"
#include "host/core/Transform.h"
#include "host/physics/Physics.h"
#include "host/render/Material.h"
#include "host/render/MeshRenderer.h"
#include "level/LevelManager.h"

#include <cmath>
#include <string>

namespace {
bool IsZero(host::Vector3 v) {
    return v.SqrMagnitude() < 1e-10f;
}

void EnsureRenderer(host::MeshFilter* filter, host::MaterialKind kind, host::Color color, const char* name) {
    if (!filter) return;
    host::GameObject& go = filter->GetGameObject();
    // A renderer already present keeps its own material; this also makes repeated enabling
    // harmless.
    if (!go.GetComponent<host::MeshRenderer>())
        go.AddComponent<host::MeshRenderer>(host::Material::Create(name, kind, color));
}
} // namespace

float FieldOfView::Heading() const {
    return GetTransform().EulerAngles().y;
}

host::Vector3 FieldOfView::DirFromAngle(float angleInDegrees, bool angleIsGlobal) const {
    if (!angleIsGlobal) angleInDegrees += Heading();
    const float a = angleInDegrees * host::Mathf::Deg2Rad;
    return {std::sin(a), 0, std::cos(a)};
}

FieldOfView::ViewCastInfo FieldOfView::ViewCast(float globalAngle) const {
    ++_rayCount;
    const host::Vector3 dir = DirFromAngle(globalAngle, true);
    const host::Vector3 origin = GetTransform().Position();
    host::RaycastHit hit;
    // Triggers never block a view: only the solid obstacle layers do.
    if (host::Physics::Raycast(origin, dir, hit, viewRadius, obstacleMask,
                               host::QueryTriggerInteraction::Ignore))
        return {true, hit.point, hit.distance, globalAngle};
    // A miss still gives a border point, at the full radius, so the fan has an outer edge where
    // nothing blocks it.
    return {false, origin + dir * viewRadius, viewRadius, globalAngle};
}

// Halves the gap between two neighbouring rays that disagree: minPoint keeps the last probe that
// matches the first ray, maxPoint the last that does not. With the defaults, a gap of 10 degrees
// shrinks to 10 / 2^4 = 0.625 degrees. A side that no probe falls on keeps its zero vector, which
// the caller takes as nothing found.
FieldOfView::EdgeInfo FieldOfView::FindEdge(ViewCastInfo minViewCast, ViewCastInfo maxViewCast) const {
    float minAngle = minViewCast.angle;
    float maxAngle = maxViewCast.angle;
    host::Vector3 minPoint, maxPoint;
    for (int i = 0; i < edgeResolveIterations; ++i) {
        const float angle = (minAngle + maxAngle) / 2;
        const ViewCastInfo c = ViewCast(angle);
        // Against the first ray given, not the moving bounds.
        const bool exceeded = std::fabs(minViewCast.dst - c.dst) > edgeDstThreshold;
        if (c.hit == minViewCast.hit && !exceeded) {
            minAngle = angle;
            minPoint = c.point;
        } else {
            maxAngle = angle;
            maxPoint = c.point;
        }
    }
    return {minPoint, maxPoint};
}

void FieldOfView::DrawFieldOfView() {
    _rayCount = 0;
    // With the defaults, 90 * 0.1 gives 9 steps of 10 degrees and so 10 rays, because both ends of
    // the opening are sampled.
    int stepCount = static_cast<int>(host::Mathf::RoundHalfToEven(viewAngle * meshResolution));
    if (stepCount < 1) {
        host::Log::Error("A view of viewAngle " + std::to_string(viewAngle) + " and meshResolution " +
                         std::to_string(meshResolution) + " has " + std::to_string(stepCount) +
                         " steps; it is drawn with 1.");
        // One step keeps the division below valid and guarantees two border points, enough for one
        // triangle.
        stepCount = 1;
    }
    const float stepAngleSize = viewAngle / static_cast<float>(stepCount);
    const float heading = Heading();

    _viewPoints.clear();
    ViewCastInfo old{false, host::Vector3::zero(), 0, 0};
    for (int i = 0; i <= stepCount; ++i) {
        const float angle = heading - viewAngle / 2 + stepAngleSize * static_cast<float>(i);
        const ViewCastInfo cast = ViewCast(angle);
        if (i > 0) {
            const bool exceeded = std::fabs(old.dst - cast.dst) > edgeDstThreshold;
            // A corner is sought when one ray hits and the other misses, or when both hit at
            // distances more than edgeDstThreshold apart, as on two separate walls. Two misses
            // both report viewRadius and need no search.
            if (old.hit != cast.hit || (old.hit && cast.hit && exceeded)) {
                const EdgeInfo edge = FindEdge(old, cast);
                // Edge points go in between the points of the two rays, the older ray's side
                // first, because the triangles join neighbours in this order.
                if (!IsZero(edge.pointA)) _viewPoints.push_back(edge.pointA);
                if (!IsZero(edge.pointB)) _viewPoints.push_back(edge.pointB);
            }
        }
        _viewPoints.push_back(cast.point);
        old = cast;
    }

    const host::Transform& t = GetTransform();
    std::vector<host::Vector3> vertices(_viewPoints.size() + 1);
    // Vertex 0 is left at its default, the local origin, and serves as the apex; border points
    // follow from index 1.
    for (size_t i = 0; i < _viewPoints.size(); ++i)
        vertices[i + 1] = t.InverseTransformPoint(_viewPoints[i]);
    std::vector<int> triangles;
    triangles.reserve(3 * (vertices.size() - 2));
    // Each triangle joins the apex to two neighbouring border points: 10 points make 11 vertices
    // and 9 triangles.
    for (size_t i = 0; i + 3 <= vertices.size(); ++i) {
        triangles.push_back(0);
        triangles.push_back(static_cast<int>(i + 1));
        triangles.push_back(static_cast<int>(i + 2));
    }
    if (!viewMesh) viewMesh = host::Mesh::Create("View Mesh");
    viewMesh->Clear();
    viewMesh->SetVertices(vertices);
    viewMesh->SetTriangles(std::move(triangles));
    viewMesh->RecalculateNormals();
    const std::vector<host::Vector3>& normals = viewMesh->Normals();
    std::vector<host::Vector2> uvs(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const host::Vector3 v = vertices[i];
        const host::Vector3 n = i < normals.size() ? normals[i] : host::Vector3::zero();
        if (std::fabs(n.y) > 0.5f)
            uvs[i] = {v.x, v.z};
        else if (std::fabs(n.x) > 0.5f)
            uvs[i] = {v.z, v.y};
        else
            uvs[i] = {v.x, v.y};
    }
    viewMesh->SetUvs(std::move(uvs));
    BuildOutline(vertices);
}

// A flat band of outlineWidth along the closed border of the fan (origin, arc, origin), lifted a
// little so that it is drawn over the fan.
void FieldOfView::BuildOutline(const std::vector<host::Vector3>& fan) {
    if (!outlineMesh) outlineMesh = host::Mesh::Create("View Outline");
    outlineMesh->Clear();
    const size_t n = fan.size();
    if (n < 3) return;
    const float half = outlineWidth / 2;
    const host::Vector3 lift{0, 0.01f, 0};
    std::vector<host::Vector3> vertices;
    std::vector<int> triangles;
    vertices.reserve(4 * n);
    triangles.reserve(6 * n);
    for (size_t i = 0; i < n; ++i) {
        // The modulo joins the last border point back to the apex, which closes the outline.
        const host::Vector3 a = fan[i], b = fan[(i + 1) % n];
        const host::Vector3 along = b - a;
        // Points less than 0.0001 units apart give no reliable direction to normalise, so they get
        // no band segment.
        if (along.SqrMagnitude() < 1e-8f) continue;
        const host::Vector3 side = host::Vector3{-along.z, 0, along.x}.Normalized() * half;
        const int base = static_cast<int>(vertices.size());
        vertices.insert(vertices.end(), {a - side + lift, a + side + lift, b + side + lift, b - side + lift});
        triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    outlineMesh->SetVertices(std::move(vertices));
    outlineMesh->SetTriangles(std::move(triangles));
    outlineMesh->RecalculateNormals();
}

void FieldOfView::OnEnable() {
    viewMesh = host::Mesh::Create("View Mesh");
    for (const auto* holder : {&viewMeshFilter, &lineMeshFilter, &maskMeshFilter})
        if (host::MeshFilter* filter = holder->Get()) filter->SetMesh(viewMesh);
    // Fills in place the mesh the filters already hold. The outline's filter is set only
    // afterwards, because the first build is what creates outlineMesh.
    DrawFieldOfView();
    if (host::MeshFilter* outline = outlineMeshFilter.Get()) outline->SetMesh(outlineMesh);
    EnsureRenderer(viewMeshFilter.Get(), host::MaterialKind::Transparent, surfaceColor, "View Surface");
    EnsureRenderer(outlineMeshFilter.Get(), host::MaterialKind::Unlit, outlineColor, "View Outline");

    host::MeshFilter* view = viewMeshFilter.Get();
    if (!view) {
        host::Log::Error("The view of " + Name() + " has no view mesh holder; it has no collider.");
        return;
    }
    auto& collider = view->GetGameObject().AddComponent<host::MeshCollider>();
    // The surface is touched, never stood on: runners pass through it.
    collider.SetIsTrigger(true);
    collider.SetSharedMesh(viewMesh);
    _collider = collider;
    // Comes last, once the collider has its mesh, because this call makes the runners with a
    // navigation agent pick their destinations again.
    if (LevelManager* level = LevelManager::Instance()) level->SetDestinations(&collider);
}

void FieldOfView::OnDisable() {
    if (host::MeshCollider* collider = _collider.Get()) host::Destroy(*collider);
    _collider.Reset();
}
