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
    return btTransform(Bt(t.Rotation()), Bt(t.Position())) * e.offset;
}

void PhysicsWorld::Impl::BuildShape(ColliderEntry& e) {
    e.shape.reset();
    e.meshArray.reset();
    e.vertices.clear();
    e.indices.clear();
    Collider& c = *e.owner;
    const Transform& t = c.GetTransform();
    Vector3 signedScale = t.LossyScale();
    Vector3 s = Vector3::Abs(signedScale);
    e.scale = signedScale;
    e.offset = btTransform(btQuaternion::getIdentity(), Bt(Vector3::Scale(c.Center(), signedScale)));
    switch (c.GetKind()) {
    case Collider::Kind::Box: {
        Vector3 h = Vector3::Scale(static_cast<BoxCollider&>(c).Size(), s) * 0.5f;
        h = {std::max(std::fabs(h.x), 1e-4f), std::max(std::fabs(h.y), 1e-4f),
             std::max(std::fabs(h.z), 1e-4f)};
        auto box = std::make_unique<btBoxShape>(Bt(h));
        // Bullet keeps the margin inside the box; thin boxes need a thinner one.
        box->setMargin(std::min(0.04f, 0.2f * std::min(h.x, std::min(h.y, h.z))));
        e.shape = std::move(box);
        break;
    }
    case Collider::Kind::Sphere:
        e.shape = std::make_unique<btSphereShape>(
            std::max(static_cast<SphereCollider&>(c).WorldRadius(), 1e-4f));
        break;
    case Collider::Kind::Capsule: {
        auto& cap = static_cast<CapsuleCollider&>(c);
        float r = std::max(cap.WorldRadius(), 1e-4f);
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
        if (std::any_of(triangles.begin(), triangles.end(),
                        [&](int i) { return i < 0 || i >= vertexCount; })) {
            Log::Error("The mesh '" + mesh->Name() + "' of the collider on '" + c.GetGameObject().Name() +
                       "' has triangles beyond its vertices; the collider takes part in nothing.");
            break;
        }
        e.vertices.reserve(mesh->Vertices().size());
        for (const Vector3& v : mesh->Vertices())
            e.vertices.push_back(Bt(Vector3::Scale(v, signedScale)));
        bool hull = mc.Convex() || (e.motion == Motion::Dynamic && !e.trigger);
        if (hull) {
            auto shape = std::make_unique<btConvexHullShape>(e.vertices[0].m_floats,
                                                             static_cast<int>(e.vertices.size()),
                                                             static_cast<int>(sizeof(btVector3)));
            shape->setMargin(0.01f);
            e.shape = std::move(shape);
        } else {
            e.indices = mesh->Triangles();
            e.meshArray = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(e.indices.size() / 3), e.indices.data(),
                3 * static_cast<int>(sizeof(int)), static_cast<int>(e.vertices.size()),
                e.vertices[0].m_floats, static_cast<int>(sizeof(btVector3)));
            e.shape = std::make_unique<btBvhTriangleMeshShape>(e.meshArray.get(), true);
        }
        break;
    }
    }
}

} // namespace host
