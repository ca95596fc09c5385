// Where navigation meets physics: the static colliders the mesh is built from, the bodies agents
// carry, the collider an obstacle takes its shape from.

#include "host/core/GameObject.h"
#include "host/core/Scene.h"
#include "host/core/Transform.h"
#include "host/navigation/NavMeshAgent.h"
#include "host/navigation/NavMeshGeometry.h"
#include "host/navigation/NavMeshObstacle.h"
#include "host/navigation/NavMeshStatic.h"
#include "host/navigation/NavigationSystem.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/CapsuleCollider.h"
#include "host/physics/MeshCollider.h"
#include "host/physics/Rigidbody.h"
#include "host/physics/SphereCollider.h"

#include <cmath>

namespace host {

namespace {

// A round shape as rings of eight: a capsule along `axis` (a sphere when the straight part is 0).
void RoundShape(Vector3 center, float radius, float straightHalf, Quaternion axisRotation, NavArea area,
                NavMeshGeometry& out, std::vector<Vector3>& points) {
    constexpr int kSlices = 8, kRings = 4; // rings a cap
    std::vector<Vector3> verts;
    std::vector<int> tris;
    // Rings from the bottom pole up to the equator, moved down by the straight part, then from the
    // equator to the top pole, moved up by it.
    for (int r = 0; r < kRings * 2 + 2; ++r) {
        const bool top = r > kRings;
        const float a = top ? Mathf::Pi * 0.5f * static_cast<float>(r - kRings - 1) / kRings
                            : Mathf::Pi * 0.5f * (static_cast<float>(r) / kRings - 1.0f);
        const float y = std::sin(a) * radius + (top ? straightHalf : -straightHalf);
        const float ring = std::cos(a) * radius;
        for (int s = 0; s < kSlices; ++s) {
            const float b = 2 * Mathf::Pi * static_cast<float>(s) / kSlices;
            verts.push_back(center + axisRotation * Vector3{std::cos(b) * ring, y, std::sin(b) * ring});
        }
    }
    const int rings = static_cast<int>(verts.size()) / kSlices;
    for (int r = 0; r + 1 < rings; ++r)
        for (int s = 0; s < kSlices; ++s) {
            const int a = r * kSlices + s, b = r * kSlices + (s + 1) % kSlices;
            tris.insert(tris.end(), {a, b + kSlices, b, a, a + kSlices, b + kSlices});
        }
    out.Add(verts, tris, area);
    points.insert(points.end(), verts.begin(), verts.end());
}

} // namespace

void GatherColliderGeometry(Scene& scene, NavMeshGeometry& out) {
    std::vector<Vector3> points;
    for (Collider* c : scene.FindObjectsOfType<Collider>()) {
        if (!c->Enabled()) continue;
        const NavMeshStatic* marker = c->GetGameObject().GetComponentInParent<NavMeshStatic>();
        if (!marker || !marker->Enabled()) continue;
        // Bodies move; what moves is an obstacle, not level.
        if (c->AttachedRigidbody()) continue;
        const NavArea area = marker->Area();
        if (c->IsTrigger()) {
            // Water and pits: nothing stands on a trigger, but a blocking one is cut out.
            if (area == NavArea::Blocking) out.AddBlockingBox(c->GetBounds());
            continue;
        }
        const Transform& t = c->GetTransform();
        points.clear();
        switch (c->GetKind()) {
        case Collider::Kind::Box: {
            const auto& box = static_cast<const BoxCollider&>(*c);
            const Vector3 half = Vector3::Scale(box.Size(), Vector3::Abs(t.LossyScale())) * 0.5f;
            const Vector3 center = t.TransformPoint(box.Center());
            out.AddBox(center, half, t.Rotation(), area);
            for (int i = 0; i < 8; ++i)
                points.push_back(center + t.Rotation() * Vector3{(i & 1) ? half.x : -half.x,
                                                                 (i & 2) ? half.y : -half.y,
                                                                 (i & 4) ? half.z : -half.z});
            break;
        }
        case Collider::Kind::Sphere: {
            const auto& sphere = static_cast<const SphereCollider&>(*c);
            RoundShape(t.TransformPoint(sphere.Center()), sphere.WorldRadius(), 0, Quaternion::identity(),
                       area, out, points);
            break;
        }
        case Collider::Kind::Capsule: {
            const auto& capsule = static_cast<const CapsuleCollider&>(*c);
            const float r = capsule.WorldRadius();
            Quaternion axis = t.Rotation();
            if (capsule.GetDirection() == CapsuleCollider::XAxis) axis = axis * Quaternion::Euler(0, 0, 90);
            if (capsule.GetDirection() == CapsuleCollider::ZAxis) axis = axis * Quaternion::Euler(90, 0, 0);
            RoundShape(t.TransformPoint(capsule.Center()), r,
                       std::max(0.0f, capsule.WorldHeight() * 0.5f - r), axis, area, out, points);
            break;
        }
        case Collider::Kind::Mesh: {
            const auto& meshCollider = static_cast<const MeshCollider&>(*c);
            const std::shared_ptr<Mesh>& mesh = meshCollider.SharedMesh();
            if (!mesh) break;
            const Matrix4x4 m = t.LocalToWorldMatrix();
            for (const Vector3& v : mesh->Vertices())
                points.push_back(m.MultiplyPoint3x4(v + meshCollider.Center()));
            out.Add(points, mesh->Triangles(), area);
            // A mesh may be hollow or bent (a room, an arch): only its surfaces block.
            points.clear();
            break;
        }
        }
        if (area == NavArea::Blocking && !points.empty()) out.AddBlockingHull(points);
    }
}

Rigidbody* NavigationSystem::BodyOf(NavMeshAgent& agent) {
    // Looked up again while missing: the body may be added after the agent.
    if (Rigidbody* body = agent._run->body.Get()) return body;
    Rigidbody* body = agent.GetComponent<Rigidbody>();
    agent._run->body = body;
    return body;
}

void NavMeshObstacle::FitToCollider() {
    if (_settings.shapeSet) return;
    _settings.shapeSet = true;
    if (const auto* box = GetComponent<BoxCollider>()) {
        _settings.shape = NavMeshObstacleShape::Box;
        _settings.center = box->Center();
        _settings.size = box->Size();
    } else if (const auto* sphere = GetComponent<SphereCollider>()) {
        _settings.shape = NavMeshObstacleShape::Capsule;
        _settings.center = sphere->Center();
        _settings.size = Vector3::one() * sphere->Radius() * 2.0f;
    } else if (const auto* capsule = GetComponent<CapsuleCollider>()) {
        if (capsule->GetDirection() != CapsuleCollider::YAxis) return; // lying down: the default box
        _settings.shape = NavMeshObstacleShape::Capsule;
        _settings.center = capsule->Center();
        _settings.size = {capsule->Radius() * 2.0f, capsule->Height(), capsule->Radius() * 2.0f};
    }
}

} // namespace host
