// The physics world's shapes: a collider's Bullet shape from its kind, size and scale.
#include "host/physics/PhysicsWorldImpl.h"

#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Scene.h"
#include "host/core/Time.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/CapsuleCollider.h"
#include "host/physics/Collider.h"
#include "host/physics/MeshCollider.h"
#include "host/physics/Rigidbody.h"
#include "host/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

namespace host {

// Pose of the collider's shape in the world.
btTransform PhysicsWorld::Impl::ShapePose(const ColliderEntry& e) const {
    const Transform& t = e.owner->GetTransform();
    // The offset goes on the right, so it turns with the collider. It already contains the scale,
    // which Bullet's rigid pose has no place for.
    return btTransform(Bt(t.Rotation()), Bt(t.Position())) * e.offset;
}

void PhysicsWorld::Impl::BuildShape(ColliderEntry& e) {
    // The flat form is derived from the vertices and indices cleared below, so it must not outlive
    // them. BuildFlat makes it again once the collider is placed.
    e.flat.valid = false;
    // The shape goes first: a triangle mesh shape refers to the mesh array, which in turn points
    // into the vertices and indices.
    e.shape.reset();
    e.meshArray.reset();
    e.vertices.clear();
    e.indices.clear();
    Collider& c = *e.owner;
    const Transform& t = c.GetTransform();
    Vector3 signedScale = t.LossyScale();
    // Sizes take the absolute scale, while the centre and mesh vertices take the signed one, so a
    // mirrored collider lands on the mirrored side. A centre of x = 1 under a scale of -2 gives an
    // offset of -2.
    Vector3 s = Vector3::Abs(signedScale);
    e.scale = signedScale;
    e.offset = btTransform(btQuaternion::getIdentity(), Bt(Vector3::Scale(c.Center(), signedScale)));
    switch (c.GetKind()) {
    case Collider::Kind::Box: {
        // Bullet's box wants half extents: size (2, 4, 1) under scale (1, -0.5, 1) gives (1, 1,
        // 0.5).
        Vector3 h = Vector3::Scale(static_cast<BoxCollider&>(c).Size(), s) * 0.5f;
        // A negative size counts as its absolute value, and a flat side keeps a sliver of
        // thickness, so the box never degenerates.
        h = {std::max(std::fabs(h.x), 1e-4f), std::max(std::fabs(h.y), 1e-4f),
             std::max(std::fabs(h.z), 1e-4f)};
        auto box = std::make_unique<btBoxShape>(Bt(h));
        // Bullet keeps the margin inside the box; thin boxes need a thinner one.
        box->setMargin(std::min(0.04f, 0.2f * std::min(h.x, std::min(h.y, h.z))));
        // With the margin set above, a smallest half extent of 0.05 gets 0.01; from 0.2 upwards it
        // gets the full 0.04.
        e.shape = std::move(box);
        break;
    }
    case Collider::Kind::Sphere:
        e.shape =
            std::make_unique<btSphereShape>(std::max(static_cast<SphereCollider&>(c).WorldRadius(), 1e-4f));
        break;
    case Collider::Kind::Capsule: {
        auto& cap = static_cast<CapsuleCollider&>(c);
        float r = std::max(cap.WorldRadius(), 1e-4f);
        // The height includes both caps, while Bullet wants only the distance between their
        // centres: height 2 with radius 0.5 gives 1. A height below the diameter gives 0, which
        // leaves a sphere.
        float cylinder = std::max(0.0f, cap.WorldHeight() - 2.0f * r);
        if (cap.GetDirection() == CapsuleCollider::XAxis)
            e.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
        else if (cap.GetDirection() == CapsuleCollider::ZAxis)
            e.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
        else
            e.shape = std::make_unique<btCapsuleShape>(r, cylinder);
        break;
    }
    case Collider::Kind::Mesh: {
        auto& mc = static_cast<MeshCollider&>(c);
        const Mesh* mesh = mc.SharedMesh().get();
        if (!mesh || mesh->Triangles().size() < 3) break; // takes part in nothing until it has one
        // The vertices may have been replaced by fewer since the triangles were set.
        int vertexCount = static_cast<int>(mesh->Vertices().size());
        const auto& triangles = mesh->Triangles();
        // Bullet reads vertices by these indices without checking them. Passing this test with at
        // least three indices also proves there is a vertex, which the uses of e.vertices[0] below
        // rely on.
        if (std::any_of(triangles.begin(), triangles.end(),
                        [&](int i) { return i < 0 || i >= vertexCount; })) {
            Log::Error("The mesh '" + mesh->Name() + "' of the collider on '" + c.GetGameObject().Name() +
                       "' has triangles beyond its vertices; the collider takes part in nothing.");
            break;
        }
        // The scale is baked into the entry's own copy of the vertices, so the shape needs no
        // scaling of its own.
        e.vertices.reserve(mesh->Vertices().size());
        for (const Vector3& v : mesh->Vertices())
            e.vertices.push_back(Bt(Vector3::Scale(v, signedScale)));
        // Bullet's triangle mesh shape is meant for things that do not move dynamically, so a
        // solid dynamic collider gets a hull even when it is not marked convex. A dynamic trigger
        // may keep its triangles.
        bool hull = mc.Convex() || (e.motion == Motion::Dynamic && !e.trigger);
        if (hull) {
            // The hull shape copies the points. The indices stay empty here, which also keeps
            // BuildFlat away from hulls.
            auto shape = std::make_unique<btConvexHullShape>(e.vertices[0].m_floats,
                                                             static_cast<int>(e.vertices.size()),
                                                             static_cast<int>(sizeof(btVector3)));
            shape->setMargin(0.01f);
            e.shape = std::move(shape);
        } else {
            e.indices = mesh->Triangles();
            // The array holds pointers into e.indices and e.vertices, so neither may be resized
            // while the shape lives. The strides step over three ints for each triangle and a
            // whole btVector3, padding included, for each vertex.
            e.meshArray = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(e.indices.size() / 3), e.indices.data(), 3 * static_cast<int>(sizeof(int)),
                static_cast<int>(e.vertices.size()), e.vertices[0].m_floats,
                static_cast<int>(sizeof(btVector3)));
            e.shape = std::make_unique<btBvhTriangleMeshShape>(e.meshArray.get(), true);
        }
        break;
    }
    }
}

