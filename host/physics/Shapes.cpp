// World bounds and property setters of the collider shapes.
#include "host/physics/BoxCollider.h"
#include "host/physics/CapsuleCollider.h"
#include "host/physics/MeshCollider.h"
#include "host/physics/SphereCollider.h"

#include "host/core/Log.h"
#include "host/core/Transform.h"

#include <cmath>

namespace host {

namespace {
// A mirrored object has a negative scale on some axis; without the absolute value a radius or
// height multiplied by it could turn negative.
Vector3 AbsScale(const Transform& t) {
    return Vector3::Abs(t.LossyScale());
}
float MaxAxis(Vector3 v) {
    return std::max(v.x, std::max(v.y, v.z));
}
} // namespace

void BoxCollider::SetSize(Vector3 size) {
    _size = size;
    GeometryChanged();
}

// Moves all eight corners to world space and grows an axis-aligned box around them, so rotation
// and uneven scale are covered. The three low bits of `i` pick the sign on each axis: i = 5 gives
// +x, -y, +z.
Bounds BoxCollider::GetBounds() const {
    const Transform& t = GetTransform();
    Matrix4x4 m = t.LocalToWorldMatrix();
    Vector3 h = _size * 0.5f;
    // Starts as a point at the box's own centre; a box starting elsewhere would stay stretched to
    // that place.
    Bounds b(m.MultiplyPoint3x4(Center()), Vector3::zero());
    for (int i = 0; i < 8; ++i) {
        Vector3 corner = Center() + Vector3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        b.Encapsulate(m.MultiplyPoint3x4(corner));
    }
    return b;
}

void SphereCollider::SetRadius(float radius) {
    _radius = std::fabs(radius);
    GeometryChanged();
}

// A sphere stays a sphere under uneven scale: radius 0.5 at scale (1, -3, 2) gives 1.5.
float SphereCollider::WorldRadius() const {
    return _radius * MaxAxis(AbsScale(GetTransform()));
}

Bounds SphereCollider::GetBounds() const {
    float r = WorldRadius();
    return Bounds(GetTransform().TransformPoint(Center()), Vector3(r, r, r) * 2.0f);
}

void CapsuleCollider::SetRadius(float radius) {
    _radius = std::fabs(radius);
    GeometryChanged();
}

void CapsuleCollider::SetHeight(float height) {
    _height = std::fabs(height);
    GeometryChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    // The direction later indexes the scale and axis vectors, so a value outside 0..2 must not be
    // stored.
    if (axis < 0 || axis > 2) {
        Log::Warning("A capsule's direction must be 0 (x), 1 (y) or 2 (z); " + std::to_string(axis) +
                     " was ignored.");
        return;
    }
    _direction = axis;
    GeometryChanged();
}

float CapsuleCollider::WorldRadius() const {
    Vector3 s = AbsScale(GetTransform());
    // `a` and `b` are the scales of the two axes across the capsule; the one along it only affects
    // the height.
    float a = _direction == XAxis ? s.y : s.x;
    float b = _direction == ZAxis ? s.y : s.z;
    return _radius * std::max(a, b);
}

float CapsuleCollider::WorldHeight() const {
    Vector3 s = AbsScale(GetTransform());
    // The height includes both round ends, so it can't drop below two radii. Height 1 and radius
    // 0.5 at scale (3, 1, 3) about y give radius 1.5 and height 3: a sphere.
    return std::max(_height * s[_direction], 2.0f * WorldRadius());
}

Bounds CapsuleCollider::GetBounds() const {
    const Transform& t = GetTransform();
    Vector3 axis = Vector3::zero();
    axis[_direction] = 1.0f;
    float r = WorldRadius();
    // Distance from the centre to the centre of each end sphere, not negative thanks to the
    // minimum in WorldHeight. The bounds join the boxes of these two spheres.
    float half = WorldHeight() * 0.5f - r;
    Vector3 c = t.TransformPoint(Center());
    // Only the rotation is applied, because `half` is already scaled.
    Vector3 d = t.Rotation() * axis * half;
    Bounds b(c + d, Vector3(r, r, r) * 2.0f);
    b.Encapsulate(Bounds(c - d, Vector3(r, r, r) * 2.0f));
    return b;
}

void MeshCollider::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    _mesh = std::move(mesh);
    GeometryChanged();
}

void MeshCollider::SetConvex(bool convex) {
    if (_convex == convex) return;
    _convex = convex;
    GeometryChanged();
}

Bounds MeshCollider::GetBounds() const {
    const Transform& t = GetTransform();
    Matrix4x4 m = t.LocalToWorldMatrix();
    // With no vertices there is no v[0] to start from, so the bounds shrink to a point at the
    // object's position.
    if (!_mesh || _mesh->Vertices().empty()) return Bounds(t.Position(), Vector3::zero());
    const auto& v = _mesh->Vertices();
    Bounds b(m.MultiplyPoint3x4(v[0] + Center()), Vector3::zero());
    for (const Vector3& p : v)
        b.Encapsulate(m.MultiplyPoint3x4(p + Center()));
    return b;
}

} // namespace host
