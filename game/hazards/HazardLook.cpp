/*
 * Makes the hazards' materials from fixed names, kinds and colours, and builds the spring's mesh
 * by hand. The material functions keep no state and hand the result to the caller. SpringMesh
 * walks along a helix laying down rings of four vertices, then joins each ring to the next with
 * triangles; the indices of the second pass rely on the vertex order of the first.
 */
#include "hazards/HazardLook.h"

#include "host/core/Math.h"
#include "host/render/Material.h"
#include "host/render/Mesh.h"

#include <cmath>
#include <vector>

using host::Color;
using host::Material;
using host::MaterialKind;

std::shared_ptr<Material> HazardLook::PaneMaterial() {
    return Material::Create("Glass", MaterialKind::Transparent, {0.72f, 0.9f, 1.0f, 0.28f});
}

std::shared_ptr<Material> HazardLook::ShardMaterial() {
    // Higher alpha than the pane, 0.5 against 0.28, which keeps small pieces visible.
    return Material::Create("Glass Shard", MaterialKind::Transparent, {0.8f, 0.94f, 1.0f, 0.5f});
}

std::shared_ptr<Material> HazardLook::GlintMaterial() {
    return Material::Create("Glass Glint", MaterialKind::Transparent, {1, 1, 1, 0.65f});
}

std::shared_ptr<Material> HazardLook::BeamMaterial() {
    auto m = Material::Create("Laser Beam", MaterialKind::Unlit, {1.0f, 0.12f, 0.1f, 1});
    // On a beam driven by a Laser this holds only until its first update with the beam on, which
    // sets the emission from the base colour instead.
    m->SetEmissionColor({1.0f, 0.25f, 0.2f, 1});
    return m;
}

std::shared_ptr<Material> HazardLook::WaterMaterial() {
    return Material::Create("Water", MaterialKind::Water, {0.12f, 0.45f, 0.82f, 0.78f});
}

std::shared_ptr<Material> HazardLook::PuffMaterial() {
    return Material::Create("Puff", MaterialKind::Lit, {0.95f, 0.93f, 0.88f, 1});
}

std::shared_ptr<Material> HazardLook::FistMaterial() {
    return Material::Create("Fist", MaterialKind::Lit, Color::FromHex(0xd8342c));
}

std::shared_ptr<Material> HazardLook::SpringMaterial() {
    return Material::Create("Spring", MaterialKind::Lit, Color::FromHex(0xb8bcc4));
}

std::shared_ptr<Material> HazardLook::PadMaterial() {
    return Material::Create("Pad", MaterialKind::Lit, Color::FromHex(0xf2c14e));
}

std::shared_ptr<Material> HazardLook::MachineMaterial() {
    return Material::Create("Machine", MaterialKind::Lit, Color::FromHex(0x3a3f4b));
}

std::shared_ptr<host::Mesh> HazardLook::SpringMesh(float length, float radius, int turns) {
    // A square wire swept along a helix: few triangles, and it reads as a coil from any side.
    constexpr int Steps = 10;          // a turn
    constexpr float WireShare = 0.18f; // wire thickness, of the coil's radius
    // One ring more than there are segments: 3 turns give 31 rings and 124 vertices. `turns` must
    // be at least 1, since t below divides by n - 1.
    const int n = turns * Steps + 1;
    // Used as a half-width, as the corners lie at plus and minus this: a radius of 0.5 gives 0.09,
    // a wire 0.18 across.
    const float wire = radius * WireShare;
    std::vector<host::Vector3> v, normals;
    std::vector<int> tri;
    v.reserve(static_cast<size_t>(n) * 4);
    normals.reserve(static_cast<size_t>(n) * 4);
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n - 1);
        const float a = t * static_cast<float>(turns) * 6.2831853f;
        const host::Vector3 c{-t * length, std::cos(a) * radius, std::sin(a) * radius};
        const host::Vector3 out{0, std::cos(a), std::sin(a)}; // away from the coil's axis
        const host::Vector3 side{1, 0, 0};
        // The corners go round the square in order, so k and (k + 1) % 4 are always neighbours.
        for (const auto& [o, s] : {std::pair{1.0f, 1.0f}, {1.0f, -1.0f}, {-1.0f, -1.0f}, {-1.0f, 1.0f}}) {
            const host::Vector3 offset = out * (o * wire) + side * (s * wire);
            v.push_back(c + offset);
            // Lit from the wire's own centre outward, whatever way the triangles wind.
            normals.push_back(offset.Normalized());
        }
    }
    for (int i = 0; i + 1 < n; ++i)
        for (int k = 0; k < 4; ++k) {
            // a and b are neighbouring corners on this ring, c and d the same corners on the next.
            // For i = 0, k = 3 they are 3, 0, 7 and 4, which closes the square. The two ends of
            // the wire stay open.
            const int a = i * 4 + k, b = i * 4 + (k + 1) % 4, c = a + 4, d = b + 4;
            tri.insert(tri.end(), {a, c, b, b, c, d});
        }
    auto mesh = host::Mesh::Create("Spring");
    mesh->SetVertices(std::move(v));
    mesh->SetTriangles(std::move(tri));
    mesh->SetNormals(std::move(normals));
    return mesh;
}