void PhysicsWorld::Impl::BuildFlat(ColliderEntry& e) const {
    FlatMesh& f = e.flat;
    f.valid = false;
    // Heights and corners are stored in world coordinates, so only a static mesh that already has
    // a placed object qualifies. Empty indices mean a hull, a primitive or no usable mesh.
    if (!e.trigger || e.motion != Motion::Static || e.indices.empty() || !e.object) return;
    const btTransform& pose = e.object->getWorldTransform();
    // Flat within a tenth of a millimetre: what rounding leaves of one height.
    constexpr float Flatness = 1e-4f;
    float low = 0, high = 0;
    // Every vertex counts, even one that no triangle uses: a stray one off the plane leaves the
    // mesh to Bullet's narrowphase.
    for (size_t i = 0; i < e.vertices.size(); ++i) {
        const float y = (pose * e.vertices[i]).y();
        low = i == 0 ? y : std::min(low, y);
        high = i == 0 ? y : std::max(high, y);
    }
    if (high - low > Flatness) return;
    f.height = 0.5f * (low + high);
    const size_t triangles = e.indices.size() / 3;
    // Each triangle takes six floats of corners and four of box. NearestWithin works out the
    // number of triangles from the length of the boxes, so the two arrays must stay in step.
    f.corners.resize(triangles * 6);
    f.boxes.resize(triangles * 4);
    for (size_t t = 0; t < triangles; ++t) {
        float* c = &f.corners[t * 6];
        float* b = &f.boxes[t * 4];
        for (int k = 0; k < 3; ++k) {
            const btVector3 p =
                pose * e.vertices[static_cast<size_t>(e.indices[t * 3 + static_cast<size_t>(k)])];
            c[k * 2] = p.x();
            c[k * 2 + 1] = p.z();
        }
        b[0] = std::min({c[0], c[2], c[4]});
        b[1] = std::min({c[1], c[3], c[5]});
        b[2] = std::max({c[0], c[2], c[4]});
        b[3] = std::max({c[1], c[3], c[5]});
        // The first triangle replaces the mesh's bounds instead of widening them, so nothing
        // remains of an earlier build.
        f.min[0] = t == 0 ? b[0] : std::min(f.min[0], b[0]);
        f.min[1] = t == 0 ? b[1] : std::min(f.min[1], b[1]);
        f.max[0] = t == 0 ? b[2] : std::max(f.max[0], b[2]);
        f.max[1] = t == 0 ? b[3] : std::max(f.max[1], b[3]);
    }
    f.valid = triangles > 0;
}

