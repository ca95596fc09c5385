/*
 * Plays a burst as a function of one clock. Each update advances the elapsed time, and Pose works
 * out every child's local position and size afresh from it, so nothing builds up between frames
 * and a restart needs only the clock at zero. MakeTemplate builds the root whose children Pose
 * moves. Children are counted on each pose, so whatever hangs below the root is treated as a
 * piece.
 */
#include "hazards/BurstEffect.h"

#include "framework/PoolableObject.h"
#include "hazards/HazardLook.h"
#include "host/core/GameObject.h"
#include "host/core/Scene.h"
#include "host/core/Time.h"
#include "host/render/MeshFilter.h"
#include "host/render/MeshRenderer.h"
#include "host/render/PrimitiveMesh.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float GoldenAngle = 2.39996323f; // radians: spreads the pieces evenly round the centre

// Piece i of n leaves along a direction of its own on a fan round the vertical.
host::Vector3 Heading(size_t i, size_t n) {
    const float a = GoldenAngle * static_cast<float>(i);
    // The share of full outward speed, different for each piece so they spread over a disc. With n
    // = 12, piece 0 gets about 0.377 and piece 11 about 0.973.
    const float tilt = 0.35f + 0.65f * (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
    return {std::cos(a) * tilt, 0, std::sin(a) * tilt};
}
} // namespace

void BurstEffect::OnEnable() {
    _run->elapsed = 0;
    Pose();
}

void BurstEffect::OnUpdate() {
    if (_run->elapsed >= _seconds) return;
    // Clamped so the last pose falls exactly on `_seconds`, where the size is zero; a long frame
    // would otherwise give a negative scale.
    _run->elapsed = std::min(_seconds, _run->elapsed + host::Time::DeltaTime());
    Pose();
}

void BurstEffect::Pose() {
    host::Transform& root = GetTransform();
    const size_t n = static_cast<size_t>(root.ChildCount());
    const float t = _run->elapsed;
    // A duration of zero gives size zero instead of a division by zero.
    const float left = _seconds > 0 ? 1 - t / _seconds : 0;
    const float size = _pieceSize * left;
    for (size_t i = 0; i < n; ++i) {
        host::Transform* piece = root.GetChild(static_cast<int>(i));
        const host::Vector3 out = Heading(i, n) * (_speed * t);
        // Each piece rises a little differently, so they do not move as one ring.
        const float lift = _lift * (0.6f + 0.4f * static_cast<float>(i % 3) / 2);
        // Height never drops below the centre. A death burst's piece 0 has lift 2.5 * 0.6 = 1.5,
        // is back at zero after about 0.31 s and then only slides outward.
        piece->SetLocalPosition({out.x, std::max(0.0f, lift * t - 0.5f * _gravity * t * t), out.z});
        piece->SetLocalScale({size, size, size});
    }
}

host::GameObject& BurstEffect::MakeTemplate(host::Scene& scene, host::Transform& parent, Kind kind) {
    const char* name = kind == Kind::LaserBurst   ? "LaserBurst"
                       : kind == Kind::DeathBurst ? "DeathBurst"
                                                  : "Splash";
    host::GameObject& root = scene.CreateGameObject(name, &parent);
    root.SetActive(false);
    const bool laser = kind == Kind::LaserBurst, splash = kind == Kind::Splash;
    const int pieces = splash ? 14 : 12;
    // One material is shared by all pieces of this template.
    auto material = laser    ? HazardLook::BeamMaterial()
                    : splash ? HazardLook::WaterMaterial()
                             : HazardLook::PuffMaterial();
    for (int i = 0; i < pieces; ++i) {
        host::GameObject& piece = scene.CreateGameObject("Piece", &root.GetTransform());
        piece.AddComponent<host::MeshFilter>(
            host::PrimitiveMesh::Get(laser ? host::PrimitiveType::Box : host::PrimitiveType::Sphere));
        piece.AddComponent<host::MeshRenderer>(material);
    }
    BurstEffect& burst = root.AddComponent<BurstEffect>();
    if (laser) {
        burst._speed = 6, burst._lift = 2, burst._seconds = 0.5f, burst._pieceSize = 0.18f;
    } else if (splash) {
        burst._speed = 1.6f, burst._lift = 5.5f, burst._seconds = 0.9f, burst._pieceSize = 0.36f;
    } else {
        burst._speed = 3, burst._lift = 2.5f, burst._seconds = 0.7f, burst._pieceSize = 0.35f;
    }
    auto& pooled = root.AddComponent<QVEngine::Scripts::Pooling::PoolableObject>();
    // The extra 0.1 s outlasts the shrinking, so the pieces are already at size zero: a laser
    // burst gets 0.6 s.
    pooled.LifeTime = burst._seconds + 0.1f;
    return root;
}