namespace bullet {

Cut CrossSection(const btCollisionObject& o, float height, float& x, float& z, float& radius) {
    const btCollisionShape* shape = o.getCollisionShape();
    const btTransform& t = o.getWorldTransform();
    float r = 0, half = 0;
    switch (shape->getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE:
        r = static_cast<const btSphereShape*>(shape)->getRadius();
        break;
    case CAPSULE_SHAPE_PROXYTYPE: {
        // The X and Z capsules derive from btCapsuleShape, so one cast serves all three. The test
        // below looks at the capsule's own axis turned into the world; its absolute value lets an
        // upside-down capsule pass too.
        const auto* capsule = static_cast<const btCapsuleShape*>(shape);
        // Upright only: then every cut is a disc.
        if (std::fabs(t.getBasis().getColumn(capsule->getUpAxis()).y()) < 1.0f - 1e-6f)
            return Cut::Unsupported;
        r = capsule->getRadius();
        half = capsule->getHalfHeight();
        break;
    }
    default:
        return Cut::Unsupported;
    }
    const btVector3& c = t.getOrigin();
    // The core is a point for a sphere and a segment for a capsule. A capsule at height 1 with
    // half height 0.5 and radius 0.5, cut at 0.2, has dy = 0.3 and a disc of radius 0.4.
    const float dy = std::max(0.0f, std::fabs(height - c.y()) - half); // from the plane to the core
    // Just touching, dy equal to r, still gives a disc, of radius 0. The outputs are written only
    // for a disc.
    if (dy > r) return Cut::None;
    x = c.x();
    z = c.z();
    radius = std::sqrt(std::max(0.0f, r * r - dy * dy));
    return Cut::Disc;
}

namespace {
// The sign tells on which side of the direction a the vector b lies; it is zero when they are
// parallel.
float Cross(float ax, float az, float bx, float bz) {
    return ax * bz - az * bx;
}
float SegmentDistanceSq(float px, float pz, float ax, float az, float bx, float bz) {
    const float ex = bx - ax, ez = bz - az;
    const float len = ex * ex + ez * ez;
    // The projection onto the segment, clamped to its ends. A segment without length is treated as
    // its first point, which avoids dividing by zero.
    float s = len > 0 ? ((px - ax) * ex + (pz - az) * ez) / len : 0.0f;
    s = std::clamp(s, 0.0f, 1.0f);
    const float dx = px - (ax + s * ex), dz = pz - (az + s * ez);
    return dx * dx + dz * dz;
}
} // namespace

bool NearestWithin(const FlatMesh& m, float x, float z, float reach, float& distance) {
    // The box of the whole mesh rejects a far probe before any triangle is looked at.
    if (x + reach < m.min[0] || x - reach > m.max[0] || z + reach < m.min[1] || z - reach > m.max[1])
        return false;
    const float reachSq = reach * reach;
    // Starting from the reach makes it the limit, and the comparison below lets a distance exactly
    // equal to it count.
    float best = reachSq;
    bool found = false;
    const size_t triangles = m.boxes.size() / 4;
    for (size_t t = 0; t < triangles; ++t) {
        const float* b = &m.boxes[t * 4];
        if (x + reach < b[0] || x - reach > b[2] || z + reach < b[1] || z - reach > b[3]) continue;
        const float* c = &m.corners[t * 6];
        const float d0 = Cross(c[2] - c[0], c[3] - c[1], x - c[0], z - c[1]);
        const float d1 = Cross(c[4] - c[2], c[5] - c[3], x - c[2], z - c[3]);
        const float d2 = Cross(c[0] - c[4], c[1] - c[5], x - c[4], z - c[5]);
        // Both signs are accepted because triangles may wind either way in the plane. A zero, on
        // an edge, counts as inside.
        const bool inside = (d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0);
        // A triangle without area has no inside: its edges say how near it is.
        const float area = Cross(c[2] - c[0], c[3] - c[1], c[4] - c[0], c[5] - c[1]);
        // No other triangle can be nearer than 0, so the search ends here.
        if (inside && area != 0) {
            distance = 0;
            return true;
        }
        const float d = std::min({SegmentDistanceSq(x, z, c[0], c[1], c[2], c[3]),
                                  SegmentDistanceSq(x, z, c[2], c[3], c[4], c[5]),
                                  SegmentDistanceSq(x, z, c[4], c[5], c[0], c[1])});
        if (d <= best) {
            best = d;
            found = true;
        }
    }
    // Squared distances are compared throughout, with one root at the end. When nothing is near
    // enough, `distance` is left as it was.
    if (found) distance = std::sqrt(best);
    return found;
}

} // namespace bullet

} // namespace host
